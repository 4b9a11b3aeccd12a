#include "sites/SiteBook.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/Paths.h"
#include "base/ReplaceFile.h"
#include "base/SplitFields.h"

namespace kel {

namespace {

// Each step brings the schema from its index to the next version, in one transaction with the
// new user_version.
const char* const kMigrations[] = {
    // 0 -> 1
    "CREATE TABLE sites("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    "  notes TEXT NOT NULL DEFAULT '',"
    "  serial TEXT NOT NULL DEFAULT '',"
    "  created TEXT NOT NULL,"
    "  last_seen TEXT NOT NULL DEFAULT '',"
    "  fingerprint TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE backups("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  site INTEGER NOT NULL REFERENCES sites(id),"
    "  time TEXT NOT NULL,"
    "  router TEXT NOT NULL,"
    "  inputs INTEGER NOT NULL,"
    "  written_after TEXT NOT NULL,"
    "  write_failed INTEGER NOT NULL DEFAULT 0,"
    "  old_id TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX backups_by_site ON backups(site, time, id);"
    "CREATE TABLE backup_files("
    "  backup INTEGER NOT NULL REFERENCES backups(id) ON DELETE CASCADE,"
    "  position INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  PRIMARY KEY(backup, position));"
    "CREATE TABLE configuration_files("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  site INTEGER NOT NULL REFERENCES sites(id),"
    "  time TEXT NOT NULL, saved INTEGER NOT NULL, path TEXT NOT NULL);"
    "CREATE TABLE traffic_logs("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  site INTEGER NOT NULL REFERENCES sites(id),"
    "  time TEXT NOT NULL, path TEXT NOT NULL);"
    "CREATE TABLE firmware_loads("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  site INTEGER NOT NULL REFERENCES sites(id),"
    "  time TEXT NOT NULL, what TEXT NOT NULL, file_name TEXT NOT NULL,"
    "  checksum TEXT NOT NULL, before TEXT NOT NULL, after TEXT NOT NULL);"
    "CREATE TABLE writes("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  site INTEGER NOT NULL REFERENCES sites(id),"
    "  time TEXT NOT NULL, backup INTEGER NOT NULL, what TEXT NOT NULL, lines TEXT NOT NULL);"
    "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
};
constexpr int kMigrationCount = static_cast<int>(std::size(kMigrations));
// A new migration must come with a higher kSchemaVersion, and the other way round. Otherwise
// Migrate would stamp a version whose steps had not all run.
static_assert(kMigrationCount == TSiteBook::kSchemaVersion);

// The index is the file's position in backup_files and its place in AddBackup's `contents` array,
// so the three orders must stay the same.
const char* const kFileExtensions[] = {".SCF", ".MCF", ".RCF"};

// The leading zero (7 gives "07") keeps the time texts at a fixed width, which lets them be sorted
// as plain strings.
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Every line gets its own line end, the last one too: "a" and "b" become "a\nb\n". SplitLines
// relies on that end. A line that itself held a line break would come back as two.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Undoes JoinLines. The text ends in a line break, so the split leaves an empty piece at the end.
// Only that one is dropped, so an empty last line that was really stored survives.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines = SplitAtEvery(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Reads by column number, so it fits only queries that begin with kSiteColumns. A column added
// there must go at the end or be renumbered here.
TSite SiteOf(const TSqliteStatement& q) {
  TSite s;
  s.Id = q.Int(0);
  s.Name = q.Text(1);
  s.Notes = q.Text(2);
  s.Serial = q.Text(3);
  s.Created = q.Text(4);
  s.LastSeen = q.Text(5);
  s.Fingerprint = TSiteFingerprint::FromText(q.Text(6));
  return s;
}

// Ends in a blank because callers append their WHERE or ORDER BY directly.
constexpr const char* kSiteColumns =
    "SELECT id, name, notes, serial, created, last_seen, fingerprint FROM sites ";

// The numbers follow kBackupColumns. Files stays empty here, as the names are in another table;
// Backups and FindBackup fill it in.
TBookBackup BackupOf(const TSqliteStatement& q) {
  TBookBackup b;
  b.Id = q.Int(0);
  b.Site = q.Int(1);
  b.Time = q.Text(2);
  b.Router = q.Text(3);
  b.Inputs = static_cast<int>(q.Int(4));
  b.WrittenAfter = q.Text(5);
  b.WriteFailed = q.Int(6) != 0;
  b.OldId = q.Text(7);
  return b;
}

constexpr const char* kBackupColumns =
    "SELECT id, site, time, router, inputs, written_after, write_failed, old_id FROM backups ";

// Trims only to test for a name made of blanks; the name itself is stored as given, with any
// blanks around it.
void RequireSiteName(const std::string& name) {
  if (TrimBlanks(name).empty()) throw ESiteBookError("A site needs a name.");
  if (name.size() > kSiteNameLimit)
    throw ESiteBookError("A site's name has at most " + std::to_string(kSiteNameLimit) +
                         " characters.");
  // Without the cast, the bytes of a UTF-8 letter would be negative where char is signed, and
  // would be refused as control characters.
  for (char ch : name)
    if (static_cast<unsigned char>(ch) < 0x20)
      throw ESiteBookError("A site's name is one line of text.");
}

}  // namespace

std::string SiteBookFolderIn(const std::string& dataHome) {
  return JoinPath(dataHome, kSiteBookSubfolder);
}

// std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 gives "2024-01".
// With the largest unit first and fixed widths, comparing two texts compares the times; the ORDER
// BY time clauses and Timeline's sort depend on it.
std::string BookTimeText(const std::tm& t) {
  return std::to_string(t.tm_year + 1900) + "-" + TwoDigits(t.tm_mon + 1) + "-" +
         TwoDigits(t.tm_mday) + " " + TwoDigits(t.tm_hour) + ":" + TwoDigits(t.tm_min) + ":" +
         TwoDigits(t.tm_sec);
}

// Local time without a zone, to the second. Two entries can therefore carry the same text, which
// is why the queries that order by time use the id as well.
std::string BookTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return BookTimeText(local);
}

