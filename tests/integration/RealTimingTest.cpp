// Every interval real, as an installer's line has them: the simulator on a pseudo-terminal paced
// at 9600 baud both ways, the character delay of each router kind, replies handed over as they
// arrive, and the fixed pauses and time-outs at their full length. Shortened intervals elsewhere
// can hide faults that only these show (a reply's tail still on the line when the next command
// goes, a reply that arrives while the program is still sending).
#include <gtest/gtest.h>

#include "support/PtyLineTest.h"

#include <algorithm>
#include <vector>

#include "router/RouterInterface.h"
#include "router/TransferArithmetic.h"
#include "sim/SimRAX.h"
#include "sim/SimRAXTables.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes PaddedTo(Bytes bytes, size_t size) {
  bytes.resize(size, kSectorPadByte);
  return bytes;
}

class RealTimingTest : public PtyLineTest {
 protected:
  void Connect(int kind, bool crLf) {
    kelsim::TSimOptions options;
    options.RouterKind = kind;
    options.CrLf = crLf;
    options.Pace9600 = true;
    OpenLine(options, {1.0, kind == 2 ? 1 : 5, 0, {}});
  }
};

// CR LF line ends: the LF after "FLASH START" is still on the line when the program already
// waits for the "E" of a blank first sector.
TEST_F(RealTimingTest, TablesReachTheRouterAndTheModule) {
  Connect(2, true);
  std::fill(FImage.VOKTable[0].begin(), FImage.VOKTable[0].end(), uint8_t{0x5A});
  ASSERT_TRUE(FRouter->Uploads().FlashSourceTable(FImage, TVOKID::VOKA))
      << FRouter->Channel().LastStatus();
  EXPECT_EQ(SimMemory(kVOKTableAddress[0], kVOKTableSize), Bytes(kVOKTableSize, 0x5A));

  std::fill(FImage.RAXImage.begin(), FImage.RAXImage.end(), kErasedByte);
  for (size_t i = 512; i < 1024; ++i) FImage.RAXImage[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(FRouter->FirmwareLoading().LoadRAXCommandTable(FImage, 1))
      << FRouter->Channel().LastStatus();
  const auto stored = Sim().Bays().RAX(1)->ReadMemory(kelsim::kRAXTablesAddress, kRAXImageSize);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), FImage.RAXImage.begin()));
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  EXPECT_TRUE(Sim().FlashLoader().Errors().empty());
}

// The older router with its 5 ms character delay: a controller table read back, and router
// firmware whose first part streams on while the sector replies come back unawaited.
TEST_F(RealTimingTest, ReadsAndRouterFirmwareOnTheOlderRouter) {
  Connect(1, false);
  ASSERT_TRUE(FRouter->Reading().ReadControllerTable(FImage, 0)) << FRouter->Channel().LastStatus();
  const auto want = SimMemory(kVOKTableAddress[0], kVOKTableSize);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), FImage.VOKTable[0].begin()));

  TScratchDir dir;
  const Bytes comm = SyntheticImage(768, 5);
  ASSERT_TRUE(FRouter->FirmwareLoading().LoadRouterFirmware(
      dir.Write("real.qrf", QRFFile(comm, SyntheticImage(200))), false, false))
      << FRouter->Channel().LastStatus();
  Bytes wantComm = PaddedTo(Bytes(comm.begin(), comm.begin() + 256), 512);
  wantComm.insert(wantComm.end(), comm.begin() + 256, comm.end());
  EXPECT_EQ(Sim().FlashLoader().CommControllerImage(), wantComm);
  EXPECT_TRUE(Sim().FlashLoader().Errors().empty());
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kel
