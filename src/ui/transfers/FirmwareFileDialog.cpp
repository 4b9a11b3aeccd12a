#include "ui/transfers/FirmwareFileDialog.h"
#include "base/TrNoop.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "model/AppState.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"

namespace kel {
namespace {

constexpr const char* kCaption = KEL_TR_NOOP("kel::Messages", "KEL Config");

// The router's status texts go to `show` as well as to the handler that was set, for the life of
// the scope.
class TStatusTee {
 public:
  TStatusTee(TRouterInterface& router, std::function<void(const std::string&)> show)
      : FRouter(router), FPrevious(router.OnStatusMessage) {
    // The lambda holds its own copies, not a pointer to this object. The earlier handler may be
    // empty, hence the test before calling it.
    FRouter.OnStatusMessage = [previous = FPrevious, show = std::move(show)](const std::string& t) {
      show(t);
      if (previous) previous(t);
    };
  }
  // Puts back what was set at construction, also when an exception ends the scope; nested tees
  // must therefore end in reverse order.
  ~TStatusTee() { FRouter.OnStatusMessage = FPrevious; }
  TStatusTee(const TStatusTee&) = delete;
  TStatusTee& operator=(const TStatusTee&) = delete;

 private:
  TRouterInterface& FRouter;
  TStatusMessageEvent FPrevious;
};

}  // namespace

TFirmwareFileDialog::TFirmwareFileDialog(TUserPrompts& prompts, TAppState& state,
                                         const TFirmwareFileKind& kind, QWidget* parent)
    : TTransferDialog(parent), FPrompts(prompts), FState(state), FKind(kind) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = NewNamed<QLabel>(this, "Label1", kind.FileLabel);
  Edit1 = NewNamed<QLineEdit>(this, "Edit1");
  Edit1->setMinimumWidth(320);
  Label1->setBuddy(Edit1);
  btnBrowse = NewNamed<QPushButton>(this, "btnBrowse", tr("Browse"));
  Label2 = NewNamed<QLabel>(this, "Label2", tr("Progress:"));
  CreateTransferControls(tr("Start Download"));
  lblActivity = NewNamed<QLabel>(this, "lblActivity");
  // A long reason (a file name in it) wraps rather than widening the dialog.
  lblActivity->setWordWrap(true);
  lblActivity->setMinimumHeight(lblActivity->fontMetrics().height());

  connect(btnBrowse, &QPushButton::clicked, this, &TFirmwareFileDialog::btnBrowseClick);
  connect(btnStart, &QPushButton::clicked, this, [this] {
    if (!Transferring()) Guarded(FPrompts, kCaption, [this] { StartDownload(); });
  });
}

// Call once, since a widget takes a single layout. Either argument may be null, and its spacing is
// then left out too.
void TFirmwareFileDialog::LayOut(QWidget* top, QLayout* beforeProgress) {
  auto* file = new QHBoxLayout;
  file->addWidget(Edit1, 1);
  file->addWidget(btnBrowse);
  QHBoxLayout* buttons = NewButtonRow();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  if (top) {
    layout->addWidget(top);
    layout->addSpacing(8);
  }
  layout->addWidget(Label1);
  layout->addLayout(file);
  layout->addSpacing(8);
  if (beforeProgress) {
    layout->addLayout(beforeProgress);
    layout->addSpacing(8);
  }
  layout->addWidget(Label2);
  layout->addWidget(ProgressBar1);
  layout->addWidget(lblActivity);
  layout->addSpacing(4);
  layout->addLayout(buttons);
  // The dialog follows its size hint, so it grows when the activity text wraps and the user cannot
  // resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TFirmwareFileDialog::Open(TRouterInterface& router, bool progressWhileOpen) {
  lblActivity->clear();
  // This path returns before the buttons and the bar are reset here.
  if (progressWhileOpen) return ExecuteWithProgress(router);
  EnableButtons(true);
  ShowProgress(0);
  return exec();
}

void TFirmwareFileDialog::RunLoad(TRouterInterface& router,
                                  const std::function<void(const TFlowEvents&)>& load) {
  std::optional<TOperation> operation;
  if (Operations) operation.emplace(*Operations);
  UseTimingOf(router);
  const TTransfer transfer(*this);
  const TWaitCursor cursor;
  lblActivity->clear();
  const TStatusTee tee(router, [this](const std::string& text) { ShowActivity(text); });
  TFlowEvents events;
  events.BeforeWrite = BeforeWrite;
  events.Progress = [this](int percent) { ShowProgress(percent); };
  events.Step = [this](int step, int steps) { ShowStep(step, steps); };
  events.Activity = [this](const std::string& text) { ShowActivity(text); };
  load(events);
}

void TFirmwareFileDialog::ShowActivity(const std::string& text) {
  // The router ends a load with an empty status; the dialog keeps its last words.
  if (!text.empty()) lblActivity->setText(FromMessage(text));
}

std::string TFirmwareFileDialog::FileName() const {
  return Edit1->text().toStdString();
}

void TFirmwareFileDialog::Inform(const std::string& text) {
  FPrompts.Message(TMsgType::Plain, kCaption, text);
}

// The message comes first, then OnTerminate if set, and only then does the dialog close as
// accepted.
void TFirmwareFileDialog::LoadedAndTerminate(const std::string& text) {
  Inform(text);
  if (OnTerminate) OnTerminate();
  done(QDialog::Accepted);
}

void TFirmwareFileDialog::Loaded(const std::string& what) {
  if (OnLoaded) OnLoaded(what, FileName());
}

void TFirmwareFileDialog::EnableButtons(bool enabled) {
  TTransferDialog::EnableButtons(enabled);
  btnBrowse->setEnabled(enabled);
}

void TFirmwareFileDialog::btnBrowseClick() {
  const QFileInfo current(Edit1->text());
  const std::string folder = !Edit1->text().isEmpty() && current.dir().exists()
                                 ? current.absolutePath().toStdString()
                                 : std::string();
  if (auto name = FPrompts.OpenFileName(
          KEL_TR_NOOP("kel::Messages", "Select Controller Firmware File"), FKind.Filter, folder))
    Edit1->setText(QString::fromStdString(*name));
}

}  // namespace kel
