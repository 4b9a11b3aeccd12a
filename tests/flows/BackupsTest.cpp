// The automatic backups: the folder's files and index, names that never collide, what is kept per
// router, an index that survives a damaged line, IDs that never leave the folder, and the hook
// that stops a write when its backup cannot be saved.
#include "flows/Backups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "FlowFixture.h"
#include "base/InputFile.h"
#include "flows/ReadBack.h"
#include "flows/SystemConnect.h"
#include "flows/SystemTransfers.h"
#include "router/VersionNumbers.h"
#include "sim/SimFaultPlan.h"
#include "support/AsNormalUser.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::tm At(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 15;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TSystemSnapshot Snapshot(const std::string& router, const std::string& text) {
  TSystemSnapshot s;
  s.RouterVersion = router;
  s.Inputs = 13;
  s.Configuration = text;
  return s;
}

class BackupFolderTest : public ::testing::Test {
 protected:
  std::string Folder() const { return FDir.Path() + "/backups"; }
  TScratchDir FDir;
};

TEST_F(BackupFolderTest, WritesNamedFilesAndListsThemOldestFirst) {
  TBackupFolder folder(Folder());
  EXPECT_TRUE(folder.List().empty());  // no folder yet
  TSystemSnapshot s = Snapshot("HQ 2.0.3", "[SOURCE0]\r\nNAME=A\r\n");
  s.ModuleConfiguration = "mcf";
  s.ControllerCommands = "rcf";
  const TBackupEntry first = folder.Write(s, "master source table", At(0, 30, 12));
  EXPECT_EQ(first.Id, "20261215-003012-HQ_2.0.3");
  EXPECT_EQ(first.Files, (std::vector<std::string>{"20261215-003012-HQ_2.0.3.SCF",
                                                   "20261215-003012-HQ_2.0.3.MCF",
                                                   "20261215-003012-HQ_2.0.3.RCF"}));
  EXPECT_EQ(Slurp(folder.PathOf(first.Files[0])), s.Configuration);
  EXPECT_EQ(Slurp(folder.PathOf(first.Files[1])), "mcf");
  // The same second and router again: a name of its own, the first backup untouched.
  const TBackupEntry second =
      folder.Write(Snapshot("HQ 2.0.3", "other"), "router firmware", At(0, 30, 12));
  EXPECT_EQ(second.Id, "20261215-003012-HQ_2.0.3-2");
  EXPECT_EQ(Slurp(folder.PathOf(first.Files[0])), s.Configuration);

  const auto listed = folder.List();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].Id, first.Id);
  EXPECT_EQ(listed[0].Time, "2026-12-15 00:30:12");
  EXPECT_EQ(listed[0].Router, "HQ 2.0.3");
  EXPECT_EQ(listed[0].Inputs, 13);
  EXPECT_EQ(listed[0].WrittenAfter, "master source table");
  EXPECT_EQ(listed[1].WrittenAfter, "router firmware");
  // Private to the user.
  struct stat st {};
  ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(folder.PathOf(first.Files[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(BackupFolderTest, KeepsTheNewestPerRouterAndNeverTheLastOne) {
  TBackupFolder folder(Folder(), 2);
  folder.Write(Snapshot("HQ 1.0.6", "old router"), "w", At(1, 0, 0));
  std::vector<TBackupEntry> written;
  for (int i = 0; i < 4; ++i)
    written.push_back(folder.Write(Snapshot("HQ 2.0.3", std::to_string(i)), "w", At(2, 0, i)));
  std::vector<std::string> ids;
  for (const auto& e : folder.List()) ids.push_back(e.Id);
  EXPECT_EQ(ids,
            (std::vector<std::string>{"20261215-010000-HQ_1.0.6", written[2].Id, written[3].Id}));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf(written[0].Files[0])));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf(written[1].Files[0])));

  // Keeping none is taken as keeping one: the only backup of a router stays.
  TBackupFolder none(Folder(), 0);
  none.Write(Snapshot("HQ 2.0.3", "newest"), "w", At(3, 0, 0));
  ASSERT_EQ(none.List().size(), 2u);
  EXPECT_EQ(Slurp(none.PathOf(none.List().back().Files[0])), "newest");
}

