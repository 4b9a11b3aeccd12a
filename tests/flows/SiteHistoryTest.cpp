// The site book under the flows: the backup hook filing into the book per site with its failed
// mark, the one import of an earlier version's backups folder, and the fingerprint of a model.
#include "flows/SiteHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FlowFixture.h"
#include "flows/ReadBack.h"
#include "model/ExpansionModule.h"
#include "sim/SimFaultPlan.h"
#include "support/SyntheticFirmware.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

// Checks the site book on disk, inside a scratch folder. A TBackupBeforeWrite guard files a
// snapshot under the site its settings name and can mark it failed afterwards, while
// ImportOldBackups brings the entries of a TBackupFolder into the same kind of book. The guard
// tests open a TSiteBook on the folder again after the write, so they see what was stored and not
// what the guard remembers. The last tests check the texts, fingerprints and version maps worked
// out from a model, without a book.
std::tm At(int hour) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  // tm_mon counts from 0, so 4 is May. The file named by hand in the import test bears the same
  // day, so only the hour decides the order of the backups.
  t.tm_mon = 4;
  t.tm_mday = 2;
  t.tm_hour = hour;
  return t;
}

TSystemSnapshot Snapshot(const std::string& text, const std::string& mcf = "") {
  TSystemSnapshot s;
  s.RouterVersion = "HQ 2.0.3";
  s.Inputs = 13;
  s.Configuration = text;
  s.ModuleConfiguration = mcf;
  return s;
}

class SiteHistoryTest : public test::FlowTest {
 protected:
  void SetUp() override { Start(); }
  std::string Book() const { return FDir.Path() + "/book"; }
  // The site number is captured by value because the lambda is called after InBook has returned.
  TBackupSettings InBook(long long site, int keep) {
    TBackupSettings settings;
    settings.BookFolder = Book();
    settings.Keep = keep;
    settings.SiteOfBackup = [site] { return site; };
    return settings;
  }
  TScratchDir FDir;
};

TEST_F(SiteHistoryTest, TheHookFilesUnderTheSiteAndMarksAFailedWrite) {
  int64_t smith = 0;
  {
    // The inner block ends this book before the guard files into the same folder; only the site's
    // number is carried on.
    TSiteBook book(Book());
    smith = book.AddSite("Smith").Id;
  }
  // Both 0 and smith + 40, a number the book has not given out, end under the unassigned site, so
  // a backup is kept even when its site cannot be found.
  struct Case {
    const char* What;
    long long Site;  // as the session knows it
    bool Unassigned;
  } cases[] = {{"the session's site", smith, false},
               {"no site known", 0, true},
               {"a site the book no longer has", smith + 40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBackupBeforeWrite guard(
        InBook(c.Site, 5), [] { return Snapshot("[SOURCE0]\r\n", "mcf"); }, FEvents);
    // The kind of write becomes the stored label: SourceTable is found again as "master source
    // table".
    ASSERT_TRUE(guard(TWriteKind::SourceTable).Ok);
    ASSERT_TRUE(guard.Written());
    ASSERT_NE(guard.WrittenInBook(), 0);
    EXPECT_EQ(guard.MarkWriteFailed(), "");
    TSiteBook book(Book());
    const auto backup = book.FindBackup(guard.WrittenInBook());
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->Site, c.Unassigned ? book.UnassignedSiteId() : smith);
    EXPECT_TRUE(backup->WriteFailed);
    EXPECT_EQ(backup->WrittenAfter, "master source table");
    EXPECT_EQ(backup->Files.size(), 2u);
    EXPECT_EQ(guard.Written()->Id, std::to_string(backup->Id));
  }
}

