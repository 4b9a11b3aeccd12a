/*
 * Puts the site book at the service of the command line: it locates and opens the book, imports
 * the old backups folder, ties a session to a site and runs the site and backup commands. The book
 * is opened anew for each operation and closed when that returns, so no handle is shared between
 * them. A command that cannot open the book ends with ECliFailure, whereas the steps that
 * accompany a router session only warn, so that trouble with the book does not stop the router's
 * work. Results go to out, remarks to err or the console.
 */
#include "CliSites.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "CliConsole.h"
#include "base/InputFile.h"
#include "base/Quoted.h"
#include "base/ReplaceFile.h"
#include "base/SplitFields.h"
#include "base/TextEncoding.h"
#include "base/UserFolders.h"
#include "flows/SiteHistory.h"

namespace kel {

namespace {

// Far beyond a site's years of backups; the archive is read whole.
constexpr uint64_t kSiteArchiveLimit = 1024ull * 1024 * 1024;

// CliBackupSettings makes the same lookup for the folder backups are written to. The two must
// change together, or the commands here would list a different book.
std::string DataHome() {
  return UserDataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// Does not create a site, unlike IdentifySite and the backup move: a mistyped name in show, note,
// serial or export fails instead of adding an empty site.
TSite RequireSite(const TSiteBook& book, const std::string& name) {
  if (auto site = book.FindSite(name)) return *site;
  throw ECliFailure("The site book has no site " + Quoted(name) +
                    ": 'kelcfg site list' shows them.");
}

std::string LastSeenText(const TSite& site) {
  return site.LastSeen.empty() ? "never" : site.LastSeen;
}

// Having no backups is a remark on err with status 0, so out carries backup lines and nothing
// else.
int ListBackups(const TCliGlobalOptions& options, std::ostream& out, std::ostream& err) {
  const auto book = OpenCliSiteBook();
  std::optional<int64_t> only;
  // An unknown site name throws here rather than passing for a site without backups.
  if (!options.Site.empty()) only = RequireSite(*book, options.Site).Id;
  const auto backups = book->Backups(only);
  if (backups.empty())
    err << "kelcfg: no backups" << (only ? " of " + Quoted(options.Site) : std::string()) << " in "
        << book->Folder() << "\n";
  std::map<int64_t, std::string> names;
  for (const auto& site : book->Sites()) names[site.Id] = site.Name;
  for (const auto& b : backups) {
    // If names lacks the backup's site number, operator[] adds an empty name, so the line is still
    // printed, with a blank site.
    out << "backup: " << b.Id << " | " << b.Time << " | " << b.Router << " | " << b.Inputs
        << " inputs | before " << WrittenAfterText(EntryOfBook(b)) << " | site "
        << DisplayUtf8(names[b.Site]);
    if (!b.OldId.empty()) out << " | was " << b.OldId;
    out << "\n";
  }
  return 0;
}

int ShowSite(const std::string& name, std::ostream& out) {
  const auto book = OpenCliSiteBook();
  const TSite site = RequireSite(*book, name);
  out << "site: " << DisplayUtf8(site.Name) << "\n";
  out << "serial: " << DisplayUtf8(site.Serial) << "\n";
  out << "last-seen: " << LastSeenText(site) << "\n";
  // Each line of the notes gets its own prefix, so every output line can be told by its first
  // word: a note of "a", a line break and "b" prints "notes: a" and "notes: b".
  if (!site.Notes.empty())
    for (const auto& line : SplitAtEvery(site.Notes, '\n'))
      out << "notes: " << DisplayUtf8(line) << "\n";
  for (const auto& e : book->Timeline(site.Id)) {
    out << "event: " << e.Time << " | " << DisplayUtf8(e.Text) << "\n";
    for (const auto& line : e.Lines) out << "change: " << DisplayUtf8(line) << "\n";
  }
  return 0;
}

}  // namespace

std::string CliSiteBookFolder() {
  const std::string home = DataHome();
  return home.empty() ? "" : SiteBookFolderIn(home);
}

std::unique_ptr<TSiteBook> OpenCliSiteBook() {
  const std::string folder = CliSiteBookFolder();
  if (folder.empty()) throw ECliFailure("Neither XDG_DATA_HOME nor HOME is set.");
  try {
    return std::make_unique<TSiteBook>(folder);
  } catch (const ESiteBookError& e) {
    throw ECliFailure(e.what());
  }
}

void ImportOldBackupsAtStart(std::ostream& err) {
  const std::string home = DataHome();
  if (home.empty()) return;
  const std::string old = BackupFolderIn(home);
  // Without an old folder there is nothing to import: the book is made by its first backup.
  std::error_code ec;
  // The error code form makes a folder that cannot be examined count as absent instead of
  // throwing, as this stands outside the try block.
  if (!std::filesystem::is_directory(old, ec)) return;
  try {
    TSiteBook book(SiteBookFolderIn(home));
    for (const auto& line : ImportReport(ImportOldBackups(book, old), old))
      err << "kelcfg: " << line << "\n";
  } catch (const std::exception& e) {
    err << "kelcfg: warning: " << e.what() << "\n";
  }
}

// Picks the site, records the sighting if the tables were read, and only then hands the site to
// the session. With --site, a run that reads the tables comes here twice, from Connect with read
// false and from ReadSystem with read true. The first call adds a name the book lacks and the
// second finds it, so "New site" is told once.
void IdentifySite(TCliSession& s, bool read) {
  TCliConsole& console = s.Console();
  // With neither tables nor a name there is nothing to go by, so the book is not even opened.
  if (!read && s.Options().Site.empty()) return;
  try {
    const auto book = OpenCliSiteBook();
    // Without a read this describes the default model; the branches that use it all require read
    // to be true.
    const TSiteFingerprint seen = FingerprintOf(s.Model, s.RouterVersion, s.CommVersion);
    std::optional<TSite> site;
    if (!s.Options().Site.empty()) {
      // A given name wins outright: Match is not asked, even if the system resembles another site.
      site = book->FindSite(s.Options().Site);
      if (!site) {
        site = book->AddSite(s.Options().Site);
        console.Status("New site " + Quoted(site->Name) + " in the site book.");
      }
    } else if (read) {
      // Three outcomes: one site found, several alike (Ambiguous) or none. The last two leave site
      // empty and ask for --site, since a guess could file backups under the wrong system.
      const TFingerprintMatch match = book->Match(seen);
      if (match.Id) site = book->SiteById(*match.Id);
      if (site)
        console.Status(SiteConfirmationText(*site));
      else if (match.Ambiguous)
        console.Status(
            "The system is like more than one site of the book: give --site NAME to say which.");
      else
        console.Status("The system is no site the book knows: give --site NAME to name it.");
    }
    // The session's site stays as it was; if none was set, ForSite files this run's backups under
    // 0.
    if (!site) return;
    if (read) {
      book->Seen(site->Id, seen, BookTimeNow());
      // Fetched again after Seen, so the session gets the record as the book now holds it, not the
      // copy from before the sighting.
      site = book->SiteById(site->Id);
      // The loads of an earlier run ended before their firmware ran: this read shows it.
      if (const int completed =
              CompleteFirmwareRecords(*book, site->Id, s.Model, s.RouterVersion, s.CommVersion))
        console.Status("The site book took the versions after " + std::to_string(completed) +
                       " firmware load(s).");
    }
    // Assigned last: if a step above throws, the session keeps the site it had and the user sees a
    // warning.
    s.Site() = site;
  } catch (const std::exception& e) {
    console.Warning(e.what());
  }
}

// The book stays open only while record runs, so the callback must not keep the reference it is
// given. A standard exception from the callback ends as a warning too, just like a failure to open
// the book.
void RecordForSite(TCliSession& s, const std::function<void(TSiteBook&, int64_t)>& record) {
  if (!s.Site()) return;
  try {
    const auto book = OpenCliSiteBook();
    record(*book, s.Site()->Id);
  } catch (const std::exception& e) {
    s.Console().Warning(e.what());
  }
}

// The path comes from the first entry of the backup's Files, so that entry has to be the
// configuration file.
std::string RequireBackupFile(const std::string& id) {
  const auto book = OpenCliSiteBook();
  // The ID is looked up in the book, never joined to a path as given.
  if (auto backup = FindBookBackup(*book, id)) return book->PathOf(backup->Files.front());
  throw ECliFailure("There is no backup " + Quoted(id) + " in " + Quoted(book->Folder()) +
                    ": 'kelcfg backup list' shows them.");
}

int RunSiteCommand(const TCliCommand& command, const TCliGlobalOptions& options, std::ostream& out,
                   std::ostream& err) {
  switch (command.Kind) {
    case TCliCommandKind::BackupList:
      return ListBackups(options, out, err);
    case TCliCommandKind::BackupMove: {
      const auto book = OpenCliSiteBook();
      // The backup is looked up before the site, so that an unknown ID does not leave a newly
      // made, empty site behind.
      const auto backup = FindBookBackup(*book, command.Other);
      if (!backup)
        throw ECliFailure("There is no backup " + Quoted(command.Other) + " in " +
                          Quoted(book->Folder()) + ": 'kelcfg backup list' shows them.");
      try {
        auto site = book->FindSite(command.Text);
        if (!site) {
          site = book->AddSite(command.Text);
          err << "kelcfg: New site " << Quoted(site->Name) << " in the site book.\n";
        }
        book->MoveBackup(backup->Id, site->Id);
        out << "moved: " << backup->Id << " | site " << DisplayUtf8(site->Name) << "\n";
      } catch (const ESiteBookError& e) {
        throw ECliFailure(e.what());
      }
      return 0;
    }
    case TCliCommandKind::SiteList: {
      const auto book = OpenCliSiteBook();
      std::map<int64_t, int> counts;
      // One pass counts for all sites. Backups of sites 3, 3 and 5 give 2 and 1, and a site 4
      // without backups prints 0 because operator[] starts a missing count at zero.
      for (const auto& b : book->Backups()) ++counts[b.Site];
      for (const auto& site : book->Sites())
        out << "site: " << DisplayUtf8(site.Name) << " | last seen " << LastSeenText(site) << " | "
            << counts[site.Id] << " backups\n";
      return 0;
    }
    case TCliCommandKind::SiteShow:
      return ShowSite(command.Other, out);
    case TCliCommandKind::SiteNote: {
      const auto book = OpenCliSiteBook();
      const TSite site = RequireSite(*book, command.Other);
      try {
        book->SetNotes(site.Id, command.Text);
      } catch (const ESiteBookError& e) {
        throw ECliFailure(e.what());
      }
      out << "site: " << DisplayUtf8(site.Name) << "\n";
      return 0;
    }
    case TCliCommandKind::SiteSerial: {
      const auto book = OpenCliSiteBook();
      const TSite site = RequireSite(*book, command.Other);
      // As typed from the label: the blanks around it are no part of it.
      const std::string serial(TrimBlanks(command.Text));
      try {
        book->SetSerial(site.Id, serial);
      } catch (const ESiteBookError& e) {
        throw ECliFailure(e.what());
      }
      out << "site: " << DisplayUtf8(site.Name) << "\n";
      out << "serial: " << DisplayUtf8(serial) << "\n";
      return 0;
    }
    case TCliCommandKind::SiteExport: {
      const auto book = OpenCliSiteBook();
      const TSite site = RequireSite(*book, command.Other);
      std::string archive;
      try {
        // The whole archive is built in memory before the output is touched, so a failed export
        // leaves an existing file as it was.
        archive = book->ExportSite(site.Id);
      } catch (const std::exception& e) {
        throw ECliFailure(e.what());
      }
      // The result is an errno value, 0 for success, which strerror turns into the reason shown.
      if (const int error = ReplaceFileContents(command.Output, archive); error != 0)
        throw ECliFailure("Cannot write " + Quoted(command.Output) + ": " + std::strerror(error) +
                          ".");
      out << "exported: " << command.Output << "\n";
      return 0;
    }
    case TCliCommandKind::SiteImport: {
      std::string archive;
      try {
        // The file is read before the book is opened, so one that cannot be read ends the command
        // with the book untouched.
        const std::vector<uint8_t> bytes = ReadInputFile(command.File, kSiteArchiveLimit);
        archive.assign(bytes.begin(), bytes.end());
      } catch (const EMappingError& e) {
        throw ECliFailure(e.what());
      }
      const auto book = OpenCliSiteBook();
      try {
        const TSite site = book->ImportSite(archive);
        out << "site: " << DisplayUtf8(site.Name) << "\n";
        // Counts what the book holds for the site after the import, which need not equal the
        // number the archive carried.
        out << "backups: " << book->Backups(site.Id).size() << "\n";
      } catch (const ESiteBookError& e) {
        // The file's name is put in front because the book was given only the bytes and cannot
        // name their source.
        throw ECliFailure(command.File + ": " + e.what());
      }
      return 0;
    }
    default:
      throw ECliFailure("not a site command");
  }
}

}  // namespace kel
