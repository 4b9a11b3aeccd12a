// The site book as the front ends use it: the fingerprint of the system the session read, the
// one import of the backups folder earlier versions kept, and the book opened with that import
// done.
#pragma once

#include "base/TrNoop.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flows/Backups.h"
#include "model/SystemModel.h"
#include "sites/SiteBook.h"

namespace kel {

// Input and controller names, the modules in the bays, the firmware versions.
TSiteFingerprint FingerprintOf(const TSystemModel& model, const std::string& routerVersion,
                               const std::string& commVersion);

// The book's setting that records the import of the old backups folder.
inline constexpr const char* kOldBackupsImportedSetting = "old-backups-imported";
// What was wrong with the old folder when it was imported (its index), for the lists to show.
inline constexpr const char* kOldBackupsProblemSetting = "old-backups-problem";

struct TOldBackupsImport {
  bool Ran = false;  // false: imported before, or no old folder
  int Imported = 0;
  int Skipped = 0;                    // already in the book (an import cut short before)
  std::vector<std::string> Problems;  // the index's, and each backup that could not be read
};

// Once per book, the first time the folder is there: every backup the old folder lists
// (TBackupFolder::List, so a damaged index is handled as before and backups it does not know are
// found from their files) is copied into the book under the "unassigned" site, keeping its time,
// router, inputs, what was written and its failed mark, and its old ID. The old folder stays as it
// was. The import is recorded as done only once every backup is in the book; a backup that could
// not be read is told and tried again at the next start.
TOldBackupsImport ImportOldBackups(TSiteBook& book, const std::string& oldFolder);

// The import's lines for the status log or standard error; empty when nothing ran.
std::vector<std::string> ImportReport(const TOldBackupsImport& import,
                                      const std::string& oldFolder);

inline constexpr const char* kSiteUnknown =
    KEL_TR_NOOP("kel::Messages",
                "The system is no site the site book knows: its backups go to \"unassigned\".");
inline constexpr const char* kSiteLikeMoreThanOne =
    KEL_TR_NOOP("kel::Messages",
                "The system is like more than one site of the site book: its backups go to "
                "\"unassigned\".");

// The window's question for a system no site matched, while the book knows sites.
inline constexpr const char* kSiteUnknownQuestion = KEL_TR_NOOP(
    "kel::Messages",
    "The system is no site the site book knows. Choose its site or name a new one now?");

// "This is <site> (last seen <date>)", for the installer to confirm on connect.
std::string SiteConfirmationText(const TSite& site);

// The CRC-32 (IEEE 802.3) of a firmware file as eight hex digits, for the firmware record.
std::string FileChecksum(const std::vector<uint8_t>& bytes);

// What a firmware record names as loaded: the same text in both programs, so the next connect
// finds the version it now shows.
inline constexpr const char* kRouterFirmwareTarget = "router";
inline constexpr const char* kFPGAFirmwareTarget = "FPGA";
std::string ControllerFirmwareTarget(TVOKID id);  // "controller A", "controller A-Sub"
std::string RAXFirmwareTarget(int bay);           // "RAX-232 in bay A"

// The version each target shows in the system as read, for a firmware record's "before" and
// "after": the router's "PRIMARY / COMM", the FPGA's (the router's version text: it reports none
// of its own), each connected controller's and each RAX-232's. A target whose version is not
// known (a controller not connected, a module that gave none) is not there.
std::map<std::string, std::string> FirmwareVersionsNow(const TSystemModel& model,
                                                       const std::string& routerVersion,
                                                       const std::string& commVersion);

// After the site of the system was known on connect: its firmware records still waiting for the
// versions after the load take the ones the system shows now. Returns how many.
int CompleteFirmwareRecords(TSiteBook& book, int64_t site, const TSystemModel& model,
                            const std::string& routerVersion, const std::string& commVersion);

// A book backup as the backup lists show it: its ID is its number.
TBackupEntry EntryOfBook(const TBookBackup& backup);

// The book's backup for an ID as the user types it: its number, or the ID it had in the old
// backups folder. Never taken as a path.
std::optional<TBookBackup> FindBookBackup(const TSiteBook& book, const std::string& id);

}  // namespace kel
