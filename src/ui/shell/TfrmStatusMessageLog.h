// The status message log: every status message, newest first, in a window of its own that the
// user opens from the status bar and keeps beside the main window.
#pragma once

#include <QLocale>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kel {

class TfrmStatusMessageLog : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxLines = 200;

  explicit TfrmStatusMessageLog(QWidget* parent = nullptr);

  // Inserts "<time>: <text>" as the first line; the oldest lines beyond kMaxLines go.
  void AddMessage(const QString& text);

  // The locale's long time format without its time-zone field ("h:mm:ss AP", "HH:mm:ss").
  static QString TimeFormat(const QLocale& locale);

  QLabel* Label1;  // "Status Messages:"
  QPlainTextEdit* Memo1;
  QPushButton* Button1;  // "Close"
  QPushButton* Button2;  // "Clear"
  QCheckBox* CheckBox1;  // "Stay on top"

 private:
  void CheckBox1Click(bool checked);
};

}  // namespace kel
