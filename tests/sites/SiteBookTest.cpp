// The site book: schema and migrations, sites, backups pruned per site, the rest of a site's
// history, and values that reach the database only as bound parameters.
#include "sites/SiteBook.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "support/TempFolder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

// Exercises the site book through its public calls, each test on a book in its own temporary
// folder. A typical test adds sites, files records against their ids, then reads them back through
// the book's queries. Where the book's own answer isn't enough, the tests look past it: at the
// backup files on disk, the folder's mode, or the schema version read over a separate SQLite
// connection. Tests of what lasts on disk close the first book before looking or opening another.
class SiteBookTest : public ::testing::Test {
 protected:
  std::string Folder() const { return FDir.Path("book"); }
  // Builds the three parts of a backup: ("s11", "mcf") gives "s11", "mcf", "mcf-rcf". Without mcf
  // the last two are empty, and the book then lists a single file.
  TBackupBytes Bytes(const std::string& text, const std::string& mcf = "") {
    return {text, mcf, mcf.empty() ? "" : mcf + "-rcf"};
  }
  test::TTempFolder FDir{"sitebook"};
};

// Returns -1 if the version can't be read. A wrong path gives 0 instead, because sqlite3_open
// creates a missing database and a new one has version 0.
int UserVersion(const std::string& db) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(h, "PRAGMA user_version", -1, &q, nullptr);
  int version = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
  sqlite3_finalize(q);
  sqlite3_close(h);
  return version;
}

void SetUserVersion(const std::string& db, int version) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h, ("PRAGMA user_version=" + std::to_string(version)).c_str(), nullptr, nullptr,
               nullptr);
  sqlite3_close(h);
}

TEST_F(SiteBookTest, ANewBookHasTheSchemaAndKeepsWhatWasWritten) {
  {
    // The inner scope closes this book, so the checks below see what reached the disk.
    TSiteBook book(Folder());
    book.AddSite("Smith, 4 Elm Road", "gate code 1234", "KEL-00917");
  }
  EXPECT_EQ(UserVersion(Folder() + "/sitebook.db"), TSiteBook::kSchemaVersion);
  struct stat st {};
  ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
  // The mask leaves the permission bits only: the folder is open to its owner and nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  TSiteBook again(Folder());
  // The lookup ignores case, yet the name comes back as it was first written.
  const auto site = again.FindSite("SMITH, 4 elm road");
  ASSERT_TRUE(site);
  EXPECT_EQ(site->Name, "Smith, 4 Elm Road");
  EXPECT_EQ(site->Notes, "gate code 1234");
  EXPECT_EQ(site->Serial, "KEL-00917");
  EXPECT_EQ(again.IntegrityCheck(), "ok");
}

TEST_F(SiteBookTest, ABookOfANewerSchemaIsRefusedUntouched) {
  { TSiteBook book(Folder()); }
  // One above the newest version this code knows; the book is already closed, so nothing else
  // holds the database.
  SetUserVersion(Folder() + "/sitebook.db", TSiteBook::kSchemaVersion + 1);
  EXPECT_THROW(TSiteBook{Folder()}, ESiteBookError);
  // The refusal must come before any migration writes, or the version would have been set back.
  EXPECT_EQ(UserVersion(Folder() + "/sitebook.db"), TSiteBook::kSchemaVersion + 1);
}

TEST_F(SiteBookTest, AnEmptyDatabaseFileIsMigratedFromNothing) {
  fs::create_directories(Folder());
  // SQLite takes a file of zero length as a valid empty database with user_version 0, so the book
  // has to build the whole schema in it.
  test::WriteRaw(Folder() + "/sitebook.db", "");
  TSiteBook book(Folder());
  EXPECT_TRUE(book.Sites().empty());
  EXPECT_EQ(UserVersion(Folder() + "/sitebook.db"), TSiteBook::kSchemaVersion);
}

TEST_F(SiteBookTest, SiteNamesAreCheckedAndStoredAsGiven) {
  TSiteBook book(Folder());
  // The quotes and the semicolon would break or end a statement that had the name pasted into its
  // text.
  const std::string hostile = "O'Brien\"; DROP TABLE sites; --";
  // The order matters, as all cases run on one book: "küche" and the second "Küche" fail only
  // because the first "Küche" is already there. The long name is one character past the limit.
  struct Case {
    std::string Name;
    bool Ok;
  } cases[] = {
      {"Küche", true},       {hostile, true},
      {"küche", false},  // the same name in another case
      {"", false},           {"   ", false},
      {"two\nlines", false}, {std::string(kSiteNameLimit + 1, 'x'), false},
      {"Küche", false},  // taken
  };
  for (const auto& c : cases) {
    if (c.Ok)
      EXPECT_NO_THROW(book.AddSite(c.Name)) << c.Name;
    else
      EXPECT_THROW(book.AddSite(c.Name), ESiteBookError) << c.Name;
  }
  ASSERT_TRUE(book.FindSite(hostile));
  EXPECT_EQ(book.FindSite(hostile)->Name, hostile);
  // Just the two accepted names; a refused one leaves no row.
  EXPECT_EQ(book.Sites().size(), 2u);
}