TSiteBook::TSiteBook(std::string folder) : FFolder(std::move(folder)) {
  std::error_code ec;
  // Making the inner files folder makes FFolder and its parents too. Folders that exist already
  // are no error, so opening an existing book takes the same path.
  std::filesystem::create_directories(JoinPath(FFolder, kSiteBookFilesFolder), ec);
  if (ec)
    throw ESiteBookError("The site book's folder \"" + FFolder +
                         "\" could not be made: " + ec.message() + ".");
  // The homes' configurations are the user's own: nobody else reads them.
  ::chmod(FFolder.c_str(), 0700);
  FDb = std::make_unique<TSqliteDb>(DatabasePath(), true);
  // WAL: a reader never waits for the writer, and a commit is one append. FULL: the WAL is
  // flushed at every commit, so a backup the book reports is on disk (NORMAL could lose the last
  // commits to a power cut, though never corrupt the book).
  FDb->Exec("PRAGMA journal_mode=WAL");
  FDb->Exec("PRAGMA synchronous=FULL");
  // SQLite keeps this setting per connection, so it is needed at every opening. Without it,
  // deleting a backup would not cascade to its backup_files rows. It has no effect inside a
  // transaction, so it must come before Migrate opens one.
  FDb->Exec("PRAGMA foreign_keys=ON");
  Migrate();
}

TSiteBook::~TSiteBook() = default;

// Reads the version inside the same transaction that changes the schema, so the steps chosen fit
// the version found. A new database reports user_version 0 and runs every step.
void TSiteBook::Migrate() {
  TSqliteTransaction t(*FDb);
  int version = 0;
  {
    TSqliteStatement q(*FDb, "PRAGMA user_version");
    if (q.Step()) version = static_cast<int>(q.Int(0));
  }
  if (version > kSchemaVersion)
    throw ESiteBookError("The site book \"" + DatabasePath() + "\" was made by a newer version (" +
                         "schema " + std::to_string(version) + "); this one reads schema " +
                         std::to_string(kSchemaVersion) + " and older.");
  // Leaving without a commit loses nothing, because only a read has happened.
  if (version == kSchemaVersion) return;
  // The version is the index of the first step still missing: a book at 0 starts with
  // kMigrations[0], and one at kMigrationCount would run none.
  for (int v = version; v < kMigrationCount; ++v) FDb->Exec(kMigrations[v]);
  // PRAGMA takes no parameters; the number is the program's own constant.
  FDb->Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
  t.Commit();
}

