// The main window's safety net against the simulator: the review before "Save Master Source
// Table to Router" lists what will change and the check's findings, going back sends nothing,
// "don't show again" is remembered; every write leaves a backup of what the router held, and
// "Backups..." restores one through the normal save path.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "MainWindowFixture.h"
#include "flows/Backups.h"
#include "flows/SiteHistory.h"
#include "flows/SystemTransfers.h"
#include "ir/IRDevice.h"
#include "router/RouterImage.h"
#include "sim/SimFaultPlan.h"
#include "support/ScopedDataHome.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmAdvanced.h"
#include "ui/shell/TfrmBackups.h"
#include "ui/shell/TfrmReviewChanges.h"
#include "ui/shell/TfrmStatusMessageLog.h"
#include "ui/transfers/TfrmFlashVOKData.h"
#include "ui/transfers/TfrmFlashWarning.h"
#include "ui/transfers/TfrmLoadVOKData.h"

namespace kel {
namespace {

using R = TMsgResult;
using Bytes = std::vector<uint8_t>;

class SafetyNetTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    FDataHome.emplace((FFolder / "data").string());
  }
  void TearDown() override {
    FDataHome.reset();
    MainWindowTest::TearDown();
  }
  TForm1& Connect(const kelsim::TSimOptions& options = {}) {
    StartSimulator(options);
    TForm1& form = CreateForm();
    Choose(FDriver, 1);
    form.tmrStartupTimer();
    EXPECT_TRUE(form.Connected());
    return form;
  }
  Bytes Tables() {
    Bytes all;
    auto add = [&](uint32_t address, size_t size) {
      const Bytes part = Sim().Router().ReadMemory(address, size);
      all.insert(all.end(), part.begin(), part.end());
    };
    for (int z = 0; z < 4; ++z) add(kVOKTableAddress[z], kVOKTableSize);
    for (int z = 0; z < 4; ++z) add(kSubZoneTableAddress[z], kSubZoneTableSize);
    add(kRouterOptionsAddress, kRouterOptionsTableSize);
    return all;
  }
  // The window files its backups in the site book.
  // Whether a message the window showed holds `text`.
  bool PromptSaid(const std::string& text) const {
    for (const auto& shown : FPrompts.Shown())
      if (shown.text.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<TBackupEntry> Backups() {
    std::vector<TBackupEntry> entries;
    for (const auto& b : TSiteBook(SiteBookFolderIn((FFolder / "data").string())).Backups())
      entries.push_back(EntryOfBook(b));
    return entries;
  }
  void PlanDownload(TForm1& form) {
    FDriver.Plan("frmLoadVOKData",
                 [&form](QWidget*) { form.Dialogs().frmLoadVOKData->btnStart->click(); });
  }
  // The first input renamed and the source table saved, twice: two backups.
  void SaveTwice(TForm1& form) {
    for (const char* name : {"VINYL", "TAPE"}) {
      form.Model().FInputs[0]->Name = name;
      FState.SourceTableChanged = true;
      PlanDownload(form);
      Find<QPushButton>("btnSaveSourceTable")->click();
    }
  }

  TModalDriver FDriver;
  std::optional<TScopedDataHome> FDataHome;
};

TEST_F(SafetyNetTest, TheReviewListsTheChangesAndFindingsAndGoingBackSendsNothing) {
  FReview = true;
  TForm1& form = Connect();
  const std::string first = form.Model().FInputs[0]->Name;
  form.Model().FInputs[0]->Name = "VINYL";
  form.Model().FInputs[1]->Name = "VINYL";  // a duplicate the check warns about
  FState.SourceTableChanged = true;
  const size_t loads = Sim().CommandsSeen().size();

  std::vector<QStringList> changes, findings;
  QString intro;
  FDriver.Plan("frmReviewChanges", [&](QWidget* w) {
    auto* review = static_cast<TfrmReviewChanges*>(w);
    changes = Rows(review->lvChanges);
    findings = Rows(review->lvFindings);
    intro = review->lblIntro->text();
    SaveScreenshot(review);
    review->btnBack->click();
  });
  Find<QPushButton>("btnSaveSourceTable")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FDriver.Pending(), 0u);
  // The action as its button reads, without the mnemonic's marker.
  EXPECT_TRUE(intro.startsWith("\"Save Master Source Table to Router\" will write "))
      << intro.toStdString();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0][1], QString::fromStdString("name \"" + first + "\" -> \"VINYL\""));
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0][0], "Warning");
  EXPECT_TRUE(findings[0][2].startsWith("has the same name as source 1"));
  EXPECT_EQ(Sim().CommandsSeen().size(), loads);  // went back: nothing sent, nothing backed up
  EXPECT_TRUE(Backups().empty());
  EXPECT_TRUE(FState.SourceTableChanged);

  // Proceeding, with "don't show again": the tables go, after a backup of what the router held.
  const Bytes held = Tables();
  FDriver.Plan("frmReviewChanges", [](QWidget* w) {
    auto* review = static_cast<TfrmReviewChanges*>(w);
    review->cbDontShowAgain->setChecked(true);
    review->btnProceed->click();
  });
  PlanDownload(form);
  Find<QPushButton>("btnSaveSourceTable")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_FALSE(FState.SourceTableChanged);
  EXPECT_NE(Tables(), held);
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_EQ(Backups()[0].WrittenAfter, "master source table");
  EXPECT_EQ(Backups()[0].Router, form.RouterVersion());

  // Remembered: the next save shows no review.
  form.Model().FInputs[2]->Name = "TAPE";
  PlanDownload(form);
  Find<QPushButton>("btnSaveSourceTable")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(Backups().size(), 2u);
}

