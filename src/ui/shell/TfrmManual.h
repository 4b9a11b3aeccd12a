// The user manual: the HTML pages shipped with the program, shown in a window of its own that
// works offline. Links between the pages stay in the window; a web address opens in the
// desktop's browser.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace kel {

class TfrmManual : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kContents = "index.html";

  explicit TfrmManual(QWidget* parent = nullptr);

  // Shows `page` of the manual in `folder` (its contents when empty), or, when the manual is not
  // there, where it was looked for.
  void Open(const QString& folder, const QString& page = {});
  // The page shown, relative to the manual's folder; empty when none is.
  QString Page() const;

  QTextBrowser* tbManual;
  QPushButton* btnContents;  // "Contents"
  QPushButton* btnBack;      // "Back"
  QPushButton* btnClose;     // "Close"

 private:
  QString FFolder;
};

}  // namespace kel
