// End to end: flash transfers from the router interface into the simulated flash loader, in
// process and over a pseudo-terminal. What is written is read back; the loader's faults reach
// every failure text and the retry budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "router/TransferArithmetic.h"
#include "serial/TkxSerial.h"
#include "sim/SimPty.h"
#include "sim/SimRAX.h"
#include "sim/SimRAXTables.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

using Bytes = std::vector<uint8_t>;
using kelsim::TSimFlashReply;
using kelsim::TSimFlashTarget;

// The router interface wired straight to a simulator, both on a virtual clock. The simulator is
// declared after the router, so it stops delivering before the router goes away.
struct TLink {
  explicit TLink(double scale = 0.002, kelsim::TSimOptions options = {})
      : timing(scale), router(timing, pump), sim(test::OnVirtualClock(std::move(options), timing)) {
    test::LinkInProcess(router, sim);
    router.OnStatusMessage = [this](const std::string& m) { statuses.push_back(m); };
  }
  kelsim::TSimFlashLoader& Loader() { return sim.FlashLoader(); }
  kelsim::TSimFlashRecord Last() { return Loader().Transfers().back(); }

  testing::TVirtualTiming timing;
  testing::TVirtualPump pump{timing};
  TRouterInterface router;
  TRouterImage image;
  std::vector<std::string> statuses;
  kelsim::TSimulator sim;
  test::TSimOnVirtualClock simClock{timing, sim};  // detached before the simulator goes
};

// Withholds one reply of the given kind. Counting starts at 1, so Checksum with 4 lets three
// checksum replies through and drops the fourth.
kelsim::TSimFlashFaults DropFault(TSimFlashReply kind, int at) {
  kelsim::TSimFlashFaults f;
  f.Drop = kind;
  f.DropAt = at;
  return f;
}

// Makes count checksum replies wrong, beginning at sector from; (2, 1) spoils sector 2 once and
// its repeat is answered correctly.
kelsim::TSimFlashFaults BadChecksums(int from, int count) {
  kelsim::TSimFlashFaults f;
  f.BadChecksumFrom = from;
  f.BadChecksumCount = count;
  return f;
}

// Fills up with 0x88, the value expected in the unused rest of a sector. 1100 bytes padded to
// 1536, three sectors of 512, gain 436 fill bytes. The argument is a copy, so the caller's image
// is unchanged.
Bytes PaddedTo(Bytes bytes, size_t size) {
  bytes.resize(size, 0x88);
  return bytes;
}

// An image whose tables differ from the simulator's defaults in every table uploaded.
void EditTables(TRouterImage& image) {
  image.SetControllerSource(0, 1, "Kitchen radio", TSourceCode::Input2B);
  image.SetControllerWord(1, kOffsetBass, 30);
  image.SetPageGain(2, -6);
  image.SetControllerWord(3, kOffsetTreble, 12);
  for (int id = 4; id < 8; ++id) image.SetSubZoneName(id, "Patio " + std::to_string(id));
  image.SetMasterSourceName(3, "Turntable");
  image.SetMasterSourceTrim(3, -4);
}

TEST(FlashTransfer, TablesOfAnEditedImageReadBackTheSame) {
  TLink link;
  link.router.Reading().ReadRouterOptionsTable(link.image);
  link.router.Reading().ReadControllerTables(link.image);
  link.router.Reading().ReadSubZoneTables(link.image);
  EditTables(link.image);
  ASSERT_TRUE(link.router.Uploads().FlashRouterOptionsTable(link.image))
      << link.router.Channel().LastStatus();
  for (int id = 0; id < kControllerCount; ++id)
    ASSERT_TRUE(link.router.Uploads().FlashSourceTable(link.image, static_cast<TVOKID>(id))) << id;

  TRouterInterface reader(link.timing, link.pump);
  TRouterImage read;
  test::LinkInProcess(reader, link.sim);
  reader.Reading().ReadRouterOptionsTable(read);
  reader.Reading().ReadControllerTables(read);
  reader.Reading().ReadSubZoneTables(read);
  link.sim.SetOutput({});
  EXPECT_EQ(read.RouterOptionsTable, link.image.RouterOptionsTable);
  EXPECT_EQ(read.VOKTable, link.image.VOKTable);
  EXPECT_EQ(read.SubZoneTable, link.image.SubZoneTable);
  EXPECT_EQ(read.GetMasterSourceName(3), "Turntable");
  EXPECT_TRUE(link.sim.ProtocolErrors().empty());
  EXPECT_TRUE(link.Loader().Errors().empty());
}