TEST_F(BackupFolderTest, ADamagedIndexLineIsRebuiltFromItsFiles) {
  TBackupFolder folder(Folder());
  const auto a = folder.Write(Snapshot("R", "a"), "w", At(1, 0, 0));
  const auto b = folder.Write(Snapshot("R", "b"), "w", At(1, 0, 1));
  const auto c = folder.Write(Snapshot("R", "c"), "w", At(1, 0, 2));
  const auto d = folder.Write(Snapshot("R", "d"), "w", At(1, 0, 3));
  const std::string index = folder.PathOf(kBackupIndexName);
  std::string text = Slurp(index);
  // b's line cut short, a line of garbage and an entry naming a file outside the folder before
  // d's line, and c's file gone.
  const size_t at = text.find(b.Id);
  text.replace(at, text.find('\n', at) - at,
               b.Id + "\tbroken\n\x01\x02 garbage\n../../etc\t2026\tR\t1\tw\t../../etc.SCF");
  std::ofstream(index, std::ios::binary | std::ios::trunc) << text;
  std::filesystem::remove(folder.PathOf(c.Files[0]));

  std::vector<std::string> ids;
  std::string problem;
  const auto listed = folder.List(&problem);
  for (const auto& e : listed) ids.push_back(e.Id);
  // b's files are there: it is listed in its place, from its name; what the index knew of a and d
  // stays.
  EXPECT_EQ(ids, (std::vector<std::string>{a.Id, b.Id, d.Id}));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[1].Time, "2026-12-15 01:00:01");
  EXPECT_EQ(listed[1].Router, "R");
  EXPECT_EQ(listed[1].Files, b.Files);
  EXPECT_EQ(listed[1].Inputs, 0);  // its file "b" holds no inputs
  EXPECT_EQ(listed[0].Inputs, 13);
  EXPECT_EQ(problem, "The backups index \"" + index +
                         "\" has 3 damaged line(s). 1 backup(s) were found from their files.");
  // The next backup writes a clean index of what survived, b included.
  const auto e = folder.Write(Snapshot("R", "e"), "w", At(1, 0, 4));
  ids.clear();
  for (const auto& entry : folder.List(&problem)) ids.push_back(entry.Id);
  EXPECT_EQ(ids, (std::vector<std::string>{a.Id, b.Id, d.Id, e.Id}));
  EXPECT_EQ(problem, "");
  EXPECT_EQ(Slurp(index).find("broken"), std::string::npos);
  EXPECT_NE(Slurp(index).find(b.Id + "\t2026-12-15 01:00:01\tR\t"), std::string::npos);
}

// Runs check in a child process, as a normal user when the test runs as root (root reads every
// file whatever its mode); the folder is given to that user first. True when check held.
bool HoldsInChild(const std::string& folder, const std::function<bool()>& check) {
  const bool root = ::geteuid() == 0;
  if (root)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (::lchown(entry.path().c_str(), test::kNormalUserId, test::kNormalUserId) != 0)
        return false;
  if (root && ::chown(folder.c_str(), test::kNormalUserId, test::kNormalUserId) != 0) return false;
  // The folders above it must let that user through.
  if (root && ::chmod(std::filesystem::path(folder).parent_path().c_str(), 0755) != 0) return false;
  return test::HoldsAsNormalUser(check);
}