std::string TSiteBook::DatabasePath() const {
  return JoinPath(FFolder, kSiteBookFile);
}

std::string TSiteBook::PathOf(const std::string& fileName) const {
  return JoinPath(JoinPath(FFolder, kSiteBookFilesFolder), fileName);
}

// The name column is declared NOCASE, so the order ignores case: "alder" comes before "Birch".
std::vector<TSite> TSiteBook::Sites() const {
  TSqliteStatement q(*FDb, (std::string(kSiteColumns) + "ORDER BY name").c_str());
  std::vector<TSite> sites;
  while (q.Step()) sites.push_back(SiteOf(q));
  return sites;
}

// The comparison takes the column's NOCASE collation, so "Home" finds "HOME". SQLite folds only
// the ASCII letters this way; an accented capital and its small letter remain different names.
std::optional<TSite> TSiteBook::FindSite(std::string_view name) const {
  TSqliteStatement q(*FDb, (std::string(kSiteColumns) + "WHERE name = ?").c_str());
  q.Bind(1, name);
  if (q.Step()) return SiteOf(q);
  return std::nullopt;
}

std::optional<TSite> TSiteBook::SiteById(int64_t id) const {
  TSqliteStatement q(*FDb, (std::string(kSiteColumns) + "WHERE id = ?").c_str());
  q.Bind(1, id);
  if (q.Step()) return SiteOf(q);
  return std::nullopt;
}

TSite TSiteBook::AddSite(const std::string& name, const std::string& notes,
                         const std::string& serial) {
  RequireSiteName(name);
  TSqliteTransaction t(*FDb);
  // The UNIQUE column would refuse a duplicate as well; asking first gives the user a message that
  // names the site. Being inside the transaction, the question and the insert belong together.
  if (FindSite(name)) throw ESiteBookError("There is a site \"" + name + "\" already.");
  TSqliteStatement q(*FDb, "INSERT INTO sites(name, notes, serial, created) VALUES(?, ?, ?, ?)");
  q.Bind(1, name).Bind(2, notes).Bind(3, serial).Bind(4, BookTimeNow()).Run();
  // Must be read before anything else is inserted on this connection, as SQLite remembers just the
  // latest row id.
  const int64_t id = FDb->LastInsertId();
  t.Commit();
  // Read back from the table, so the result carries the creation time and the column defaults as
  // stored.
  return *SiteById(id);
}

// Creates the site at the first call; later calls find it by name. A user's own site with that
// name, in any ASCII case, would be taken for it.
int64_t TSiteBook::UnassignedSiteId() {
  if (auto site = FindSite(kUnassignedSite)) return site->Id;
  return AddSite(kUnassignedSite, "Backups of an earlier version, filed before sites were known.")
      .Id;
}

// The length is checked before the transaction starts. An id that no site has matches no row, and
// the call then ends without an error.
void TSiteBook::SetNotes(int64_t site, const std::string& notes) {
  if (notes.size() > kSiteNoteLimit)
    throw ESiteBookError("A site's notes have at most " + std::to_string(kSiteNoteLimit) +
                         " bytes.");
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb, "UPDATE sites SET notes = ? WHERE id = ?");
  q.Bind(1, notes).Bind(2, site).Run();
  t.Commit();
}

void TSiteBook::SetSerial(int64_t site, const std::string& serial) {
  if (serial.size() > kSiteSerialLimit)
    throw ESiteBookError("A serial number has at most " + std::to_string(kSiteSerialLimit) +
                         " bytes.");
  // Every list shows it on one line.
  if (std::any_of(serial.begin(), serial.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    throw ESiteBookError("A serial number is one line of text, without control characters.");
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb, "UPDATE sites SET serial = ? WHERE id = ?");
  q.Bind(1, serial).Bind(2, site).Run();
  t.Commit();
}

// Replaces the stored fingerprint instead of merging the two, and sets last_seen in the same
// statement so both describe the same connection. The fingerprint is kept as text, which SiteOf
// parses again.
void TSiteBook::Seen(int64_t site, const TSiteFingerprint& fingerprint, const std::string& time) {
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb, "UPDATE sites SET fingerprint = ?, last_seen = ? WHERE id = ?");
  q.Bind(1, fingerprint.Text()).Bind(2, time).Bind(3, site).Run();
  t.Commit();
}