TEST_F(SiteBookTest, PruningKeepsTheNewestOfEachSiteAndNeverAnotherSites) {
  TSiteBook book(Folder());
  const int64_t smith = book.AddSite("Smith").Id;
  const int64_t jones = book.AddSite("Jones").Id;
  // Jones has one old backup; Smith gets many with the same firmware.
  const TBookBackup lone =
      book.AddBackup(jones, "2026-01-01 08:00:00", "HQ 2.0.3", 13, "router options", Bytes("j"), 5);
  std::vector<TBookBackup> added;
  // Seconds are padded to two digits so that text order is time order. Odd numbers carry module
  // files, even ones don't, and each call keeps 5.
  for (int i = 0; i < 12; ++i)
    added.push_back(book.AddBackup(
        smith, "2026-02-01 10:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i), "HQ 2.0.3",
        13, "master source table", Bytes("s" + std::to_string(i), i % 2 ? "mcf" : ""), 5));

  const auto ofSmith = book.Backups(smith);
  ASSERT_EQ(ofSmith.size(), 5u);
  // Of 0 to 11 the newest five are 7 to 11, listed oldest first, so entry 0 is number 7 and entry
  // 4 is number 11.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ofSmith[i].Id, added[7 + i].Id);
  ASSERT_EQ(book.Backups(jones).size(), 1u);
  EXPECT_EQ(book.Backups(jones)[0].Id, lone.Id);
  // Five of Smith's and Jones's one, which is older than all of them and survives twelve prunings
  // of the other site.
  EXPECT_EQ(book.Backups().size(), 6u);
  // The dropped backups' files are gone, the kept ones' are there.
  for (size_t i = 0; i < added.size(); ++i)
    for (const auto& name : added[i].Files)
      EXPECT_EQ(fs::exists(book.PathOf(name)), i >= 7) << name;
  // The last entry is number 11, which is odd: its text is "s11" and it has three files.
  EXPECT_EQ(test::ReadRaw(book.PathOf(ofSmith.back().Files.front())), "s11");
  EXPECT_EQ(ofSmith.back().Files.size(), 3u);
  // Entry 1 is number 8, which is even and so was filed without module files.
  EXPECT_EQ(ofSmith[1].Files.size(), 1u);  // no module files read for that one

  // Keeping none still keeps the newest.
  book.AddBackup(jones, "2026-03-01 08:00:00", "HQ 2.0.3", 13, "router options", Bytes("j2"), 0);
  // A limit of 0 acts as 1: the new backup stays and the January one goes.
  ASSERT_EQ(book.Backups(jones).size(), 1u);
  EXPECT_EQ(test::ReadRaw(book.PathOf(book.Backups(jones)[0].Files[0])), "j2");
}

TEST_F(SiteBookTest, ABackupThatCannotBeWrittenLeavesNothing) {
  TSiteBook book(Folder());
  const int64_t site = book.AddSite("Smith").Id;
  book.AddBackup(site, "2026-01-01 08:00:00", "HQ", 1, "w", Bytes("a"), 5);
  // The files folder replaced by a file: no backup file can be made there, root or not.
  const fs::path files = Folder() + "/files";
  // Moved aside, not deleted, so that the first backup's file can be put back and read at the end.
  fs::rename(files, Folder() + "/kept");
  test::WriteRaw(files.string(), "");
  EXPECT_THROW(book.AddBackup(site, "2026-01-01 09:00:00", "HQ", 1, "w", Bytes("b"), 5),
               ESiteBookError);
  fs::remove(files);
  fs::rename(Folder() + "/kept", files);
  // The failed backup must leave no row either, or the book would list a backup that has no file.
  ASSERT_EQ(book.Backups(site).size(), 1u);
  EXPECT_EQ(test::ReadRaw(book.PathOf(book.Backups(site)[0].Files[0])), "a");
}

