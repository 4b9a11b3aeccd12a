/*
 * Takes a backup of the router's configuration before something is written to it, and keeps the
 * backups in a folder with an index. TBackupBeforeWrite runs as the BeforeWrite handler: it gets a
 * snapshot, stores it in the site book or in a TBackupFolder, and remembers the stored entry so
 * that a failed write can be marked on it later. In the folder the .SCF files decide which backups
 * exist and the index only describes them. List merges the two, and Write and MarkWriteFailed
 * start from that merged list and save the index anew.
 */
#include "flows/Backups.h"

#include "base/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "base/InputFile.h"
#include "base/Paths.h"
#include "base/Quoted.h"
#include "base/ReplaceFile.h"
#include "base/SplitFields.h"
#include "base/TextCase.h"
#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "flows/ConfigurationFiles.h"
#include "flows/SiteHistory.h"
#include "flows/SystemConnect.h"
#include "router/VersionNumbers.h"

namespace kel {

namespace {

// Leaves room for the longest name Write makes with a four-digit year: 16 characters of time, 40
// of router and 5 for "-1000", 61 in all.
constexpr size_t kMaxIdLength = 120;
constexpr int kMaxNameTries = 1000;  // same second, same router

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// The fields have a fixed width, so comparing two of these texts compares the times; the sorting
// and merging below depend on it.
std::string TimeText(const std::tm& t) {
  return std::to_string(t.tm_year + 1900) + "-" + TwoDigits(t.tm_mon + 1) + "-" +
         TwoDigits(t.tm_mday) + " " + TwoDigits(t.tm_hour) + ":" + TwoDigits(t.tm_min) + ":" +
         TwoDigits(t.tm_sec);
}

// A field of an index line: tabs and line breaks would split the line.
std::string Field(std::string text) {
  for (char& ch : text)
    if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
  return text;
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

void MakeFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    throw EBackupError("The backups folder " + Quoted(folder) +
                       " could not be made: " + ec.message() + ".");
  // Configurations are the user's own: nobody else reads them.
  ::chmod(folder.c_str(), 0700);
}

// Follows symbolic links, and answers false for a path that cannot be examined.
bool IsRegular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The router's part of a backup's name.
std::string RouterNamePart(const std::string& routerVersion) {
  // The result holds only characters IsBackupId accepts, so a name built from it can be found
  // again. "2.10 b" becomes "2.10_b".
  std::string router;
  for (char ch : routerVersion) {
    const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || IsAsciiDigit(ch) ||
                       ch == '.' || ch == '-';
    router += plain ? ch : '_';
  }
  if (router.size() > 40) router.resize(40);
  if (router.empty()) router = "unknown";
  return router;
}

// A backup found from its files knows its router only as its name writes it.
bool SameRouter(const std::string& a, const std::string& b) {
  // The index may say "2.10 b" where a file name gives "2.10_b"; both count as one router when old
  // backups are dropped. Two versions that differ only in replaced characters count as one too.
  return a == b || RouterNamePart(a) == RouterNamePart(b);
}

// "YYYY-MM-DD HH:MM:SS" from a backup's name "YYYYMMDD-HHMMSS-..."; empty when it holds none.
std::string TimeOfName(const std::string& id) {
  // Positions 8 and 15 hold the dashes and the other positions before 16 hold digits, as
  // BackupBaseName writes them: "20240305-140709-2.1" gives "2024-03-05 14:07:09".
  if (id.size() < 16 || id[8] != '-' || id[15] != '-') return {};
  for (size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14})
    if (!IsAsciiDigit(id[i])) return {};
  return id.substr(0, 4) + "-" + id.substr(4, 2) + "-" + id.substr(6, 2) + " " + id.substr(9, 2) +
         ":" + id.substr(11, 2) + ":" + id.substr(13, 2);
}

// The inputs a configuration file holds (its SOURCEn sections); 0 when it cannot be read.
int InputsOf(const std::string& path) {
  try {
    int inputs = 0;
    for (const std::string& section : TIniFile(path).ReadSections()) {
      // The size check is needed because all_of is true for an empty range: "SOURCE" alone would
      // count. "SOURCE12" counts, "SOURCE1A" does not.
      const bool source = StartsWithIgnoringCase(section, "SOURCE") && section.size() > 6 &&
                          std::all_of(section.begin() + 6, section.end(), IsAsciiDigit);
      inputs += source ? 1 : 0;
    }
    return inputs;
  } catch (const std::exception&) {
    // One unreadable file must not stop the listing of the others.
    return 0;
  }
}

// The backups in the folder as their files show them: every ID.SCF whose ID is a backup's name
// (time and router, as Write names them), with its .MCF and .RCF when present. Any other file is
// not a backup.
std::vector<TBackupEntry> BackupsInFolder(const std::string& folder) {
  std::vector<TBackupEntry> found;
  std::error_code ec;
  // The error_code forms do not throw for a folder that is missing or fails midway: the loop ends
  // and what was found so far is returned.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length check comes first, so that size() - 4 cannot wrap around and a bare ".SCF" gives
    // no empty ID.
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".SCF") continue;
    TBackupEntry e;
    e.Id = name.substr(0, name.size() - 4);
    const std::string path = JoinPath(folder, name);
    e.Time = TimeOfName(e.Id);
    // A length of 16 is a time with its closing dash and no router after it. These checks come
    // before InputsOf, so foreign files are not parsed.
    if (!IsBackupId(e.Id) || e.Time.empty() || e.Id.size() == 16 || !IsRegular(path)) continue;
    e.Router = e.Id.substr(16);
    e.Inputs = InputsOf(path);
    e.WrittenAfter = "(not in the index)";
    e.Files.push_back(name);
    for (const char* ext : {".MCF", ".RCF"})
      if (IsRegular(JoinPath(folder, e.Id + ext))) e.Files.push_back(e.Id + ext);
    found.push_back(std::move(e));
  }
  std::sort(found.begin(), found.end(), [](const TBackupEntry& a, const TBackupEntry& b) {
    // The ID settles equal times, so the order does not depend on how the folder is read.
    return a.Time != b.Time ? a.Time < b.Time : a.Id < b.Id;
  });
  return found;
}