TEST(FlashTransfer, FirmwareAndCommandTableAreStoredAsSent) {
  TScratchDir dir;
  TLink link;
  const Bytes fpga = SyntheticImage(1100, 1);
  ASSERT_TRUE(link.router.FirmwareLoading().LoadFPGAFirmware(
      dir.Write("a.fpw", ModuleFile(kModuleTypeXilinx, fpga))));
  EXPECT_EQ(link.Loader().FPGAImage(), PaddedTo(fpga, 1536));
  EXPECT_EQ(link.Last().PassCount, link.Last().Counted);

  const Bytes rax = SyntheticImage(700, 2);
  ASSERT_TRUE(link.router.FirmwareLoading().LoadRAXModuleFirmware(
      dir.Write("a.rax", ModuleFile(kModuleTypeRAX, rax)), 1));
  EXPECT_EQ(link.Loader().ModuleFirmware(1), PaddedTo(rax, 1024));
  EXPECT_EQ(link.Last().PassCount, link.Last().Counted);

  const Bytes comm = SyntheticImage(768, 3);
  const Bytes primary = SyntheticImage(1300, 4);
  ASSERT_TRUE(link.router.FirmwareLoading().LoadRouterFirmware(
      dir.Write("a.qrf", QRFFile(comm, primary)), false, false));
  Bytes wantComm = PaddedTo(Bytes(comm.begin(), comm.begin() + 256), 512);
  wantComm.insert(wantComm.end(), comm.begin() + 256, comm.end());
  EXPECT_EQ(link.Loader().CommControllerImage(), wantComm);
  const auto records = link.Loader().Transfers();
  const auto& commRecord = records[records.size() - 2];
  EXPECT_EQ(commRecord.Target, TSimFlashTarget::CommController);
  EXPECT_EQ(commRecord.PassCount, commRecord.Counted);  // 768 - 256 is a whole sector
  Bytes wantPrimary = PaddedTo(Bytes(primary.begin(), primary.begin() + 256), 512);
  wantPrimary.insert(wantPrimary.end(), primary.begin() + 256, primary.end());
  EXPECT_EQ(link.Loader().PrimaryControllerImage(), PaddedTo(wantPrimary, 512 * 4));

  for (size_t i = 0; i < link.image.RAXImage.size(); ++i)
    link.image.RAXImage[i] = static_cast<uint8_t>(i * 5 / 3);
  std::fill_n(link.image.RAXImage.begin() + 512 * 10, 512 * 3, uint8_t{0xFF});
  ASSERT_TRUE(link.router.FirmwareLoading().LoadRAXCommandTable(link.image, 1));
  const auto stored = link.sim.Bays().RAX(1)->ReadMemory(kelsim::kRAXTablesAddress, kRAXImageSize);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), link.image.RAXImage.begin()));
  EXPECT_EQ(link.Last().Erased, 3);
  EXPECT_EQ(link.Last().PassCount, 28784 - 3 * 512);
  EXPECT_EQ(link.Last().PassCount, link.Last().Counted);
  EXPECT_TRUE(link.Loader().Errors().empty());
}

// CR LF line ends, the flash loader's replies included: the LF after "FLASH START" must not stand
// in front of the "E" of a blank first sector, nor of the next "F".
TEST(FlashTransfer, CrLfLineEndsThroughTheSimulator) {
  kelsim::TSimOptions options;
  options.CrLf = true;
  TLink link(0.002, options);
  for (size_t i = 0; i < link.image.RAXImage.size(); ++i)
    link.image.RAXImage[i] = static_cast<uint8_t>(i * 7 / 5);
  std::fill_n(link.image.RAXImage.begin(), 512, uint8_t{0xFF});
  ASSERT_TRUE(link.router.FirmwareLoading().LoadRAXCommandTable(link.image, 1))
      << link.router.Channel().LastStatus();
  const auto stored = link.sim.Bays().RAX(1)->ReadMemory(kelsim::kRAXTablesAddress, kRAXImageSize);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), link.image.RAXImage.begin()));
  EXPECT_EQ(link.Last().Erased, 1);

  TScratchDir dir;
  const Bytes comm = SyntheticImage(768, 3);
  ASSERT_TRUE(link.router.FirmwareLoading().LoadRouterFirmware(
      dir.Write("a.qrf", QRFFile(comm, SyntheticImage(1300, 4))), false, false))
      << link.router.Channel().LastStatus();
  ASSERT_TRUE(link.router.Uploads().FlashRouterOptionsTable(link.image))
      << link.router.Channel().LastStatus();
  EXPECT_TRUE(link.Loader().Errors().empty());
  EXPECT_TRUE(link.sim.ProtocolErrors().empty());
}