// What the configuration file does not carry is written all the same, so the review lists it; and
// the save followed by Yes to "Update controllers?" is one action with one review.
TEST_F(SafetyNetTest, TheReviewListsWhatOnlyTheTablesCarryOnceForASaveAndItsControllerUpdate) {
  FReview = true;
  TForm1& form = Connect();
  auto* sub = dynamic_cast<TVOK30*>(FindController(form.Model().FControllers, TVOKID::VOKBE));
  ASSERT_NE(sub, nullptr);
  sub->Options |= kOptionFourOhm;
  FState.IRModulation = 21;
  FState.SourceTableChanged = FState.ControllersChanged = true;

  std::vector<QStringList> changes;
  FDriver.Plan("frmReviewChanges", [&](QWidget* w) {
    auto* review = static_cast<TfrmReviewChanges*>(w);
    changes = Rows(review->lvChanges);
    SaveScreenshot(review);
    review->btnProceed->click();
  });
  PlanDownload(form);
  FPrompts.Answer(R::Yes);  // "Update controllers?"
  FDriver.Plan("frmFlashVOKData", [&form](QWidget*) {
    auto& dialog = *form.Dialogs().frmFlashVOKData;
    dialog.cbController->setCurrentIndex(dialog.cbController->count() - 1);
    dialog.btnStart->click();
  });
  FDriver.Plan("frmFlashWarning",
               [&form](QWidget*) { form.Dialogs().frmFlashWarning->Button1->click(); });
  Find<QPushButton>("btnSaveSourceTable")->click();

  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(FDriver.Pending(), 0u);
  std::vector<QString> lines;
  for (const auto& row : changes) lines.push_back(row.join(": "));
  EXPECT_EQ(lines, (std::vector<QString>{
                       "Controller VOK B sub-zone: speakers 8 Ohm -> 4 Ohm",
                       "Router: IR carrier 37.037 kHz (word 26) -> 45.455 kHz (word 21)"}));
}

TEST_F(SafetyNetTest, OnceTheIRDevicesAreLoadedTheReviewListsTheirFindingsToo) {
  FReview = true;
  TForm1& form = Connect();
  form.Model().FInputs[0]->Name = "VINYL";
  FState.SourceTableChanged = true;
  const auto findingsShown = [&] {
    std::vector<QStringList> findings;
    FDriver.Plan("frmReviewChanges", [&](QWidget* w) {
      auto* review = static_cast<TfrmReviewChanges*>(w);
      findings = Rows(review->lvFindings);
      review->btnBack->click();
    });
    Find<QPushButton>("btnSaveSourceTable")->click();
    EXPECT_TRUE(FDriver.Unexpected().empty());
    return findings;
  };
  EXPECT_TRUE(findingsShown().empty());

  // As the IR window leaves them: nine devices, one with an icon that sends nothing.
  CreateDefaultIRDevices(form.IR().IRDevices);
  auto icon = std::make_unique<TIRCommand>();
  icon->LabelText = "POWER";
  form.IR().IRDevices[0]->Commands.push_back(std::move(icon));
  const std::vector<QStringList> findings = findingsShown();
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0][0], "Error");
  EXPECT_TRUE(findings[0][1].contains("\"POWER\"")) << findings[0][1].toStdString();
  EXPECT_EQ(findings[0][2], "has no key to send");
}

