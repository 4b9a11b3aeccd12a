// The Sites window through the main window: the list searched, a site's timeline, two backups
// compared as the review compares, a backup restored through the normal save, the last
// configuration loaded, and the connected system named as a new site.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "MainWindowFixture.h"
#include "flows/SiteHistory.h"
#include "sites/SiteBook.h"
#include "support/ScopedDataHome.h"
#include "support/SyntheticFirmware.h"
#include "support/TempFolder.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmAdvanced.h"
#include "ui/shell/TfrmBackups.h"
#include "ui/shell/TfrmSites.h"
#include "ui/transfers/TfrmFlash.h"
#include "ui/transfers/TfrmLoadVOKData.h"

namespace kel {
namespace {

using R = TMsgResult;

class SitesWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    FDataHome.emplace((FFolder / "data").string());
  }
  void TearDown() override {
    FDataHome.reset();
    MainWindowTest::TearDown();
  }
  std::string BookFolder() const { return SiteBookFolderIn((FFolder / "data").string()); }
  // `planned` adds the plans for the dialogs the connect opens after the connection dialog.
  TForm1& Connect(const std::function<void()>& planned = {}) {
    StartSimulator({});
    TForm1& form = CreateForm();
    Choose(FDriver, 1);
    if (planned) planned();
    form.tmrStartupTimer();
    EXPECT_TRUE(form.Connected());
    return form;
  }
  // The connected house's configuration with its first input named `name`.
  static std::string Named(TForm1& form, const std::string& name) {
    std::string text = ConfigurationText(form.Model());
    const std::string was = "NAME=" + form.Model().FInputs[0]->Name + "\r\n";
    const size_t at = text.find(was);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, was.size(), "NAME=" + name + "\r\n");
    return text;
  }
  // Smith with three backups (the first input renamed in each) and a write; Jones with one.
  void FillBook(TForm1& form) {
    TSiteBook book(BookFolder());
    FSmith = book.AddSite("Smith, 4 Elm Road", "Gate code 4711", "KEL-00917").Id;
    const int64_t jones = book.AddSite("Jones").Id;
    int n = 0;
    for (const char* name : {"CD", "VINYL", "TAPE"})
      FBackups.push_back(book.AddBackup(FSmith, "2026-05-0" + std::to_string(++n) + " 10:00:00",
                                        "HQ 2.0.3", 2, "master source table",
                                        {Named(form, name), "", ""}, 50));
    book.RecordWrite(FSmith, "2026-05-03 10:00:05", FBackups.back().Id, "master source table",
                     {"Input 1: name \"VINYL\" -> \"TAPE\""});
    book.AddBackup(jones, "2026-04-01 10:00:00", "HQ 2.0.3", 2, "w", {"[SOURCE0]\r\n", "", ""}, 50);
  }

  TModalDriver FDriver;
  std::optional<TScopedDataHome> FDataHome;
  int64_t FSmith = 0;
  std::vector<TBookBackup> FBackups;
};

TEST_F(SitesWindowTest, SearchTimelineAndCompareFromTheRouterPage) {
  TForm1& form = Connect();
  FillBook(form);
  std::vector<QStringList> all, found, timeline;
  QString about, notes, compared;
  bool restoreOffered = false;
  FDriver.Plan("frmSites", [&](QWidget* w) {
    auto* sites = static_cast<TfrmSites*>(w);
    all = Rows(sites->lvSites);
    sites->edtSearch->setText("4711");  // the notes are searched too
    found = Rows(sites->lvSites);
    timeline = Rows(sites->lvTimeline);
    about = sites->lblSite->text();
    notes = sites->memoNotes->toPlainText();
    // The first and the last backup chosen: what differs between them.
    sites->lvTimeline->topLevelItem(0)->setSelected(true);
    for (int i = 0; i < sites->lvTimeline->topLevelItemCount(); ++i)
      if (sites->lvTimeline->topLevelItem(i)->text(1).startsWith(
              QString("Backup %1 ").arg(FBackups[2].Id)))
        sites->lvTimeline->topLevelItem(i)->setSelected(true);
    restoreOffered = sites->btnRestore->isEnabled();
    sites->btnCompare->click();
    compared = sites->memoCompare->toPlainText();
    SaveScreenshot(sites);
    sites->btnClose->click();
  });
  Find<QPushButton>("btnSites")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0][0], "Jones");
  EXPECT_EQ(all[1][2], "3");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0][0], "Smith, 4 Elm Road");
  EXPECT_TRUE(about.contains("KEL-00917")) << about.toStdString();
  EXPECT_EQ(notes, "Gate code 4711");
  ASSERT_EQ(timeline.size(), 4u);  // three backups and the write
  EXPECT_TRUE(timeline[3][1].startsWith("Written: master source table"))
      << timeline[3][1].toStdString();
  EXPECT_FALSE(restoreOffered);  // two chosen: restore takes one
  EXPECT_TRUE(compared.contains("name \"CD\" -> \"TAPE\"")) << compared.toStdString();
  // The system matches none of these sites: the panel names none.
  EXPECT_FALSE(form.PanelText(0).contains("(")) << form.PanelText(0).toStdString();
}

