/*
 * Connects the system as read, the old backups folder and the site book. FingerprintOf and
 * FirmwareVersionsNow reduce the model to names and version texts that the book can store or
 * match. ImportOldBackups copies old backups into the book, using their old IDs to resume where an
 * earlier run left off, and ImportReport words its result. EntryOfBook and FindBookBackup
 * translate between the book's backups and the IDs shown to and typed by the user.
 */
#include "flows/SiteHistory.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "base/InputFile.h"
#include "base/TextCase.h"
#include "model/ExpansionModule.h"

namespace kel {

namespace {

// An import keeps every old backup: none is pruned while they come in.
constexpr int kKeepEveryImported = std::numeric_limits<int>::max();

std::string ReadBackupFile(const TBackupFolder& folder, const std::string& name) {
  const std::vector<uint8_t> bytes = ReadInputFile(folder.PathOf(name), kTextFileLimit);
  return {bytes.begin(), bytes.end()};
}

bool EndsWith(const std::string& name, const char* ext) {
  return EndsWithIgnoringCase(name, ext);
}

}  // namespace

// The lists follow the model's order. Modules keeps a "none" entry for an empty place, so the
// entries after it keep their positions, while Firmware skips it: router and comm version come
// first, then the controllers, then the modules present.
TSiteFingerprint FingerprintOf(const TSystemModel& model, const std::string& routerVersion,
                               const std::string& commVersion) {
  TSiteFingerprint f;
  for (const auto& input : model.FInputs) f.Inputs.push_back(input->Name);
  for (const auto& c : model.FControllers) f.Controllers.push_back(c->Name);
  for (const auto& m : model.FModules)
    f.Modules.push_back(m->ModuleType == mtNone ? "none" : m->TypeName + "/" + m->ModuleName);
  f.Firmware = {routerVersion, commVersion};
  for (const auto& c : model.FControllers) f.Firmware.push_back(c->Version);
  for (const auto& m : model.FModules)
    if (m->ModuleType != mtNone) f.Firmware.push_back(m->Version);
  return f;
}

TOldBackupsImport ImportOldBackups(TSiteBook& book, const std::string& oldFolder) {
  TOldBackupsImport result;
  if (!book.Setting(kOldBackupsImportedSetting).empty()) return result;
  // Without the folder there is nothing yet: a folder copied in from another machine later is
  // still imported.
  std::error_code ec;
  if (!std::filesystem::is_directory(oldFolder, ec)) return result;
  const TBackupFolder folder(oldFolder);
  std::string indexProblem;
  const std::vector<TBackupEntry> old = folder.List(&indexProblem);
  if (!indexProblem.empty()) result.Problems.push_back(indexProblem);
  result.Ran = true;
  int64_t unassigned = 0;
  for (const TBackupEntry& e : old) {
    // The old ID is what makes a repeated import harmless: a backup already copied is counted as
    // skipped instead of being added twice.
    if (book.HasOldBackup(e.Id)) {
      ++result.Skipped;
      continue;
    }
    // The files are gathered here before the book is touched, so a backup with one unreadable file
    // adds nothing to the book instead of a partial copy.
    TBackupBytes bytes;
    try {
      for (const auto& name : e.Files) {
        // A name ending in neither .MCF nor .RCF is taken as the configuration.
        std::string& into = EndsWith(name, ".MCF")   ? bytes.ModuleConfiguration
                            : EndsWith(name, ".RCF") ? bytes.ControllerCommands
                                                     : bytes.Configuration;
        into = ReadBackupFile(folder, name);
      }
    } catch (const std::exception& error) {
      result.Problems.push_back("The backup " + e.Id + " was not imported: " + error.what());
      continue;
    }
    // Zero means not asked for yet: the site is fetched for the first backup that is really added,
    // and not at all when there is nothing to add.
    if (unassigned == 0) unassigned = book.UnassignedSiteId();
    const TBookBackup added = book.AddBackup(unassigned, e.Time, e.Router, e.Inputs, e.WrittenAfter,
                                             bytes, kKeepEveryImported, e.Id);
    if (e.WriteFailed) book.MarkWriteFailed(added.Id);
    ++result.Imported;
  }
  // A problem with the index is kept for later display but does not hold back the mark below; only
  // a backup that failed to come in does.
  if (!indexProblem.empty()) book.SetSetting(kOldBackupsProblemSetting, indexProblem);
  // With five old backups and one unreadable, the first run gives 4 + 0, not 5, and leaves the
  // import open. Once that file can be read, the next run skips four and imports one, 1 + 4 = 5,
  // and the mark is set.
  const bool everyBackupIn = result.Imported + result.Skipped == static_cast<int>(old.size());
  if (everyBackupIn) book.SetSetting(kOldBackupsImportedSetting, BookTimeNow());
  return result;
}

std::vector<std::string> ImportReport(const TOldBackupsImport& import,
                                      const std::string& oldFolder) {
  std::vector<std::string> lines;
  if (!import.Ran) return lines;
  for (const auto& problem : import.Problems) lines.push_back(problem);
  // Skipped backups are not mentioned, so a run that only skips and meets no problem reports
  // nothing.
  if (import.Imported > 0)
    lines.push_back("Imported " + std::to_string(import.Imported) + " backup(s) of \"" + oldFolder +
                    "\" into the site book, under the site \"" + kUnassignedSite + "\".");
  return lines;
}

std::string SiteConfirmationText(const TSite& site) {
  return "This is " + site.Name + " (last seen " +
         (site.LastSeen.empty() ? "never" : site.LastSeen) + ")";
}

std::string FileChecksum(const std::vector<uint8_t>& bytes) {
  // Starting from all ones makes leading zero bytes change the result. The final inversion belongs
  // to the same scheme: empty input gives 00000000, and the text "123456789" gives CBF43926.
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    // Works from the lowest bit up. 0u - (crc & 1u) is all ones when the bit about to be shifted
    // out is set and zero otherwise, so the polynomial is applied only in the first case, without
    // a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  char text[16];
  std::snprintf(text, sizeof text, "%08X", crc ^ 0xFFFFFFFFu);
  return text;
}

std::string ControllerFirmwareTarget(TVOKID id) {
  // IDs 4 to 7 reuse the letters A to D and get the suffix: 5 % 4 = 1 gives "controller B-Sub",
  // while ID 1 gives "controller B".
  const std::string zone(1, static_cast<char>('A' + Ord(id) % 4));
  return "controller " + (Ord(id) < 4 ? zone : zone + "-Sub");
}

std::string RAXFirmwareTarget(int bay) {
  // Bays count from 1, so bay 1 is A and bay 3 is C; a bay of 0 would give the character before A.
  return "RAX-232 in bay " + std::string(1, static_cast<char>('A' + bay - 1));
}

std::map<std::string, std::string> FirmwareVersionsNow(const TSystemModel& model,
                                                       const std::string& routerVersion,
                                                       const std::string& commVersion) {
  std::map<std::string, std::string> versions;
  // These texts stand in a version field when there is no version; let through, they would be
  // recorded as if they were the firmware loaded.
  const auto known = [](const std::string& v) {
    return !v.empty() && v != "Unknown" && v != "Not Connected" && v != "N/A";
  };
  if (known(routerVersion)) {
    versions[kRouterFirmwareTarget] = routerVersion + " / " + commVersion;
    versions[kFPGAFirmwareTarget] = routerVersion;
  }
  for (const auto& c : model.FControllers)
    if (known(c->Version)) versions[ControllerFirmwareTarget(c->ID)] = c->Version;
  for (const auto& m : model.FModules)
    if (m->ModuleType == mtRAX232 && known(m->Version))
      versions[RAXFirmwareTarget(m->Bay)] = m->Version;
  return versions;
}

int CompleteFirmwareRecords(TSiteBook& book, int64_t site, const TSystemModel& model,
                            const std::string& routerVersion, const std::string& commVersion) {
  return book.CompleteFirmwareAfter(site, FirmwareVersionsNow(model, routerVersion, commVersion));
}

TBackupEntry EntryOfBook(const TBookBackup& b) {
  TBackupEntry e;
  // The number as text is what FindBookBackup accepts, so an ID copied from a list leads back to
  // the same backup.
  e.Id = std::to_string(b.Id);
  e.Time = b.Time;
  e.Router = b.Router;
  e.Inputs = b.Inputs;
  e.WrittenAfter = b.WrittenAfter;
  e.WriteFailed = b.WriteFailed;
  e.Files = b.Files;
  return e;
}

std::optional<TBookBackup> FindBookBackup(const TSiteBook& book, const std::string& id) {
  // At most 18 digits keeps std::stoll in range: the largest such number is just under 10^18,
  // while a 64-bit value reaches about 9.22 * 10^18. Longer input could make it throw. The test
  // for digits also rules out signs and spaces, which stoll would accept.
  const bool number =
      !id.empty() && id.size() <= 18 && std::all_of(id.begin(), id.end(), IsAsciiDigit);
  if (number) return book.FindBackup(std::stoll(id));
  // Text that is not a plain number is searched for among the old IDs only if it has the form of a
  // backup ID; anything else finds nothing.
  if (!IsBackupId(id)) return std::nullopt;
  for (const auto& b : book.Backups())
    if (b.OldId == id) return b;
  return std::nullopt;
}

}  // namespace kel