// The house's own tables carry bytes no configuration reproduces, so the tables restored are
// those of a first save; the sub-zone settings no file carries (the house has a 4-ohm sub-zone)
// stay as the router has them.
TEST_F(SafetyNetTest, BackupsRestoresThePreviousTablesThroughTheSavePath) {
  TForm1& form = Connect();
  form.Model().FInputs[0]->Name = "VINYL";
  // A file bars an inactive source from every zone, whatever the router held for it.
  for (auto& input : form.Model().FInputs)
    if (!input->Active)
      input->Restrict = TVOKS{TVOKID::VOKA, TVOKID::VOKB, TVOKID::VOKC, TVOKID::VOKD};
  FState.SourceTableChanged = true;
  PlanDownload(form);
  Find<QPushButton>("btnSaveSourceTable")->click();
  const Bytes held = Tables();
  form.Model().FInputs[0]->Name = "TAPE";
  form.Model().FControllers[0]->Bass = 40;
  FState.SourceTableChanged = true;
  PlanDownload(form);
  Find<QPushButton>("btnSaveSourceTable")->click();
  ASSERT_NE(Tables(), held);
  ASSERT_EQ(Backups().size(), 2u);

  // Listed, restore confirmed, saved to the router through the normal path.
  std::vector<QStringList> listed;
  FDriver.Plan("frmAdvanced",
               [&form](QWidget*) { form.Dialogs().frmAdvanced->btnBackups->click(); });
  FDriver.Plan("frmBackups", [&](QWidget* w) {
    auto* backups = static_cast<TfrmBackups*>(w);
    listed = Rows(backups->lvBackups);
    SaveScreenshot(backups);
    backups->btnRestore->click();
  });
  FPrompts.Answer(R::Yes);  // the restore's confirmation
  PlanDownload(form);
  FPrompts.Answer(R::No);  // "Update controllers?"
  const size_t shown = FPrompts.Shown().size();
  Find<QPushButton>("btnAdvanced")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(FDriver.Pending(), 0u);
  ASSERT_EQ(listed.size(), 2u);  // newest first: the one restored
  EXPECT_EQ(listed[0][1], QString::fromStdString(form.RouterVersion()));
  EXPECT_EQ(listed[0][3], "master source table");
  ASSERT_GT(FPrompts.Shown().size(), shown);
  EXPECT_EQ(FPrompts.Shown()[shown].caption, kRestoreBackupCaption);
  EXPECT_EQ(FPrompts.Shown()[shown].text, RestoreBackupQuestion(Backups()[1]));
  const Bytes restored = Tables();
  ASSERT_EQ(restored.size(), held.size());
  const auto at = std::mismatch(restored.begin(), restored.end(), held.begin()).first;
  EXPECT_TRUE(at == restored.end()) << "first difference at byte " << (at - restored.begin());
  EXPECT_EQ(Backups().size(), 3u);  // the restore is a write: backed up too
}

