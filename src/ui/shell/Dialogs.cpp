#include "ui/shell/Dialogs.h"

#include "ui/ir/TfrmIRModulation.h"
#include "ui/modules/TfrmCustomEQ.h"
#include "ui/modules/TfrmCustomEQList.h"
#include "ui/modules/TfrmShowConfigSummary.h"
#include "ui/shell/TForm2.h"
#include "ui/shell/TfrmAdvanced.h"
#include "ui/shell/TfrmConnectChoices.h"
#include "ui/shell/TfrmControllerAdvanced.h"
#include "ui/shell/TfrmControllerConfig.h"
#include "ui/shell/TfrmMonitor.h"
#include "ui/shell/TfrmSelectPort.h"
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

TfrmStatusMessageLog* NewStatusMessageLog(QWidget& owner) {
  auto* log = new TfrmStatusMessageLog(&owner);
  // A window of its own beside the main window, not a control inside it.
  if (!log->isWindow()) log->setWindowFlags(Qt::Window);
  return log;
}

}  // namespace

// The members are declared, and so created, in the table's order.
TDialogs::TDialogs(QWidget& owner, TUserPrompts& prompts, TAppState& state)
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
      frmLoadRAXFirmware(new TfrmLoadRAXFirmware(prompts, state, &owner)),
      frmLoadXilinxFirmware(new TfrmLoadXilinxFirmware(prompts, state, &owner)),
      frmShowConfigSummary(new TfrmShowConfigSummary(prompts, state, &owner)),
      frmCustomEQ(new TfrmCustomEQ(state, &owner)),
      frmCustomEQList(new TfrmCustomEQList(&owner)),
      frmIRModulation(new TfrmIRModulation(prompts, &owner)),
      frmVolumeTable(new TfrmVolumeTable(prompts, state, &owner)),
      frmVokState(new TfrmVokState(prompts, &owner)),
      frmFlashWarning(new TfrmFlashWarning(&owner)),
      frmFirmwareWarning(new TfrmFirmwareWarning(&owner)) {
  // The dialogs the controller dialogs open from themselves.
  frmControllerConfig->SourceList = frmSourceList;
  frmControllerConfig->Advanced = frmControllerAdvanced;
  frmControllerConfig->VokState = frmVokState;
  frmControllerAdvanced->VokState = frmVokState;
  // The chooser the custom EQ dialog opens.
  frmCustomEQ->CustomEQList = frmCustomEQList;
  frmFlashVOKData->FlashWarning = frmFlashWarning;
  frmAdvanced->VolumeTable = frmVolumeTable;
  // The firmware hub opens the router-side firmware dialogs; the controller firmware asks first.
  frmFlash->LoadRouterFirmware = frmLoadRouterFirmware;
  frmFlash->FlashVOK = frmFlashVOK;
  frmFlash->LoadXilinxFirmware = frmLoadXilinxFirmware;
  frmFlashVOK->FirmwareWarning = frmFirmwareWarning;
}

}  // namespace kel
