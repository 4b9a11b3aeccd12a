// The site archive: "KEL Config site archive 1\n", then entries "NAME SIZE\n" + SIZE bytes +
// "\n". Names: site.name, site.notes, site.serial, site.created, site.last_seen,
// site.fingerprint; backup.N.meta (time, router, inputs, what was written, failed, old ID) and
// backup.N.SCF / .MCF / .RCF; firmware.N, configuration.N, traffic.N, write.N. A record's fields
// are separated by the unit separator (0x1F).
#include <unistd.h>

#include <algorithm>
#include <map>

#include "base/InputFile.h"
#include "base/SplitFields.h"
#include "base/TextCase.h"
#include "sites/SiteBook.h"

namespace kel {

namespace {

constexpr const char* kArchiveHeader = "KEL Config site archive 1\n";
constexpr char kUnit = '\x1f';
// Tested after each insertion, so exactly this many entries still pass.
constexpr size_t kMaxEntries = 1000000;
// The longest names the format allows are far shorter: "configuration.999999999" has 23
// characters.
constexpr size_t kMaxNameLength = 64;

// A separator inside a field would add a field, and ImportSite refuses a record whose field count
// is off; a blank keeps the count right.
std::string Unit(std::string text) {
  std::replace(text.begin(), text.end(), kUnit, ' ');
  return text;
}

std::string Record(const std::vector<std::string>& fields) {
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i)
    text += (i ? std::string(1, kUnit) : "") + Unit(fields[i]);
  return text;
}

// The size counts only the bytes, not the closing line break, so content may itself hold line
// breaks. Add(out, "site.name", "Home") appends "site.name 4\nHome\n".
void Add(std::string& out, const std::string& name, const std::string& bytes) {
  out += name + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

// Nine digits at most keep the value below 2^31, so the later std::stol calls cannot overflow even
// where long has 32 bits.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

// "prefix.N" or "prefix.N.suffix" with N digits; the part after N in `suffix`.
bool Numbered(const std::string& name, const std::string& prefix, std::string& number,
              std::string& suffix) {
  // "backup.12.SCF" with the prefix "backup" gives number "12" and suffix "SCF"; "firmware.3"
  // gives "3" and "". When the prefix does not match, both outputs keep their earlier values.
  if (!name.starts_with(prefix + ".")) return false;
  const std::string rest = name.substr(prefix.size() + 1);
  const size_t dot = rest.find('.');
  number = rest.substr(0, dot);
  suffix = dot == std::string::npos ? "" : rest.substr(dot + 1);
  return AllDigits(number);
}

// Only builds the exception; the caller has to throw it.
ESiteBookError Damaged(const std::string& why) {
  return ESiteBookError("The site archive is damaged or not one: " + why + ".");
}

std::string ReadFileBytes(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadInputFile(path, kTextFileLimit);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

// Builds the whole archive in memory, backup files included, and changes nothing in the book.
// Entries are numbered from 1 by their place in each list rather than by row ID, since the IDs
// mean nothing in another book. The field order of each record is the one ImportSite binds by
// index, so the two must change together.
std::string TSiteBook::ExportSite(int64_t siteId) const {
  const auto site = SiteById(siteId);
  if (!site) throw ESiteBookError("The site book has no site " + std::to_string(siteId) + ".");
  std::string out = kArchiveHeader;
  Add(out, "site.name", site->Name);
  Add(out, "site.notes", site->Notes);
  Add(out, "site.serial", site->Serial);
  Add(out, "site.created", site->Created);
  Add(out, "site.last_seen", site->LastSeen);
  Add(out, "site.fingerprint", site->Fingerprint.Text());
  int n = 0;
  for (const auto& b : Backups(siteId)) {
    const std::string key = "backup." + std::to_string(++n);
    Add(out, key + ".meta",
        Record({b.Time, b.Router, std::to_string(b.Inputs), b.WrittenAfter,
                b.WriteFailed ? "1" : "0", b.OldId}));
    for (const auto& name : b.Files) {
      // The extension becomes the entry's suffix, and ImportSite accepts only SCF, MCF and RCF
      // there.
      const std::string ext = name.substr(name.rfind('.') + 1);
      Add(out, key + "." + ext, ReadFileBytes(PathOf(name)));
    }
  }
  n = 0;
  for (const auto& f : FirmwareRecords(siteId))
    Add(out, "firmware." + std::to_string(++n),
        Record({f.Time, f.What, f.FileName, f.Checksum, f.Before, f.After}));
  {
    // Ordering by row ID fixes the numbers, and ImportSite inserts in number order, so the
    // sequence of the records survives the move.
    TSqliteStatement q(*FDb,
                       "SELECT time, saved, path FROM configuration_files WHERE site = ? "
                       "ORDER BY id");
    q.Bind(1, siteId);
    for (n = 0; q.Step();)
      Add(out, "configuration." + std::to_string(++n),
          Record({q.Text(0), std::to_string(q.Int(1)), q.Text(2)}));
  }
  {
    TSqliteStatement q(*FDb, "SELECT time, path FROM traffic_logs WHERE site = ? ORDER BY id");
    q.Bind(1, siteId);
    for (n = 0; q.Step();)
      Add(out, "traffic." + std::to_string(++n), Record({q.Text(0), q.Text(1)}));
  }
  {
    // The backup a write refers to is named by its place in this archive.
    std::map<int64_t, int> placeOf;
    int place = 0;
    // Must walk the backups in the same order as the loop that numbered the backup entries, or
    // writes would point at the wrong ones. With backups 12 and 15, a write that refers to 15 is
    // stored with place 2.
    for (const auto& b : Backups(siteId)) placeOf[b.Id] = ++place;
    TSqliteStatement q(*FDb,
                       "SELECT time, backup, what, lines FROM writes WHERE site = ? "
                       "ORDER BY id");
    q.Bind(1, siteId);
    for (n = 0; q.Step();) {
      const auto it = placeOf.find(q.Int(1));
      // Place "0" stands for a write whose backup is not among the exported ones; the numbering
      // starts at 1, so it cannot clash.
      Add(out, "write." + std::to_string(++n),
          Record({q.Text(0), it == placeOf.end() ? "0" : std::to_string(it->second), q.Text(2),
                  q.Text(3)}));
    }
  }
  return out;
}

// Works in three stages: split the archive into named entries, parse and check backups and
// records, then write rows and files inside one transaction. An error in the first two stages
// leaves nothing to undo. Rows get new IDs, and references between them are translated through the
// archive's numbers.
TSite TSiteBook::ImportSite(const std::string& archive) {
  if (!archive.starts_with(kArchiveHeader)) throw Damaged("its first line is not a site archive's");
  // Every entry is read and its name checked before anything reaches the book.
  std::map<std::string, std::string> entries;
  size_t at = std::string_view(kArchiveHeader).size();
  while (at < archive.size()) {
    const size_t eol = archive.find('\n', at);
    if (eol == std::string::npos) throw Damaged("an entry's line has no end");
    const std::string head = archive.substr(at, eol - at);
    const size_t blank = head.find(' ');
    if (blank == std::string::npos || blank == 0 || blank > kMaxNameLength)
      throw Damaged("an entry has no name and size");
    const std::string name = head.substr(0, blank);
    const std::string sizeText = head.substr(blank + 1);
    // Twelve digits at most, so std::stoull below cannot overflow.
    if (sizeText.empty() || sizeText.size() > 12 ||
        !std::all_of(sizeText.begin(), sizeText.end(), IsAsciiDigit))
      throw Damaged("the entry " + name + " has no size");
    const size_t size = std::stoull(sizeText);
    // Compares by subtraction because eol + 1 + size could wrap for a huge size. In "site.name
    // 4\nHome\n" eol is 11, 5 bytes follow, 4 are content and the one at index 16 must be the line
    // break.
    if (size > archive.size() - eol - 1 || archive.size() - eol - 1 - size < 1 ||
        archive[eol + 1 + size] != '\n')
      throw Damaged("the entry " + name + " is cut short");
    std::string number, suffix;
    // The suffix tested is the one the last matching Numbered call has set, so each suffix test
    // must stay behind its own call. Since numbers are checked here, std::stol can be used on them
    // later without a guard.
    const bool known =
        name == "site.name" || name == "site.notes" || name == "site.serial" ||
        name == "site.created" || name == "site.last_seen" || name == "site.fingerprint" ||
        (Numbered(name, "backup", number, suffix) &&
         (suffix == "meta" || suffix == "SCF" || suffix == "MCF" || suffix == "RCF")) ||
        ((Numbered(name, "firmware", number, suffix) ||
          Numbered(name, "configuration", number, suffix) ||
          Numbered(name, "traffic", number, suffix) || Numbered(name, "write", number, suffix)) &&
         suffix.empty());
    if (!known) throw Damaged("it holds an entry \"" + name + "\" no site archive has");
    // emplace leaves an existing entry alone and reports false, so a repeated name is refused
    // rather than overwriting the first.
    if (!entries.emplace(name, archive.substr(eol + 1, size)).second)
      throw Damaged("the entry " + name + " is there twice");
    if (entries.size() > kMaxEntries) throw Damaged("it holds too many entries");
    at = eol + 1 + size + 1;
  }
  // A missing entry reads as an empty text, the same as one that is present but empty. Of the site
  // entries only site.name is required.
  const auto get = [&](const std::string& name) {
    const auto it = entries.find(name);
    return it == entries.end() ? std::string() : it->second;
  };
  const std::string name = get("site.name");
  if (name.empty()) throw Damaged("it names no site");
  if (FindSite(name)) throw ESiteBookError("The site book has a site \"" + name + "\" already.");

  // Backups in their numbers' order, each complete.
  struct TImported {
    std::vector<std::string> Meta;
    TBackupBytes Bytes;
  };
  // Keyed by number because entries is sorted as text, where "backup.10.SCF" comes before
  // "backup.2.SCF".
  std::map<long, TImported> backups;
  for (const auto& [entry, bytes] : entries) {
    std::string number, suffix;
    if (!Numbered(entry, "backup", number, suffix)) continue;
    // Creates the backup on first sight of any of its parts, so a lone .MCF also shows up in the
    // completeness check below.
    TImported& b = backups[std::stol(number)];
    if (suffix == "meta") b.Meta = SplitAtEvery(bytes, kUnit);
    if (suffix == "SCF") b.Bytes.Configuration = bytes;
    if (suffix == "MCF") b.Bytes.ModuleConfiguration = bytes;
    if (suffix == "RCF") b.Bytes.ControllerCommands = bytes;
  }
  for (const auto& [number, b] : backups) {
    // A backup without a .meta entry has no fields and fails here. The inputs field must be digits
    // because std::stoll reads it later. The .SCF entry must exist but may be empty. The name is
    // rebuilt without leading zeros, so "backup.007.SCF" is not found as number 7 and is refused.
    if (b.Meta.size() != 6 || !AllDigits(b.Meta[2]) ||
        entries.count("backup." + std::to_string(number) + ".SCF") == 0)
      throw Damaged("the backup " + std::to_string(number) + " is incomplete");
  }
  // Collects one kind of record in number order and insists on the exact field count, which is
  // what lets the inserts below index the fields without checking.
  const auto records = [&](const std::string& prefix, size_t fields) {
    std::map<long, std::vector<std::string>> list;
    for (const auto& [entry, bytes] : entries) {
      std::string number, suffix;
      if (!Numbered(entry, prefix, number, suffix)) continue;
      std::vector<std::string> f = SplitAtEvery(bytes, kUnit);
      if (f.size() != fields) throw Damaged("the record " + entry + " is damaged");
      list[std::stol(number)] = std::move(f);
    }
    return list;
  };
  const auto firmware = records("firmware", 6);
  const auto configurations = records("configuration", 3);
  const auto traffic = records("traffic", 2);
  const auto writes = records("write", 4);

  // One transaction: the site comes in whole or not at all. Files written meanwhile go again if
  // it does not commit.
  std::vector<std::string> written;
  TSqliteTransaction t(*FDb);
  try {
    {
      // The name is checked as AddSite checks it; the site row is made inside this transaction.
      if (TrimBlanks(name).empty() || name.size() > kSiteNameLimit ||
          std::any_of(name.begin(), name.end(),
                      [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
        throw Damaged("the site's name is no name");
      TSqliteStatement q(*FDb,
                         "INSERT INTO sites(name, notes, serial, created, last_seen, fingerprint) "
                         "VALUES(?, ?, ?, ?, ?, ?)");
      q.Bind(1, name).Bind(2, get("site.notes")).Bind(3, get("site.serial"));
      // An archive without a creation time gets the time of the import.
      q.Bind(4, get("site.created").empty() ? BookTimeNow() : get("site.created"));
      q.Bind(5, get("site.last_seen")).Bind(6, get("site.fingerprint")).Run();
    }
    // Has to be read before the next insert, which would replace it.
    const int64_t site = FDb->LastInsertId();
    // From a backup's number in the archive to its new row ID; the writes further down need it, so
    // backups go in first.
    std::map<long, int64_t> idOf;
    TSqliteStatement add(*FDb,
                         "INSERT INTO backups(site, time, router, inputs, written_after, "
                         "write_failed, old_id) VALUES(?, ?, ?, ?, ?, ?, ?)");
    TSqliteStatement file(*FDb, "INSERT INTO backup_files(backup, position, name) VALUES(?, ?, ?)");
    for (const auto& [number, b] : backups) {
      add.Bind(1, site)
          .Bind(2, b.Meta[0])
          .Bind(3, b.Meta[1])
          .Bind(4, static_cast<int64_t>(std::stoll(b.Meta[2])));
      add.Bind(5, b.Meta[3]).Bind(6, b.Meta[4] == "1" ? 1 : 0).Bind(7, b.Meta[5]).Run();
      const int64_t id = FDb->LastInsertId();
      idOf[number] = id;
      const std::pair<const char*, const std::string*> parts[] = {
          {".SCF", &b.Bytes.Configuration},
          {".MCF", &b.Bytes.ModuleConfiguration},
          {".RCF", &b.Bytes.ControllerCommands}};
      for (int i = 0; i < 3; ++i) {
        // The .SCF file is written even when empty, the other two only with content. The position
        // stays tied to the kind, so a backup with only .SCF and .RCF gets positions 0 and 2.
        if (i > 0 && parts[i].second->empty()) continue;
        // Named after the new row ID, not the archive's number: number 2 stored as row 41 becomes
        // "41.SCF".
        const std::string fileName = std::to_string(id) + parts[i].first;
        // Noted before the write, so a file left half written by a failure is removed as well.
        written.push_back(fileName);
        WriteBookFile(fileName, *parts[i].second);
        file.Bind(1, id).Bind(2, i).Bind(3, fileName).Run();
      }
    }
    TSqliteStatement fw(*FDb,
                        "INSERT INTO firmware_loads(site, time, what, file_name, checksum, before, "
                        "after) VALUES(?, ?, ?, ?, ?, ?, ?)");
    for (const auto& [n, f] : firmware) {
      fw.Bind(1, site);
      // Fields 0 to 5 go to parameters 2 to 7, in the order ExportSite recorded them: time, what,
      // file name, checksum, before, after.
      for (int i = 0; i < 6; ++i) fw.Bind(i + 2, f[static_cast<size_t>(i)]);
      fw.Run();
    }
    TSqliteStatement cf(
        *FDb, "INSERT INTO configuration_files(site, time, saved, path) VALUES(?, ?, ?, ?)");
    for (const auto& [n, f] : configurations)
      cf.Bind(1, site).Bind(2, f[0]).Bind(3, f[1] == "1" ? 1 : 0).Bind(4, f[2]).Run();
    TSqliteStatement tl(*FDb, "INSERT INTO traffic_logs(site, time, path) VALUES(?, ?, ?)");
    for (const auto& [n, f] : traffic) tl.Bind(1, site).Bind(2, f[0]).Bind(3, f[1]).Run();
    TSqliteStatement wr(
        *FDb, "INSERT INTO writes(site, time, backup, what, lines) VALUES(?, ?, ?, ?, ?)");
    for (const auto& [n, f] : writes) {
      // A place that is not a number counts as 0. A place with no backup in this archive is stored
      // as backup 0, so the write itself is kept.
      const long place = AllDigits(f[1]) ? std::stol(f[1]) : 0;
      const auto it = idOf.find(place);
      wr.Bind(1, site).Bind(2, f[0]).Bind(3, it == idOf.end() ? int64_t{0} : it->second);
      wr.Bind(4, f[2]).Bind(5, f[3]).Run();
    }
    t.Commit();
    return *SiteById(site);
  } catch (...) {
    // The result of unlink is ignored, since a noted file may never have been created. The error
    // that led here is then passed on unchanged.
    for (const auto& fileName : written) ::unlink(PathOf(fileName).c_str());
    throw;
  }
}

}  // namespace kel