TEST_F(SiteHistoryTest, AWriteIsBackedUpIntoTheBookBeforeItsFirstTable) {
  // The temporary book is gone at the end of this statement, before the guard uses the folder. The
  // lines below use 1 as the site's number instead of the Id returned here.
  TSiteBook(Book()).AddSite("Smith");
  TBackupBeforeWrite guard(
      InBook(1, 5), [] { return Snapshot("before"); }, FEvents);
  // Install puts the guard into FEvents, and WriteSystemAndVerify gets the same FEvents, so the
  // write itself sets off the backup.
  guard.Install(FEvents);
  const TVerifiedWrite written = WriteSystemAndVerify(FRouter, FImage, FModel, "HQ 2.0.3", FEvents);
  ASSERT_TRUE(written.Ok) << written.Message;
  TSiteBook book(Book());
  ASSERT_EQ(book.Backups(1).size(), 1u);
  EXPECT_EQ(test::ReadRaw(book.PathOf(book.Backups(1)[0].Files[0])), "before");
}

TEST_F(SiteHistoryTest, TheOldFolderIsImportedOnceWithNothingLost) {
  const std::string old = FDir.Path() + "/backups";
  TBackupFolder folder(old);
  const TBackupEntry a = folder.Write(Snapshot("a", "a-mcf"), "router options", At(8));
  const TBackupEntry b = folder.Write(Snapshot("b"), "master source table", At(9));
  folder.MarkWriteFailed(b.Id);
  // One more the index does not know, as a damaged index leaves it.
  test::WriteRaw(old + "/20260502-100000-HQ_2.0.3.SCF", "[SOURCE0]\r\n[SOURCE1]\r\n");

  TSiteBook book(Book());
  const TOldBackupsImport first = ImportOldBackups(book, old);
  EXPECT_TRUE(first.Ran);
  EXPECT_EQ(first.Imported, 3);
  ASSERT_EQ(first.Problems.size(), 1u);  // the index did not list every backup
  // The indexes below rest on time order: a at 8, b at 9, then the unlisted file, whose name says
  // 10.
  const auto backups = book.Backups(book.UnassignedSiteId());
  ASSERT_EQ(backups.size(), 3u);
  EXPECT_EQ(backups[0].OldId, a.Id);
  EXPECT_EQ(backups[0].Time, a.Time);
  EXPECT_EQ(backups[0].WrittenAfter, "router options");
  EXPECT_EQ(test::ReadRaw(book.PathOf(backups[0].Files[1])), "a-mcf");
  EXPECT_TRUE(backups[1].WriteFailed);
  // No index entry gives this file's input count, so it comes from the text: two SOURCE sections
  // make 2, not the 13 that Snapshot sets.
  EXPECT_EQ(backups[2].Inputs, 2);
  // A backup is found by its old folder id or by its book number as text. An id with a path in
  // front of it matches neither.
  EXPECT_EQ(FindBookBackup(book, b.Id)->Id, backups[1].Id);
  EXPECT_EQ(FindBookBackup(book, std::to_string(backups[2].Id))->OldId, backups[2].OldId);
  EXPECT_FALSE(FindBookBackup(book, "../backups/" + a.Id));
  EXPECT_EQ(
      ImportReport(first, old).back(),
      "Imported 3 backup(s) of \"" + old + "\" into the site book, under the site \"unassigned\".");
  // The old folder stays as it was; a second start imports nothing.
  EXPECT_EQ(folder.List().size(), 3u);
  const TOldBackupsImport second = ImportOldBackups(book, old);
  EXPECT_FALSE(second.Ran);
  EXPECT_TRUE(ImportReport(second, old).empty());
  EXPECT_EQ(book.BackupCount(), 3);
}

TEST_F(SiteHistoryTest, AnImportCutShortGoesOnWhereItStopped) {
  const std::string old = FDir.Path() + "/backups";
  TBackupFolder folder(old);
  const TBackupEntry a = folder.Write(Snapshot("a"), "w", At(8));
  folder.Write(Snapshot("b"), "w", At(9));
  TSiteBook book(Book());
  // As if the first start was stopped after the first backup.
  book.AddBackup(book.UnassignedSiteId(), a.Time, a.Router, a.Inputs, a.WrittenAfter, {"a", "", ""},
                 50, a.Id);
  // The entry added by hand carries a.Id as its old id, by which the import knows it: a is
  // skipped, b is imported, and the book holds 2 backups, not 3.
  const TOldBackupsImport run = ImportOldBackups(book, old);
  EXPECT_EQ(run.Skipped, 1);
  EXPECT_EQ(run.Imported, 1);
  EXPECT_EQ(book.BackupCount(), 2);
  // A run that gets through leaves this setting filled, even when it skipped entries.
  EXPECT_FALSE(book.Setting(kOldBackupsImportedSetting).empty());
}

