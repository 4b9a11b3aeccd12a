/*
 * Writes a text report of the router image to a file and shows that file read-only in a window of
 * fixed size. Execute does the work on each call: it saves the summary, reads the same file back
 * into the memo and only then opens the window, so the user sees what was really stored. The
 * constructor just builds the widgets.
 */
#include "ui/modules/TfrmShowConfigSummary.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Paths.h"
#include "flows/Summary.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"

namespace kel {
namespace {

constexpr int kShownColumns = 72;  // the report's longest line, with room
constexpr int kShownLines = 36;

}  // namespace

TfrmShowConfigSummary::TfrmShowConfigSummary(TUserPrompts& prompts, TAppState& state,
                                             QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FState(state) {
  setObjectName("frmShowConfigSummary");
  setWindowTitle(tr("Configuration Summary"));
  SetDialogLook(*this);

  Memo1 = NewNamed<QPlainTextEdit>(this, "Memo1");
  Memo1->setAccessibleName(tr("Configuration summary"));
  Memo1->setReadOnly(true);
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const QFontMetrics metrics(Memo1->font());
  // The font must be set before it is measured. The 40 pixels beyond the 72 columns leave room for
  // the scroll bar that is always shown: at 8 pixels a character the width is 72 * 8 + 40 = 616.
  Memo1->setFixedSize(metrics.horizontalAdvance(QString(kShownColumns, 'X')) + 40,
                      metrics.lineSpacing() * kShownLines);
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("Close"));
  Button1->setDefault(true);
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Save As..."));
  Button2->setVisible(false);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button2);
  buttons->addStretch();
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 10);
  layout->addWidget(Memo1);
  layout->addLayout(buttons);
  // The window takes its size from the layout, so the fixed memo fixes the window too and the user
  // cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::string TfrmShowConfigSummary::FileName() const {
  return JoinPath(FState.UserCacheFolder(), kSummaryFileName);
}

int TfrmShowConfigSummary::Execute(const TRouterImage& image) {
  const bool loaded = Guarded(FPrompts, kApplicationTitle, [&] {
    const std::string file = FileName();
    SaveSummary(image, file);
    Memo1->setPlainText(QString::fromUtf8(ReadSummaryForDisplay(file)));
  });
  // Saving or reading failed and was reported; returning here keeps an empty or earlier report
  // from being shown as the current one.
  if (!loaded) return QDialog::Rejected;
  Memo1->moveCursor(QTextCursor::Start);
  return exec();
}

}  // namespace kel
