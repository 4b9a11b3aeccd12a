/*
 * Creates the application's dialogs together, with the main window as their owner, and then links
 * those that open one another. The links are plain pointers and callbacks set in the constructor's
 * body, when every dialog exists, so the order of creation does not matter to them. Dialogs that
 * share a helper get the same instance. Where a dialog needs another's router, device or bay, a
 * callback asks for it at the moment of use, so nothing from start-up is kept.
 */
#include "ui/shell/Dialogs.h"

#include "ui/ir/TfrmEnterScriptSerialCommand.h"
#include "ui/ir/TfrmExecutingScript.h"
#include "ui/ir/TfrmFlashRAXVOK.h"
#include "ui/ir/TfrmIRDesign.h"
#include "ui/ir/TfrmIRLearnKey.h"
#include "ui/ir/TfrmIRMain.h"
#include "ui/ir/TfrmIRModulation.h"
#include "ui/ir/TfrmIRScripts.h"
#include "ui/ir/TfrmIRTest.h"
#include "ui/ir/TfrmIconErrors.h"
#include "ui/ir/TfrmLoadRAXData.h"
#include "ui/ir/TfrmNewIRCommand.h"
#include "ui/ir/TfrmRAXSelectDataSource.h"
#include "ui/ir/TfrmReadRAXData.h"
#include "ui/ir/TfrmSelectScriptKey.h"
#include "ui/ir/TfrmVOKPreview.h"
#include "ui/modules/TfrmBLX3.h"
#include "ui/modules/TfrmCustomEQ.h"
#include "ui/modules/TfrmCustomEQList.h"
#include "ui/modules/TfrmHandoverPack.h"
#include "ui/modules/TfrmPGX11.h"
#include "ui/modules/TfrmShowConfigSummary.h"
#include "ui/shell/TForm2.h"
#include "ui/shell/TfrmAbout.h"
#include "ui/shell/TfrmAdvanced.h"
#include "ui/shell/TfrmBackups.h"
#include "ui/shell/TfrmConnectChoices.h"
#include "ui/shell/TfrmControllerAdvanced.h"
#include "ui/shell/TfrmControllerConfig.h"
#include "ui/shell/TfrmManual.h"
#include "ui/shell/TfrmMonitor.h"
#include "ui/shell/TfrmReviewChanges.h"
#include "ui/shell/TfrmSelectPort.h"
#include "ui/shell/TfrmSites.h"
#include "ui/shell/TfrmSourceList.h"
#include "ui/shell/TfrmStatusMessageLog.h"
#include "ui/shell/TfrmVokState.h"
#include "ui/transfers/TfrmFirmwareWarning.h"
#include "ui/transfers/TfrmFlash.h"
#include "ui/transfers/TfrmFlashVOK.h"
#include "ui/transfers/TfrmFlashVOKData.h"
#include "ui/transfers/TfrmFlashWarning.h"
#include "ui/transfers/TfrmLoadRAXFirmware.h"
#include "ui/transfers/TfrmLoadRouterData.h"
#include "ui/transfers/TfrmLoadRouterFirmware.h"
#include "ui/transfers/TfrmLoadVOKData.h"
#include "ui/transfers/TfrmLoadXilinxFirmware.h"
#include "ui/transfers/TfrmVolumeTable.h"