// Each reply the loader withholds ends the transfer with its own text.
TEST(FlashTransfer, EveryFailureTextThroughTheSimulator) {
  TScratchDir dir;
  const std::string rax = dir.Write("m.rax", ModuleFile(kModuleTypeRAX, SyntheticImage(1500)));
  const std::string qrf = dir.Write("r.qrf", QRFFile({}, SyntheticImage(900)));
  enum TOp { Options, Module, Table, Router, EmptyBay };
  struct Case {
    TOp op;
    TSimFlashReply drop;
    int at;
    const char* text;
  };
  const Case cases[] = {
      {Options, TSimFlashReply::Start, 1, "Failed to initiate flash mode."},
      {Options, TSimFlashReply::SectorOpen, 2, "Failed to erase sector."},
      {Options, TSimFlashReply::Checksum, 4, "Failed during sector write."},
      {Options, TSimFlashReply::Next, 1, "Failed to go to next sector."},
      {Options, TSimFlashReply::Done, 1, "Failed to exit flash mode."},
      {Module, TSimFlashReply::SectorOpen, 3, "Failed to initiate sector flash."},
      {Table, TSimFlashReply::Erased, 1, "Failed to erase sector."},
      {Router, TSimFlashReply::Start, 2, "Failed to initiate flash mode."},
      {EmptyBay, TSimFlashReply::Start, 9, "Failed to initiate flash mode."},
  };
  for (const auto& c : cases) {
    TLink link;
    link.Loader().SetFaults(DropFault(c.drop, c.at));
    std::fill(link.image.RAXImage.begin(), link.image.RAXImage.end(), uint8_t{0xFF});
    bool ok = true;
    switch (c.op) {
      case Options:
        ok = link.router.Uploads().FlashRouterOptionsTable(link.image);
        break;
      case Module:
        ok = link.router.FirmwareLoading().LoadRAXModuleFirmware(rax, 1);
        break;
      case Table:
        ok = link.router.FirmwareLoading().LoadRAXCommandTable(link.image, 1);
        break;
      case Router:
        ok = link.router.FirmwareLoading().LoadRouterFirmware(qrf, false, false);
        break;
      case EmptyBay:
        ok = link.router.FirmwareLoading().LoadRAXModuleFirmware(rax, 2);
        break;
    }
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(link.router.Channel().LastStatus(), c.text);
    EXPECT_FALSE(link.router.Channel().Flashing());
  }
}

// The router relays exactly the announced pass count. A repeated sector makes the transfer longer
// than announced, so its end reaches the router as commands, the module never sees its "D", and
// the transfer must not be reported as done. (The retry budget itself is tested against a
// scripted loader.)
TEST(FlashTransfer, ASectorRepeatOverrunsThePassCount) {
  TScratchDir dir;
  const std::string rax = dir.Write("m.rax", ModuleFile(kModuleTypeRAX, SyntheticImage(1536)));
  TLink link;
  link.Loader().SetFaults(BadChecksums(2, 1));
  EXPECT_FALSE(link.router.FirmwareLoading().LoadRAXModuleFirmware(rax, 1));
  EXPECT_FALSE(link.router.Channel().Flashing());
  EXPECT_EQ(std::count_if(link.statuses.begin(), link.statuses.end(),
                          [](auto& s) { return s.starts_with("Checksum Failure: "); }),
            1);
  EXPECT_EQ(link.Last().PassCount, 1542);
  EXPECT_EQ(link.Last().Counted, 1542);
  EXPECT_TRUE(link.Last().CountUsedUp);
  EXPECT_FALSE(link.Last().Done);
  EXPECT_TRUE(link.Loader().ModuleFirmware(1).empty());  // nothing stored
  ASSERT_EQ(link.Loader().Errors().size(), 1u);
  EXPECT_EQ(link.Loader().Errors()[0], "pass count of 1542 used up before the transfer's \"D\"");

  // The command table likewise.
  TLink table;
  table.Loader().SetFaults(BadChecksums(5, 1));
  std::fill(table.image.RAXImage.begin(), table.image.RAXImage.end(), uint8_t{0x42});
  EXPECT_FALSE(table.router.FirmwareLoading().LoadRAXCommandTable(table.image, 1));
  EXPECT_TRUE(table.Last().CountUsedUp);
  EXPECT_EQ(table.Last().Counted, 28784);
}