TEST_F(BackupFolderTest, EveryBackupWhoseFilesExistOutlivesADamagedIndexAndTheNextWrite) {
  const struct {
    const char* Name;
    std::function<void(const std::string& index)> Damage;
    std::string Problem;      // in what List tells; empty: nothing to tell
    bool Unreadable = false;  // by mode: checked as a normal user
  } cases[] = {
      {"missing", [](const std::string& i) { std::filesystem::remove(i); },
       "does not list every backup. 3 backup(s) were found"},
      {"empty", [](const std::string& i) { std::ofstream(i, std::ios::trunc); },
       "does not list every backup. 3 backup(s) were found"},
      {"cut in its second line",
       [](const std::string& i) {
         const std::string text = Slurp(i);
         std::ofstream(i, std::ios::trunc) << text.substr(0, text.find('\n') + 30);
       },
       "has 1 damaged line(s). 3 backup(s) were found"},
      {"random bytes",
       [](const std::string& i) {
         std::string noise;
         for (int n = 0; n < 4096; ++n) noise += static_cast<char>((n * 7919 + 13) % 251);
         std::ofstream(i, std::ios::binary | std::ios::trunc) << noise;
       },
       "damaged line(s). 3 backup(s) were found"},
      {"a folder",
       [](const std::string& i) {
         std::filesystem::remove(i);
         std::filesystem::create_directory(i);
       },
       "cannot be read: it is a folder, not a file. 3 backup(s) were found"},
      {"a FIFO",
       [](const std::string& i) {
         std::filesystem::remove(i);
         ::mkfifo(i.c_str(), 0600);
       },
       "cannot be read: it is a FIFO (named pipe), not a regular file. 3 backup(s) were found"},
      {"a link to /dev/zero",
       [](const std::string& i) {
         std::filesystem::remove(i);
         std::filesystem::create_symlink("/dev/zero", i);
       },
       "cannot be read: it is a character device, not a regular file. 3 backup(s) were found"},
      {"mode 000", [](const std::string& i) { ::chmod(i.c_str(), 0); },
       "cannot be read: permission denied. 3 backup(s) were found", true},
  };
  int hour = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string place = FDir.Path() + "/" + std::to_string(hour);
    TBackupFolder folder(place);
    std::vector<std::string> written;
    for (int i = 0; i < 3; ++i)
      written.push_back(
          folder.Write(Snapshot("HQ 2.0.3", "t" + std::to_string(i)), "w", At(hour, 0, i)).Id);
    // A file not named as a backup is still none.
    std::ofstream(folder.PathOf("notes.SCF")) << "x";
    c.Damage(folder.PathOf(kBackupIndexName));
    const auto check = [&] {
      std::string problem;
      std::vector<std::string> ids;
      for (const auto& e : folder.List(&problem)) ids.push_back(e.Id);
      bool held = ids == written && problem.find(c.Problem) != std::string::npos;
      EXPECT_EQ(ids, written);
      EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
      held = held && folder.Find(written[1]).has_value();  // a restore finds it
      // The next write keeps them all and mends the index (a folder in its place cannot be).
      std::error_code ec;
      const bool folderInPlace = std::filesystem::is_directory(folder.PathOf(kBackupIndexName), ec);
      if (folderInPlace) {
        EXPECT_THROW(folder.Write(Snapshot("HQ 2.0.3", "n"), "w", At(hour, 1, 0)), EBackupError);
      } else {
        const std::string next = folder.Write(Snapshot("HQ 2.0.3", "n"), "w", At(hour, 1, 0)).Id;
        ids.clear();
        for (const auto& e : folder.List(&problem)) ids.push_back(e.Id);
        std::vector<std::string> all = written;
        all.push_back(next);
        EXPECT_EQ(ids, all);
        EXPECT_EQ(problem, "");
        held = held && ids == all && problem.empty();
      }
      for (const auto& e : folder.List()) held = held && e.Id != "notes";
      return held;
    };
    if (c.Unreadable)
      EXPECT_TRUE(HoldsInChild(place, check));
    else
      EXPECT_TRUE(check());
    ++hour;
  }
}

TEST_F(BackupFolderTest, RetentionStillDropsTheOldestOnceTheIndexIsRebuilt) {
  TBackupFolder folder(Folder(), 2);
  std::vector<TBackupEntry> written;
  for (int i = 0; i < 2; ++i)
    written.push_back(folder.Write(Snapshot("HQ 2.0.3", std::to_string(i)), "w", At(2, 0, i)));
  std::filesystem::remove(folder.PathOf(kBackupIndexName));
  // Found from its files, the router is known by its name only: still the same router.
  const auto third = folder.Write(Snapshot("HQ 2.0.3", "2"), "w", At(2, 0, 2));
  std::vector<std::string> ids;
  for (const auto& e : folder.List()) ids.push_back(e.Id);
  EXPECT_EQ(ids, (std::vector<std::string>{written[1].Id, third.Id}));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf(written[0].Files[0])));
}