// Compares against all sites in the book, in name order. The fingerprints can be moved out because
// Sites returns a fresh list that nobody else uses.
TFingerprintMatch TSiteBook::Match(const TSiteFingerprint& seen) const {
  std::vector<TFingerprintCandidate> known;
  for (auto& site : Sites()) known.push_back({site.Id, std::move(site.Fingerprint)});
  return MatchFingerprint(known, seen);
}

// Ordering by position puts the .SCF first, since AddBackup gives it position 0.
std::vector<std::string> TSiteBook::FilesOf(int64_t backup) const {
  TSqliteStatement q(*FDb, "SELECT name FROM backup_files WHERE backup = ? ORDER BY position");
  q.Bind(1, backup);
  std::vector<std::string> files;
  while (q.Step()) files.push_back(q.Text(0));
  return files;
}

// Inserts the row first to get the number the files are named by, then writes the files, then
// drops the site's surplus backups, and commits last. New files are removed if anything fails
// before the commit is through; files of dropped backups are removed only after it.
TBookBackup TSiteBook::AddBackup(int64_t site, const std::string& time, const std::string& router,
                                 int inputs, const std::string& writtenAfter,
                                 const TBackupBytes& bytes, int keep, const std::string& oldId) {
  if (!SiteById(site))
    throw ESiteBookError("The site book has no site " + std::to_string(site) + ".");
  // With 0 the query below would skip no row and select the backup just added for deletion too.
  keep = std::max(keep, 1);
  // Declared outside the try block: the handler needs the names in `written`, and the clean-up
  // after the commit needs those in `dropped`.
  std::vector<std::string> written, dropped;
  TBookBackup entry;
  try {
    TSqliteTransaction t(*FDb);
    TSqliteStatement add(*FDb,
                         "INSERT INTO backups(site, time, router, inputs, written_after, old_id) "
                         "VALUES(?, ?, ?, ?, ?, ?)");
    add.Bind(1, site).Bind(2, time).Bind(3, router).Bind(4, inputs).Bind(5, writtenAfter);
    add.Bind(6, oldId).Run();
    // AUTOINCREMENT does not give a deleted backup's number out again, so a spare file left on
    // disk cannot collide with a later backup's files.
    entry.Id = FDb->LastInsertId();
    entry.Site = site;
    entry.Time = time;
    entry.Router = router;
    entry.Inputs = inputs;
    entry.WrittenAfter = writtenAfter;
    entry.OldId = oldId;

    // The files are named by the backup's number only: nothing from outside reaches a path.
    const std::string* contents[] = {&bytes.Configuration, &bytes.ModuleConfiguration,
                                     &bytes.ControllerCommands};
    TSqliteStatement file(*FDb, "INSERT INTO backup_files(backup, position, name) VALUES(?, ?, ?)");
    for (int i = 0; i < 3; ++i) {
      // The configuration file is written even when empty; the other two only when they have
      // bytes. Positions are not closed up: backup 12 with controller commands but no module
      // configuration gets 12.SCF at position 0 and 12.RCF at position 2.
      if (i > 0 && contents[i]->empty()) continue;
      const std::string name = std::to_string(entry.Id) + kFileExtensions[i];
      // Noted before the write, so that the handler also removes a file whose write or row insert
      // failed.
      written.push_back(name);
      WriteBookFile(name, *contents[i]);
      file.Bind(1, entry.Id).Bind(2, i).Bind(3, name).Run();
      entry.Files.push_back(name);
    }

    // The newest `keep` of this site stay; the one just added is the newest.
    TSqliteStatement old(*FDb,
                         "SELECT id FROM backups WHERE site = ? "
                         "ORDER BY time DESC, id DESC LIMIT -1 OFFSET ?");
    // SQLite accepts OFFSET only after a LIMIT, and -1 means no limit. With five backups and
    // `keep` 3, the three newest are skipped and the two oldest are returned.
    old.Bind(1, site).Bind(2, keep);
    std::vector<int64_t> drop;
    while (old.Step()) drop.push_back(old.Int(0));
    // The ids are collected and the query is reset first, so no rows are deleted from the table
    // while it is still being read.
    old.Reset();
    TSqliteStatement del(*FDb, "DELETE FROM backups WHERE id = ? AND site = ?");
    for (int64_t id : drop) {
      // The names must be fetched before the delete, because the cascade removes the backup_files
      // rows along with the backup.
      for (auto& name : FilesOf(id)) dropped.push_back(std::move(name));
      del.Bind(1, id).Bind(2, site).Run();
    }
    t.Commit();
  } catch (...) {
    // The transaction object is already gone when the handler runs, so what remains to undo is the
    // files. The original exception then goes on to the caller.
    for (const auto& name : written) ::unlink(PathOf(name).c_str());
    throw;
  }
  // Only once the rows are gone: a power cut before this leaves spare files, never a listed
  // backup without its files.
  for (const auto& name : dropped) ::unlink(PathOf(name).c_str());
  return entry;
}

