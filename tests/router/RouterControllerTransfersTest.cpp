// Update modes, sector commands, the sector transfer and the settings and volume table updates,
// byte for byte against a scripted controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/InputFile.h"
#include "router/CommandText.h"
#include "router/RouterInterface.h"
#include "support/ControllerPeer.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

using testing::TControllerPeer;
using TMode = TControllerTransfers::TControllerUpdateMode;
using V = TVOKID;

// Runs the transfer layer directly, without the firmware rules above it. Waits are recorded, so a
// test can count the pauses by their length.
class ControllerTransfersTest : public ::testing::Test {
 protected:
  // Counts the waits of exactly this many milliseconds, so two steps that use the same length are
  // counted together.
  int Requested(int ms) const {
    return static_cast<int>(std::count(FTiming.Requested.begin(), FTiming.Requested.end(), ms));
  }
  size_t StatusCount(const std::string& text) const {
    return static_cast<size_t>(std::count(FPeer.Statuses.begin(), FPeer.Statuses.end(), text));
  }
  bool HasStatus(const std::string& text) const { return StatusCount(text) > 0; }
  // Writes from the first one equal to `from` on.
  std::vector<std::string> WritesFrom(const std::string& from, size_t nth = 0) const {
    // `nth` counts from 0, so 1 starts at the second match. The iterator moves on only after a
    // match, so it cannot pass the end, and too few matches give an empty list.
    auto it = FPeer.Writes.begin();
    for (size_t k = 0;; ++k, ++it) {
      it = std::find(it, FPeer.Writes.end(), from);
      if (it == FPeer.Writes.end() || k == nth) break;
    }
    return {it, FPeer.Writes.end()};
  }

  // Declaration order is construction order here: each member takes references to earlier ones, so
  // moving one up would hand out a reference to something not yet built.
  testing::TRecordingTiming FTiming;
  testing::TVirtualPump FClock{FTiming};
  testing::THookPump FPump{FClock};
  TRouterInterface FRouter{FTiming, FPump};
  TControllerPeer FPeer{FRouter};
};

// --- Update modes ------------------------------------------------------------------------------