TEST_F(SiteBookTest, MarksAndMovesReachOnlyTheBackupNamed) {
  TSiteBook book(Folder());
  const int64_t unassigned = book.UnassignedSiteId();
  // Asking again gives the same site, not a second one.
  EXPECT_EQ(book.UnassignedSiteId(), unassigned);
  const int64_t smith = book.AddSite("Smith").Id;
  // The last argument is the old backup's name, which HasOldBackup looks up; it is still found
  // after the move to another site.
  const auto a = book.AddBackup(unassigned, "2026-01-01 08:00:00", "HQ", 1, "w", Bytes("a"), 5,
                                "20260101-080000-HQ");
  const auto b = book.AddBackup(unassigned, "2026-01-01 09:00:00", "HQ", 1, "w", Bytes("b"), 5);
  book.MarkWriteFailed(b.Id);
  book.MoveBackup(a.Id, smith);
  EXPECT_TRUE(book.HasOldBackup("20260101-080000-HQ"));
  // The second backup was filed without an old name, and an empty name must not match it.
  EXPECT_FALSE(book.HasOldBackup(""));
  ASSERT_EQ(book.Backups(smith).size(), 1u);
  EXPECT_FALSE(book.Backups(smith)[0].WriteFailed);
  ASSERT_EQ(book.Backups(unassigned).size(), 1u);
  EXPECT_TRUE(book.Backups(unassigned)[0].WriteFailed);
  // An id 100 past the last one belongs to no backup, so the call has to throw instead of quietly
  // changing nothing.
  EXPECT_THROW(book.MarkWriteFailed(b.Id + 100), ESiteBookError);
  EXPECT_THROW(book.MoveBackup(b.Id + 100, smith), ESiteBookError);
  // Here the backup exists and the site doesn't; the move is refused all the same.
  EXPECT_THROW(book.MoveBackup(b.Id, smith + 100), ESiteBookError);
  EXPECT_FALSE(book.FindBackup(b.Id + 100));
  // The files were noted before the move, so this shows that moving a backup leaves its file names
  // alone.
  EXPECT_EQ(book.FindBackup(a.Id)->Files, a.Files);
}

TEST_F(SiteBookTest, TheTimelineHoldsEveryKindInTimeOrder) {
  TSiteBook book(Folder());
  const int64_t site = book.AddSite("Smith").Id;
  const int64_t other = book.AddSite("Jones").Id;
  // Recorded first but latest in time, so a timeline in order of recording would fail the check
  // below.
  book.RecordFirmware(
      site, {"2026-01-01 12:00:00", "router", "HQ210.QRF", "1A2B", "HQ 2.0.3", "HQ 2.1.0"});
  const auto backup = book.AddBackup(site, "2026-01-01 10:00:00", "HQ 2.0.3", 13,
                                     "master source table", Bytes("x"), 5);
  book.MarkWriteFailed(backup.Id);
  // Five seconds after the backup it refers to, which places it directly behind that backup.
  book.RecordWrite(site, "2026-01-01 10:00:05", backup.Id, "master source table",
                   {"Input 3: name \"TV\" -> \"SAT\"", "Controller A: volume 10 -> 12"});
  // The flag tells loading (false) from saving (true), and the two come out as different event
  // kinds.
  book.RecordConfigurationFile(site, "2026-01-01 09:00:00", false, "/home/i/smith.SCF");
  book.RecordConfigurationFile(site, "2026-01-01 11:00:00", true, "/home/i/smith-2.SCF");
  book.RecordTrafficLog(site, "2026-01-01 09:30:00", "/home/i/smith.log");
  // Another site's record, which must not turn up among the six events of the first.
  book.RecordTrafficLog(other, "2026-01-01 09:31:00", "/home/i/jones.log");

  const auto events = book.Timeline(site);
  ASSERT_EQ(events.size(), 6u);
  // By time: loaded 09:00, log 09:30, backup 10:00:00, write 10:00:05, saved 11:00, firmware
  // 12:00.
  const TSiteEventKind kinds[] = {TSiteEventKind::ConfigurationLoaded,
                                  TSiteEventKind::TrafficLog,
                                  TSiteEventKind::Backup,
                                  TSiteEventKind::Write,
                                  TSiteEventKind::ConfigurationSaved,
                                  TSiteEventKind::Firmware};
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].Kind, kinds[i]) << i;
  EXPECT_NE(events[2].Text.find("(the write failed)"), std::string::npos);
  EXPECT_EQ(events[3].Ref, backup.Id);
  EXPECT_EQ(events[3].Lines.size(), 2u);
  EXPECT_NE(events[5].Text.find("HQ 2.0.3 -> HQ 2.1.0"), std::string::npos);
  EXPECT_EQ(book.Timeline(other).size(), 1u);
}