void TSiteBook::WriteBookFile(const std::string& name, const std::string& bytes) const {
  // The result is an errno value, with 0 for success, so strerror can put it into words.
  if (const int error = ReplaceFileContents(PathOf(name), bytes); error != 0)
    throw ESiteBookError("The backup \"" + PathOf(name) +
                         "\" could not be written: " + std::strerror(error) + ".");
  ::chmod(PathOf(name).c_str(), 0600);
}

// Reads the backups in time order and all file names in id order, then joins the two in memory.
// Both queries filter by the same site, so names of other sites are not read.
std::vector<TBookBackup> TSiteBook::Backups(std::optional<int64_t> site) const {
  const std::string sql =
      std::string(kBackupColumns) + (site ? "WHERE site = ? " : "") + "ORDER BY time, id";
  TSqliteStatement q(*FDb, sql.c_str());
  if (site) q.Bind(1, *site);
  std::vector<TBookBackup> list;
  while (q.Step()) list.push_back(BackupOf(q));
  // One query for the files of all, not one per backup.
  TSqliteStatement files(*FDb,
                         site ? "SELECT f.backup, f.name FROM backup_files f JOIN backups b ON "
                                "b.id = f.backup WHERE b.site = ? ORDER BY f.backup, f.position"
                              : "SELECT backup, name FROM backup_files ORDER BY backup, position");
  if (site) files.Bind(1, *site);
  std::vector<std::pair<int64_t, std::string>> names;
  while (files.Step()) names.emplace_back(files.Int(0), files.Text(1));
  // Sorting pointers leaves `list` itself in time order. They point into the vector, so nothing
  // may be added to `list` from here on.
  std::vector<TBookBackup*> byId;
  for (auto& b : list) byId.push_back(&b);
  std::sort(byId.begin(), byId.end(), [](auto* a, auto* b) { return a->Id < b->Id; });
  // Both sides ascend by id, so one pass is enough and `next` never goes back. With backups 3, 5
  // and 7 and names for 3, 3 and 7, it stays at 0 twice and then moves to 2. A name whose backup
  // is not in the list is passed over, and a backup without names keeps an empty Files.
  size_t next = 0;
  for (auto& [id, name] : names) {
    while (next < byId.size() && byId[next]->Id < id) ++next;
    if (next < byId.size() && byId[next]->Id == id) byId[next]->Files.push_back(std::move(name));
  }
  return list;
}

std::optional<TBookBackup> TSiteBook::FindBackup(int64_t id) const {
  TSqliteStatement q(*FDb, (std::string(kBackupColumns) + "WHERE id = ?").c_str());
  q.Bind(1, id);
  if (!q.Step()) return std::nullopt;
  TBookBackup b = BackupOf(q);
  b.Files = FilesOf(id);
  return b;
}

int64_t TSiteBook::BackupCount() const {
  TSqliteStatement q(*FDb, "SELECT count(*) FROM backups");
  return q.Step() ? q.Int(0) : 0;
}

// SQLite counts the rows an UPDATE matches, even when the value stays the same. Marking a backup
// twice therefore succeeds, and a count of 0 means there is no such backup.
void TSiteBook::MarkWriteFailed(int64_t backup) {
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb, "UPDATE backups SET write_failed = 1 WHERE id = ?");
  q.Bind(1, backup).Run();
  if (FDb->Changes() == 0)
    throw ESiteBookError("The site book has no backup " + std::to_string(backup) + ".");
  t.Commit();
}