TEST_F(ControllerTransfersTest, ModeCommandsPausesAndAcceptedSizes) {
  // The bracket tells a main controller from its sub-zone: ">" and "}" are main, "<" and "{"
  // sub-zone. The refused sizes sit next to a limit or belong to another mode: 15,360 is right for
  // streamed firmware but one byte too small for sectors, which start at 15,361.
  const struct {
    TMode mode;
    V id;
    const char* command;
    int pause;
    int accepted;
    int refused;
    const char* failure;
  } cases[] = {
      {TMode::Settings, V::VOKC, "~F3>C\r", 4000, 512, 128, "settings"},
      {TMode::Settings, V::VOKBE, "~F2<C\r", 4000, 512, 513, "settings"},
      {TMode::VolumeTable, V::VOKA, "~F1}A\r", 2000, 128, 512, "volume"},
      {TMode::VolumeTable, V::VOKDE, "~F4{A\r", 2000, 128, 127, "volume"},
      {TMode::IRDataStreamed, V::VOKB, "~F2>X\r", 2000, 12288, 12287, "firmware"},
      {TMode::IRDataSectors, V::VOKCE, "~F3{X\r", 2000, 12288, 15360, "firmware"},
      {TMode::FirmwareStreamed, V::VOKD, "~F4>F\r", 2000, 15360, 15359, "firmware"},
      {TMode::FirmwareStreamed, V::VOKD, "~F4>F\r", 2000, 40448, 0x20000, "firmware"},
      {TMode::FirmwareSectors, V::VOKA, "~F1}F\r", 2000, 15361, 15360, "firmware"},
      {TMode::FirmwareSectors, V::VOKAE, "~F1{F\r", 2000, 40448, 12288, "firmware"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Accepted at the second attempt.
    FPeer.Writes.clear();
    // Cleared so that the pause count covers this case's two attempts only.
    FTiming.Requested.clear();
    // The first reading is silence, so the command and its query must both be repeated before the
    // size is accepted.
    FPeer.ModeReadings = {TControllerPeer::kSilent, c.accepted};
    int size = 0;
    EXPECT_TRUE(FRouter.ControllerTransfers().EnterControllerUpdateMode(c.id, c.mode, &size));
    EXPECT_EQ(size, c.accepted);
    // The third character of the command is the controller's digit, and the query uses the same
    // one: "~F3>C" is followed by "~FQ3".
    const std::string query = std::string("~FQ") + c.command[2] + "\r";
    EXPECT_EQ(FPeer.Writes, (std::vector<std::string>{c.command, query, c.command, query}));
    EXPECT_EQ(Requested(c.pause), 2);
    // Refused three times.
    FPeer.Writes.clear();
    FPeer.Statuses.clear();
    // Both scripted readings are used up by now, so the register's own value answers all three
    // attempts.
    FPeer.ModeRegister = c.refused;
    EXPECT_FALSE(FRouter.ControllerTransfers().EnterControllerUpdateMode(c.id, c.mode));
    EXPECT_EQ(FPeer.Count(c.command), 3u);
    // The whole list is compared, so three refusals must produce one message, not three.
    EXPECT_EQ(FPeer.Statuses, std::vector<std::string>{std::string("Unable to place VOK in ") +
                                                       c.failure + " update mode."});
  }
}

// The register holds 15,360, a size that streamed firmware accepts, so that refusal can only come
// from the sub-zone id. It must come before anything is written.
TEST_F(ControllerTransfersTest, StreamedModesHaveNoSubZoneForm) {
  for (TMode mode : {TMode::IRDataStreamed, TMode::FirmwareStreamed}) {
    FPeer.ModeRegister = 15360;
    EXPECT_FALSE(FRouter.ControllerTransfers().EnterControllerUpdateMode(V::VOKAE, mode));
  }
  EXPECT_TRUE(FPeer.Writes.empty());
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Unable to place VOK in firmware update mode.");
}

// --- Sector commands ---------------------------------------------------------------------------

TEST_F(ControllerTransfersTest, SectorCommandRetriesAndReadings) {
  using P = TControllerPeer;
  // A controller acknowledges a command by reporting the letter's own code as its checksum: "F" is
  // 70 and "N" is 78.
  const int kF = 'F', kN = 'N';
  // Each send gets up to two readings and a command up to four sends, which makes eight readings
  // at worst. In the third case 1, 2 and 3, 4 use up two sends, and the fifth reading confirms the
  // third. "N" is the exception: it may be read twice but is never sent again.
  const struct {
    const char* name;
    char letter;
    std::deque<int> readings;
    bool result;
    size_t sends;
    size_t reads;
    std::string lastStatus;
  } cases[] = {
      {"acknowledged at once", 'F', {}, true, 1, 1, "VOK reply checksum was 70"},
      {"second reading right", 'F', {0x41, kF}, true, 1, 2, "VOK reply checksum was 70"},
      {"third send acknowledged",
       'E',
       {1, 2, 3, 4, P::kHonest},
       true,
       3,
       5,
       "VOK reply checksum was 69"},
      {"never acknowledged: four sends",
       'F',
       {P::kSilent, 0, 0, 0, 0, 0, 0, 0},
       false,
       4,
       8,
       "VOK reply checksum was 0"},
      {"a silent controller reads 255", 'D', std::deque<int>(8, P::kSilent), false, 4, 8,
       "VOK reply checksum was 255"},
      {"N never sent twice", 'N', {0, 0, 0, 0}, false, 1, 2, "Was about to retry an \"N\""},
      {"N on its second reading", 'N', {0, kN}, true, 1, 2, "VOK reply checksum was 78"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FPeer.Writes.clear();
    // Assigned, not appended, because a case can leave readings over: the unconfirmed "N" uses
    // only two of its four.
    FPeer.ChecksumReadings = c.readings;
    EXPECT_EQ(FRouter.ControllerTransfers().SendControllerSectorCommand(V::VOKB, c.letter),
              c.result);
    EXPECT_EQ(FPeer.Count(std::string("~Fq2") + c.letter + "\r"), c.sends);
    EXPECT_EQ(FPeer.Count("~FK2\r"), c.reads);
    EXPECT_EQ(FRouter.Channel().LastStatus(), c.lastStatus);
  }
}

// --- Sector transfer ---------------------------------------------------------------------------

std::vector<uint8_t> Pattern(int length, int seed = 1) {
  std::vector<uint8_t> v(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + seed);
  return v;
}

// The tail is 552 - 512 = 40 bytes, sent as 32 + 8, and 512 - 40 = 472 pads fill the sector.
// Progress is measured against the 552 data bytes, so the padded sector takes it past 100: 1,024 x
// 100 / 552 is 185.5, reported as 186.
TEST_F(ControllerTransfersTest, FortyByteTailIsOneFullAndOneShortWriteThenPads) {
  const std::vector<uint8_t> data = Pattern(552);
  EXPECT_TRUE(
      FRouter.ControllerTransfers().FlashControllerSectors(V::VOKA, data.data(), 552, false));
  // Sector 2: 32 + 8 data bytes, then 472 single pad bytes.
  const auto w = WritesFrom("~p512\r", 1);
  // Sector 2 starts at the second pass count, hence the 1.
  ASSERT_GT(w.size(), 475u);
  EXPECT_EQ(w[1], std::string(reinterpret_cast<const char*>(data.data()) + 512, 32));
  EXPECT_EQ(w[2], std::string(reinterpret_cast<const char*>(data.data()) + 544, 8));
  for (size_t i = 3; i < 475; ++i) ASSERT_EQ(w[i], std::string(1, '\x88')) << i;
  EXPECT_EQ(w[475], "~FK1\r");
  // Sector 1 went out as sixteen 32-byte writes.
  const auto first = WritesFrom("~p512\r", 0);
  for (size_t i = 1; i <= 16; ++i) EXPECT_EQ(first[i].size(), 32u);
  EXPECT_EQ(first[17], "~FK1\r");
  EXPECT_EQ(FPeer.Count("~Fq1N\r"), 2u);
  EXPECT_EQ(FPeer.Count("~Fq1D\r"), 1u);
  // The pads belong to the checksum. They give 472 x 136 = 64,192 and the 40 data bytes 4,732, so
  // the status must say 68,924, the whole sum and not just its low byte.
  EXPECT_TRUE(HasStatus("Sector 2 checksum passed: " + [&] {
    int sum = 472 * 0x88;
    for (int i = 512; i < 552; ++i) sum += data[static_cast<size_t>(i)];
    return std::to_string(sum);
  }()));
  // Progress after 128, 256, 384, 512 bytes of each sector.
  EXPECT_EQ(FPeer.Progress, (std::vector<int>{23, 46, 70, 93, 116, 139, 162, 186}));
}

TEST_F(ControllerTransfersTest, SectorFramingForMainAndSubZoneControllers) {
  const std::vector<uint8_t> data = Pattern(512);
  // Both ids must give the same commands, since a sub-zone shares its main controller's digit.
  // Only the pauses tell them apart.
  for (V id : {V::VOKC, V::VOKCE}) {
    SCOPED_TRACE(Ord(id));
    FPeer.Writes.clear();
    FTiming.Requested.clear();
    EXPECT_TRUE(FRouter.ControllerTransfers().FlashControllerSectors(id, data.data(), 512, false));
    // After the data the checksum is read twice, because this transfer is verified; an unverified
    // one reads it once.
    const std::vector<std::string> commands = FPeer.Commands();
    EXPECT_EQ(commands,
              (std::vector<std::string>{"~Fq3F\r", "~FK3\r", "~Fc5\r", "~p512\r", "~FK3\r",
                                        "~FK3\r", "~Fq3N\r", "~FK3\r", "~Fq3D\r", "~FK3\r"}));
    const bool sub = id == V::VOKCE;
    EXPECT_EQ(Requested(300), sub ? 2 : 0);  // after the pass count and before "N"
    EXPECT_EQ(Requested(800), 1);
  }
}

// 1,600 bytes make four sectors, the last with only 64 bytes of data. Sectors 2 and 4 are blank
// and get "E" in place of "F" and the data, but "N" closes all four. Their progress is 512 x 100 /
// 1,600 = 32 and 1,536 x 100 / 1,600 = 96.
TEST_F(ControllerTransfersTest, BlankBlocksAreErasedNotWritten) {
  std::vector<uint8_t> data = Pattern(1600);
  std::fill(data.begin() + 512, data.begin() + 1024, 0xFF);
  std::fill(data.begin() + 1536, data.end(), 0xFF);  // the short last block, blank too
  EXPECT_TRUE(
      FRouter.ControllerTransfers().FlashControllerSectors(V::VOKD, data.data(), 1600, false));
  EXPECT_EQ(FPeer.Count("~Fq4F\r"), 2u);
  EXPECT_EQ(FPeer.Count("~Fq4E\r"), 2u);
  EXPECT_EQ(FPeer.Count("~Fq4N\r"), 4u);
  EXPECT_EQ(FPeer.Count("~p512\r"), 2u);
  const auto c = FPeer.Commands();
  EXPECT_EQ(std::count(c.begin(), c.end(), "~Fd5\r"), 2);
  // Progress of a blank sector: (sector - 1) x 512 x 100 / length.
  EXPECT_NE(std::find(FPeer.Progress.begin(), FPeer.Progress.end(), 32), FPeer.Progress.end());
  EXPECT_NE(std::find(FPeer.Progress.begin(), FPeer.Progress.end(), 96), FPeer.Progress.end());
}

// The blank rule holds for an unverified transfer too: the first command is already the erase, and
// no pass count is sent.
TEST_F(ControllerTransfersTest, AllBlankVolumeTableIsErased) {
  const std::vector<uint8_t> data(512, 0xFF);
  EXPECT_TRUE(
      FRouter.ControllerTransfers().FlashControllerSectors(V::VOKA, data.data(), 512, true));
  const auto c = FPeer.Commands();
  EXPECT_EQ(c.front(), "~Fq1E\r");
  EXPECT_EQ(FPeer.Count("~Fq1F\r"), 0u);
  EXPECT_EQ(FPeer.Count("~p512\r"), 0u);
}

TEST_F(ControllerTransfersTest, UnconfirmedEraseIsReportedAndTheTransferGoesOn) {
  const std::vector<uint8_t> data(1024, 0xFF);
  // Eight wrong readings are exactly four sends with two readings each, so sector 2 is answered
  // honestly again.
  FPeer.ChecksumReadings = std::deque<int>(8, 0);  // "E" of sector 1 never confirmed
  EXPECT_FALSE(
      FRouter.ControllerTransfers().FlashControllerSectors(V::VOKA, data.data(), 1024, false));
  EXPECT_TRUE(HasStatus("Unable to erase blank sector 1."));
  // Four tries for sector 1 and one for sector 2. The closing "D" is still sent, and only the
  // result and the status tell of the failure.
  EXPECT_EQ(FPeer.Count("~Fq1E\r"), 4u + 1u);
  EXPECT_EQ(FPeer.Count("~Fq1D\r"), 1u);
}

// The first reading acknowledges "F"; the next two are the sector's checksum and its retry. Both
// must be wrong before the recovery starts and the sector is sent again from its "F".
TEST_F(ControllerTransfersTest, VerificationRecoversAndRepeatsTheSector) {
  const std::vector<uint8_t> data = Pattern(512);
  // Attempt 1: F acknowledged, both checksum readings wrong; attempt 2 passes.
  FPeer.ChecksumReadings = {TControllerPeer::kHonest, 7, 7};
  EXPECT_TRUE(
      FRouter.ControllerTransfers().FlashControllerSectors(V::VOKB, data.data(), 512, false));
  // The status shows the full sum. Each byte value occurs twice in this data, so it is 2 x 32,640
  // = 65,280, whose low byte is 0 and not the 7 that was read.
  int sum = 0;
  for (uint8_t b : data) sum += b;
  const std::vector<std::string> want = {
      "Attempting F on sector 1.",
      "VOK reply checksum was 70",
      "Sector 1 failed checksum retry: " + std::to_string(sum) + " <> 7",
      "Sector 1 failed checksum: " + std::to_string(sum) + " <> 7",
      "Resqflow (tm) completed.",
      "Attempting F on sector 1.",
      "VOK reply checksum was 70",
      "Sector 1 checksum passed: " + std::to_string(sum),
  };
  ASSERT_GE(FPeer.Statuses.size(), want.size());
  // Only the first eight are compared, because the statuses of the closing commands follow them.
  EXPECT_EQ(std::vector<std::string>(FPeer.Statuses.begin(), FPeer.Statuses.begin() + 8), want);
  // The recovery: a pass count, then 512 single CR bytes.
  const auto w = WritesFrom("~p512\r", 1);
  for (size_t i = 1; i <= 512; ++i) ASSERT_EQ(w[i], "\r") << i;
  // The sector starts over only after all 512 bytes of the recovery have gone out.
  EXPECT_EQ(w[513], "~Fq2F\r");
}

// Each failed attempt uses three readings, one for "F" and two for the checksum, so the 18
// scripted ones last for exactly six attempts and sector 2 gets honest answers.
TEST_F(ControllerTransfersTest, SixFailedAttemptsLeaveTheSectorAndGoOn) {
  const std::vector<uint8_t> data = Pattern(1024);
  for (int a = 0; a < 6; ++a)
    for (int r : {TControllerPeer::kHonest, 1, 1}) FPeer.ChecksumReadings.push_back(r);
  EXPECT_FALSE(
      FRouter.ControllerTransfers().FlashControllerSectors(V::VOKA, data.data(), 1024, false));
  EXPECT_EQ(StatusCount("Attempting F on sector 1."), 6u);
  EXPECT_EQ(StatusCount("Resqflow (tm) completed."), 6u);
  EXPECT_EQ(StatusCount("Attempting F on sector 2."), 1u);
  // Two "N" for two sectors: the one that was given up is closed as well, and the transfer then
  // goes on.
  EXPECT_EQ(FPeer.Count("~Fq1N\r"), 2u);
  EXPECT_EQ(FPeer.Count("~Fq1D\r"), 1u);
}

TEST_F(ControllerTransfersTest, UnverifiedTransferReportsAWrongChecksumOnceWithoutRecovery) {
  const std::vector<uint8_t> data = Pattern(512);
  // Two readings are enough here, since an unverified sector's checksum is read once and not asked
  // again.
  FPeer.ChecksumReadings = {TControllerPeer::kHonest, 9};
  EXPECT_FALSE(
      FRouter.ControllerTransfers().FlashControllerSectors(V::VOKA, data.data(), 512, true));
  EXPECT_EQ(StatusCount("Attempting F on sector 1."), 1u);
  EXPECT_FALSE(HasStatus("Resqflow (tm) completed."));
  // Searching for part of the text also finds the "failed checksum retry" message, so a count of 1
  // shows that there was no second reading.
  EXPECT_EQ(std::count_if(FPeer.Statuses.begin(), FPeer.Statuses.end(),
                          [](const std::string& s) { return s.find("failed checksum") != s.npos; }),
            1);
  EXPECT_EQ(FPeer.Count("~FK1\r"), 1u + 1u + 1u + 1u);  // F, sector, N, D
}

TEST_F(ControllerTransfersTest, UnconfirmedNFailsTheTransferWithoutASecondN) {
  const std::vector<uint8_t> data = Pattern(512);
  // The first reading confirms "F", the next two the sector, and the two zeros meet "N". It must
  // not be repeated, so the transfer fails but still ends with "D".
  FPeer.ChecksumReadings = {TControllerPeer::kHonest, TControllerPeer::kHonest,
                            TControllerPeer::kHonest, 0, 0};
  EXPECT_FALSE(
      FRouter.ControllerTransfers().FlashControllerSectors(V::VOKA, data.data(), 512, false));
  EXPECT_EQ(FPeer.Count("~Fq1N\r"), 1u);
  EXPECT_TRUE(HasStatus("Was about to retry an \"N\""));
  EXPECT_EQ(FPeer.Count("~Fq1D\r"), 1u);
}

// 200 bytes fill one sector of 128 and 72 bytes of a second, which takes 56 pads. The closing tail
// is counted from the data, not from the padded length: 512 - 200 = 312 bytes.
TEST_F(ControllerTransfersTest, ShortTransferEndsWithCarriageReturnTail) {
  const std::vector<uint8_t> data = Pattern(200);
  EXPECT_TRUE(
      FRouter.ControllerTransfers().FlashControllerSectors(V::VOKA, data.data(), 200, false));
  // Below 256 bytes the sectors hold 128 bytes: 128 data, then 72 data and 56 pads.
  EXPECT_EQ(FPeer.Count("~Fq1F\r"), 2u);
  // Whole writes are compared, so a data byte of the same value inside a longer write is not
  // counted as a pad.
  EXPECT_EQ(FPeer.Count(std::string(1, '\x88')), 56u);
  const auto w = WritesFrom("~Fq1D\r");
  ASSERT_EQ(w.size(), 1u + 1u + 312u);  // "D", its checksum reading, 512 - 200 CR bytes
  for (size_t i = 2; i < w.size(); ++i) ASSERT_EQ(w[i], "\r");
  // At least one 1 ms pause for each byte of the tail; other steps may ask for the same length.
  EXPECT_GE(Requested(1), 312);
}

// --- Settings and volume table -----------------------------------------------------------------

TEST_F(ControllerTransfersTest, SettingsUpdateOnTheNewerRouterSendsOnlyTheSettingsCommand) {
  FRouter.NewRouterExperience = true;
  EXPECT_TRUE(FRouter.ControllerTransfers().UpdateControllerSettings(V::VOKBE));
  EXPECT_EQ(FPeer.Writes, std::vector<std::string>{"~SF\r"});
  EXPECT_EQ(FPeer.Progress, (std::vector<int>{10, 40, 60, 80, 100}));
  EXPECT_EQ(Requested(1000), 4);
}

// The older router must first be in mode "C". Being accepted adds the progress step 20, and the
// single pause of 4 s shows that the first attempt was enough.
TEST_F(ControllerTransfersTest, SettingsUpdateOnTheOlderRouterEntersModeC) {
  FPeer.ModeRegister = 512;
  EXPECT_TRUE(FRouter.ControllerTransfers().UpdateControllerSettings(V::VOKC));
  EXPECT_EQ(FPeer.Writes, (std::vector<std::string>{"~F3>C\r", "~FQ3\r", "~Fc1\r", "~SC\r"}));
  EXPECT_EQ(FPeer.Progress, (std::vector<int>{10, 20, 40, 60, 80, 100}));
  EXPECT_EQ(Requested(4000), 1);

  // The letter follows the id's position, so a sub-zone has its own: VOKDE is the eighth and gets
  // "H". The loop reads this array by index, so it needs a letter for every controller counted.
  const char letters[] = "ABCDEFGH";
  for (int i = 0; i < kControllerCount; ++i)
    EXPECT_EQ(SettingsLetter(static_cast<V>(i)), letters[i]);

  FPeer.Writes.clear();
  // With the mode refused three times, the settings command must not go out at all.
  FPeer.ModeRegister = 0;
  EXPECT_FALSE(FRouter.ControllerTransfers().UpdateControllerSettings(V::VOKDE));
  EXPECT_EQ(FPeer.Count("~F4<C\r"), 3u);
  EXPECT_EQ(FPeer.Count("~SH\r"), 0u);
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Unable to place VOK in settings update mode.");
}

// Adds file writing to the transfer fixture, since a volume table is read from disk.
class VolumeTableTest : public ControllerTransfersTest {
 protected:
  std::string Write(const std::vector<uint8_t>& bytes) {
    // The name is fixed because the size test looks for it in the status. Each call replaces the
    // file before it.
    const std::string path = FDir.Path() + "/volume-test.vtb";  // the test's own folder
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  TScratchDir FDir;  // the files a test writes
};

TEST_F(VolumeTableTest, SendsThe512BytesUnverified) {
  std::vector<uint8_t> file = Pattern(512, 3);
  // 128 is what the register shows in volume mode. It is not the length of the table, which is 512
  // bytes.
  FPeer.ModeRegister = 128;
  EXPECT_TRUE(FRouter.ControllerTransfers().SendVolumeTable(V::VOKB, Write(file)));
  // Gathers all raw bytes up to the end of the transfer, so a pad or a closing tail would make the
  // result longer than the file and fail the comparison.
  std::string data;
  for (const auto& w : WritesFrom("~p512\r"))
    if (!TControllerPeer::IsCommand(w)) data += w;
  EXPECT_EQ(data, std::string(reinterpret_cast<const char*>(file.data()), 512));
  EXPECT_EQ(FPeer.Commands().front(), "~F2}A\r");
  EXPECT_EQ(FPeer.Count("~FK2\r"), 1u + 1u + 1u + 1u);  // one reading per sector: no verify
}

// A cut, empty or longer file is not a volume table: refused, with its size, before the mode.
TEST_F(VolumeTableTest, AFileOfAnyOtherSizeIsRefusedBeforeAnythingIsSent) {
  // The peer would accept the mode, so a refusal can only be due to the file's size.
  FPeer.ModeRegister = 128;
  // 511 and 513 are the nearest wrong sizes. The longer files show that extra bytes are not simply
  // cut off.
  for (const int size : {0, 5, 100, 511, 513, 700, 64 * 1024}) {
    FPeer.Writes.clear();
    EXPECT_FALSE(FRouter.ControllerTransfers().SendVolumeTable(V::VOKAE, Write(Pattern(size, 5))))
        << size;
    EXPECT_NE(FRouter.Channel().LastStatus().find("volume-test.vtb\" is " + std::to_string(size) +
                                                  " bytes long; a volume table file holds"),
              std::string::npos)
        << FRouter.Channel().LastStatus();
    EXPECT_TRUE(FPeer.Writes.empty()) << size;
  }
}

// A file that cannot be opened raises an exception, while one of the wrong size returns false with
// a status. Either way the controller is left alone.
TEST_F(VolumeTableTest, MissingFileRaisesBeforeAnythingIsSent) {
  EXPECT_THROW(FRouter.ControllerTransfers().SendVolumeTable(V::VOKA, FDir.Path() + "/no-such.vtb"),
               EMappingError);
  EXPECT_TRUE(FPeer.Writes.empty());
}

TEST_F(VolumeTableTest, RefusedModeSendsNoData) {
  // 512 is the size that belongs to settings mode. The file itself is valid, so the transfer stops
  // at the mode check and no pass count may follow.
  FPeer.ModeRegister = 512;
  EXPECT_FALSE(FRouter.ControllerTransfers().SendVolumeTable(V::VOKA, Write(Pattern(512))));
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Unable to place VOK in volume update mode.");
  EXPECT_EQ(FPeer.Count("~p512\r"), 0u);
}

}  // namespace
}  // namespace kel
