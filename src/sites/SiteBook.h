// The site book: every home the installer looks after, with its history. One SQLite database
// (sitebook.db) in a folder of the user's data, the files it refers to in files/ beside it. Every
// change is one transaction; the journal is WAL with synchronous=FULL (each commit reaches the
// disk before it is reported, and a power cut at any moment leaves the last committed state).
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sites/Fingerprint.h"
#include "sites/Sqlite.h"

namespace kel {

// Below the user's data folder ($XDG_DATA_HOME or ~/.local/share).
inline constexpr const char* kSiteBookSubfolder = "kelconfig/sitebook";
inline constexpr const char* kSiteBookFile = "sitebook.db";
inline constexpr const char* kSiteBookFilesFolder = "files";
// The site the old backups folder's backups are filed under until the installer moves them.
inline constexpr const char* kUnassignedSite = "unassigned";
inline constexpr int kSiteNameLimit = 200;
inline constexpr size_t kSiteNoteLimit = 64 * 1024;
inline constexpr size_t kSiteSerialLimit = 100;

std::string SiteBookFolderIn(const std::string& dataHome);
// "YYYY-MM-DD HH:MM:SS", as the book keeps every time.
std::string BookTimeText(const std::tm& localTime);
std::string BookTimeNow();

struct TSite {
  int64_t Id = 0;
  std::string Name, Notes, Serial;
  std::string Created, LastSeen;  // LastSeen empty: never connected
  TSiteFingerprint Fingerprint;
};

// The bytes of one backup: the configuration file and, when read, the module's .MCF / .RCF.
struct TBackupBytes {
  std::string Configuration, ModuleConfiguration, ControllerCommands;
};

struct TBookBackup {
  int64_t Id = 0;
  int64_t Site = 0;
  std::string Time;    // local
  std::string Router;  // the router's version text
  int Inputs = 0;
  std::string WrittenAfter;
  bool WriteFailed = false;
  std::vector<std::string> Files;  // names below files/, the .SCF first
  std::string OldId;               // its ID in the old backups folder, when imported
};

struct TFirmwareRecord {
  std::string Time, What, FileName, Checksum, Before, After;
};

// A firmware record's "after" until the versions after the load are known: most loads end with a
// power cycle, so they are read at the next connect.
inline constexpr const char* kFirmwareAfterPending = "known at the next connect";

enum class TSiteEventKind {
  Backup,
  ConfigurationSaved,
  ConfigurationLoaded,
  TrafficLog,
  Firmware,
  Write
};

// One line of a site's timeline.
struct TSiteEvent {
  std::string Time;
  TSiteEventKind Kind = TSiteEventKind::Backup;
  std::string Text;
  int64_t Ref = 0;                 // the backup's ID for a backup or a write
  std::vector<std::string> Lines;  // a write: what it changed, as the review named it
};

class TSiteBook {
 public:
  static constexpr int kSchemaVersion = 1;

  // Opens the book in `folder`, making the folder, the database and its schema when missing, and
  // bringing an older schema up to date. Raises ESiteBookError (also for a book of a newer
  // schema, which this program must not change).
  explicit TSiteBook(std::string folder);
  ~TSiteBook();

  const std::string& Folder() const { return FFolder; }
  std::string DatabasePath() const;
  // A file the book refers to (a name from TBookBackup::Files).
  std::string PathOf(const std::string& fileName) const;

  // ---- Sites
  std::vector<TSite> Sites() const;                            // by name
  std::optional<TSite> FindSite(std::string_view name) const;  // any case
  std::optional<TSite> SiteById(int64_t id) const;
  // Raises ESiteBookError when the name is empty, too long or already a site's.
  TSite AddSite(const std::string& name, const std::string& notes = "",
                const std::string& serial = "");
  int64_t UnassignedSiteId();  // made when missing
  void SetNotes(int64_t site, const std::string& notes);
  // One line of at most kSiteSerialLimit bytes, as on the label; empty clears it. Raises
  // ESiteBookError otherwise.
  void SetSerial(int64_t site, const std::string& serial);
  // The site was connected to now: its fingerprint follows what the system shows, so names
  // edited over the years still match.
  void Seen(int64_t site, const TSiteFingerprint& fingerprint, const std::string& time);
  TFingerprintMatch Match(const TSiteFingerprint& seen) const;

  // ---- Backups
  // Writes the files, the backup's row and then keeps the newest `keep` backups of that site
  // (never fewer than one, never another site's), in one transaction: a backup listed has its
  // files. Raises ESiteBookError.
  TBookBackup AddBackup(int64_t site, const std::string& time, const std::string& router,
                        int inputs, const std::string& writtenAfter, const TBackupBytes& bytes,
                        int keep, const std::string& oldId = "");
  // Oldest first; of one site, or of every site.
  std::vector<TBookBackup> Backups(std::optional<int64_t> site = std::nullopt) const;
  std::optional<TBookBackup> FindBackup(int64_t id) const;
  int64_t BackupCount() const;
  // The backup was taken before a write that then failed.
  void MarkWriteFailed(int64_t backup);
  // Files the backup under another site (the unassigned ones, once the installer knows them).
  void MoveBackup(int64_t backup, int64_t site);
  bool HasOldBackup(const std::string& oldId) const;

  // ---- The rest of a site's history
  void RecordConfigurationFile(int64_t site, const std::string& time, bool saved,
                               const std::string& path);
  void RecordTrafficLog(int64_t site, const std::string& time, const std::string& path);
  void RecordFirmware(int64_t site, const TFirmwareRecord& record);
  std::vector<TFirmwareRecord> FirmwareRecords(int64_t site) const;
  // The site's records still waiting for their "after" take the version `versionsNow` gives for
  // their What (one not there, or empty, keeps waiting), in one transaction. Returns how many.
  int CompleteFirmwareAfter(int64_t site, const std::map<std::string, std::string>& versionsNow);
  // What a write changed, as the review named it; `backup` is the one taken before it (0: none).
  void RecordWrite(int64_t site, const std::string& time, int64_t backup, const std::string& what,
                   const std::vector<std::string>& lines);
  // Every event of the site, oldest first.
  std::vector<TSiteEvent> Timeline(int64_t site) const;

  // Small values the book keeps for itself (e.g. that the old folder was imported).
  std::string Setting(const std::string& key) const;
  void SetSetting(const std::string& key, const std::string& value);

  // ---- A site handed to a colleague (SiteArchive.cpp)
  // The site, its history and its backups' files as one archive's bytes.
  std::string ExportSite(int64_t site) const;
  // Adds the archive's site to the book, its backups renumbered as the book's own. The archive
  // is outside input: every entry's name must be one the format knows and no name becomes a
  // path. Refused whole (ESiteBookError, nothing added) when it is damaged, names something
  // else, or the book has a site of that name.
  TSite ImportSite(const std::string& archive);

  // "ok", or what SQLite's integrity check found.
  std::string IntegrityCheck() const;

 private:
  void Migrate();
  // A file below files/, complete or not at all, readable by the user alone.
  void WriteBookFile(const std::string& name, const std::string& bytes) const;
  std::vector<std::string> FilesOf(int64_t backup) const;

  std::string FFolder;
  std::unique_ptr<TSqliteDb> FDb;
};

}  // namespace kel