TEST_F(SitesWindowTest, ABackupRestoredFromTheAdvancedOptionsGoesThroughTheNormalSave) {
  TForm1& form = Connect();
  FillBook(form);
  FDriver.Plan("frmAdvanced", [&form](QWidget*) { form.Dialogs().frmAdvanced->btnSites->click(); });
  FDriver.Plan("frmSites", [&](QWidget* w) {
    auto* sites = static_cast<TfrmSites*>(w);
    sites->edtSearch->setText("smith");
    for (int i = 0; i < sites->lvTimeline->topLevelItemCount(); ++i)
      if (sites->lvTimeline->topLevelItem(i)->text(1).startsWith(
              QString("Backup %1 ").arg(FBackups[1].Id)))
        sites->lvTimeline->topLevelItem(i)->setSelected(true);
    sites->btnRestore->click();
  });
  FPrompts.Answer(R::Yes);  // the restore's confirmation
  FDriver.Plan("frmLoadVOKData",
               [&form](QWidget*) { form.Dialogs().frmLoadVOKData->btnStart->click(); });
  FPrompts.Answer(R::No);  // "Update controllers?"
  const size_t shown = FPrompts.Shown().size();
  Find<QPushButton>("btnAdvanced")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(FDriver.Pending(), 0u);
  ASSERT_GT(FPrompts.Shown().size(), shown);
  EXPECT_EQ(FPrompts.Shown()[shown].text, RestoreBackupQuestion(EntryOfBook(FBackups[1])));
  EXPECT_EQ(form.Model().FInputs[0]->Name, "VINYL");
  // The router took it: its source table reads back with the name.
  const auto table = Sim().Router().ReadMemory(kVOKTableAddress[0], kVOKTableSize);
  EXPECT_NE(std::string(table.begin(), table.end()).find("VINYL"), std::string::npos);
}

TEST_F(SitesWindowTest, TheConnectedSystemIsNamedANewSiteAndItsLastConfigurationOpens) {
  TForm1& form = Connect();
  QString before, after;
  FDriver.Plan("frmSites", [&](QWidget* w) {
    auto* sites = static_cast<TfrmSites*>(w);
    before = sites->lblConnected->text();
    sites->edtNewSite->setText("Küche");
    sites->btnNewSite->click();
    after = sites->lblConnected->text();
    sites->edtSerial->setText(" KEL-04711 ");
    sites->memoNotes->setPlainText("Am Markt 3\nKlingeln: Müller");
    sites->btnSaveSite->click();
    SaveScreenshot(sites, "TfrmSites-new-site.png");
    sites->btnClose->click();
  });
  Find<QPushButton>("btnSites")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_TRUE(before.contains("no site yet")) << before.toStdString();
  EXPECT_EQ(after, "The connected system is Küche.");
  EXPECT_TRUE(form.PanelText(0).endsWith(" (Küche).")) << form.PanelText(0).toStdString();
  EXPECT_EQ(Find<QLabel>("lblSerialNumber")->text(), "KEL-04711 (from the site book)");
  {
    TSiteBook book(BookFolder());
    const auto site = book.FindSite("Küche");
    ASSERT_TRUE(site);
    EXPECT_FALSE(site->Fingerprint.Empty());
    EXPECT_EQ(site->Serial, "KEL-04711");
    EXPECT_EQ(site->Notes, "Am Markt 3\nKlingeln: Müller");
    // A backup of that site, edited, to open without the router.
    book.AddBackup(site->Id, "2026-05-05 10:00:00", "HQ 2.0.3", 1, "w",
                   {Named(form, "LATEST"), "", ""}, 50);
  }
  FDriver.Plan("frmSites", [&](QWidget* w) { static_cast<TfrmSites*>(w)->btnOpenLast->click(); });
  Find<QPushButton>("btnSites")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(form.Model().FInputs[0]->Name, "LATEST");
  // The site's history has the file it loaded.
  TSiteBook book(BookFolder());
  const TSite kueche = *book.FindSite("Küche");
  const auto events = book.Timeline(kueche.Id);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().Kind, TSiteEventKind::ConfigurationLoaded);
  EXPECT_EQ(events.back().Text,
            "Configuration loaded: " + book.PathOf(book.Backups(kueche.Id).back().Files[0]));
}

