// Automatic backups: before anything is written into the system, what the system holds now is
// saved into a per-user folder, so a write that went wrong can be undone. One backup is a
// configuration file (ID.SCF) and, when the module's tables were read anyway, its IR files
// (ID.MCF, ID.RCF); the folder's index (backups.idx) lists them with the router, the number of
// inputs and what was written after the backup.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "flows/Comparison.h"
#include "flows/FlowEvents.h"
#include "model/SystemModel.h"

namespace kel {

class EBackupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kDefaultBackupsKept = 50;
inline constexpr const char* kBackupIndexName = "backups.idx";
inline constexpr const char* kBackupIndexHeader = "# KEL Config backups, format 1";
inline constexpr uint64_t kBackupIndexLimit =
    16 * 1024 * 1024;  // far beyond any real count of backups
// Below the user's data folder ($XDG_DATA_HOME or ~/.local/share): kelconfig/backups.
inline constexpr const char* kBackupSubfolder = "kelconfig/backups";

struct TBackupSettings {
  bool Enabled = true;
  std::string Folder;  // the backups folder itself
  int Keep = kDefaultBackupsKept;
  // With a site book's folder, backups are filed in the book under the site SiteOfBackup names
  // (the "unassigned" site when it is missing or gives 0) and the newest Keep of that site stay;
  // Folder is then not used.
  std::string BookFolder;
  std::function<long long()> SiteOfBackup;
};

// The backups folder below a data folder.
std::string BackupFolderIn(const std::string& dataHome);
// The user's data folder as the XDG rules give it: XDG_DATA_HOME when it is an absolute path,
// else HOME/.local/share; empty when neither is known.
std::string UserDataHome(const char* xdgDataHome, const char* home);

// What the system holds now, as a backup keeps it.
struct TSystemSnapshot {
  std::string RouterVersion;
  int Inputs = 0;
  std::string Configuration;                            // the configuration file's text
  TTableFields Tables;                                  // what the text does not carry
  std::string ModuleConfiguration, ControllerCommands;  // .MCF / .RCF bytes; empty: none
  // Every table was read twice alike (TRouterInterface::VerifyTableReads), or the snapshot is
  // what a write sent and the router confirmed (read back, or each sector's checksum checked):
  // only such a snapshot may become a backup that a restore writes back.
  bool Verified = false;
};

// What the router's tables hold, read afresh (for a write with no earlier verified read), every
// table read twice alike. The image is given back as it was, so tables already built for the
// write stay. Raises EBackupError when a table could not be read.
TSystemSnapshot ReadSystemSnapshot(TRouterInterface& router, TRouterImage& image,
                                   const std::string& routerVersion, const TFlowEvents& events);

// A backup restored over the system keeps the controller versions (KeepControllerVersions) and
// each sub-zone's options, repeat-IR and deny-pages settings as the system has them.
void KeepWhatFilesDoNotCarry(const TControllerList& system, TControllerList& restored);

// The configuration file's text of a model (sources, controllers, router options).
std::string ConfigurationText(const TSystemModel& model);
TSystemSnapshot SnapshotOf(const TSystemModel& model, const std::string& routerVersion);

struct TBackupEntry {
  std::string Id;      // also the files' name without extension
  std::string Time;    // local "YYYY-MM-DD HH:MM:SS"
  std::string Router;  // the router's version text
  int Inputs = 0;
  std::string WrittenAfter;        // what the write was
  bool WriteFailed = false;        // the write after it did not complete
  std::vector<std::string> Files;  // names in the folder, the .SCF first
};

// The index keeps a failed write as a mark after what the write was, so an older program lists
// it in its own words too.
inline constexpr const char* kWriteFailedMark = " (the write failed)";
// What the write was, with the mark when it failed: as the lists show it.
std::string WrittenAfterText(const TBackupEntry& entry);

// One folder of backups. Nothing is read or written until asked.
class TBackupFolder {
 public:
  explicit TBackupFolder(std::string folder, int keep = kDefaultBackupsKept);

  const std::string& Folder() const { return FFolder; }