// Going back from the review of a restore writes nothing, so the editor is as it was.
TEST_F(SafetyNetTest, GoingBackFromARestoreLeavesTheEditorAsItWas) {
  FReview = true;
  TForm1& form = Connect();
  form.Model().FInputs[0]->Name = "VINYL";
  FState.SourceTableChanged = true;
  FDriver.Plan("frmReviewChanges",
               [](QWidget* w) { static_cast<TfrmReviewChanges*>(w)->btnProceed->click(); });
  PlanDownload(form);
  Find<QPushButton>("btnSaveSourceTable")->click();
  ASSERT_EQ(Backups().size(), 1u);

  form.Model().FInputs[0]->Name = "PATIO";
  form.Model().FControllers[2]->Bass = 40;
  FState.SourceTableChanged = true;
  FState.RouterOptionsChanged = false;
  FState.ClearControllersChanged();
  FState.MarkControllersChanged(TVOKS{TVOKID::VOKB});
  const size_t commands = Sim().CommandsSeen().size();
  FDriver.Plan("frmAdvanced",
               [&form](QWidget*) { form.Dialogs().frmAdvanced->btnBackups->click(); });
  FDriver.Plan("frmBackups", [](QWidget* w) { static_cast<TfrmBackups*>(w)->btnRestore->click(); });
  FPrompts.Answer(R::Yes);  // the restore's confirmation
  bool reviewed = false;
  FDriver.Plan("frmReviewChanges", [&](QWidget* w) {
    auto* review = static_cast<TfrmReviewChanges*>(w);
    reviewed = !Rows(review->lvChanges).empty();
    review->btnBack->click();
  });
  Find<QPushButton>("btnAdvanced")->click();

  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(FDriver.Pending(), 0u);
  EXPECT_TRUE(reviewed);
  EXPECT_EQ(Sim().CommandsSeen().size(), commands);
  EXPECT_EQ(Backups().size(), 1u);
  EXPECT_EQ(form.Model().FInputs[0]->Name, "PATIO");
  EXPECT_EQ(form.Model().FControllers[2]->Bass, 40);
  EXPECT_TRUE(FState.SourceTableChanged);
  EXPECT_FALSE(FState.RouterOptionsChanged);
  EXPECT_EQ(FState.UnsentControllers(), TVOKS{TVOKID::VOKB});
  // The list shows the editor's sources again.
  bool listed = false;
  for (const QStringList& row : Rows(Find<QTreeWidget>("lvInputs")))
    listed = listed || row.join(" ").contains("PATIO");
  EXPECT_TRUE(listed);
}

// The backups folder of an earlier version, its index gone: the window's start imports every
// backup its files show into the site book, and "Backups..." lists them with what was wrong.
TEST_F(SafetyNetTest, BackupsListsEveryBackupOfADamagedOldIndexAndSaysSo) {
  const std::string old = BackupFolderIn((FFolder / "data").string());
  TBackupFolder folder(old);
  TSystemSnapshot snapshot;
  snapshot.RouterVersion = "HQ 2.0.3";
  snapshot.Inputs = 2;
  snapshot.Configuration = "[SOURCE0]\r\nNAME=CD\r\n[SOURCE1]\r\nNAME=TV\r\n";
  for (int hour : {9, 10}) {
    std::tm at{};
    at.tm_year = 126;
    at.tm_mon = 4;
    at.tm_mday = 2;
    at.tm_hour = hour;
    folder.Write(snapshot, "master source table", at);
  }
  const std::string index = folder.PathOf(kBackupIndexName);
  std::filesystem::remove(index);

  TForm1& form = Connect();
  std::vector<QStringList> listed;
  QString problem;
  bool problemShown = false;
  FDriver.Plan("frmAdvanced", [&form](QWidget* w) {
    form.Dialogs().frmAdvanced->btnBackups->click();
    static_cast<QDialog*>(w)->reject();  // nothing restored: the options dialog closes
  });
  FDriver.Plan("frmBackups", [&](QWidget* w) {
    auto* backups = static_cast<TfrmBackups*>(w);
    listed = Rows(backups->lvBackups);
    problem = backups->lblIndexProblem->text();
    problemShown = backups->lblIndexProblem->isVisible();
    SaveScreenshot(backups, "TfrmBackups-damaged-index.png");
    backups->btnClose->click();
  });
  Find<QPushButton>("btnAdvanced")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0][3], "(not in the index)");
  EXPECT_EQ(listed[0][2], "2");  // from its file
  EXPECT_TRUE(problemShown);
  EXPECT_EQ(problem.toStdString(), "The backups index \"" + index +
                                       "\" does not list every backup. 2 backup(s) were found "
                                       "from their files.");
  // The status log told the import.
  const std::string imported =
      "Imported 2 backup(s) of \"" + old + "\" into the site book, under the site \"unassigned\".";
  EXPECT_TRUE(form.Dialogs().frmStatusMessageLog->Memo1->toPlainText().toStdString().find(
                  imported) != std::string::npos)
      << form.Dialogs().frmStatusMessageLog->Memo1->toPlainText().toStdString();
}

