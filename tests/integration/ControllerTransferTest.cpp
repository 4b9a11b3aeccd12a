// End to end over a pseudo-terminal: settings, volume tables, controller firmware and IR data
// reach the simulated controllers, for both router kinds, and the controllers' faults end or
// repeat the transfers as they should.
#include <gtest/gtest.h>

#include "support/PtyLineTest.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/InputFile.h"
#include "router/RouterInterface.h"
#include "serial/TkxSerial.h"
#include "sim/SimPty.h"

namespace kel {
namespace {

using V = TVOKID;

std::vector<uint8_t> Image(size_t size, unsigned seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>((i * 29 + seed + i / 300) % 256);
  return v;
}

class ControllerTransferTest : public PtyLineTest {
 protected:
  void Connect(int kind) {
    kelsim::TSimOptions o;
    o.RouterKind = kind;
    // Quick programming steps keep 632-block transfers fast; the router's waits are scaled
    // with them, at a twentieth: a 5 s reply time-out stays 250 ms, which a pty under a full
    // parallel test run still answers within (at a fiftieth, 100 ms, it did not always).
    OpenLine(o, {0.05, 0, 0, {}});
    Controllers().SetProgressStep(std::chrono::milliseconds(20));
  }
  kelsim::TSimControllers& Controllers() { return Sim().Controllers(); }
  std::string File(const std::vector<uint8_t>& bytes, const char* name) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Streams end without a reply: wait until the simulator has taken every byte.
  template <typename F>
  bool WaitFor(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  size_t StatusCount(const std::string& text) const {
    return static_cast<size_t>(std::count(FStatuses.begin(), FStatuses.end(), text));
  }
  size_t Seen(const std::string& command) {
    const auto c = Sim().CommandsSeen();
    return static_cast<size_t>(std::count(c.begin(), c.end(), command));
  }
};

TEST_F(ControllerTransferTest, SettingsUpdateDeliversTheRoutersTableOnBothKinds) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    TearDown();  // one simulator at a time
    Connect(kind);
    // An edited table in the router, as a table upload would leave it.
    std::vector<uint8_t> table = Image(kVOKTableSize, 5);
    Sim().Router().WriteMemory(kVOKTableAddress[2], table);
    EXPECT_TRUE(FRouter->ControllerTransfers().UpdateControllerSettings(V::VOKC));
    EXPECT_EQ(Controllers().Update(2).Settings, table);
    EXPECT_TRUE(FRouter->ControllerTransfers().UpdateControllerSettings(V::VOKDE));
    EXPECT_EQ(Controllers().Update(7).Settings,
              Sim().Router().ReadMemory(kSubZoneTableAddress[3], kSubZoneTableSize));
    EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  }
}

TEST_F(ControllerTransferTest, VolumeTableReachesMainAndSubZoneControllers) {
  Connect(1);
  const std::vector<uint8_t> table = Image(512, 1);
  EXPECT_TRUE(FRouter->ControllerTransfers().SendVolumeTable(V::VOKAE, File(table, "vt-test.vtb")));
  EXPECT_EQ(Controllers().Update(4).VolumeTable,
            std::vector<uint8_t>(table.begin(), table.begin() + 512));
  EXPECT_TRUE(FRouter->ControllerTransfers().SendVolumeTable(
      V::VOKB, File(std::vector<uint8_t>(512, 0xFF), "vt-ff.vtb")));
  EXPECT_EQ(Controllers().Update(1).VolumeTable, std::vector<uint8_t>(512, 0xFF));
  EXPECT_EQ(Controllers().Update(1).SectorsErased, 1);
  EXPECT_EQ(Seen("~p512"), 1u);
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
}

TEST_F(ControllerTransferTest, FirmwareBySectorsAndByStreamOnTheOlderRouter) {
  Connect(1);
  // Zone A has expanded memory: sectors, one of them blank.
  std::vector<uint8_t> big = Image(16384 + 40, 2);
  std::fill(big.begin() + 1024, big.begin() + 1536, 0xFF);
  EXPECT_TRUE(
      FRouter->ControllerFirmware().UpdateControllerFirmware(V::VOKA, File(big, "fw-big.vok")));
  std::vector<uint8_t> want = big;
  want.resize(33 * 512, 0x88);
  EXPECT_EQ(Controllers().Update(0).Firmware, want);
  EXPECT_EQ(Controllers().Update(0).SectorsErased, 1);
  EXPECT_EQ(Seen("~Fq1N"), 33u);
  // Zone B has standard memory: the stream of the size it reports.
  const std::vector<uint8_t> small = Image(15360, 3);
  EXPECT_TRUE(
      FRouter->ControllerFirmware().UpdateControllerFirmware(V::VOKB, File(small, "fw-small.vok")));
  EXPECT_TRUE(WaitFor([&] { return Controllers().Update(1).Firmware == small; }));
  // The wrong file for each.
  EXPECT_FALSE(
      FRouter->ControllerFirmware().UpdateControllerFirmware(V::VOKB, File(big, "fw-big.vok")));
  EXPECT_FALSE(
      FRouter->ControllerFirmware().UpdateControllerFirmware(V::VOKA, File(small, "fw-small.vok")));
  EXPECT_EQ(FStatuses.back(),
            "This VOK upgrade file is not compatible with expanded memory controllers.");
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
}

TEST_F(ControllerTransferTest, IRDataStreamedOnTheOlderRouter) {
  const std::vector<uint8_t> ir = Image(12288, 4);
  Connect(1);
  EXPECT_TRUE(FRouter->ControllerFirmware().SendRAXDataToController(
      V::VOKB, File(ir, "ir-test.bin")));  // stream
  EXPECT_TRUE(WaitFor([&] { return Controllers().Update(1).IRData == ir; }));
}

TEST_F(ControllerTransferTest, IRDataByBlocksSkipsErasedBlocks) {
  const std::vector<uint8_t> ir = Image(12288, 4);
  Connect(2);
  std::vector<uint8_t> sparse = ir;
  std::fill(sparse.begin() + 64, sparse.begin() + 64 * 150, 0xFF);
  EXPECT_TRUE(
      FRouter->ControllerFirmware().SendRAXDataToController(V::VOKD, File(sparse, "ir-test.bin")));
  EXPECT_EQ(Controllers().Update(3).IRData, sparse);
  EXPECT_EQ(FStatuses.back(), "RAX Data Update Completed.");
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  const auto seen = Sim().CommandsSeen();
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                          [](const std::string& c) { return c.starts_with("~F#FS"); }),
            192 - 149);
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
}

