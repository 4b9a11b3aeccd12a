/*
 * Loads a chosen firmware file into one connected controller. Execute keeps the router and the
 * controller list as pointers just while the dialog is open, and fills the box with the connected
 * controllers' IDs. StartDownload reads both: it checks the file, then the controller, asks for
 * the warning to be confirmed, runs the load inside RunLoad and closes the dialog with Accepted or
 * Rejected.
 */
#include "ui/transfers/TfrmFlashVOK.h"
#include "base/TrNoop.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/SplitFields.h"
#include "flows/ControllerUpdates.h"
#include "flows/FirmwareUpdates.h"
#include "flows/SiteHistory.h"
#include "ui/common/PageLook.h"
#include "ui/common/WindowText.h"
#include "ui/transfers/TfrmFirmwareWarning.h"

namespace kel {

TfrmFlashVOK::TfrmFlashVOK(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : TFirmwareFileDialog(prompts, state,
                          {tr("Firmware File: (*.VOK)"),
                           KEL_TR_NOOP("kel::Messages", "VOK Firmware Files (*.VOK)|*.VOK")},
                          parent) {
  setObjectName("frmFlashVOK");
  setWindowTitle(tr("Controller Firmware..."));

  Label3 =
      NewNamed<QLabel>(this, "Label3",
                       tr(" WARNING: Do not disconnect the serial cable or any other cables from "
                          "your KEL system during this procedure! Doing so may cause data loss "
                          "or corruption."));
  Label3->setWordWrap(true);
  QFont bold = Label3->font();
  bold.setBold(true);
  Label3->setFont(bold);
  Label3->setStyleSheet(
      QString("color: %1;").arg(ReadableOn(QColor(0xb0, 0, 0), Label3->palette()).name()));
  Edit1->setPlaceholderText(FromMessage(kFileHint));
  Label4 = NewNamed<QLabel>(this, "Label4", tr("Controller to Update:"));
  cbController = NewNamed<QComboBox>(this, "cbController");
  Label4->setBuddy(cbController);
  btnStart->setDefault(true);

  auto* controller = new QVBoxLayout;
  controller->addWidget(Label4);
  controller->addWidget(cbController);
  LayOut(Label3, controller);
  // The tab order follows the rows, the controller after the file.
  setTabOrder(btnBrowse, cbController);
  // Each call puts its second widget right after its first, so this one builds on the call above
  // and must follow it.
  setTabOrder(cbController, btnStart);
}

int TfrmFlashVOK::Execute(TRouterInterface& router, TControllerList& controllers) {
  FRouter = &router;
  FControllers = &controllers;
  cbController->clear();
  // Unconnected controllers get no row, so a row number is no place in the list: with the first of
  // three unconnected, row 0 is the second controller. The ID's ordinal is therefore stored with
  // the row.
  for (const auto& c : controllers)
    if (c->Connected)
      cbController->addItem(FromText(c->ConnectionName + " (" + c->Name + ")"),
                            static_cast<int>(Ord(c->ID)));
  // With no controller connected the index is -1, which StartDownload answers with
  // kNoControllerSelected.
  cbController->setCurrentIndex(cbController->count() > 0 ? 0 : -1);
  // The bar follows the router only while a download runs.
  const int result = Open(router, false);
  // A null router marks the dialog as closed: StartDownload then returns at once instead of using
  // a router the caller may have destroyed.
  FRouter = nullptr;
  FControllers = nullptr;
  return result;
}

// Turns the ordinal stored with the selected row back into a controller. Gives null when the
// dialog is closed, when no row is selected or when the ordinal lies outside 0 to kControllerCount
// - 1; the range is tested before the cast to TVOKID.
TVOK* TfrmFlashVOK::SelectedController() const {
  const QVariant id = cbController->currentData();
  if (!FControllers || !id.isValid()) return nullptr;
  const int ordinal = id.toInt();
  if (ordinal < 0 || ordinal >= kControllerCount) return nullptr;
  return FindController(*FControllers, static_cast<TVOKID>(ordinal));
}

void TfrmFlashVOK::StartDownload() {
  if (!FRouter) return;
  const std::string file = FileName();
  // The hint is a placeholder, so an empty box is no name at all: not a file that is missing.
  if (TrimBlanks(file).empty()) return Inform(kNoFileGiven);
  if (const std::string refusal =
          FirmwareFileRefusal(file, TControllerFirmware::kControllerFirmwareFileLimit);
      !refusal.empty())
    return Inform(refusal);
  if (cbController->currentIndex() < 0) return Inform(kNoControllerSelected);
  // An entry names its controller by ID; one the list no longer has is not a controller that
  // takes this firmware.
  TVOK* controller = SelectedController();
  if (!controller) return Inform(kWrongControllerType);
  // Made at the first start that needs it and kept for later ones; as a child of this dialog it is
  // deleted along with it.
  if (!FirmwareWarning) FirmwareWarning = new TfrmFirmwareWarning(this);
  if (FirmwareWarning->exec() != QDialog::Accepted) return;

  TFlowResult loaded;
  RunLoad(*FRouter, [&](const TFlowEvents& events) {
    loaded = LoadControllerFirmware(*FRouter, *controller, file, events);
  });
  ShowProgress(0);
  if (loaded.Ok) {
    Loaded(ControllerFirmwareTarget(controller->ID));
    Prompts().Message(TMsgType::Information, kDownloadCompleteCaption, loaded.Message);
    done(QDialog::Accepted);
  } else {
    Inform(loaded.Message);
    done(QDialog::Rejected);
  }
}

}  // namespace kel