// A backup may be written back by a restore, so it is made only of tables read twice alike or
// of what a write sent (each sector's checksum checked): the read at connecting is not, so the
// first save reads the tables afresh, twice each; the next save's backup is what the first sent.
TEST_F(SafetyNetTest, ABackupIsOfTablesReadTwiceAlikeOrOfWhatASaveSent) {
  TForm1& form = Connect();
  auto reads = [this] {
    size_t n = 0;
    for (const auto& c : Sim().CommandsSeen()) n += c.starts_with("~R") ? 1 : 0;
    return n;
  };
  const size_t tables = reads();  // the connect read: every table once
  ASSERT_GT(tables, 0u);
  SaveTwice(form);
  ASSERT_EQ(Backups().size(), 2u);
  EXPECT_EQ(reads(), tables + 2 * tables);
}

TEST_F(SafetyNetTest, ABackupThatCannotBeWrittenStopsTheSave) {
  TForm1& form = Connect();
  const Bytes held = Tables();
  // The data folder's name is taken by a file.
  std::ofstream(FFolder / "data") << "in the way";
  form.Model().FInputs[0]->Name = "VINYL";
  FState.SourceTableChanged = true;
  PlanDownload(form);
  const size_t shown = FPrompts.Shown().size();
  Find<QPushButton>("btnSaveSourceTable")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(Tables(), held);
  EXPECT_TRUE(FState.SourceTableChanged);
  ASSERT_GT(FPrompts.Shown().size(), shown);
  EXPECT_NE(FPrompts.Shown()[shown].text.find(kBackupFailed), std::string::npos)
      << FPrompts.Shown()[shown].text;
}

// A save that fails after its backup: the backup is marked so in the list and the status log
// names it and how to restore it.
TEST_F(SafetyNetTest, ABackupBeforeAFailedSaveIsMarkedAndNamed) {
  TForm1& form = Connect();
  form.Model().FInputs[0]->Name = "VINYL";
  FState.SourceTableChanged = true;
  kelsim::TSimFlashFaults faults;
  faults.Drop = kelsim::TSimFlashReply::Checksum;
  Sim().FlashLoader().SetFaults(faults);
  PlanDownload(form);
  Find<QPushButton>("btnSaveSourceTable")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_TRUE(FState.SourceTableChanged);
  const std::vector<TBackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(backups[0].WriteFailed);
  EXPECT_EQ(WrittenAfterText(backups[0]), "master source table (the write failed)");
  const std::string log = form.Dialogs().frmStatusMessageLog->Memo1->toPlainText().toStdString();
  EXPECT_NE(log.find("The backup " + backups[0].Id +
                     " holds what the router held before the write: restore it with "
                     "\"Backups...\" in the advanced options."),
            std::string::npos)
      << log;
  // The failure's own message names it too, where the installer reads the account.
  EXPECT_TRUE(PromptSaid("\nThe backup " + backups[0].Id +
                         " holds what the system held before the write: restore it with "
                         "\"Backups...\" in the advanced options."));

  // The Backups window shows the mark in the row of that backup.
  std::vector<QStringList> listed;
  FDriver.Plan("frmAdvanced", [&form](QWidget* w) {
    form.Dialogs().frmAdvanced->btnBackups->click();
    static_cast<QDialog*>(w)->reject();
  });
  FDriver.Plan("frmBackups", [&](QWidget* w) {
    auto* window = static_cast<TfrmBackups*>(w);
    listed = Rows(window->lvBackups);
    SaveScreenshot(window, "TfrmBackups-failed.png");
    window->btnClose->click();
  });
  Find<QPushButton>("btnAdvanced")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0][3], "master source table (the write failed)");
}