// With a read interval of 50 ms, progress steps 20 ms apart reach the application several in one
// chunk: the transfer takes the latest and ends when the last step has come. The waits between
// steps are long enough for a whole chunk of them (a tenth of their real length).
TEST_F(ControllerTransferTest, ProgressStepsArrivingTogetherAtTheRealReadIntervalAllCount) {
  kelsim::TSimOptions o;
  o.RouterKind = 2;
  OpenLine(o, {0.1, 0, 50, {}});
  Controllers().SetProgressStep(std::chrono::milliseconds(20));
  std::vector<int> progress;
  FRouter->OnFlashProgress = [&progress](int p) { progress.push_back(p); };
  // Two blocks carry data; the erased ones are not sent.
  std::vector<uint8_t> ir(12288, 0xFF);
  std::fill(ir.begin(), ir.begin() + 128, 0x5A);
  EXPECT_TRUE(FRouter->ControllerFirmware().SendRAXDataToController(
      V::VOKA, File(ir, "ir-real-interval.bin")));
  EXPECT_EQ(Controllers().Update(0).IRData, ir);
  EXPECT_EQ(StatusCount("No progress reported."), 0u);
  // The blocks go from 0 to 100, then the controller's programming steps do again.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
}

TEST_F(ControllerTransferTest, FirmwareBlockTransferToASubZoneController) {
  Connect(2);
  const std::vector<uint8_t> fw = Image(40448, 6);
  EXPECT_TRUE(
      FRouter->ControllerFirmware().UpdateControllerFirmware(V::VOKBE, File(fw, "fw-block.vok")));
  EXPECT_EQ(Controllers().Update(5).Firmware, fw);
  EXPECT_EQ(FStatuses.back(), "Firmware Update Completed.");
  EXPECT_EQ(StatusCount("No reply at all. Power cycle router and try again."), 0u);
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  EXPECT_EQ(StatusCount("No reply at all. Power cycle router and try again."), 0u);
}

// --- Faults -------------------------------------------------------------------------------------

TEST_F(ControllerTransferTest, WrongChecksumIsRecoveredAndTheSectorRepeated) {
  Connect(1);
  Controllers().SetUpdateFaults({.WrongChecksumSector = 2, .WrongChecksumTimes = 2});
  const std::vector<uint8_t> ir = Image(12288, 7);
  EXPECT_TRUE(
      FRouter->ControllerFirmware().SendRAXDataToController(V::VOKAE, File(ir, "ir-fault.bin")));
  EXPECT_EQ(StatusCount("Attempting F on sector 2."), 3u);
  EXPECT_EQ(StatusCount("Resqflow (tm) completed."), 2u);
  EXPECT_EQ(Controllers().Update(4).IRData, ir);
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
}

TEST_F(ControllerTransferTest, SixFailedAttemptsFailTheTransferButItRunsToTheEnd) {
  Connect(1);
  Controllers().SetUpdateFaults({.WrongChecksumSector = 1, .WrongChecksumTimes = 12});
  EXPECT_FALSE(FRouter->ControllerFirmware().SendRAXDataToController(
      V::VOKAE, File(Image(12288, 8), "ir-fault.bin")));
  EXPECT_EQ(StatusCount("Attempting F on sector 1."), 6u);
  EXPECT_EQ(StatusCount("Resqflow (tm) completed."), 6u);
  EXPECT_EQ(Seen("~Fq1D"), 1u);
  EXPECT_EQ(Seen("~Fq1N"), 24u);
}