// One index line: id, time, router, inputs, what was written, files (separated by ',').
std::optional<TBackupEntry> ParseIndexLine(const std::string& line) {
  const std::vector<std::string> f = SplitAtEvery(line, '\t');
  if (f.size() != 6) return std::nullopt;
  TBackupEntry e;
  e.Id = f[0];
  e.Time = f[1];
  e.Router = f[2];
  // At most four digits keeps std::stoi below within range, so a damaged count is refused here
  // instead of throwing.
  if (!IsBackupId(e.Id) || f[3].empty() || f[3].size() > 4) return std::nullopt;
  for (char ch : f[3])
    if (!IsAsciiDigit(ch)) return std::nullopt;
  e.Inputs = std::stoi(f[3]);
  e.WrittenAfter = f[4];
  if (const std::string_view mark = kWriteFailedMark;
      e.WrittenAfter.size() >= mark.size() && e.WrittenAfter.ends_with(mark)) {
    // WrittenAfterText appends the mark when the line is written. Taking it off here and keeping a
    // flag stops it from piling up each time the index is saved.
    e.WrittenAfter.resize(e.WrittenAfter.size() - mark.size());
    e.WriteFailed = true;
  }
  // Prune deletes the files an entry names, so names that do not belong to this ID are left out
  // and a damaged line cannot make it delete anything else.
  for (const auto& name : SplitAtEvery(f[5], ','))
    // Each file is the backup's own: its ID and a known extension.
    if (name == e.Id + ".SCF" || name == e.Id + ".MCF" || name == e.Id + ".RCF")
      e.Files.push_back(name);
  // List tests the first file to see whether the backup still exists, so that file must be the
  // .SCF.
  if (e.Files.empty() || e.Files.front() != e.Id + ".SCF") return std::nullopt;
  return e;
}

// The counterpart of ParseIndexLine: the same six fields in the same order. Text fields go through
// Field; the ID and the file names hold no tabs to begin with.
std::string IndexLine(const TBackupEntry& e) {
  std::string files;
  for (const auto& name : e.Files) files += (files.empty() ? "" : ",") + name;
  return e.Id + "\t" + Field(e.Time) + "\t" + Field(e.Router) + "\t" + std::to_string(e.Inputs) +
         "\t" + Field(WrittenAfterText(e)) + "\t" + files;
}

