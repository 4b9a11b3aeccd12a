/*
 * Shows HTML pages from a folder in a text browser inside a top-level window. Open remembers the
 * folder and loads the requested page, or puts an explanation in the browser when the page is not
 * a file there. The Contents button and Page both use the remembered folder, so they depend on an
 * earlier Open. Close and Escape hide the window instead of destroying it, so the page stays
 * loaded for the next showing.
 */
#include "ui/shell/TfrmManual.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"

namespace kel {

TfrmManual::TfrmManual(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmManual");
  setWindowTitle(tr("KEL Config User Manual"));
  resize(760, 600);

  tbManual = NewNamed<QTextBrowser>(this, "tbManual");
  tbManual->setAccessibleName(tr("User manual"));
  tbManual->setOpenLinks(true);
  tbManual->setOpenExternalLinks(true);  // web addresses go to the desktop's browser
  btnContents = NewNamed<QPushButton>(this, "btnContents", tr("&Contents"));
  btnBack = NewNamed<QPushButton>(this, "btnBack", tr("&Back"));
  btnBack->setEnabled(false);
  btnClose = NewNamed<QPushButton>(this, "btnClose", tr("Close"));

  connect(btnContents, &QPushButton::clicked, this, [this] { Open(FFolder); });
  connect(btnBack, &QPushButton::clicked, tbManual, &QTextBrowser::backward);
  connect(tbManual, &QTextBrowser::backwardAvailable, btnBack, &QPushButton::setEnabled);
  connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::hide);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnContents);
  buttons->addWidget(btnBack);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tbManual, 1);
  layout->addLayout(buttons);
}

void TfrmManual::Open(const QString& folder, const QString& page) {
  FFolder = folder;
  const QString name = page.isEmpty() ? QString(kContents) : page;
  const QString file = QDir(folder).filePath(name);
  // The empty folder needs its own test: QDir takes an empty path as the current directory, where
  // an unrelated index.html could be found.
  if (folder.isEmpty() || !QFileInfo(file).isFile()) {
    tbManual->clearHistory();
    tbManual->setHtml(
        tr("<h2>The user manual is not installed</h2><p>KEL Config looked for it in ") +
        (folder.isEmpty() ? QString(tr("share/doc/kelconfig/manual beside the program"))
                          : "<b>" + folder.toHtmlEscaped() + "</b>") +
        ". Reinstall the package to get it back.</p>");
    return;
  }
  tbManual->setSearchPaths({folder});
  tbManual->setSource(QUrl::fromLocalFile(file));
}

QString TfrmManual::Page() const {
  const QUrl source = tbManual->source();
  if (source.isEmpty() || FFolder.isEmpty()) return {};
  // With the folder /m and the source /m/a/b.html this gives "a/b.html", a form that Open accepts
  // as its page.
  return QDir(FFolder).relativeFilePath(source.toLocalFile());
}

}  // namespace kel
