// kelcfg's safety net as an installer's script uses it: diff and check of files and of the
// router, automatic backups before a write that restore the previous tables byte for byte, and a
// backup that cannot be saved stopping the write.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "config/IniFile.h"
#include "flows/Backups.h"
#include "router/RouterImage.h"
#include "support/ScopedDataHome.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

using clitest::Describe;
using clitest::Has;
using clitest::RunKelcfg;
using clitest::TRun;
using clitest::TTestLine;
using Bytes = std::vector<uint8_t>;

// Runs the built kelcfg as a child process and judges it by exit status, output, backup files and
// the simulated router's memory. Tests start from a file read from kelcfg's own simulator, edit
// copies of it and pass them to diff, check or write. Where the router's memory or the commands
// sent matter, a simulator inside the test serves a pseudo-terminal and keeps its state from one
// run to the next. The fixture points the user's data folder at a scratch folder before any child
// starts, so backups stay with their test.
constexpr const char* kPtyScale = "0.1";

// The line options go in front of the command. The device is the path of a TTestLine, so several
// runs can work on the same simulated router.
std::vector<std::string> OnPort(const std::string& device, std::vector<std::string> rest) {
  std::vector<std::string> args = {"--port", device, "--time-scale", kPtyScale};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// For runs that need only some router to read from. A test that has to inspect the router
// afterwards uses OnPort with a TTestLine instead.
std::vector<std::string> OnSim(std::vector<std::string> rest) {
  std::vector<std::string> args = {"--sim", "--time-scale", "0.01"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// Every table a write sends, as the simulated router holds it.
Bytes Tables(TTestLine& line) {
  // Differences and the offsets used in the tests rely on this order: four controller tables, four
  // sub-zone tables, then the options.
  Bytes all;
  auto add = [&](uint32_t address, size_t size) {
    const Bytes part = line.Memory(address, size);
    all.insert(all.end(), part.begin(), part.end());
  };
  for (int z = 0; z < 4; ++z) add(kVOKTableAddress[z], kVOKTableSize);
  for (int z = 0; z < 4; ++z) add(kSubZoneTableAddress[z], kSubZoneTableSize);
  add(kRouterOptionsAddress, kRouterOptionsTableSize);
  return all;
}

// Where two table images differ, as "table+offset: old -> new", so a failure names the field.
std::string Differences(const Bytes& was, const Bytes& is) {
  std::string out;
  // The ends of the first two groups within the image that Tables builds; whatever lies beyond
  // both is the options table.
  const size_t vok = 4 * kVOKTableSize, sub = 4 * kSubZoneTableSize;
  for (size_t i = 0; i < std::min(was.size(), is.size()); ++i) {
    if (was[i] == is[i]) continue;
    // Offsets count from the start of the group, not of the single table: "controllers+" with
    // kVOKTableSize + 5 is byte 5 of the second controller's table.
    const std::string where = i < vok         ? "controllers+" + std::to_string(i)
                              : i < vok + sub ? "sub-zones+" + std::to_string(i - vok)
                                              : "options+" + std::to_string(i - vok - sub);
    out += where + ": " + std::to_string(was[i]) + " -> " + std::to_string(is[i]) + "\n";
  }
  // The loop stops at the shorter image, so a difference in length needs its own line or it would
  // pass as equal.
  if (was.size() != is.size()) out += "sizes differ\n";
  return out;
}

// The user's data folder for this test alone (kelcfg runs inherit it).
class KelcfgSafety : public ::testing::Test {
 protected:
  void SetUp() override { FDataHome.emplace(FDir.Path()); }
  void TearDown() override { FDataHome.reset(); }

  std::string House() {
    const std::string file = FDir.Path() + "/house.SCF";
    const TRun read = RunKelcfg(OnSim({"read", "-o", file}));
    EXPECT_EQ(read.Status, 0) << Describe(read);
    return file;
  }
  std::string Edited(const std::string& from, const std::string& name,
                     const std::function<void(TIniFile&)>& edit) {
    TIniFile ini(from);
    edit(ini);
    const std::string file = FDir.Path() + "/" + name;
    ini.SaveAs(file);
    return file;
  }
  std::vector<std::string> BackupIds() {
    const TRun list = RunKelcfg({"backup", "list"});
    EXPECT_EQ(list.Status, 0) << Describe(list);
    std::vector<std::string> ids;
    size_t at = 0;
    while ((at = list.Out.find("backup: ", at)) != std::string::npos) {
      at += 8;
      ids.push_back(list.Out.substr(at, list.Out.find(' ', at) - at));
    }
    return ids;
  }

  TScratchDir FDir;
  std::optional<TScopedDataHome> FDataHome;
};

TEST_F(KelcfgSafety, DiffOfAFileWithItselfIsEmptyAndWithAnEditedCopyListsTheEdits) {
  const std::string house = House();
  const TRun same = RunKelcfg({"diff", house, house});
  EXPECT_EQ(same.Status, 0) << Describe(same);
  EXPECT_EQ(same.Out, "");

  const std::string edited = Edited(house, "edited.SCF", [](TIniFile& ini) {
    ini.WriteString("SOURCE0", "NAME", "VINYL");
    ini.WriteInteger("CONTROL0", "BASSLEVEL", 40);
    ini.WriteBool("ROUTER", "RECEIVEPAGES", false);
  });
  const TRun diff = RunKelcfg({"diff", house, edited});
  // Status 1 means that differences were found, not that the run failed; equal inputs give 0.
  EXPECT_EQ(diff.Status, 1) << Describe(diff);
  // The old values are read from the unedited file, so the expected text follows whatever the
  // simulator's house holds. Sections count from 0 and the printed inputs from 1: SOURCE0 is input
  // 1.
  TIniFile ini(house);
  const std::string name = ini.ReadString("SOURCE0", "NAME", "");
  const std::string kitchen = ini.ReadString("CONTROL0", "NAME", "");
  EXPECT_EQ(diff.Out, "change: Input module input 1 \"" + name + "\": name \"" + name +
                          "\" -> \"VINYL\"\n"
                          "change: Controller VOK A: bass " +
                          std::to_string(ini.ReadInteger("CONTROL0", "BASSLEVEL", 0)) +
                          " -> 40\n"
                          "change: Router: receive pages from other routers yes -> no\n")
      << kitchen;

  // The router read now against the file read from it: equal.
  const TRun router = RunKelcfg(OnSim({"diff", "router", house}));
  EXPECT_EQ(router.Status, 0) << Describe(router);
  EXPECT_EQ(router.Out, "");
}

TEST_F(KelcfgSafety, BadArgumentsExitWithStatus2AndFilesThatCannotBeComparedWith3) {
  const std::string house = House();
  const struct {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  } cases[] = {
      {{"diff", house}, 2, "usage: kelcfg [LINE] diff A B"},
      {{"diff", house, house, house}, 2, "usage"},
      {{"diff", "router", house}, 2, "needs a line"},
      {{"--port", "/dev/null", "diff", house, house}, 2, "needs no line"},
      {{"check"}, 2, "usage: kelcfg [LINE] check"},
      {{"backup"}, 2, "backup needs list, restore or move"},
      {{"backup", "restore"}, 2, "usage"},
      {{"--keep-backups", "0", "backup", "list"}, 2, "--keep-backups needs"},
      {{"diff", house, FDir.Path() + "/missing.SCF"}, 3, "does not exist."},
  };
  for (const auto& c : cases) {
    const TRun run = RunKelcfg(c.Args);
    SCOPED_TRACE(Describe(run));
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_TRUE(Has(run.Err, c.Says));
  }
}

TEST_F(KelcfgSafety, CheckListsEachFindingAndFailsOnErrors) {
  const std::string house = House();
  const TRun clean = RunKelcfg({"check", house});
  EXPECT_EQ(clean.Status, 0) << Describe(clean);
  EXPECT_EQ(clean.Out, "");

  TIniFile ini(house);
  const std::string first = ini.ReadString("SOURCE0", "NAME", "");
  // The name has 18 characters; the first 14 are "LIVING ROOM TV", the part the warning quotes as
  // shown.
  const std::string warned = Edited(house, "long.SCF", [](TIniFile& f) {
    f.WriteString("SOURCE1", "NAME", "LIVING ROOM TV SET");
  });
  const TRun warning = RunKelcfg({"check", warned});
  // A warning alone leaves the status at 0, so a script that tests only the status goes on.
  EXPECT_EQ(warning.Status, 0) << Describe(warning);
  EXPECT_EQ(warning.Out,
            "warning: Source 2 \"LIVING ROOM TV SET\": name is longer than the 14 characters the "
            "controllers show: they show \"LIVING ROOM TV\"\n");

  // One file with both kinds of finding: source 2 takes the name of source 1, which is a warning,
  // and source 3 loses its name, which is an error. The error decides the status.
  const std::string broken = Edited(house, "broken.SCF", [&](TIniFile& f) {
    f.WriteString("SOURCE1", "NAME", first);
    f.WriteString("SOURCE2", "NAME", "");
  });
  const TRun error = RunKelcfg({"check", broken});
  EXPECT_EQ(error.Status, 1) << Describe(error);
  EXPECT_TRUE(Has(error.Out, "warning: Source 2 \"" + first + "\": has the same name as source 1"))
      << error.Out;
  EXPECT_TRUE(Has(error.Out, "error: Source 3 \"\": has no name\n")) << error.Out;
}

TEST_F(KelcfgSafety, AWriteLeavesABackupThatRestoresThePreviousTablesByteForByte) {
  const std::string house = House();
  const std::string first = Edited(house, "first.SCF", [&](TIniFile& ini) {
    ini.WriteString("SOURCE0", "NAME", "VINYL");
    ini.WriteInteger("CONTROL2", "PAGELEVEL", -6);
  });
  const std::string second = Edited(house, "second.SCF", [&](TIniFile& ini) {
    ini.WriteString("SOURCE0", "NAME", "TAPE");
    ini.WriteFloat("SOURCE3", "TRIM", 4);
    ini.WriteBool("CONTROL0", "ALLOWMENU", false);
  });

  TTestLine line;
  const TRun w1 = RunKelcfg(OnPort(line.Path(), {"write", first}));
  ASSERT_EQ(w1.Status, 0) << Describe(w1);
  const Bytes afterFirst = Tables(line);
  // A file carries no controller versions: the write keeps the router's, and A and B, both
  // monitored, get the permission in the form their firmware takes (A new, B old).
  EXPECT_EQ(afterFirst[kOffsetAllowMonitor], kAllowMonitorNew);
  EXPECT_EQ(afterFirst[kVOKTableSize + kOffsetAllowMonitor], kAllowMonitorOld);
  const TRun w2 = RunKelcfg(OnPort(line.Path(), {"write", second}));
  ASSERT_EQ(w2.Status, 0) << Describe(w2);
  ASSERT_NE(Tables(line), afterFirst);

  const auto ids = BackupIds();
  ASSERT_EQ(ids.size(), 2u);
  // kelcfg names the backup it wrote.
  EXPECT_TRUE(Has(w2.Err, "Backup written: ")) << w2.Err;
  EXPECT_TRUE(Has(w2.Err, ids[1] + ".SCF")) << w2.Err;

  const TRun restore = RunKelcfg(OnPort(line.Path(), {"backup", "restore", ids[1]}));
  ASSERT_EQ(restore.Status, 0) << Describe(restore);
  EXPECT_TRUE(Has(restore.Out, "restored: " + ids[1] + "\n")) << restore.Out;
  EXPECT_EQ(Differences(afterFirst, Tables(line)), "");
  EXPECT_EQ(BackupIds().size(), 3u);  // the restore was a write: it backed up too
  EXPECT_TRUE(line.Sim().ProtocolErrors().empty());

  // An ID is a name in the index, not a path.
  const size_t loads = line.Seen("~L");
  for (const std::string& id :
       std::vector<std::string>{"../" + ids[0], FDir.Path() + "/house", "nothing"}) {
    const TRun bad = RunKelcfg(OnPort(line.Path(), {"backup", "restore", id}));
    EXPECT_EQ(bad.Status, 1) << Describe(bad);
    EXPECT_TRUE(Has(bad.Err, "There is no backup")) << Describe(bad);
  }
  EXPECT_EQ(line.Seen("~L"), loads);
}

// The backups folder of an earlier version, its index damaged: the first start imports every
// backup its files show into the site book under "unassigned", says what was wrong, and a backup
// restores by its old ID; the next start imports nothing again.
TEST_F(KelcfgSafety, ADamagedOldIndexIsImportedWholeAndEveryBackupRestoresByItsOldId) {
  // The configuration comes from a run of its own, elsewhere: the first start here is below.
  FDataHome.emplace(FDir.Path() + "/elsewhere");
  const std::string house = House();
  FDataHome.emplace(FDir.Path());
  const std::string edited = Edited(
      house, "edited.SCF", [&](TIniFile& ini) { ini.WriteString("SOURCE0", "NAME", "VINYL"); });
  const std::string oldFolder = FDir.Path() + "/kelconfig/backups";
  std::vector<std::string> oldIds;
  for (const auto& [file, hour] : {std::pair{house, 9}, std::pair{edited, 10}}) {
    TSystemSnapshot snapshot;
    snapshot.RouterVersion = "HQ 2.0.3";
    snapshot.Inputs = 13;
    snapshot.Configuration = clitest::Slurp(file);
    std::tm at{};
    at.tm_year = 126;
    at.tm_mon = 11;
    at.tm_mday = 15;
    at.tm_hour = hour;
    TBackupFolder folder(oldFolder);
    oldIds.push_back(folder.Write(snapshot, "master source table", at).Id);
    if (hour == 10) folder.MarkWriteFailed(oldIds.back());
  }
  const std::string index = oldFolder + "/backups.idx";
  std::ofstream(index, std::ios::binary | std::ios::trunc) << std::string("\xFF\xFE\0garbage", 10);

  const TRun list = RunKelcfg({"backup", "list"});
  EXPECT_EQ(list.Status, 0) << Describe(list);
  EXPECT_TRUE(Has(list.Err, "kelcfg: The backups index \"" + index +
                                "\" has 1 damaged line(s). 2 backup(s) were found from their "
                                "files.\n"))
      << list.Err;
  EXPECT_TRUE(Has(list.Err, "kelcfg: Imported 2 backup(s) of \"" + oldFolder +
                                "\" into the site book, under the site \"unassigned\".\n"))
      << list.Err;
  EXPECT_TRUE(Has(list.Out, "| site unassigned | was " + oldIds[0] + "\n")) << list.Out;
  EXPECT_TRUE(Has(list.Out, "| site unassigned | was " + oldIds[1] + "\n")) << list.Out;
  ASSERT_EQ(BackupIds().size(), 2u);

  // The backup holding the edited file, found by its old ID, puts the edit on the router.
  TTestLine line;
  const TRun restore = RunKelcfg(OnPort(line.Path(), {"backup", "restore", oldIds[1]}));
  ASSERT_EQ(restore.Status, 0) << Describe(restore);
  const TRun diff = RunKelcfg(OnPort(line.Path(), {"diff", "router", edited}));
  EXPECT_EQ(diff.Status, 0) << Describe(diff);
  const TRun again = RunKelcfg({"backup", "list"});
  EXPECT_FALSE(Has(again.Err, "Imported")) << again.Err;
  EXPECT_EQ(BackupIds().size(), 3u);  // the two imported and the restore's own
  // The installer knows whose they were: filed under that site, by the old ID or the number.
  const TRun moved = RunKelcfg({"backup", "move", oldIds[0], "Smith"});
  ASSERT_EQ(moved.Status, 0) << Describe(moved);
  EXPECT_TRUE(Has(moved.Err, "New site \"Smith\" in the site book.")) << moved.Err;
  ASSERT_EQ(RunKelcfg({"backup", "move", BackupIds()[1], "smith"}).Status, 0);
  const TRun ofSmith = RunKelcfg({"backup", "list", "--site", "Smith"});
  EXPECT_TRUE(Has(ofSmith.Out, "| site Smith | was " + oldIds[0] + "\n")) << ofSmith.Out;
  EXPECT_TRUE(Has(ofSmith.Out, "| site Smith | was " + oldIds[1] + "\n")) << ofSmith.Out;
}

// The line cut in the middle of a write: kelcfg fails, says what the router took and what not,
// and names the backup and the command that puts the tables back; the list marks that backup.
TEST_F(KelcfgSafety, AWriteCutMidwayIsAccountedForWithTheRestoreCommand) {
  const std::string house = House();
  const std::string edited = Edited(
      house, "edited.SCF", [](TIniFile& ini) { ini.WriteString("SOURCE0", "NAME", "VINYL"); });
  const TRun run =
      RunKelcfg({"--sim=--fault hangup@~LC#2", "--time-scale", "0.01", "write", edited});
  EXPECT_EQ(run.Status, 1) << Describe(run);
  const auto ids = BackupIds();
  ASSERT_EQ(ids.size(), 1u);
  for (const std::string& line :
       {std::string("kelcfg: An error was encountered when saving the master source table."),
        std::string("kelcfg: Written (the router confirmed each sector), not verified by reading "
                    "back: VOK A Source Table, VOK B Source Table.\n"),
        std::string("kelcfg: Interrupted while being written: VOK C Source Table.\n"),
        std::string("kelcfg: Not written: VOK D Source Table, "),
        std::string("kelcfg: The router may now hold partly written tables.\n"),
        "kelcfg: The backup " + ids[0] + " holds what the router held before the write: " +
            "restore it with 'kelcfg backup restore " + ids[0] + "'"})
    EXPECT_TRUE(Has(run.Err, line)) << line << "\n" << Describe(run);
  EXPECT_EQ(run.Out, "");  // no "sent" result: the upload did not complete
  const TRun list = RunKelcfg({"backup", "list"});
  EXPECT_TRUE(Has(list.Out, "| before master source table (the write failed) | site unassigned\n"))
      << list.Out;

  // A write that went through leaves its backup unmarked.
  const TRun good = RunKelcfg(OnSim({"write", edited}));
  ASSERT_EQ(good.Status, 0) << Describe(good);
  const TRun after = RunKelcfg({"backup", "list"});
  EXPECT_TRUE(Has(after.Out, "| before master source table | site unassigned\n")) << after.Out;
}

// One controller that never enters its update mode (an older router; every mode reading of zone
// B is lost): the tables stand, the other controllers take their settings, and kelcfg fails with
// the account of every controller and the backup's restore command; the list marks that backup.
TEST_F(KelcfgSafety, AControllerUpdateThatFailsOnOneControllerIsAccountedFor) {
  const std::string house = House();
  const std::string edited = Edited(
      house, "edited.SCF", [](TIniFile& ini) { ini.WriteString("SOURCE0", "NAME", "VINYL"); });
  const TRun run =
      RunKelcfg({"--sim=--router-kind 1 --controllers A,B,C,D --subzones none --fault drop@~FQ2#1 "
                 "--fault drop@~FQ2#2 --fault drop@~FQ2#3",
                 "--time-scale", "0.01", "write", edited, "--update-controllers"});
  EXPECT_EQ(run.Status, 1) << Describe(run);
  EXPECT_TRUE(Has(run.Out, "verified: 9 tables\nupdated: A\nupdated: C\nupdated: D\n")) << run.Out;
  const auto ids = BackupIds();
  ASSERT_EQ(ids.size(), 1u);
  for (const std::string& line :
       {std::string("kelcfg: Not every controller took its settings.\nkelcfg: Took their "
                    "settings: \""),
        std::string("kelcfg: Failed while being updated: \""),
        std::string("kelcfg: A controller whose update failed may now hold partly written "
                    "settings.\n"),
        "kelcfg: The backup " + ids[0] + " holds what the system held before the write: " +
            "restore it with 'kelcfg backup restore " + ids[0] + " --update-controllers'",
        std::string("kelcfg: For the controllers that took their settings to recognize")})
    EXPECT_TRUE(Has(run.Err, line)) << line << "\n" << Describe(run);
  EXPECT_FALSE(Has(run.Err, "Controller updates complete.")) << Describe(run);
  const TRun list = RunKelcfg({"backup", "list"});
  EXPECT_TRUE(Has(list.Out, "(the write failed) | site unassigned\n")) << list.Out;
}

TEST_F(KelcfgSafety, ABackupThatCannotBeWrittenStopsTheWrite) {
  const std::string house = House();
  const std::string edited =
      Edited(house, "edited.SCF", [](TIniFile& ini) { ini.WriteString("SOURCE0", "NAME", "X"); });
  // The data folder is a file: no backups folder can be made below it.
  const std::string blocked = FDir.Path() + "/blocked";
  std::ofstream(blocked) << "in the way";
  ::setenv("XDG_DATA_HOME", blocked.c_str(), 1);

  TTestLine line;
  const TRun run = RunKelcfg(OnPort(line.Path(), {"write", edited}));
  EXPECT_EQ(run.Status, 1) << Describe(run);
  EXPECT_TRUE(Has(run.Err,
                  "Nothing was written to the system: the backup of what it holds now "
                  "could not be saved."))
      << run.Err;
  EXPECT_EQ(line.Seen("~L"), 0u);
  EXPECT_EQ(run.Out, "");

  const TRun off = RunKelcfg(OnPort(line.Path(), {"--no-backup", "write", edited}));
  EXPECT_EQ(off.Status, 0) << Describe(off);
  EXPECT_EQ(line.Seen("~L"), 9u);
}

TEST_F(KelcfgSafety, FirmwareWithoutAnEarlierReadIsBackedUpFromAFreshRead) {
  TScratchDir files;
  TTestLine line;
  // Controller B's volume table: the command reads no tables of its own.
  const TRun run = RunKelcfg(OnPort(line.Path(), {"volume", "B"}));
  ASSERT_EQ(run.Status, 0) << Describe(run);
  const auto ids = BackupIds();
  ASSERT_EQ(ids.size(), 1u);
  const TRun list = RunKelcfg({"backup", "list"});
  EXPECT_TRUE(Has(list.Out, "| before volume table | site unassigned\n")) << list.Out;
  // What was read is the house: the diff against a read of the router now is empty.
  const std::string backup = FDir.Path() + "/kelconfig/sitebook/files/" + ids[0] + ".SCF";
  const TRun diff = RunKelcfg(OnPort(line.Path(), {"diff", "router", backup}));
  EXPECT_EQ(diff.Status, 0) << Describe(diff);
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

// Backups kept under the name earlier versions used are moved into the kelconfig folder by the
// first run, which says so; kelcfg lists them from there, and the next run moves nothing.
TEST_F(KelcfgSafety, BackupsUnderTheOldNameMoveOnceAndAreListed) {
  const std::string old = FDir.Path() + "/KEL AUDIO/KEL CONFIG/backups";
  TSystemSnapshot snapshot;
  snapshot.RouterVersion = "HQ 2.0.3";
  snapshot.Inputs = 1;
  snapshot.Configuration = "[SOURCE0]\r\nNAME=KÜCHE\r\n";
  std::tm at{};
  at.tm_year = 126;
  at.tm_mon = 11;
  at.tm_mday = 15;
  const TBackupEntry entry = TBackupFolder(old).Write(snapshot, "master source table", at);

  const TRun first = RunKelcfg({"backup", "list"});
  EXPECT_EQ(first.Status, 0) << Describe(first);
  EXPECT_NE(first.Out.find(" | was " + entry.Id + "\n"), std::string::npos) << Describe(first);
  EXPECT_NE(
      first.Err.find("kelcfg: Moved \"" + old + "\" to \"" + FDir.Path() + "/kelconfig/backups\""),
      std::string::npos)
      << Describe(first);
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() + "/KEL AUDIO"));

  const TRun second = RunKelcfg({"backup", "list"});
  EXPECT_EQ(second.Err.find("Moved"), std::string::npos) << Describe(second);
  EXPECT_EQ(BackupIds().size(), 1u);
  EXPECT_EQ(second.Err.find("Imported"), std::string::npos) << Describe(second);
}

}  // namespace
}  // namespace kel