// Claims `path` for a new backup; false when another backup has the name.
bool Claim(const std::string& path) {
  // O_EXCL makes the test and the creation one step, so two programs saving in the same second
  // cannot get the same name. The empty file holds the name until WriteFile replaces it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Only a taken name is worth another try; a missing permission or a full disk would fail for
    // the next name as well.
    if (errno == EEXIST) return false;
    throw EBackupError("The backup " + Quoted(path) + " could not be written: " + ErrorText(errno) +
                       ".");
  }
  ::close(fd);
  return true;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  if (const int error = ReplaceFileContents(path, bytes); error != 0)
    throw EBackupError("The backup " + Quoted(path) + " could not be written: " + ErrorText(error) +
                       ".");
}

}  // namespace

std::string BackupFolderIn(const std::string& dataHome) {
  return JoinPath(dataHome, kBackupSubfolder);
}

std::string UserDataHome(const char* xdgDataHome, const char* home) {
  return XdgBaseFolder(xdgDataHome, home, ".local/share");
}

// Starts from an empty TIniFile, so the text holds the sections of this model and nothing else.
std::string ConfigurationText(const TSystemModel& model) {
  TIniFile ini;
  WriteSources(ini, model);
  WriteControllers(ini, model);
  WriteRouterOptions(ini, model);
  return ini.Text();
}

// Leaves ModuleConfiguration and ControllerCommands untouched; Write makes no file for either
// while it is empty.
TSystemSnapshot SnapshotOf(const TSystemModel& model, const std::string& routerVersion) {
  TSystemSnapshot s;
  s.RouterVersion = routerVersion;
  s.Inputs = static_cast<int>(model.FInputs.size());
  s.Configuration = ConfigurationText(model);
  s.Tables = TableFieldsOf(model);
  return s;
}

TSystemSnapshot ReadSystemSnapshot(TRouterInterface& router, TRouterImage& image,
                                   const std::string& routerVersion, const TFlowEvents& events) {
  // The read overwrites the image, so the caller's copy is put back below, also when the read
  // reports a failure. The tables are loaded into a separate model and leave the caller's model
  // alone.
  const TRouterImage kept = image;
  TAppState state;
  TSystemModel model(state);
  model.CreateDefaultModel();  // as connecting does: a router without tables gives the defaults
  TFlowResult read;
  {
    // The inner block ends this object's lifetime right after the read, before anything else
    // happens.
    const TVerifiedReads verified(router, true);
    read = ReadSystemTables(router, image, routerVersion, events);
  }
  if (read.Ok) {
    // Without the options signature the inputs stay those of the default model.
    if (image.HasOptionsSignature()) model.LoadInputsFromRouter(image);
    model.LoadControllersFromRouter(image, VersionToNumber(routerVersion));
    model.LoadRouterOptionsFromRouter(image);
    // Needs both lists in their final state, so it comes after the inputs and the controllers are
    // loaded.
    CopyInputsToControllers(model.FControllers, model.FInputs);
  }
  image = kept;
  // Asked before the general failure, so that a lost line is reported as such and not as a table
  // that would not read.
  if (!read.Ok && router.LineIsLost())
    throw EBackupError(LineLostDuringBackupMessage(router.LostLineText()));
  if (!read.Ok) throw EBackupError(read.Message);
  TSystemSnapshot snapshot = SnapshotOf(model, routerVersion);
  snapshot.Verified = true;
  return snapshot;
}

// Matches controllers by ID and copies from the running system the settings a configuration file
// has no keys for. A restored controller without a counterpart keeps what it has.
void KeepWhatFilesDoNotCarry(const TControllerList& system, TControllerList& restored) {
  KeepControllerVersions(system, restored);
  for (auto& c : restored) {
    const TVOK* same = FindController(system, c->ID);
    if (!same) continue;
    auto* sub = dynamic_cast<TVOK30*>(c.get());
    const auto* held = dynamic_cast<const TVOK30*>(same);
    // Both sides must be a TVOK30: the same ID may belong to another kind of controller in one of
    // the lists, and then there is nothing to copy.
    if (!sub || !held) continue;
    sub->Options = held->Options;
    sub->RepeatIR = held->RepeatIR;
    sub->DenyPages = held->DenyPages;
  }
}

