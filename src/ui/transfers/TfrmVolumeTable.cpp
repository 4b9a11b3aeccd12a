/*
 * Sends a volume table to one controller chosen from a list. Execute fills FEntries and the box in
 * the same order, so the selected row is an index into FEntries. A click reaches StartDownload
 * through Guarded; it checks the state and the selection, asks a yes-or-no question, sends, and
 * closes the dialog with Accepted or Rejected. The router and the entries are held only while the
 * dialog is open.
 */
#include "ui/transfers/TfrmVolumeTable.h"
#include "base/TrNoop.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/AppState.h"
#include "model/SystemModel.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"

namespace kel {

TfrmVolumeTable::TfrmVolumeTable(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : TTransferDialog(parent), FPrompts(prompts), FState(state) {
  setObjectName("frmVolumeTable");
  setWindowTitle(tr("Load VolumeTable"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  GroupBox1 = NewNamed<QGroupBox>(this, "GroupBox1", tr("Volume Table to Load:"));
  rbDefault = NewNamed<QRadioButton>(GroupBox1, "rbDefault", tr("Default 32-position Table"));
  rbDefault->setChecked(true);
  rbCustom = NewNamed<QRadioButton>(GroupBox1, "rbCustom", tr("Custom Table"));
  rbCustom->setEnabled(false);
  Label1 = NewNamed<QLabel>(this, "Label1", tr("Controller to Update:"));
  cbController = NewNamed<QComboBox>(this, "cbController");
  cbController->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Keeps the box at least 28 characters wide, however short the names are.
  cbController->setMinimumContentsLength(28);
  Label1->setBuddy(cbController);
  Label2 = NewNamed<QLabel>(this, "Label2", tr("Progress:"));
  CreateTransferControls(tr("Start Download"));
  connect(btnStart, &QPushButton::clicked, this, &TfrmVolumeTable::btnStartClick);

  auto* choices = new QVBoxLayout(GroupBox1);
  choices->addWidget(rbDefault);
  choices->addWidget(rbCustom);
  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(cbController, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(ProgressBar1, 1, 1);
  grid->setColumnStretch(1, 1);
  QHBoxLayout* buttons = NewButtonRow();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addWidget(GroupBox1);
  layout->addSpacing(8);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmVolumeTable::Execute(TRouterInterface& router, const TControllerList& controllers) {
  FRouter = &router;
  FEntries = VolumeTableEntries(controllers);
  cbController->clear();
  for (const auto& entry : FEntries) cbController->addItem(FromText(entry.Text));
  // The first controller is preselected; with none to list, -1 leads StartDownload to its message
  // about a missing controller.
  cbController->setCurrentIndex(FEntries.empty() ? -1 : 0);
  const int result = ExecuteWithProgress(router);
  FRouter = nullptr;
  // The entries refer to controllers of the caller's list, so they are not kept past this call.
  FEntries.clear();
  return result;
}

void TfrmVolumeTable::StartDownload() {
  // Nothing happens when the dialog is not open through Execute or when a transfer is already
  // running.
  if (!FRouter || Transferring()) return;
  // This refusal depends on the application's state and not on the selected row, so it comes
  // before the selection is looked at.
  if (const std::string refusal = VolumeTableRefusal(FState); !refusal.empty()) {
    FPrompts.Message(TMsgType::Plain, kApplicationTitle, refusal);
    return;
  }
  const int index = cbController->currentIndex();
  if (index < 0 || index >= static_cast<int>(FEntries.size())) {
    FPrompts.Message(TMsgType::Plain, kApplicationTitle, kNoControllerForVolumeTable);
    return;
  }
  // Anything but Yes leaves the dialog open with nothing sent, and the user can choose again.
  if (FPrompts.Message(TMsgType::Warning, kVolumeTableQuestionCaption, kVolumeTableQuestion,
                       TMsgButtons::YesNo) != TMsgResult::Yes)
    return;

  // Dereferenced without a test, so each entry in FEntries must name a controller; there is no
  // entry for all of them here.
  TVOK& controller = *FEntries[index].Controller;
  // Declared outside the block so the result outlives the cursor and the transfer, which end at
  // its closing brace, before either message is shown.
  TFlowResult sent;
  {
    TWaitCursor cursor;
    const TTransfer transfer(*this);
    sent = SendVolumeTableTo(*FRouter, controller, FState, RepaintingEvents());
  }
  // The bar is emptied before the message, so it does not stand full or half full behind the box.
  ShowProgress(0);
  if (sent.Ok) {
    FPrompts.Message(TMsgType::Information, kVolumeTableSentCaption, sent.Message);
    done(QDialog::Accepted);
  } else {
    FPrompts.Message(TMsgType::Plain, kApplicationTitle, sent.Message);
    // A failed send closes the dialog too, after its message; the refusals further up leave it
    // open.
    done(QDialog::Rejected);
  }
}

void TfrmVolumeTable::btnStartClick() {
  Guarded(FPrompts, kApplicationTitle, [this] { StartDownload(); });
}

}  // namespace kel