TEST_F(BackupFolderTest, AnIdIsLookedUpNeverTakenAsAPath) {
  TBackupFolder folder(Folder());
  const auto a = folder.Write(Snapshot("R", "a"), "w", At(1, 0, 0));
  EXPECT_TRUE(folder.Find(a.Id).has_value());
  // A file in the folder that the index does not list is not a backup.
  std::ofstream(folder.PathOf("planted.SCF")) << "x";
  for (const std::string& id :
       std::vector<std::string>{"../" + a.Id, "/etc/passwd", "planted", "", ".hidden", a.Id + "/"})
    EXPECT_FALSE(folder.Find(id).has_value()) << id;
}

TEST_F(BackupFolderTest, AFailedWriteLeavesNothingBehind) {
  // The folder's name is taken by a file.
  std::ofstream(Folder()) << "in the way";
  EXPECT_THROW(TBackupFolder(Folder()).Write(Snapshot("R", "a"), "w", At(1, 0, 0)), EBackupError);

  // The index cannot be replaced (a folder stands in its place): the claimed backup goes again.
  const std::string other = FDir.Path() + "/other";
  std::filesystem::create_directories(other + "/" + kBackupIndexName);
  TBackupFolder folder(other);
  EXPECT_THROW(folder.Write(Snapshot("R", "a"), "w", At(1, 0, 0)), EBackupError);
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("20261215-010000-R.SCF")));
}

TEST(BackupPlaces, UserDataHomeFollowsXdg) {
  EXPECT_EQ(UserDataHome("/x/data", "/home/u"), "/x/data");
  EXPECT_EQ(UserDataHome("relative", "/home/u"), "/home/u/.local/share");  // XDG: ignore relative
  EXPECT_EQ(UserDataHome(nullptr, "/home/u"), "/home/u/.local/share");
  EXPECT_EQ(UserDataHome(nullptr, nullptr), "");
  EXPECT_EQ(BackupFolderIn("/x/data"), "/x/data/kelconfig/backups");
}

// ---- before a write, against the simulator ---------------------------------------------------

class BackupBeforeWriteTest : public test::FlowTest {
 protected:
  void SetUp() override {
    Start();
    // What the simulator holds now, as the read at connecting found it.
    TAppState state;
    TSystemModel read(state);
    read.CreateDefaultModel();
    ASSERT_TRUE(ReadSystemTables(FRouter, FImage, kVersion, FEvents).Ok);
    read.LoadInputsFromRouter(FImage);
    read.LoadControllersFromRouter(FImage, VersionToNumber(kVersion));
    read.LoadRouterOptionsFromRouter(FImage);
    CopyInputsToControllers(read.FControllers, read.FInputs);
    FHeld = SnapshotOf(read, kVersion);
    FModel.FInputs[0]->Name = "TURNTABLE";
  }
  size_t Loads() const { return Seen("~L").size(); }

  static constexpr const char* kVersion = "HQ 2.0.3";
  TScratchDir FDir;
  TSystemSnapshot FHeld;
};