TEST_F(SiteHistoryTest, FingerprintOfAModelAndTheConfirmation) {
  FModel.FInputs[0]->Name = "KÜCHE";
  const TSiteFingerprint f = FingerprintOf(FModel, "HQ 2.0.3", "1.07");
  ASSERT_EQ(f.Inputs.size(), FModel.FInputs.size());
  EXPECT_EQ(f.Inputs[0], "KÜCHE");
  EXPECT_EQ(f.Controllers.size(), FModel.FControllers.size());
  EXPECT_EQ(f.Modules.size(), FModel.FModules.size());
  ASSERT_GE(f.Firmware.size(), 2u);
  EXPECT_EQ(f.Firmware[0], "HQ 2.0.3");
  TSite site;
  site.Name = "Smith";
  EXPECT_EQ(SiteConfirmationText(site), "This is Smith (last seen never)");
  site.LastSeen = "2026-05-02 10:00:00";
  EXPECT_EQ(SiteConfirmationText(site), "This is Smith (last seen 2026-05-02 10:00:00)");
  // The digits 1 to 9 are the customary check input for CRC-32 and CBF43926 is its known result,
  // so this fixes both the algorithm and the upper-case hexadecimal form.
  EXPECT_EQ(FileChecksum({'1', '2', '3', '4', '5', '6', '7', '8', '9'}), "CBF43926");
}

// The names a firmware record takes and the versions the next connect fills in for them.
TEST_F(SiteHistoryTest, FirmwareVersionsNowNameEveryTargetWithAKnownVersion) {
  EXPECT_EQ(ControllerFirmwareTarget(TVOKID::VOKA), "controller A");
  EXPECT_EQ(ControllerFirmwareTarget(static_cast<TVOKID>(5)), "controller B-Sub");
  // Bays count from 1 and are lettered from A, so bay 3 is C.
  EXPECT_EQ(RAXFirmwareTarget(3), "RAX-232 in bay C");
  ASSERT_GE(FModel.FControllers.size(), 2u);
  FModel.FControllers[0]->Version = "3.02";
  // This text is a state and not a version, so the controller must get no entry in the map.
  FModel.FControllers[1]->Version = "Not Connected";
  // The modules are replaced so that just two bays decide the result: bay 1 stays unidentified and
  // bay 2 becomes a RAX with a version.
  FModel.FModules.clear();
  for (int bay = 1; bay <= 2; ++bay)
    FModel.FModules.push_back(std::make_unique<TExpansionModule>(bay));
  FModel.FModules[1]->Identify("RAX");
  FModel.FModules[1]->Version = "1.4";
  const auto v = FirmwareVersionsNow(FModel, "HQ 2.1.0", "2.1.1");
  // The router's entry joins both version texts, while the FPGA's takes the router text alone.
  EXPECT_EQ(v.at("router"), "HQ 2.1.0 / 2.1.1");
  EXPECT_EQ(v.at("FPGA"), "HQ 2.1.0");
  EXPECT_EQ(v.at(ControllerFirmwareTarget(FModel.FControllers[0]->ID)), "3.02");
  EXPECT_EQ(v.count(ControllerFirmwareTarget(FModel.FControllers[1]->ID)), 0u);
  EXPECT_EQ(v.at(RAXFirmwareTarget(FModel.FModules[1]->Bay)), "1.4");
  EXPECT_EQ(v.count(RAXFirmwareTarget(FModel.FModules[0]->Bay)), 0u);  // an empty bay
  // A router that did not answer its version gives neither the router's nor the FPGA's.
  const auto silent = FirmwareVersionsNow(FModel, "Unknown", "Unknown");
  EXPECT_EQ(silent.count("router"), 0u);
  EXPECT_EQ(silent.count("FPGA"), 0u);
}

}  // namespace
}  // namespace kel