namespace kel {
namespace {

// Qt places a widget with a parent inside that parent unless it has a window flag. The flags are
// set here, before the log is first shown, because setWindowFlags hides a widget that is already
// visible.
TfrmStatusMessageLog* NewStatusMessageLog(QWidget& owner) {
  auto* log = new TfrmStatusMessageLog(&owner);
  // A window of its own beside the main window, not a control inside it.
  if (!log->isWindow()) log->setWindowFlags(Qt::Window);
  return log;
}

}  // namespace

// The members are declared, and so created, in the table's order.
TDialogs::TDialogs(QWidget& owner, TUserPrompts& prompts, TAppState& state, TIRSystem& ir)
    : Form2(new TForm2(prompts, state, &owner)),
      frmConnectChoices(new TfrmConnectChoices(&owner)),
      frmControllerConfig(new TfrmControllerConfig(prompts, state, &owner)),
      frmFlash(new TfrmFlash(&owner)),
      frmMonitor(new TfrmMonitor(state, &owner)),
      frmSelectPort(new TfrmSelectPort(&owner)),
      frmSourceList(new TfrmSourceList(state, &owner)),
      frmFlashVOK(new TfrmFlashVOK(prompts, state, &owner)),
      frmStatusMessageLog(NewStatusMessageLog(owner)),
      frmLoadVOKData(new TfrmLoadVOKData(prompts, state, &owner)),
      frmFlashVOKData(new TfrmFlashVOKData(prompts, state, &owner)),
      frmLoadRouterFirmware(new TfrmLoadRouterFirmware(prompts, state, &owner)),
      frmAdvanced(new TfrmAdvanced(prompts, state, &owner)),
      frmLoadRouterData(new TfrmLoadRouterData(prompts, state, &owner)),
      frmControllerAdvanced(new TfrmControllerAdvanced(prompts, state, &owner)),
      frmIRTest(new TfrmIRTest(prompts, &owner)),
      frmIRMain(new TfrmIRMain(prompts, state, ir, &owner)),
      frmIRDesign(new TfrmIRDesign(prompts, ir, &owner)),
      frmNewIRCommand(new TfrmNewIRCommand(prompts, ir, &owner)),
      frmLoadRAXData(new TfrmLoadRAXData(prompts, ir, &owner)),
      frmLoadRAXFirmware(new TfrmLoadRAXFirmware(prompts, state, &owner)),
      frmIRScripts(new TfrmIRScripts(prompts, ir, &owner)),
      frmIRLearnKey(new TfrmIRLearnKey(prompts, &owner)),
      frmVOKPreview(new TfrmVOKPreview(ir, &owner)),
      frmIconErrors(new TfrmIconErrors(&owner)),
      frmLoadXilinxFirmware(new TfrmLoadXilinxFirmware(prompts, state, &owner)),
      frmReadRAXData(new TfrmReadRAXData(prompts, ir, &owner)),
      frmSelectScriptKey(new TfrmSelectScriptKey(prompts, ir, &owner)),
      frmExecutingScript(new TfrmExecutingScript(ir.Library, &owner)),
      frmRAXSelectDataSource(new TfrmRAXSelectDataSource(&owner)),
      frmEnterScriptSerialCommand(new TfrmEnterScriptSerialCommand(prompts, &owner)),
      frmFlashRAXVOK(new TfrmFlashRAXVOK(prompts, state, &owner)),
      frmShowConfigSummary(new TfrmShowConfigSummary(prompts, state, &owner)),
      frmCustomEQ(new TfrmCustomEQ(state, &owner)),
      frmCustomEQList(new TfrmCustomEQList(&owner)),
      frmIRModulation(new TfrmIRModulation(prompts, &owner)),
      frmPGX11(new TfrmPGX11(prompts, &owner)),
      frmBLX3(new TfrmBLX3(prompts, &owner)),
      frmVolumeTable(new TfrmVolumeTable(prompts, state, &owner)),
      frmVokState(new TfrmVokState(prompts, &owner)),
      frmFlashWarning(new TfrmFlashWarning(&owner)),
      frmFirmwareWarning(new TfrmFirmwareWarning(&owner)),
      frmBackups(new TfrmBackups(prompts, &owner)),
      frmReviewChanges(new TfrmReviewChanges(&owner)),
      frmAbout(new TfrmAbout(state, &owner)),
      frmManual(new TfrmManual(&owner)),
      frmHandoverPack(new TfrmHandoverPack(prompts, &owner)),
      frmSites(new TfrmSites(prompts, &owner)) {
  // The dialogs the controller dialogs open from themselves.
  frmControllerConfig->SourceList = frmSourceList;
  // The controller dialog and its advanced dialog are both given the same frmVokState, so there is
  // one such window whichever of them opens it.
  frmControllerConfig->Advanced = frmControllerAdvanced;
  frmControllerConfig->VokState = frmVokState;
  frmControllerAdvanced->VokState = frmVokState;
  // The chooser the custom EQ dialog opens.
  frmCustomEQ->CustomEQList = frmCustomEQList;
  // The same warning dialog is given to frmFlashRAXVOK further down, so a change to it shows in
  // both places.
  frmFlashVOKData->FlashWarning = frmFlashWarning;
  frmAdvanced->VolumeTable = frmVolumeTable;
  // The firmware hub opens the router-side firmware dialogs; the controller firmware asks first.
  frmFlash->LoadRouterFirmware = frmLoadRouterFirmware;
  // This makes a chain of three: the hub opens frmFlashVOK, which has frmFirmwareWarning to ask
  // with.
  frmFlash->FlashVOK = frmFlashVOK;
  frmFlash->LoadXilinxFirmware = frmLoadXilinxFirmware;
  frmFlashVOK->FirmwareWarning = frmFirmwareWarning;
  // The IR module window's dialogs.
  frmIRMain->RAXSelectDataSource = frmRAXSelectDataSource;
  frmIRMain->LoadRAXData = frmLoadRAXData;
  frmIRMain->ReadRAXData = frmReadRAXData;
  frmIRMain->FlashRAXVOK = frmFlashRAXVOK;
  frmIRMain->IconErrors = frmIconErrors;
  // The RAX firmware dialog is linked to the IR window here and not to the firmware hub above.
  frmIRMain->LoadRAXFirmware = frmLoadRAXFirmware;
  frmFlashRAXVOK->FlashWarning = frmFlashWarning;
  // The designer shows the preview beside itself; "Edit Selection" is the command dialog and
  // Enter on a script icon plays it in the script execution window, both with the designer's
  // module.
  frmIRDesign->Preview = frmVOKPreview;
  // A lambda cannot capture members by name, so the two pointers are copied under names of their
  // own; the callback then does not depend on this TDialogs object.
  frmIRDesign->EditCommand = [design = frmIRDesign, edit = frmNewIRCommand](TIRCommand& command) {
    // The designer is asked for its device, router and bay on each call, so the command dialog
    // works with the module the designer has at that moment.
    TIRDevice* device = design->Design().Device();
    // Both pointers are dereferenced below, so if either is missing the call ends with false and
    // the command dialog does not open.
    if (!design->Router() || !device) return false;
    // The command dialog's result becomes the designer's answer.
    return edit->Execute(*design->Router(), *device, design->Bay(), command);
  };
  frmIRDesign->PlayScript = [design = frmIRDesign,
                             run = frmExecutingScript](const TIRScript& script) {
    // A script needs a router to play on; without one the request is dropped without a message.
    if (design->Router()) run->Run(&script, *design->Router(), design->Bay());
  };
  // The device dialog opens the learn dialog.
  frmIRTest->LearnKey = frmIRLearnKey;
  // The command dialog opens the script editor, which opens the key chooser and the serial text
  // dialog; the chooser's "Edit Device..." is the device dialog for that device's slot. They name
  // the devices' inputs from the IR window's input list.
  const auto inputs = [main = frmIRMain]() -> const TInputList* { return main->Inputs(); };
  // `inputs` is a function and not the list itself: it returns what the IR window holds when
  // asked, where a pointer stored here would keep its start-up value.
  frmNewIRCommand->Scripts = frmIRScripts;
  frmIRScripts->SelectKey = frmSelectScriptKey;
  frmIRScripts->SerialCommand = frmEnterScriptSerialCommand;
  // The script editor and the key chooser each get a copy of the same function, so they name
  // devices from the same list.
  frmIRScripts->Inputs = inputs;
  frmSelectScriptKey->Inputs = inputs;
  // `ir` is captured by reference, so the IR system must outlive every use of this callback. The
  // key chooser supplies the router, slot and bay; the callback adds the IR system, which the
  // chooser's signature leaves out.
  frmSelectScriptKey->EditDevice = [device = frmIRTest, &ir](TRouterInterface& router, int slot,
                                                             int bay) {
    device->ExecuteForSlot(router, ir, slot, bay);
  };
}

}  // namespace kel
