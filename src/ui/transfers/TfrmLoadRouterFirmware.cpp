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
#include <algorithm>
#include <exception>
#include <filesystem>

#include "flows/SystemConnect.h"
#include "model/AppState.h"

namespace kel {
namespace {

constexpr const char* kCaption = "KEL Config";
}  // namespace

TfrmLoadRouterFirmware::TfrmLoadRouterFirmware(TUserPrompts& prompts, TAppState& state,
                                               QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FState(state) {
  setObjectName("frmLoadRouterFirmware");
  setWindowTitle("Update Router Firmware...");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = new QLabel("Firmware File: (*.QRF)", this);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMinimumWidth(300);
  Label1->setBuddy(Edit1);
  btnBrowse = new QPushButton("Browse", this);
  btnBrowse->setObjectName("btnBrowse");
  Label2 = new QLabel("Progress:", this);
  Label2->setObjectName("Label2");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  btnStart = new QPushButton("Start Download", this);
  btnStart->setObjectName("btnStart");
  btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");

  connect(btnBrowse, &QPushButton::clicked, this, &TfrmLoadRouterFirmware::btnBrowseClick);
  connect(btnStart, &QPushButton::clicked, this, &TfrmLoadRouterFirmware::btnStartClick);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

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
  TFlashProgressEvent previous = std::move(router.OnFlashProgress);
  router.OnFlashProgress = [this](int percent) { ShowProgress(percent); };
  EnableButtons(true);
  ShowProgress(0);
  const int result = exec();
  router.OnFlashProgress = std::move(previous);
  FRouter = nullptr;
  return result;
}

void TfrmLoadRouterFirmware::StartDownload() {
  if (!FRouter || FLoading) return;
  const std::string file = Edit1->text().toStdString();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Inform("The file \"" + file + "\" does not exists. Select a new filename and try again.");
    return;
  }
  if (RefusesEarlierRouterFirmware(FPrimaryVersion, FCommVersion, file)) {
    Inform(kEarlierRouterFirmware);
    return;
  }

  // The buttons come back however the load ends, an exception included.
  struct TLoading {
    TfrmLoadRouterFirmware& form;
    explicit TLoading(TfrmLoadRouterFirmware& f) : form(f) {
      form.FLoading = true;
      form.EnableButtons(false);
    }
    ~TLoading() {
      form.FLoading = false;
      form.EnableButtons(true);
    }
  };
  bool loaded;
  {
    TLoading loading(*this);
    loaded = FRouter->LoadRouterFirmware(file, FState.LegacyLayoutPart1, FState.LegacyLayoutPart2);
  }
  if (!loaded) return;  // the router interface has reported why

  Inform(
      "New firmware has been successfully downloaded to the router. This application will now "
      "close. For the router to recognize the new firmware, you must power cycle the KEL system.");
  if (OnTerminate) OnTerminate();
  done(QDialog::Accepted);
}

void TfrmLoadRouterFirmware::reject() {
  if (!FLoading) QDialog::reject();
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
  // Nothing may escape into Qt's event loop.
  try {
    StartDownload();
  } catch (const std::exception& e) {
    FPrompts.Message(TMsgType::Error, kCaption, e.what());
  }
}

void TfrmLoadRouterFirmware::ShowProgress(int percent) {
  // Pad bytes can carry the router's count past 100.
  ProgressBar1->setValue(std::clamp(percent, 0, 100));
}

void TfrmLoadRouterFirmware::EnableButtons(bool enabled) {
  btnStart->setEnabled(enabled);
  btnClose->setEnabled(enabled);
  btnBrowse->setEnabled(enabled);
}

void TfrmLoadRouterFirmware::Inform(const std::string& text) {
  FPrompts.Message(TMsgType::Plain, kCaption, text);
}

}  // namespace kel