// 5 March 2024, 14:07:09, with router "2.10 b" gives "20240305-140709-2.10_b". TimeOfName and
// BackupsInFolder take names apart by these positions, so the layout must change in all three
// together.
std::string BackupBaseName(const std::tm& t, const std::string& routerVersion) {
  const std::string router = RouterNamePart(routerVersion);
  return std::to_string(t.tm_year + 1900) + TwoDigits(t.tm_mon + 1) + TwoDigits(t.tm_mday) + "-" +
         TwoDigits(t.tm_hour) + TwoDigits(t.tm_min) + TwoDigits(t.tm_sec) + "-" + router;
}

// Without slashes or a leading dot an ID cannot point outside the backups folder, which matters
// because paths are built from it.
bool IsBackupId(const std::string& id) {
  if (id.empty() || id.size() > kMaxIdLength || id[0] == '.') return false;
  for (char ch : id) {
    const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || IsAsciiDigit(ch) ||
                       ch == '.' || ch == '-' || ch == '_';
    if (!plain) return false;
  }
  return true;
}

TBackupFolder::TBackupFolder(std::string folder, int keep)
    : FFolder(std::move(folder)), FKeep(std::max(keep, 1)) {}

std::string TBackupFolder::PathOf(const std::string& fileName) const {
  return JoinPath(FFolder, fileName);
}

// Reads the index first, then adds the backups only the files show. Every call also opens each
// backup's .SCF in the folder to count its inputs, so the cost grows with the number of backups.
std::vector<TBackupEntry> TBackupFolder::List(std::string* indexProblem) const {
  std::vector<TBackupEntry> entries;
  const auto listed = [&](const std::string& id) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const TBackupEntry& e) { return e.Id == id; });
  };
  std::string problem;
  int damaged = 0;
  const std::string indexPath = PathOf(kBackupIndexName);
  std::string text;
  try {
    text = ReadInputText(indexPath, kBackupIndexLimit);
  } catch (const EInputFileError& e) {
    // A missing index is normal for a new folder. For another fault the text stays empty and the
    // entries come from the files alone.
    if (e.Fault() != TInputFault::Missing) problem = e.what();
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto entry = ParseIndexLine(line);
    if (!entry) {
      ++damaged;
      continue;
    }
    // A backup whose .SCF was deleted drops out quietly and does not count as damage.
    if (!IsRegular(PathOf(entry->Files.front()))) continue;
    // Of two lines with the same ID the first one stays.
    if (!listed(entry->Id)) entries.push_back(std::move(*entry));
  }

  // Backups the index does not know, each in its place by time.
  int rebuilt = 0;
  for (TBackupEntry& found : BackupsInFolder(FFolder)) {
    if (listed(found.Id)) continue;
    // Goes before the first later entry, or to the end when there is none, which keeps the oldest
    // first as Prune expects.
    const auto later = std::find_if(entries.begin(), entries.end(),
                                    [&](const TBackupEntry& e) { return e.Time > found.Time; });
    entries.insert(later, std::move(found));
    ++rebuilt;
  }
  if (problem.empty() && damaged > 0)
    problem = "The backups index " + Quoted(indexPath) + " has " + std::to_string(damaged) +
              " damaged line(s).";
  if (problem.empty() && rebuilt > 0)
    problem = "The backups index " + Quoted(indexPath) + " does not list every backup.";
  if (!problem.empty() && rebuilt > 0)
    problem += " " + std::to_string(rebuilt) + " backup(s) were found from their files.";
  // An unreadable index is reported only when backups were found without it; with an empty folder
  // nothing is missing.
  if (indexProblem) *indexProblem = rebuilt > 0 || damaged > 0 ? problem : "";
  return entries;
}

std::optional<TBackupEntry> TBackupFolder::Find(const std::string& id) const {
  // Refuses a malformed ID before any file is read.
  if (!IsBackupId(id)) return std::nullopt;
  for (auto& e : List())
    if (e.Id == id) return e;
  return std::nullopt;
}