// A controller update that fails on one controller (an older router; zone B never enters its
// update mode): the others take their settings, the status log keeps the account of every
// controller beside the backup, and the backup is marked.
TEST_F(SafetyNetTest, AControllerUpdateThatFailsOnOneControllerIsAccountedForWithItsBackup) {
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  options.Controllers = 0x0F;
  options.SubZones = 0;
  TForm1& form = Connect(options);
  for (const char* rule : {"drop@~FQ2#1", "drop@~FQ2#2", "drop@~FQ2#3"}) {
    std::string error;
    const auto parsed = kelsim::ParseFaultRule(rule, error);
    ASSERT_TRUE(parsed) << error;
    Sim().Faults().Plan(*parsed);
  }
  FState.MarkControllersChanged();
  FDriver.Plan("frmFlashVOKData", [&form](QWidget*) {
    auto& dialog = *form.Dialogs().frmFlashVOKData;
    dialog.cbController->setCurrentIndex(dialog.cbController->count() - 1);  // all
    dialog.btnStart->click();
  });
  FDriver.Plan("frmFlashWarning",
               [&form](QWidget*) { form.Dialogs().frmFlashWarning->Button1->click(); });
  Find<QPushButton>("btnUpdateControllers")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();

  const auto name = [&form](TVOKID id) {
    return "\"" + FindController(form.Model().FControllers, id)->Name + "\"";
  };
  EXPECT_EQ(FState.UnsentControllers(), TVOKS{TVOKID::VOKB});
  const std::vector<TBackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(backups[0].WriteFailed);
  const std::string log = form.Dialogs().frmStatusMessageLog->Memo1->toPlainText().toStdString();
  for (const std::string& line :
       {std::string("Not every controller took its settings.\n"),
        "Took their settings: " + name(TVOKID::VOKA) + ", " + name(TVOKID::VOKC) + ", " +
            name(TVOKID::VOKD) + ".\n",
        "Failed while being updated: " + name(TVOKID::VOKB) + ".\n",
        std::string("A controller whose update failed may now hold partly written settings.\n"),
        "The backup " + backups[0].Id +
            " holds what the router held before the write: restore it with \"Backups...\""})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_TRUE(PromptSaid("\nThe backup " + backups[0].Id +
                         " holds what the system held before the write: restore it with "
                         "\"Backups...\" in the advanced options."));
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

// A system the site book knows: the connect names it in the log and the status bar, and the
// window's backups go under it, not under "unassigned"; another site's backups stay.
TEST_F(SafetyNetTest, AKnownSiteIsNamedOnConnectAndTakesTheWindowsBackups) {
  const std::string bookFolder = SiteBookFolderIn((FFolder / "data").string());
  int64_t smith = 0, jones = 0;
  {
    // The first visit: no book yet, nothing matched; the installer names the site afterwards.
    TForm1& first = Connect();
    EXPECT_FALSE(first.PanelText(0).contains("(")) << first.PanelText(0).toStdString();
    TSiteBook book(bookFolder);
    smith = book.AddSite("Smith").Id;
    book.Seen(smith, FingerprintOf(first.Model(), first.RouterVersion(), ""),
              "2026-05-02 10:00:00");
    jones = book.AddSite("Jones").Id;
    for (int i = 0; i < 3; ++i)
      book.AddBackup(jones, "2026-05-01 10:00:0" + std::to_string(i), "HQ 2.0.3", 13, "w",
                     {"[SOURCE0]\r\n", "", ""}, 50);
  }
  QSettings((FFolder / "settings.ini").string().c_str(), QSettings::IniFormat)
      .setValue("Backups/Keep", 1);
  FPrompts.Answer(R::Yes);  // "This is Smith (last seen 2026-05-02 10:00:00)"
  TForm1& form = Connect();
  EXPECT_TRUE(form.PanelText(0).endsWith(" (Smith).")) << form.PanelText(0).toStdString();
  EXPECT_TRUE(form.Dialogs().frmStatusMessageLog->Memo1->toPlainText().contains(
      "This is Smith (last seen 2026-05-02 10:00:00)."))
      << form.Dialogs().frmStatusMessageLog->Memo1->toPlainText().toStdString();
  SaveTwice(form);
  TSiteBook book(bookFolder);
  ASSERT_EQ(book.Backups(smith).size(), 1u);  // kept: one per site
  EXPECT_EQ(book.Backups(jones).size(), 3u);
  EXPECT_EQ(book.Backups(book.UnassignedSiteId()).size(), 0u);
  EXPECT_NE(book.SiteById(smith)->LastSeen, "2026-05-02 10:00:00");
  // Each save is in the site's history with what it changed, and the site now looks as saved.
  std::vector<TSiteEvent> writes;
  for (const auto& e : book.Timeline(smith))
    if (e.Kind == TSiteEventKind::Write) writes.push_back(e);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1].Text, "Written: master source table");
  EXPECT_EQ(writes[1].Ref, book.Backups(smith).back().Id);
  std::string changed;
  for (const auto& line : writes[1].Lines) changed += line + "\n";
  EXPECT_NE(changed.find("\"VINYL\" -> \"TAPE\""), std::string::npos) << changed;
  EXPECT_EQ(book.SiteById(smith)->Fingerprint.Inputs.front(), "TAPE");
}

}  // namespace
}  // namespace kel