TEST(FlashTransfer, GarbageBetweenRepliesIsSkipped) {
  TLink link;
  kelsim::TSimFlashFaults garbage;
  garbage.GarbageBefore = TSimFlashReply::SectorOpen;
  garbage.Garbage = "\r\n#x?\r";
  link.Loader().SetFaults(garbage);
  kelsim::TSimGarbage noise;
  noise.Count = 6;
  link.sim.Faults().GarbageBeforeNext(noise);  // before "FLASH START"
  link.image.VOKTable[2].fill(0x31);
  ASSERT_TRUE(link.router.Uploads().FlashSourceTable(link.image, TVOKID::VOKC))
      << link.router.Channel().LastStatus();
  ASSERT_TRUE(link.router.Uploads().FlashRouterOptionsTable(link.image))
      << link.router.Channel().LastStatus();
  const auto stored = link.sim.Router().ReadMemory(kVOKTableAddress[2], kVOKTableSize);
  EXPECT_TRUE(std::all_of(stored.begin(), stored.end(), [](uint8_t b) { return b == 0x31; }));
}

// Image lengths on every side of the sector and half-sector sizes.
constexpr int kLengthClasses[] = {1,    255,  256,  257,  300,  511,  512,  513,  600,
                                  767,  768,  769,  1000, 1023, 1024, 1025, 1280, 1536,
                                  1800, 2047, 2048, 4096, 5000, 8192, 8193};

Bytes Slice(const Bytes& b, size_t at, size_t n) {
  if (at >= b.size()) return {};
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
               b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + n)));
}

// What a router processor stores: sector 1 holds the first 256 image bytes; then whole sectors,
// the legacy layout skipping 256 image bytes after each of them.
Bytes RouterProcessorStore(const Bytes& image, bool legacy) {
  Bytes want = PaddedTo(Slice(image, 0, 256), 512);
  for (size_t at = legacy ? 512 : 256; at < image.size(); at += legacy ? 768 : 512)
    for (uint8_t b : PaddedTo(Slice(image, at, 512), 512)) want.push_back(b);
  return want;
}

size_t Sectors(size_t length) {
  return (length + 511) / 512;
}

// Every counted transfer puts on the line exactly the bytes its count announces: the strict
// simulator sees no byte of it taken as a command, no count left over, and stores what was sent.
TEST(FlashTransfer, EveryLengthClassSendsExactlyWhatItsCountAnnounces) {
  TScratchDir dir;
  for (const int length : kLengthClasses) {
    SCOPED_TRACE("image of " + std::to_string(length) + " bytes");
    const Bytes image = SyntheticImage(length, length % 7);
    TLink link;
    auto clean = [&](const char* what) {
      const auto r = link.Last();
      EXPECT_EQ(r.PassCount, r.Counted) << what;
      EXPECT_TRUE(r.Done) << what;
      EXPECT_FALSE(r.CountUsedUp) << what;
      EXPECT_EQ(link.sim.ProtocolErrors(), std::vector<std::string>{}) << what;
    };

    ASSERT_TRUE(link.router.FirmwareLoading().LoadFPGAFirmware(
        dir.Write("a.fpw", ModuleFile(kModuleTypeXilinx, image))))
        << link.router.Channel().LastStatus();
    clean("FPGA");
    EXPECT_EQ(link.Loader().FPGAImage(), PaddedTo(image, 512 * Sectors(image.size())));

    ASSERT_TRUE(link.router.FirmwareLoading().LoadRAXModuleFirmware(
        dir.Write("a.rax", ModuleFile(kModuleTypeRAX, image)), 1))
        << link.router.Channel().LastStatus();
    clean("RAX-232 firmware");
    EXPECT_EQ(link.Loader().ModuleFirmware(1), PaddedTo(image, 512 * Sectors(image.size())));

    for (const bool legacy : {false, true}) {
      ASSERT_TRUE(link.router.FirmwareLoading().LoadRouterFirmware(
          dir.Write("a.qrf", QRFFile(image, {})), legacy, false))
          << link.router.Channel().LastStatus();
      clean(legacy ? "communication controller, legacy layout" : "communication controller");
      EXPECT_EQ(CommControllerPassCount(length, legacy), link.Last().Counted);
      EXPECT_EQ(link.Loader().CommControllerImage(), RouterProcessorStore(image, legacy));

      ASSERT_TRUE(link.router.FirmwareLoading().LoadRouterFirmware(
          dir.Write("b.qrf", QRFFile({}, image)), false, legacy))
          << link.router.Channel().LastStatus();
      EXPECT_TRUE(link.Last().Done);
      EXPECT_EQ(link.sim.ProtocolErrors(), std::vector<std::string>{});
      EXPECT_EQ(link.Loader().PrimaryControllerImage(), RouterProcessorStore(image, legacy));
    }
    EXPECT_TRUE(link.Loader().Errors().empty());
  }
}