// A system no site matches, while the book knows sites: the connect asks, and the Sites window
// files it under the site chosen. The next connect matches it and asks to confirm; "No" opens
// the window again and leaves the site unknown.
TEST_F(SitesWindowTest, TheConnectAsksForTheSiteOfAnUnknownSystemAndConfirmsAKnownOne) {
  TSiteBook(BookFolder()).AddSite("Jones");
  FPrompts.Answer(R::Yes);  // choose its site now
  TForm1& first = Connect([&] {
    FDriver.Plan("frmSites", [&](QWidget* w) {
      auto* sites = static_cast<TfrmSites*>(w);
      SaveScreenshot(sites, "TfrmSites-on-connect.png");
      sites->btnThisSite->click();  // Jones, the only site, is chosen
      sites->btnClose->click();
    });
  });
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  ASSERT_FALSE(FPrompts.Shown().empty());
  EXPECT_EQ(FPrompts.Shown().back().caption, kSitesCaption);
  EXPECT_EQ(FPrompts.Shown().back().text, kSiteUnknownQuestion);
  EXPECT_TRUE(first.PanelText(0).endsWith(" (Jones).")) << first.PanelText(0).toStdString();
  const TSite jones = *TSiteBook(BookFolder()).FindSite("Jones");
  EXPECT_FALSE(jones.Fingerprint.Empty());

  FPrompts.Answer(R::No);  // not Jones after all
  TForm1& second = Connect([&] {
    FDriver.Plan("frmSites", [&](QWidget* w) { static_cast<TfrmSites*>(w)->btnClose->click(); });
  });
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(FDriver.Pending(), 0u);
  EXPECT_EQ(FPrompts.Shown().back().text, SiteConfirmationText(jones));
  EXPECT_FALSE(second.PanelText(0).contains("(")) << second.PanelText(0).toStdString();
}

// A router firmware load from the firmware hub goes into the site's history with the versions
// before; the power cycle and the next connect to the site fill in the ones after, and the Sites
// window's timeline shows them.
TEST_F(SitesWindowTest, AFirmwareLoadIsRecordedAndTakesItsVersionsAfterAtTheNextConnect) {
  TSiteBook(BookFolder()).AddSite("Küche");
  kelsim::TSimOptions options;
  options.LoadedRouterVersion = "HQ 2.1.0";
  options.LoadedCommVersion = "2.1.1";
  StartSimulator(options);
  const std::vector<uint8_t> firmware = QRFFile(SyntheticImage(768, 3), SyntheticImage(1300, 4));
  const std::string qrf = (FFolder / "HQ210.QRF").string();
  test::WriteRaw(qrf, std::string(firmware.begin(), firmware.end()));
  FPrompts.Answer(R::Yes);  // choose its site now
  TForm1& form = CreateForm();
  Choose(FDriver, 1);
  FDriver.Plan("frmSites", [&](QWidget* w) {
    auto* sites = static_cast<TfrmSites*>(w);
    sites->btnThisSite->click();
    sites->btnClose->click();
  });
  form.tmrStartupTimer();
  ASSERT_TRUE(form.Connected());
  ASSERT_TRUE(form.PanelText(0).endsWith(" (Küche).")) << form.PanelText(0).toStdString();
  TDialogs& dialogs = form.Dialogs();
  FDriver.Plan("frmAdvanced", [&](QWidget*) {
    dialogs.frmAdvanced->btnFirmware->click();
    dialogs.frmAdvanced->Button3->click();
  });
  FDriver.Plan("frmFlash", [&](QWidget*) {
    dialogs.frmFlash->Button11->click();
    dialogs.frmFlash->Button1->click();
  });
  FDriver.Plan("frmLoadRouterFirmware", [&](QWidget* d) {
    d->findChild<QLineEdit*>("Edit1")->setText(QString::fromStdString(qrf));
    d->findChild<QPushButton*>("btnStart")->click();
    if (d->isVisible()) d->findChild<QPushButton*>("btnClose")->click();
  });
  Find<QPushButton>("btnAdvanced")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_GE(FTerminated, 1);
  const int64_t site = TSiteBook(BookFolder()).FindSite("Küche")->Id;
  auto records = TSiteBook(BookFolder()).FirmwareRecords(site);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].What, "router");
  EXPECT_EQ(records[0].FileName, qrf);
  EXPECT_EQ(records[0].Checksum, FileChecksum(firmware));
  EXPECT_EQ(records[0].Before, "HQ 2.0.3 / 2.0.1");
  EXPECT_EQ(records[0].After, kFirmwareAfterPending);

  Sim().PowerCycle();
  FPrompts.Answer(R::Yes);  // "This is Küche (last seen ...)"
  TForm1& next = CreateForm();
  Choose(FDriver, 1);
  next.tmrStartupTimer();
  ASSERT_TRUE(next.Connected());
  EXPECT_TRUE(next.PanelText(0).endsWith(" (Küche).")) << next.PanelText(0).toStdString();
  records = TSiteBook(BookFolder()).FirmwareRecords(site);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].After, "HQ 2.1.0 / 2.1.1");
  std::vector<QStringList> timeline;
  FDriver.Plan("frmSites", [&](QWidget* w) {
    auto* sites = static_cast<TfrmSites*>(w);
    timeline = Rows(sites->lvTimeline);
    SaveScreenshot(sites, "TfrmSites-firmware.png");
    sites->btnClose->click();
  });
  Find<QPushButton>("btnSites")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  const QString line =
      QString::fromStdString("Firmware (router): " + qrf + " [" + FileChecksum(firmware) +
                             "] HQ 2.0.3 / 2.0.1 -> HQ 2.1.0 / 2.1.1");
  EXPECT_TRUE(std::any_of(timeline.begin(), timeline.end(), [&](const QStringList& row) {
    return row.value(1) == line;
  })) << line.toStdString();
  EXPECT_TRUE(Sim().ProtocolErrors().empty());
}

}  // namespace
}  // namespace kel