// Only the row changes: the files are named by the backup's number, not by its site, so they stay
// where they are. Nothing is trimmed here; the moved backup counts towards its new site's limit at
// that site's next AddBackup.
void TSiteBook::MoveBackup(int64_t backup, int64_t site) {
  if (!SiteById(site))
    throw ESiteBookError("The site book has no site " + std::to_string(site) + ".");
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb, "UPDATE backups SET site = ? WHERE id = ?");
  q.Bind(1, site).Bind(2, backup).Run();
  if (FDb->Changes() == 0)
    throw ESiteBookError("The site book has no backup " + std::to_string(backup) + ".");
  t.Commit();
}

bool TSiteBook::HasOldBackup(const std::string& oldId) const {
  // Backups that were not imported have an empty old_id. The second condition keeps an empty
  // `oldId` from matching them.
  TSqliteStatement q(*FDb, "SELECT 1 FROM backups WHERE old_id = ? AND old_id <> ''");
  q.Bind(1, oldId);
  return q.Step();
}

// Records the path alone; the file's contents are not copied into the book. `saved` decides
// whether Timeline shows the entry as saved or loaded.
void TSiteBook::RecordConfigurationFile(int64_t site, const std::string& time, bool saved,
                                        const std::string& path) {
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb,
                     "INSERT INTO configuration_files(site, time, saved, path) VALUES(?, ?, ?, ?)");
  q.Bind(1, site).Bind(2, time).Bind(3, saved ? 1 : 0).Bind(4, path).Run();
  t.Commit();
}

void TSiteBook::RecordTrafficLog(int64_t site, const std::string& time, const std::string& path) {
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb, "INSERT INTO traffic_logs(site, time, path) VALUES(?, ?, ?)");
  q.Bind(1, site).Bind(2, time).Bind(3, path).Run();
  t.Commit();
}

// A record whose After is kFirmwareAfterPending is one that CompleteFirmwareAfter will look for
// later, by that exact text.
void TSiteBook::RecordFirmware(int64_t site, const TFirmwareRecord& r) {
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb,
                     "INSERT INTO firmware_loads(site, time, what, file_name, checksum, before, "
                     "after) VALUES(?, ?, ?, ?, ?, ?, ?)");
  q.Bind(1, site).Bind(2, r.Time).Bind(3, r.What).Bind(4, r.FileName).Bind(5, r.Checksum);
  q.Bind(6, r.Before).Bind(7, r.After).Run();
  t.Commit();
}

// The selected columns are in the order of TFirmwareRecord's fields, because the braces below fill
// them by position. All are strings, so a swap would compile unnoticed.
std::vector<TFirmwareRecord> TSiteBook::FirmwareRecords(int64_t site) const {
  TSqliteStatement q(*FDb,
                     "SELECT time, what, file_name, checksum, before, after FROM firmware_loads "
                     "WHERE site = ? ORDER BY time, id");
  q.Bind(1, site);
  std::vector<TFirmwareRecord> list;
  while (q.Step())
    list.push_back({q.Text(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4), q.Text(5)});
  return list;
}

// Finds the records by the pending text in their `after` column and replaces it. If two pending
// records have the same What, both take the same version; a record once completed is not matched
// again.
int TSiteBook::CompleteFirmwareAfter(int64_t site,
                                     const std::map<std::string, std::string>& versionsNow) {
  TSqliteTransaction t(*FDb);
  // Gathered before the updates, because each update changes the very column the query selects by.
  std::vector<std::pair<int64_t, std::string>> pending;
  {
    TSqliteStatement q(*FDb, "SELECT id, what FROM firmware_loads WHERE site = ? AND after = ?");
    q.Bind(1, site).Bind(2, std::string(kFirmwareAfterPending));
    while (q.Step()) pending.emplace_back(q.Int(0), q.Text(1));
  }
  int completed = 0;
  for (const auto& [id, what] : pending) {
    const auto version = versionsNow.find(what);
    if (version == versionsNow.end() || version->second.empty()) continue;
    TSqliteStatement u(*FDb, "UPDATE firmware_loads SET after = ? WHERE id = ?");
    u.Bind(1, version->second).Bind(2, id).Run();
    ++completed;
  }
  t.Commit();
  return completed;
}

