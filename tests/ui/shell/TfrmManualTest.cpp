// The user manual: every page the program ships is reachable from the contents and every link
// between the pages leads to one; the window follows links by keyboard and says where it looked
// when the manual is missing.
#include "ui/shell/TfrmManual.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <cerrno>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "flows/Backups.h"
#include "flows/ControllerUpdates.h"
#include "flows/FirmwareUpdates.h"
#include "flows/IRLearning.h"
#include "flows/IRTransfers.h"
#include "flows/ModuleSettings.h"
#include "flows/ProgramFolder.h"
#include "flows/ReadBack.h"
#include "flows/SiteHistory.h"
#include "flows/SystemConnect.h"
#include "flows/SystemDefaults.h"
#include "flows/SystemTransfers.h"
#include "support/TempFolder.h"
#include "ui/shell/kser.h"

namespace kel {
namespace {

// Checks the manual both as a set of HTML files and as shown in its window. ManualFolder locates
// the pages starting from the application's own folder, and the tests need them to be there, since
// none of them writes a page. The first two tests read the files through Read and compare links
// and quoted messages; the other two give a folder to TfrmManual::Open and look at the page, the
// title and the Back button that result.
QString ManualFolder() {
  return QString::fromStdString(
      LocateManualFolder(QCoreApplication::applicationDirPath().toStdString()));
}

// A file that cannot be opened fails the test without ending it: the expectation is recorded and
// the page counts as empty text.
QString Read(const QString& file) {
  QFile in(file);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
  return QString::fromUtf8(in.readAll());
}

TEST(TfrmManual, EveryPageIsLinkedAndEveryLinkLeadsToAPage) {
  const QDir folder(ManualFolder());
  // Without the contents page the checks below would say little, so the test ends here and names
  // the folder it tried.
  ASSERT_TRUE(folder.exists(TfrmManual::kContents)) << folder.path().toStdString();
  const QStringList pages = folder.entryList({"*.html"}, QDir::Files);
  // The contents page is where reading starts, so it counts as linked from the outset.
  QSet<QString> linked{TfrmManual::kContents};
  // The first group stops at a quote, # or colon. A link to sites.html#pack yields sites.html,
  // while web addresses and links within the same page do not match.
  const QRegularExpression href("href=\"([^\"#:]+)(#[^\"]*)?\"");
  for (const QString& page : pages) {
    const QString text = Read(folder.filePath(page));
    EXPECT_TRUE(text.contains(QRegularExpression("<title>[^<]+</title>"))) << page.toStdString();
    for (auto match = href.globalMatch(text); match.hasNext();) {
      const QString target = match.next().captured(1);
      EXPECT_TRUE(folder.exists(target))
          << page.toStdString() << " links to " << target.toStdString();
      linked.insert(target);
    }
  }
  // A second pass, because a page may be linked only from one that is read after it.
  for (const QString& page : pages) EXPECT_TRUE(linked.contains(page)) << page.toStdString();
}

// The messages the manual explains are quoted as the program shows them, so a changed text is
// caught here.
TEST(TfrmManual, TheMessagesItExplainsAreTheProgramsOwn) {
  const QDir folder(ManualFolder());
  QString manual;
  for (const QString& page : folder.entryList({"*.html"}, QDir::Files)) {
    QTextDocument document;
    // Going through a document drops the tags and resolves the entities, so a message matches even
    // where the page marks up part of it.
    document.setHtml(Read(folder.filePath(page)));
    // Line breaks in the HTML become single spaces, as they do in each message below. The added
    // space keeps the last word of one page apart from the first of the next.
    manual += document.toPlainText().simplified() + " ";
  }
  std::vector<std::string> messages = {kNoResponse,
                                       kCommunicationFailureCaption,
                                       kConnectStopped,
                                       kSourceTableSaved,
                                       kWriteStopped,
                                       kDefaultsRestored,
                                       kBackupFailed,
                                       kEarlierRouterFirmware,
                                       kFPGATransmitFailed,
                                       kRAXFirmwareFailed,
                                       kNoControllerSelected,
                                       kModuleReadFailed,
                                       kLearnError,
                                       kLearnedKeysCleared,
                                       kSiteUnknownQuestion,
                                       kSiteUnknown,
                                       kSiteLikeMoreThanOne,
                                       kControllerUpdatesIncomplete,
                                       kControllerUpdatesStopped,
                                       TForm1::kStopTransferCaption,
                                       TForm1::kStopTransfer};
  // Texts with a value in them, quoted with the placeholder the manual uses.
  TSite site;
  site.Name = "SITE";
  site.LastSeen = "DATE";
  messages.push_back(SiteConfirmationText(site));
  // EBUSY is given twice because the detail differs: once the process holding the port is named,
  // once only the system's text is there.
  messages.push_back(PortProblemDetail("DEVICE", EBUSY, "in use by process PID (PROGRAM)"));
  messages.push_back(PortProblemDetail("DEVICE", EBUSY, "Device or resource busy"));
  messages.push_back(PortProblemDetail("DEVICE", ENOENT, "No such file or directory"));
  messages.push_back(LineLostPanelText("PORT"));
  messages.push_back(LineLostMessage("PORT"));
  // The account of a write stopped between two tables, and of one that failed in a table.
  TVerifiedWrite stopped;
  stopped.Started = stopped.Stopped = true;
  stopped.Names = {"TABLES", "TABLES"};
  // One of two tables confirmed puts the stop between them.
  stopped.Confirmed = stopped.Agreed = 1;
  TVerifiedWrite failed;
  failed.Started = true;
  // With one of three confirmed, the failure falls on the second name, hence the single TABLE
  // between the tables before and after it.
  failed.Names = {"TABLES", "TABLE", "TABLES"};
  failed.Confirmed = 1;
  TVerifiedWrite none;
  for (const TVerifiedWrite* write : {&stopped, &failed, &none})
    for (const std::string& line : WriteAccountLines(*write, "", "")) messages.push_back(line);
  // 21 fixed texts and six with values make 27, so at least three lines must have come from the
  // accounts.
  ASSERT_GE(messages.size(), 30u);  // the accounts gave their lines
  for (const std::string& message : messages) {
    EXPECT_TRUE(manual.contains(QString::fromStdString(message).simplified())) << message;
  }
}

TEST(TfrmManual, ALinkIsFollowedByKeyboardAndBackReturns) {
  TfrmManual manual;
  manual.Open(ManualFolder());
  manual.show();
  EXPECT_EQ(manual.Page(), "index.html");
  EXPECT_FALSE(manual.btnBack->isEnabled());
  // Tab goes to the first link of the contents, Return follows it.
  manual.tbManual->setFocus();
  // Depends on the order of the contents: its first link has to be the one to connecting.html.
  QTest::keyClick(manual.tbManual, Qt::Key_Tab);
  QTest::keyClick(manual.tbManual, Qt::Key_Return);
  EXPECT_EQ(manual.Page(), "connecting.html");
  EXPECT_EQ(manual.tbManual->documentTitle(), "Connecting to a router");
  // Clicking a disabled button does nothing, so going on would only blur the cause.
  ASSERT_TRUE(manual.btnBack->isEnabled());
  manual.btnBack->click();
  EXPECT_EQ(manual.Page(), "index.html");
  // A second argument opens that page directly; without it the contents page comes up.
  manual.Open(ManualFolder(), "messages.html");
  SaveScreenshot(&manual, "TfrmManual-messages.png");
  manual.Open(ManualFolder(), "sites.html");
  EXPECT_EQ(manual.tbManual->documentTitle(), "Sites and the hand-over pack");
  SaveScreenshot(&manual, "TfrmManual-sites.png");
  manual.btnContents->click();
  EXPECT_EQ(manual.Page(), "index.html");
}

TEST(TfrmManual, AMissingManualSaysWhereItWasLookedFor) {
  test::TTempFolder empty("kel-manual");
  TfrmManual manual;
  // The folder exists but holds no pages, which must be reported just like a missing manual.
  manual.Open(QString::fromStdString(empty.Root().string()));
  EXPECT_EQ(manual.Page(), "");
  const QString shown = manual.tbManual->toPlainText();
  EXPECT_TRUE(shown.startsWith("The user manual is not installed")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromStdString(empty.Root().string())));
  // With no folder to name, the message falls back on the usual place below the installation.
  manual.Open("");
  EXPECT_TRUE(manual.tbManual->toPlainText().contains("share/doc/kelconfig/manual"));
}

}  // namespace
}  // namespace kel