TEST_F(ControllerTransferTest, ControllerFaultsEndTheTransfer) {
  Connect(1);
  // An "N" without acknowledgement is never repeated.
  Controllers().SetUpdateFaults({.WithholdAck = 'N', .WithholdAckTimes = 1});
  EXPECT_FALSE(
      FRouter->ControllerTransfers().SendVolumeTable(V::VOKA, File(Image(512, 9), "vt.vtb")));
  EXPECT_EQ(StatusCount("Was about to retry an \"N\""), 1u);
  EXPECT_EQ(Seen("~Fq1N"), 1u);
  // A controller that does not enter the mode: three attempts.
  Controllers().SetUpdateFaults({.RefuseModes = true});
  EXPECT_FALSE(FRouter->ControllerFirmware().SendRAXDataToController(
      V::VOKB, File(Image(12288, 1), "ir.bin")));
  EXPECT_EQ(Seen("~F2>X"), 3u);
  EXPECT_EQ(FStatuses.back(), "Unable to place VOK in firmware update mode.");
  EXPECT_FALSE(FRouter->ControllerTransfers().UpdateControllerSettings(V::VOKD));
  EXPECT_EQ(Seen("~F4>C"), 3u);
  EXPECT_EQ(FStatuses.back(), "Unable to place VOK in settings update mode.");
  EXPECT_FALSE(
      FRouter->ControllerTransfers().SendVolumeTable(V::VOKD, File(Image(512, 1), "vt.vtb")));
  EXPECT_EQ(FStatuses.back(), "Unable to place VOK in volume update mode.");
}

// A block confirmation that comes after its block's time-out answers that block: the next
// block's refusal behind it still ends the update. With a read interval of 50 ms, so the late reply
// and the next one may come in one piece.
TEST_F(ControllerTransferTest, ALateBlockReplyIsNotTakenForTheNextBlock) {
  kelsim::TSimOptions o;
  o.RouterKind = 2;
  OpenLine(o, {0.02, 0, 50, {}});  // the 10 s block time-out takes 200 ms
  Controllers().SetUpdateFaults(
      {.RejectBlock = 4, .DelayBlock = 3, .DelayBlockBy = std::chrono::milliseconds(300)});
  EXPECT_FALSE(FRouter->ControllerFirmware().SendRAXDataToController(
      V::VOKA, File(Image(12288, 4), "ir-late.bin")));
  EXPECT_EQ(FStatuses.back(), "Failed to flash sector.");
  EXPECT_EQ(StatusCount("No reply at all. Power cycle router and try again."), 1u);
  size_t blocks = 0;
  for (const auto& c : Sim().CommandsSeen()) blocks += c.starts_with("~F#FS");
  EXPECT_EQ(blocks, 5u);  // blocks 0 to 4: nothing after the refusal, no "#FX"
}

TEST_F(ControllerTransferTest, BlockTransferFaults) {
  Connect(2);
  const std::string ir = File(Image(12288, 2), "ir-block.bin");
  // A lost block reply: reported, the next block follows, but the update is not confirmed. The
  // next block's reply is first taken as the late answer of the lost one, so that block's wait
  // times out too before the count is set straight.
  Sim().Faults().DropNext(1);
  EXPECT_FALSE(FRouter->ControllerFirmware().SendRAXDataToController(V::VOKA, ir));
  EXPECT_EQ(StatusCount("No reply at all. Power cycle router and try again."), 2u);
  EXPECT_EQ(FStatuses.back(), "1 block(s) were never confirmed; update the IR data again.");
  EXPECT_EQ(StatusCount("RAX Data Update Completed."), 0u);
  // Garbage between replies changes nothing.
  Sim().Faults().GarbageBeforeNext({.Count = 12});
  EXPECT_TRUE(FRouter->ControllerFirmware().SendRAXDataToController(V::VOKA, ir));
  EXPECT_EQ(FStatuses.back(), "RAX Data Update Completed.");
  // A rejected block ends the update at once.
  Controllers().SetUpdateFaults({.RejectBlock = 5});
  EXPECT_FALSE(FRouter->ControllerFirmware().SendRAXDataToController(V::VOKA, ir));
  EXPECT_EQ(FStatuses.back(), "Failed to flash sector.");
  // A router that never reports its programming.
  Controllers().SetUpdateFaults({.SilentProgress = true});
  EXPECT_FALSE(FRouter->ControllerFirmware().SendRAXDataToController(V::VOKA, ir));
  EXPECT_EQ(FStatuses.back(), "No progress reported.");
}

}  // namespace
}  // namespace kel
