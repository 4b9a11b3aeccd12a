// The window's help: a "Help" button in the banner's corner (Alt+H) with its menu: the user
// manual (F1, also from anywhere in the window), the status log and "About KEL Config".
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <algorithm>

#include "flows/ProgramFolder.h"
#include "ui/common/Artwork.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmAbout.h"
#include "ui/shell/TfrmManual.h"
#include "ui/shell/TfrmStatusMessageLog.h"
#include "ui/shell/kser.h"

namespace kel {

namespace {

constexpr int kCornerMargin = 6;

// Keeps a button at the banner's right end, clear of its speaker, however the banner is laid out
// or resized.
class TBeforeTheSpeaker : public QObject {
 public:
  explicit TBeforeTheSpeaker(QWidget* button) : QObject(button), FButton(button) {
    button->parentWidget()->installEventFilter(this);
    Place();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FButton->parentWidget() && event->type() == QEvent::Resize) Place();
    return false;
  }

 private:
  void Place() {
    const QSize size = FButton->sizeHint();
    const int width = FButton->parentWidget()->width();
    const int right = Artwork::BannerSpeakerLeft(width).value_or(width) - kCornerMargin;
    const int top = (FButton->parentWidget()->height() - size.height()) / 2;
    FButton->setGeometry(right - size.width(), std::max(top, kCornerMargin), size.width(),
                         size.height());
  }

  QWidget* FButton;
};

}  // namespace

void TForm1::CreateHelp() {
  btnHelp = new QPushButton(tr("&Help"), pnlTopIcons);
  btnHelp->setObjectName("btnHelp");
  btnHelp->setAccessibleDescription(tr("The user manual, the status log and About KEL Config"));
  auto* menu = new QMenu(btnHelp);
  menu->setObjectName("mnuHelp");
  QAction* manual = menu->addAction(tr("User &Manual"), this, [this] { ShowManual(); });
  manual->setObjectName("actManual");
  manual->setShortcut(QKeySequence::HelpContents);  // F1
  // On the window too, so that F1 works wherever the focus is in it.
  addAction(manual);
  menu->addAction(tr("Status &Log"), this, [this] { ShowStatusLog(); })
      ->setObjectName("actStatusLog");
  menu->addSeparator();
  menu->addAction(tr("&About KEL Config"), this, [this] { ShowAbout(); })
      ->setObjectName("actAbout");
  btnHelp->setMenu(menu);
  btnHelp->raise();
  new TBeforeTheSpeaker(btnHelp);
}

QString TForm1::ManualFolder() const {
  if (!FOptions.ManualFolder.isEmpty()) return FOptions.ManualFolder;
  return QString::fromStdString(
      LocateManualFolder(QCoreApplication::applicationDirPath().toStdString()));
}

void TForm1::ShowManual(const QString& page) {
  TfrmManual* window = Dialogs().frmManual;
  window->Open(ManualFolder(), page);
  window->show();
  window->raise();
  window->activateWindow();
  window->tbManual->setFocus();
}

void TForm1::ShowStatusLog() {
  Dialogs().frmStatusMessageLog->show();
  Dialogs().frmStatusMessageLog->raise();
}

void TForm1::ShowAbout() {
  Dialogs().frmAbout->exec();
}

}  // namespace kel
