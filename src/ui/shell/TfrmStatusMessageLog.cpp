#include "ui/shell/TfrmStatusMessageLog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"

namespace kel {

TfrmStatusMessageLog::TfrmStatusMessageLog(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmStatusMessageLog");
  setWindowTitle(tr("Status Message Log"));
  resize(520, 360);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("Status Messages:"));
  Memo1 = NewNamed<QPlainTextEdit>(this, "Memo1");
  Label1->setBuddy(Memo1);
  Memo1->setReadOnly(true);
  Memo1->setUndoRedoEnabled(false);  // a log that runs all day keeps no undo history
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("Close"));
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Clear"));
  // Checked from the start, yet the window opens as a normal one: the box takes effect from
  // its first click.
  CheckBox1 = NewNamed<QCheckBox>(this, "CheckBox1", tr("Stay on top"));
  CheckBox1->setChecked(true);

  connect(Button1, &QPushButton::clicked, this, &QWidget::hide);
  connect(Button2, &QPushButton::clicked, Memo1, &QPlainTextEdit::clear);
  connect(CheckBox1, &QCheckBox::clicked, this, &TfrmStatusMessageLog::CheckBox1Click);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox1);
  buttons->addStretch();
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Memo1, 1);
  layout->addLayout(buttons);
}

QString TfrmStatusMessageLog::TimeFormat(const QLocale& locale) {
  // Drop the time-zone letters ('t') outside quoted literals, with the spaces before them.
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == 't') {
      while (out.endsWith(' ')) out.chop(1);
      continue;
    }
    out += c;
  }
  return out.trimmed();
}

void TfrmStatusMessageLog::AddMessage(const QString& text) {
  const QLocale locale;
  const QString line = locale.toString(QTime::currentTime(), TimeFormat(locale)) + ": " + text;
  QTextCursor cursor(Memo1->document());
  cursor.movePosition(QTextCursor::Start);
  cursor.insertText(Memo1->document()->isEmpty() ? line : line + '\n');
  // A text with line breaks of its own can add several lines at once.
  while (Memo1->document()->blockCount() > kMaxLines) {
    QTextCursor last(Memo1->document()->lastBlock());
    last.select(QTextCursor::BlockUnderCursor);  // the block and the break before it
    last.removeSelectedText();
  }
}

void TfrmStatusMessageLog::CheckBox1Click(bool checked) {
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, checked);
  if (visible) show();  // changing the flags hides a window
}

}  // namespace kel