// The lines go into one text column, joined by JoinLines. The backup column is no foreign key, so
// 0 can stand for none, and the record outlives its backup when AddBackup drops that one.
void TSiteBook::RecordWrite(int64_t site, const std::string& time, int64_t backup,
                            const std::string& what, const std::vector<std::string>& lines) {
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb,
                     "INSERT INTO writes(site, time, backup, what, lines) VALUES(?, ?, ?, ?, ?)");
  q.Bind(1, site).Bind(2, time).Bind(3, backup).Bind(4, what).Bind(5, JoinLines(lines)).Run();
  t.Commit();
}

// Collects the events kind by kind and sorts them once at the end. Just the backups and the writes
// set Ref; the other kinds leave it 0.
std::vector<TSiteEvent> TSiteBook::Timeline(int64_t site) const {
  std::vector<TSiteEvent> events;
  for (const auto& b : Backups(site)) {
    std::string text = "Backup " + std::to_string(b.Id) + " (" + b.Router + ", " +
                       std::to_string(b.Inputs) + " inputs) before: " + b.WrittenAfter;
    if (b.WriteFailed) text += " (the write failed)";
    events.push_back({b.Time, TSiteEventKind::Backup, text, b.Id, {}});
  }
  {
    TSqliteStatement q(*FDb, "SELECT time, saved, path FROM configuration_files WHERE site = ?");
    q.Bind(1, site);
    while (q.Step()) {
      const bool saved = q.Int(1) != 0;
      events.push_back(
          {q.Text(0),
           saved ? TSiteEventKind::ConfigurationSaved : TSiteEventKind::ConfigurationLoaded,
           (saved ? "Configuration saved: " : "Configuration loaded: ") + q.Text(2),
           0,
           {}});
    }
  }
  {
    TSqliteStatement q(*FDb, "SELECT time, path FROM traffic_logs WHERE site = ?");
    q.Bind(1, site);
    while (q.Step())
      events.push_back({q.Text(0), TSiteEventKind::TrafficLog, "Traffic log: " + q.Text(1), 0, {}});
  }
  for (const auto& f : FirmwareRecords(site))
    events.push_back({f.Time,
                      TSiteEventKind::Firmware,
                      "Firmware (" + f.What + "): " + f.FileName + " [" + f.Checksum + "] " +
                          f.Before + " -> " + f.After,
                      0,
                      {}});
  {
    TSqliteStatement q(*FDb, "SELECT time, backup, what, lines FROM writes WHERE site = ?");
    q.Bind(1, site);
    // Ref can name a backup that has since been dropped, so whoever follows it must expect
    // FindBackup to return nothing.
    while (q.Step())
      events.push_back({q.Text(0), TSiteEventKind::Write, "Written: " + q.Text(2), q.Int(1),
                        SplitLines(q.Text(3))});
  }
  // The sort must be stable: for equal times the order of collection stays. A backup and the write
  // it was taken for, both stamped with the same second, thus appear with the backup first.
  std::stable_sort(events.begin(), events.end(),
                   [](const TSiteEvent& a, const TSiteEvent& b) { return a.Time < b.Time; });
  return events;
}

// A key that was never set and one set to an empty value look the same to the caller.
std::string TSiteBook::Setting(const std::string& key) const {
  TSqliteStatement q(*FDb, "SELECT value FROM settings WHERE key = ?");
  q.Bind(1, key);
  return q.Step() ? q.Text(0) : std::string();
}

// The key is the primary key, so OR REPLACE makes this serve for a first value and for a later
// one.
void TSiteBook::SetSetting(const std::string& key, const std::string& value) {
  TSqliteTransaction t(*FDb);
  TSqliteStatement q(*FDb, "INSERT OR REPLACE INTO settings(key, value) VALUES(?, ?)");
  q.Bind(1, key).Bind(2, value).Run();
  t.Commit();
}

// SQLite reports one row for each problem, or a single row "ok". The rows are joined by line
// breaks with none at the end, so the good result is exactly "ok".
std::string TSiteBook::IntegrityCheck() const {
  TSqliteStatement q(*FDb, "PRAGMA integrity_check");
  std::string result;
  while (q.Step()) result += (result.empty() ? "" : "\n") + q.Text(0);
  return result;
}

}  // namespace kel