TEST_F(BackupBeforeWriteTest, TheWriteFollowsItsBackupOfWhatTheSystemHeld) {
  TBackupSettings settings{true, FDir.Path() + "/b", 50, "", {}};
  int snapshots = 0;
  TBackupBeforeWrite guard(
      settings,
      [&] {
        ++snapshots;
        return FHeld;
      },
      FEvents);
  guard.Install(FEvents);
  const TVerifiedWrite written = WriteSystemAndVerify(FRouter, FImage, FModel, kVersion, FEvents);
  ASSERT_TRUE(written.Ok) << written.Message;
  EXPECT_EQ(snapshots, 1);  // once for the operation, though two flows asked
  const TBackupFolder folder(settings.Folder);
  const std::vector<TBackupEntry> backups = folder.List();
  ASSERT_EQ(backups.size(), 1u);
  ASSERT_FALSE(backups[0].Files.empty());
  EXPECT_EQ(Slurp(folder.PathOf(backups[0].Files[0])), FHeld.Configuration);
  EXPECT_EQ(backups[0].WrittenAfter, "master source table");
  const auto statuses = Logged("status");
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), BackupWrittenMessage(folder.PathOf(backups[0].Files[0])));
}

TEST_F(BackupBeforeWriteTest, ABackupThatCannotBeSavedStopsTheWrite) {
  const std::string blocked = FDir.Path() + "/file";
  std::ofstream(blocked) << "in the way";
  const struct {
    const char* Name;
    TBackupSettings Settings;
    std::function<TSystemSnapshot()> Snapshot;
    bool DiskAdvice;  // only a folder's fault is one the user mends with space or the folder
  } cases[] = {
      {"folder cannot be made", {true, blocked + "/b", 50, "", {}}, [this] { return FHeld; }, true},
      {"no folder at all", {true, "", 50, "", {}}, [this] { return FHeld; }, true},
      {"what the system holds cannot be read",
       {true, FDir.Path() + "/b", 50, "", {}},
       []() -> TSystemSnapshot { throw EBackupError("Could not read the VOK A Table."); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFlowEvents events = FEvents;
    TBackupBeforeWrite guard(c.Settings, c.Snapshot, FEvents);
    guard.Install(events);
    const size_t loadsBefore = Loads();
    FModel.BuildControllerTables(FImage);
    FModel.BuildRouterOptionsTable(FImage);
    const TFlowResult sent = SendMasterSourceTable(FRouter, FImage, kVersion, FState, events);
    EXPECT_FALSE(sent.Ok);
    EXPECT_TRUE(sent.Message.starts_with(kBackupFailed)) << sent.Message;
    EXPECT_EQ(sent.Message.ends_with(kBackupHint), c.DiskAdvice) << sent.Message;
    EXPECT_EQ(Loads(), loadsBefore);  // nothing was sent
    EXPECT_FALSE(guard.Written());
  }
  // Backups turned off: the same write goes through without one.
  TFlowEvents events = FEvents;
  const std::string offFolder = FDir.Path() + "/off";
  TBackupBeforeWrite off(
      {false, offFolder, 50, "", {}}, [this] { return FHeld; }, FEvents);
  off.Install(events);
  EXPECT_TRUE(SendMasterSourceTable(FRouter, FImage, kVersion, FState, events).Ok);
  EXPECT_FALSE(std::filesystem::exists(offFolder));
  EXPECT_TRUE(TBackupFolder(offFolder).List().empty());
}

// A backup whose write then failed says so in the list, also after the index is read again;
// the other backups keep their entries as they were.
TEST_F(BackupBeforeWriteTest, ABackupBeforeAFailedWriteIsMarkedInTheIndex) {
  TBackupSettings settings{true, FDir.Path() + "/b", 50, "", {}};
  TBackupFolder(settings.Folder).Write(FHeld, "router firmware", At(10, 0, 0));
  TBackupBeforeWrite guard(
      settings, [this] { return FHeld; }, FEvents);
  EXPECT_EQ(guard.MarkWriteFailed(), "");  // no backup yet: nothing to mark
  guard.Install(FEvents);
  FSim->Faults().Plan(*[] {
    std::string error;
    return kelsim::ParseFaultRule("hangup@~LB#1", error);
  }());
  const TVerifiedWrite written = WriteSystemAndVerify(FRouter, FImage, FModel, kVersion, FEvents);
  ASSERT_FALSE(written.Sent);
  ASSERT_TRUE(guard.Written());
  EXPECT_EQ(guard.MarkWriteFailed(), "");
  const std::vector<TBackupEntry> backups = TBackupFolder(settings.Folder).List();
  ASSERT_EQ(backups.size(), 2u);
  EXPECT_FALSE(backups[0].WriteFailed);
  EXPECT_EQ(WrittenAfterText(backups[0]), "router firmware");
  EXPECT_EQ(backups[1].Id, guard.Written()->Id);
  EXPECT_TRUE(backups[1].WriteFailed);
  EXPECT_EQ(backups[1].WrittenAfter, "master source table");
  EXPECT_EQ(WrittenAfterText(backups[1]), "master source table (the write failed)");
  // The index keeps the mark in the field an older program shows as it stands.
  EXPECT_TRUE(Slurp(settings.Folder + "/" + kBackupIndexName)
                  .find("\tmaster source table (the write failed)\t") != std::string::npos);
  EXPECT_THROW(TBackupFolder(settings.Folder).MarkWriteFailed("nothing"), EBackupError);
}

// The line gone while the system is read for the backup: the reason is the line, not the disk.
TEST_F(BackupBeforeWriteTest, ALineLostDuringTheBackupsReadIsToldAsSuch) {
  // The cable pulled after a few commands of the read: nothing more reaches the simulator.
  int writes = 0;
  auto forward = FRouter.OnProtocolWrite;
  FRouter.OnProtocolWrite = [&](const char* pc, int len) {
    if (++writes == 5) FRouter.LineLost("/dev/ttyUSB0: connection lost");
    if (writes < 5) forward(pc, len);
  };
  try {
    ReadSystemSnapshot(FRouter, FImage, kVersion, FEvents);
    ADD_FAILURE() << "the read went through";
  } catch (const EBackupError& e) {
    EXPECT_EQ(e.what(), LineLostDuringBackupMessage(FRouter.LostLineText()));
  }
}

TEST_F(BackupBeforeWriteTest, ReadingAfreshKeepsTheTablesBuiltForTheWrite) {
  FModel.BuildControllerTables(FImage);
  FModel.BuildRouterOptionsTable(FImage);
  const TRouterImage built = FImage;
  const TSystemSnapshot read = ReadSystemSnapshot(FRouter, FImage, kVersion, FEvents);
  EXPECT_EQ(read.Configuration, FHeld.Configuration);
  EXPECT_TRUE(FImage.RouterOptionsTable == built.RouterOptionsTable);
  EXPECT_TRUE(FImage.VOKTable == built.VOKTable);
  EXPECT_TRUE(FImage.SubZoneTable == built.SubZoneTable);
}

// One hex digit of a memory reply changed into another still reads as a byte, and VOK A's bass
// of 40 instead of 24 is a value a table can hold: only reading every table twice sees it. The
// read a backup is made of does so.
TEST_F(BackupBeforeWriteTest, ABackupIsReadTwiceAndAPlausibleGarbleCannotPass) {
  std::string lastCommand;
  FRouter.OnProtocolWrite = [this, &lastCommand](const char* pc, int len) {
    lastCommand.assign(pc, static_cast<size_t>(len));
    FSim->Receive(reinterpret_cast<const uint8_t*>(pc), static_cast<size_t>(len));
  };
  int garbled = 0;
  FSim->SetOutput([this, &lastCommand, &garbled](const uint8_t* data, size_t len) {
    std::string reply(reinterpret_cast<const char*>(data), len);
    // VOK A's bass is byte 4 of the piece at 0xE9C0: "RM 18" becomes "RM 28".
    if (lastCommand.starts_with("~RE9C0 ") && garbled++ == 0) reply[3 + 3 * 4] = '2';
    FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                static_cast<int>(reply.size()));
  });
  const TSystemSnapshot read = ReadSystemSnapshot(FRouter, FImage, kVersion, FEvents);
  EXPECT_EQ(garbled, 3) << "read until two reads agree";
  EXPECT_TRUE(read.Verified);
  EXPECT_EQ(read.Configuration, FHeld.Configuration);
  EXPECT_FALSE(FRouter.Reading().VerifyTableReads) << "left as it was";
}

}  // namespace
}  // namespace kel