// Replaces the whole index, so damaged lines and entries without files disappear with the next
// save, and backups found from their files gain a line.
void TBackupFolder::SaveIndex(const std::vector<TBackupEntry>& entries) const {
  std::string text = std::string(kBackupIndexHeader) + "\n";
  for (const auto& e : entries) text += IndexLine(e) + "\n";
  WriteFile(PathOf(kBackupIndexName), text);
  // The new index would keep the old one's mode: one made unreadable must not stay so.
  ::chmod(PathOf(kBackupIndexName).c_str(), 0600);
}

void TBackupFolder::Prune(std::vector<TBackupEntry>& entries, const std::string& router) const {
  int ofRouter = 0;
  for (const auto& e : entries) ofRouter += SameRouter(e.Router, router) ? 1 : 0;
  // With 12 backups of this router and FKeep 10, the first 2 go. Position in the list decides, not
  // time: Write appends the new entry last, so it stays even if the clock was set back.
  int drop = ofRouter - FKeep;  // FKeep >= 1: the newest always stays
  for (auto it = entries.begin(); it != entries.end() && drop > 0;) {
    if (!SameRouter(it->Router, router)) {
      ++it;
      continue;
    }
    // The files go before the index is saved; if the program stops in between, List skips the
    // lines whose .SCF is gone.
    for (const auto& name : it->Files) ::unlink(PathOf(name).c_str());
    it = entries.erase(it);
    --drop;
  }
}

TBackupEntry TBackupFolder::Write(const TSystemSnapshot& snapshot, const std::string& writtenAfter,
                                  const std::tm& localTime) {
  MakeFolder(FFolder);
  // Must come before Claim: the claimed file already has a backup's name, so List would find it
  // and the new backup would be entered twice.
  std::vector<TBackupEntry> entries = List();

  const std::string base = BackupBaseName(localTime, snapshot.RouterVersion);
  TBackupEntry entry;
  for (int n = 1; n <= kMaxNameTries && entry.Id.empty(); ++n) {
    // The first try has no suffix; the next ones end in "-2", "-3" and so on up to "-1000".
    const std::string id = n == 1 ? base : base + "-" + std::to_string(n);
    if (Claim(PathOf(id + ".SCF"))) entry.Id = id;
  }
  if (entry.Id.empty())
    throw EBackupError("No free backup name for " + Quoted(base) + " in " + Quoted(FFolder) + ".");

  entry.Time = TimeText(localTime);
  entry.Router = snapshot.RouterVersion;
  entry.Inputs = snapshot.Inputs;
  entry.WrittenAfter = writtenAfter;
  entry.Files.push_back(entry.Id + ".SCF");
  try {
    WriteFile(PathOf(entry.Id + ".SCF"), snapshot.Configuration);
    if (!snapshot.ModuleConfiguration.empty()) {
      // Each name is entered before its file is written, so the cleanup below also removes a file
      // that failed halfway.
      entry.Files.push_back(entry.Id + ".MCF");
      WriteFile(PathOf(entry.Files.back()), snapshot.ModuleConfiguration);
    }
    if (!snapshot.ControllerCommands.empty()) {
      entry.Files.push_back(entry.Id + ".RCF");
      WriteFile(PathOf(entry.Files.back()), snapshot.ControllerCommands);
    }
    entries.push_back(entry);
    Prune(entries, entry.Router);
    SaveIndex(entries);
  } catch (...) {
    // The claimed name and whatever was written under it go: no half backup stays behind.
    for (const auto& name : entry.Files) ::unlink(PathOf(name).c_str());
    throw;
  }
  return entry;
}

// Works on the merged list, so a backup missing from the index can still be marked, and gains its
// line by it.
void TBackupFolder::MarkWriteFailed(const std::string& id) {
  std::vector<TBackupEntry> entries = List();
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const TBackupEntry& e) { return e.Id == id; });
  if (it == entries.end())
    throw EBackupError("The backups index " + Quoted(PathOf(kBackupIndexName)) +
                       " does not list the backup " + Quoted(id) + ".");
  it->WriteFailed = true;
  SaveIndex(entries);
}

std::string WrittenAfterText(const TBackupEntry& entry) {
  return entry.WriteFailed ? entry.WrittenAfter + kWriteFailedMark : entry.WrittenAfter;
}

