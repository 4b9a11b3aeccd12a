#include "ui/transfers/TfrmLoadRouterFirmware.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "flows/FirmwareUpdates.h"
#include "model/AppState.h"

namespace kel {
namespace {

constexpr const char* kCaption = "KEL Config";
}  // namespace

TfrmLoadRouterFirmware::TfrmLoadRouterFirmware(TUserPrompts& prompts, TAppState& state,
                                               QWidget* parent)
    : TTransferDialog(parent), FPrompts(prompts), FState(state) {
  setObjectName("frmLoadRouterFirmware");
  setWindowTitle("Update Router Firmware...");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = NewNamed<QLabel>(this, "Label1", "Firmware File: (*.QRF)");
  Edit1 = NewNamed<QLineEdit>(this, "Edit1");
  Edit1->setMinimumWidth(300);
  Label1->setBuddy(Edit1);
  btnBrowse = NewNamed<QPushButton>(this, "btnBrowse", "Browse");
  Label2 = NewNamed<QLabel>(this, "Label2", "Progress:");
  CreateTransferControls("Start Download");

  connect(btnBrowse, &QPushButton::clicked, this, &TfrmLoadRouterFirmware::btnBrowseClick);
  connect(btnStart, &QPushButton::clicked, this, &TfrmLoadRouterFirmware::btnStartClick);

  auto* file = new QHBoxLayout;
  file->addWidget(Edit1, 1);
  file->addWidget(btnBrowse);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnStart);
  buttons->addWidget(btnClose);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addWidget(Label1);
  layout->addLayout(file);
  layout->addSpacing(8);
  layout->addWidget(Label2);
  layout->addWidget(ProgressBar1);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmLoadRouterFirmware::Execute(TRouterInterface& router, const std::string& primaryVersion,
                                    const std::string& commVersion) {
  FRouter = &router;
  FPrimaryVersion = primaryVersion;
  FCommVersion = commVersion;
  const int result = ExecuteWithProgress(router);
  FRouter = nullptr;
  return result;
}

void TfrmLoadRouterFirmware::StartDownload() {
  if (!FRouter || Transferring()) return;
  TRouterFirmwareResult loaded;
  {
    const TTransfer transfer(*this);
    // The bar already shows the router's progress while the dialog is open.
    loaded = LoadRouterFirmwareFile(*FRouter, FState, FPrimaryVersion, FCommVersion,
                                    Edit1->text().toStdString(), {});
  }
  // A refusal is shown; a failed load is not: the status bar and log have the router's reason.
  if (loaded.Refused) Inform(loaded.Message);
  if (!loaded.Ok) return;

  Inform(loaded.Message);
  if (OnTerminate) OnTerminate();
  done(QDialog::Accepted);
}

void TfrmLoadRouterFirmware::btnBrowseClick() {
  const QFileInfo current(Edit1->text());
  const std::string folder = !Edit1->text().isEmpty() && current.dir().exists()
                                 ? current.absolutePath().toStdString()
                                 : FState.ProgramFolder;
  if (auto name = FPrompts.OpenFileName("Select Controller Firmware File",
                                        "QRF Firmware Files|*.QRF", folder))
    Edit1->setText(QString::fromStdString(*name));
}

void TfrmLoadRouterFirmware::btnStartClick() {
  Guarded(FPrompts, kCaption, [this] { StartDownload(); });
}

void TfrmLoadRouterFirmware::EnableButtons(bool enabled) {
  TTransferDialog::EnableButtons(enabled);
  btnBrowse->setEnabled(enabled);
}

void TfrmLoadRouterFirmware::Inform(const std::string& text) {
  FPrompts.Message(TMsgType::Plain, kCaption, text);
}

}  // namespace kel