// Only the site's records still waiting take a version, and only one the system showed.
TEST_F(SiteBookTest, FirmwareRecordsWaitingForTheirVersionsAfterAreCompletedOnce) {
  TSiteBook book(Folder());
  const int64_t site = book.AddSite("Smith").Id;
  const int64_t other = book.AddSite("Jones").Id;
  const std::string pending = kFirmwareAfterPending;
  // One row for each reason to fill a record or leave it. The other site's row must stay last,
  // because the results are joined in that order and compared by position.
  const struct {
    int64_t Site;
    const char* What;
    const char* After;     // as recorded
    const char* Expected;  // after the completion
  } records[] = {
      {site, "router", kFirmwareAfterPending, "HQ 2.1.0 / 2.1.1"},
      {site, "controller A", kFirmwareAfterPending, "3.02"},
      {site, "controller B", kFirmwareAfterPending, kFirmwareAfterPending},      // empty now
      {site, "RAX-232 in bay A", kFirmwareAfterPending, kFirmwareAfterPending},  // not shown
      {site, "FPGA", "HQ 2.0.3", "HQ 2.0.3"},                                    // complete already
      {other, "router", kFirmwareAfterPending, kFirmwareAfterPending},
  };
  for (const auto& r : records)
    book.RecordFirmware(r.Site, {"2026-01-01 12:00:00", r.What, "f", "1A2B", "old", r.After});
  // "controller B" is present but empty, which counts as no version. "FPGA" has a new version
  // here, but its record is already complete and must keep the old one.
  const std::map<std::string, std::string> now = {{"router", "HQ 2.1.0 / 2.1.1"},
                                                  {"controller A", "3.02"},
                                                  {"controller B", ""},
                                                  {"FPGA", "HQ 2.1.0"}};
  // Router and controller A are the two filled in.
  EXPECT_EQ(book.CompleteFirmwareAfter(site, now), 2);
  // The same versions again change nothing: the filled records no longer wait, and the others
  // still have no version to take.
  EXPECT_EQ(book.CompleteFirmwareAfter(site, now), 0);
  std::vector<TFirmwareRecord> all = book.FirmwareRecords(site);
  const auto others = book.FirmwareRecords(other);
  all.insert(all.end(), others.begin(), others.end());
  ASSERT_EQ(all.size(), std::size(records));
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].What, records[i].What) << i;
    EXPECT_EQ(all[i].After, records[i].Expected) << records[i].What;
    EXPECT_EQ(all[i].Before, "old");
  }
  EXPECT_EQ(book.IntegrityCheck(), "ok");
}

TEST_F(SiteBookTest, ASiteSeenTakesTheFingerprintItShowedAndIsMatchedByIt) {
  TSiteBook book(Folder());
  const int64_t smith = book.AddSite("Smith").Id;
  const int64_t jones = book.AddSite("Jones").Id;
  // The two fingerprints share no input or controller name, so each can only fit one site.
  TSiteFingerprint a;
  a.Inputs = {"CD", "TUNER", "TV"};
  a.Controllers = {"KITCHEN", "LOUNGE"};
  TSiteFingerprint b;
  b.Inputs = {"SONOS", "PS5", "RADIO"};
  b.Controllers = {"OFFICE", "GYM"};
  // Both sites exist by now, but a site without a fingerprint must not be offered as a match.
  EXPECT_FALSE(book.Match(a).Id);  // no fingerprint known yet
  // Seen stores both the fingerprint and the time, and the checks below read back each of them.
  book.Seen(smith, a, "2026-05-01 10:00:00");
  book.Seen(jones, b, "2026-05-02 10:00:00");
  EXPECT_EQ(book.Match(a).Id, smith);
  EXPECT_EQ(book.Match(b).Id, jones);
  EXPECT_EQ(book.SiteById(smith)->LastSeen, "2026-05-01 10:00:00");
  EXPECT_EQ(book.SiteById(jones)->Fingerprint.Inputs, b.Inputs);
}

TEST_F(SiteBookTest, SettingsAndNotes) {
  TSiteBook book(Folder());
  const int64_t site = book.AddSite("Smith").Id;
  // A setting that was never stored reads as an empty string, not as an error.
  EXPECT_EQ(book.Setting("imported"), "");
  book.SetSetting("imported", "yes");
  // Storing the same key again replaces the value.
  book.SetSetting("imported", "again");
  EXPECT_EQ(book.Setting("imported"), "again");
  // Notes may hold line breaks, unlike site names, where one is refused.
  book.SetNotes(site, "Dog in the garden.\nCall first.");
  book.SetSerial(site, "KEL-1");
  EXPECT_EQ(book.SiteById(site)->Notes, "Dog in the garden.\nCall first.");
  EXPECT_EQ(book.SiteById(site)->Serial, "KEL-1");
  // One character past the limit; the note is refused, not cut short.
  EXPECT_THROW(book.SetNotes(site, std::string(kSiteNoteLimit + 1, 'n')), ESiteBookError);
}

}  // namespace
}  // namespace kel