std::string LineLostDuringBackupMessage(const std::string& lostLineText) {
  return "The line was lost while the system was read for the backup (" + lostLineText + ").";
}

std::string BackupWrittenMessage(const std::string& path) {
  return "Backup written: " + path;
}

std::string NoBackupBeforeUpgradeMessage(const std::string& routerVersion,
                                         const std::string& commVersion) {
  return "No backup before this firmware load: the router (" + routerVersion + " / " + commVersion +
         ") must be upgraded before its tables can be read.";
}

TBackupBeforeWrite::TBackupBeforeWrite(TBackupSettings settings, TSnapshotSource snapshot,
                                       TFlowEvents events)
    : FSettings(std::move(settings)), FSnapshot(std::move(snapshot)), FEvents(std::move(events)) {}

TFlowResult TBackupBeforeWrite::operator()(TWriteKind what) {
  // One backup covers all later writes through this object. FDone is set only after a backup is
  // stored, so after a failure the next call tries again.
  if (!FSettings.Enabled || FDone) return {true, ""};
  if (FSettings.Folder.empty() && FSettings.BookFolder.empty())
    return {false, std::string(kBackupFailed) +
                       "There is no folder for backups (neither XDG_DATA_HOME nor HOME is set)." +
                       kBackupHint};
  TSystemSnapshot snapshot;
  try {
    snapshot = FSnapshot();
  } catch (const std::exception& e) {
    // The system could not be read (a lost line, a table that would not read): no disk advice.
    return {false, std::string(kBackupFailed) + e.what()};
  }
  try {
    // Taken after the snapshot, so the backup carries the time it was stored, not the time reading
    // began.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The site book goes first: with both folders set, the plain backups folder is not used.
    if (!FSettings.BookFolder.empty()) {
      TSiteBook book(FSettings.BookFolder);
      const long long known = FSettings.SiteOfBackup ? FSettings.SiteOfBackup() : 0;
      // A site ID of 0, or one the book does not hold, puts the backup under the unassigned site.
      const int64_t site = known != 0 && book.SiteById(known) ? known : book.UnassignedSiteId();
      const TBookBackup written = book.AddBackup(
          site, BookTimeText(local), snapshot.RouterVersion, snapshot.Inputs,
          std::string(WriteKindText(what)),
          {snapshot.Configuration, snapshot.ModuleConfiguration, snapshot.ControllerCommands},
          FSettings.Keep);
      FDone = true;
      FWritten = EntryOfBook(written);
      FBookId = written.Id;
      ReportStatus(FEvents, BackupWrittenMessage(book.PathOf(written.Files.front())));
      return {true, ""};
    }
    TBackupFolder folder(FSettings.Folder, FSettings.Keep);
    const TBackupEntry written = folder.Write(snapshot, std::string(WriteKindText(what)), local);
    FDone = true;
    FWritten = written;
    ReportStatus(FEvents, BackupWrittenMessage(folder.PathOf(written.Files.front())));
    return {true, ""};
  } catch (const std::exception& e) {
    return {false, std::string(kBackupFailed) + e.what() + kBackupHint};
  }
}

// Returns an empty text on success or when no backup was taken, otherwise the reason, and does not
// let standard exceptions through. The flag on FWritten is set only after the stored entry has
// been marked, so the two agree.
std::string TBackupBeforeWrite::MarkWriteFailed() {
  if (!FWritten) return "";
  try {
    // A nonzero book ID says that the backup went to the site book; otherwise it is in the plain
    // folder.
    if (FBookId != 0) {
      TSiteBook(FSettings.BookFolder).MarkWriteFailed(FBookId);
      FWritten->WriteFailed = true;
      return "";
    }
    TBackupFolder(FSettings.Folder, FSettings.Keep).MarkWriteFailed(FWritten->Id);
    FWritten->WriteFailed = true;
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

void TBackupBeforeWrite::Install(TFlowEvents& events) {
  // The handler keeps a pointer to this object, which must therefore outlive the events it is
  // installed in and stay where it is. A handler set earlier is replaced.
  events.BeforeWrite = [this](TWriteKind what) { return (*this)(what); };
}

}  // namespace kel