// The command table's count less 512 for each erased sector, wherever the blank sectors are.
TEST(FlashTransfer, CommandTableCountMatchesForEveryBlankPattern) {
  const std::vector<std::vector<int>> patterns = {{}, {0}, {55}, {2, 3}, {0, 55}, [] {
                                                    std::vector<int> all;
                                                    for (int s = 1; s < 56; ++s) all.push_back(s);
                                                    return all;
                                                  }()};
  for (const auto& blank : patterns) {
    SCOPED_TRACE(std::to_string(blank.size()) + " blank sectors");
    TLink link;
    for (size_t i = 0; i < link.image.RAXImage.size(); ++i)
      link.image.RAXImage[i] = static_cast<uint8_t>(i * 7 / 5 % 0xF0);
    for (const int s : blank)
      std::fill_n(link.image.RAXImage.begin() + 512 * s, 512, uint8_t{0xFF});
    ASSERT_TRUE(link.router.FirmwareLoading().LoadRAXCommandTable(link.image, 1))
        << link.router.Channel().LastStatus();
    const auto r = link.Last();
    EXPECT_EQ(r.PassCount, r.Counted);
    EXPECT_EQ(r.Erased, static_cast<int>(blank.size()));
    EXPECT_TRUE(r.Done);
    EXPECT_EQ(link.sim.ProtocolErrors(), std::vector<std::string>{});
    const auto stored =
        link.sim.Bays().RAX(1)->ReadMemory(kelsim::kRAXTablesAddress, kRAXImageSize);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), link.image.RAXImage.begin()));
  }
}

// Over the real serial port object and a pseudo-terminal.
TEST(FlashTransferPty, TableAndRouterFirmwareOverTheLine) {
  kelsim::TPtySimulator sim;
  TBlockingPump pump;
  TScaledTiming timing(0.05);
  TRouterInterface router(timing, pump);
  TRouterImage image;
  auto serial = std::make_unique<TkxSerial>(sim.SlavePath());
  router.OnProtocolWrite = [&](const char* pc, int len) { serial->Write(pc, len); };
  serial->SetOnData(
      [&](const uint8_t* data, int count) { router.ProcessReceivedData(data, count); });

  router.Reading().ReadControllerTables(image);
  image.SetControllerSource(1, 2, "Den", TSourceCode::Exp3);
  ASSERT_TRUE(router.Uploads().FlashSourceTable(image, TVOKID::VOKB))
      << router.Channel().LastStatus();
  const auto stored = sim.Sim().Router().ReadMemory(kVOKTableAddress[1], kVOKTableSize);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), image.VOKTable[1].begin()));

  TScratchDir dir;
  const Bytes comm = SyntheticImage(768, 5);
  ASSERT_TRUE(router.FirmwareLoading().LoadRouterFirmware(
      dir.Write("p.qrf", QRFFile(comm, SyntheticImage(200))), false, false))
      << router.Channel().LastStatus();
  Bytes wantComm = PaddedTo(Bytes(comm.begin(), comm.begin() + 256), 512);
  wantComm.insert(wantComm.end(), comm.begin() + 256, comm.end());
  EXPECT_EQ(sim.Sim().FlashLoader().CommControllerImage(), wantComm);
  EXPECT_EQ(sim.Sim().FlashLoader().PrimaryControllerImage().size(), 512u);
  EXPECT_TRUE(sim.Sim().FlashLoader().Errors().empty());
  serial.reset();
}

}  // namespace
}  // namespace kel