  // Oldest first: every backup whose configuration file is in the folder. The index gives what
  // it knows of each; a backup it does not list (the index damaged, unreadable or missing) is
  // rebuilt from its files, with the time and router its name holds and the inputs its
  // configuration file holds (a file not named as a backup is none). An index line whose
  // configuration file is gone is left out. `indexProblem`, when given, receives what was wrong
  // with the index (empty when it listed every backup).
  std::vector<TBackupEntry> List(std::string* indexProblem = nullptr) const;
  // Only an ID the index lists; an ID is never taken as a path.
  std::optional<TBackupEntry> Find(const std::string& id) const;
  std::string PathOf(const std::string& fileName) const;

  // Writes the snapshot's files (each complete or not at all, never over another backup), adds
  // the entry to the index, then keeps the newest `keep` backups of that router and drops the
  // older ones (never the only one). The index written lists every backup List finds, so a
  // damaged index is mended, never emptied. Raises EBackupError with the reason.
  TBackupEntry Write(const TSystemSnapshot& snapshot, const std::string& writtenAfter,
                     const std::tm& localTime);
  // Marks the backup as taken before a write that then failed; raises EBackupError when the index
  // cannot be written, or the ID is not listed.
  void MarkWriteFailed(const std::string& id);

 private:
  void Prune(std::vector<TBackupEntry>& entries, const std::string& router) const;
  void SaveIndex(const std::vector<TBackupEntry>& entries) const;

  std::string FFolder;
  int FKeep;
};

// The name part of a backup: "YYYYMMDD-HHMMSS-" and the router's version with every character
// outside letters, digits, '.' and '-' as '_'.
std::string BackupBaseName(const std::tm& localTime, const std::string& routerVersion);
// Letters, digits, '.', '-', '_', not starting with '.', at most 120 characters.
bool IsBackupId(const std::string& id);

inline constexpr const char* kBackupFailed =
    "Nothing was written to the system: the backup of what it holds now could not be saved. ";
// Only when the backup's files could not be written: a failed read of the system is no matter of
// disk space.
inline constexpr const char* kBackupHint =
    " Free some space or fix the folder, or turn automatic backups off to write without one.";

// The reason a backup's read failed when the line went away meanwhile.
std::string LineLostDuringBackupMessage(const std::string& lostLineText);
// "Backup written: <path>"
std::string BackupWrittenMessage(const std::string& path);
// The status line of a firmware load that the forced upgrade chain starts without a backup: a
// router that must be upgraded cannot be read, so only its versions are known.
std::string NoBackupBeforeUpgradeMessage(const std::string& routerVersion,
                                         const std::string& commVersion);

// The hook a front end puts into TFlowEvents::BeforeWrite for one operation: the first call takes
// the snapshot and writes the backup (told through events.Status); later calls of the same
// operation pass. A failed snapshot or backup stops the write with kBackupFailed and the reason.
// With backups off every call passes.
class TBackupBeforeWrite {
 public:
  using TSnapshotSource = std::function<TSystemSnapshot()>;  // may raise: the reason is told
  TBackupBeforeWrite(TBackupSettings settings, TSnapshotSource snapshot, TFlowEvents events);

  TFlowResult operator()(TWriteKind what);
  // Into `events.BeforeWrite`; the guard must outlive the events.
  void Install(TFlowEvents& events);
  // The backup this operation wrote, once it has (in a book: its number as the ID).
  const std::optional<TBackupEntry>& Written() const { return FWritten; }
  // The site book's number of that backup; 0 when it went to a folder or none was written.
  long long WrittenInBook() const { return FBookId; }
  // The write after the backup failed: the backup is marked so in the index. Returns the problem
  // when it could not be marked (empty when it was, or there was no backup).
  std::string MarkWriteFailed();

 private:
  TBackupSettings FSettings;
  TSnapshotSource FSnapshot;
  TFlowEvents FEvents;
  bool FDone = false;
  std::optional<TBackupEntry> FWritten;
  long long FBookId = 0;
};

}  // namespace kel
