// Writing the system with a check: what the router holds after the upload is read back and
// compared, and a difference is named with its table, offset and both bytes.
#include "flows/ReadBack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FlowFixture.h"
#include "flows/SystemTransfers.h"
#include "sim/SimFaultPlan.h"

namespace kel {
namespace {

class ReadBackTest : public test::FlowTest {
 protected:
  void SetUp() override {
    Start();
    FModel.FInputs[0]->Name = "TURNTABLE";  // differs from what the simulator holds
  }
};

TEST_F(ReadBackTest, AnAgreeingRouterPassesEveryTable) {
  const TVerifiedWrite written = WriteSystemAndVerify(FRouter, FImage, FModel, "HQ 2.0.3", FEvents);
  EXPECT_TRUE(written.Sent);
  EXPECT_TRUE(written.Ok) << written.Message;
  EXPECT_EQ(written.Tables, 9u);
  const auto statuses = Logged("status");
  ASSERT_EQ(statuses.size(), 10u);
  EXPECT_EQ(statuses[0], kSourceTableSaved);
  EXPECT_EQ(statuses[1], "Reading back VOK A Source Table.");
  EXPECT_EQ(statuses[9], "Reading back Router Options Table.");
}

TEST_F(ReadBackTest, ADifferenceAfterTheUploadIsNamed) {
  // Something changes the router's VOK B table between the upload and the read-back.
  FEvents.Status = [this](const std::string& text) {
    if (text != kSourceTableSaved) return;
    const auto held = FSim->Router().ReadMemory(kVOKTableAddress[1] + 5, 1);
    const std::vector<uint8_t> changed{static_cast<uint8_t>(held[0] ^ 0x10)};
    FSim->Router().WriteMemory(kVOKTableAddress[1] + 5, changed);
  };
  const TVerifiedWrite written = WriteSystemAndVerify(FRouter, FImage, FModel, "HQ 2.0.3", FEvents);
  EXPECT_TRUE(written.Sent);
  EXPECT_FALSE(written.Ok);
  EXPECT_FALSE(written.CouldNotReadBack);
  char bytes[64];
  std::snprintf(bytes, sizeof bytes, "(sent 0x%02X, read 0x%02X).", FImage.VOKTable[1][5],
                FImage.VOKTable[1][5] ^ 0x10);
  EXPECT_EQ(written.Message,
            "Read-back check failed: the router's VOK B Source Table differs from what was sent "
            "in 1 byte, first at offset 5 " +
                std::string(bytes));
}

// A reply lost or cut during the read-back. A cut reply is asked again and the check completes; a
// lost one ends it as not completed, never as a difference of bytes nobody read.
TEST_F(ReadBackTest, AFaultyReplyIsNeverTakenForADifference) {
  const struct {
    const char* Name;
    const char* Table;
    bool Cut;  // else the reply is dropped
  } cases[] = {
      {"cut, VOK B", "VOK B Source Table", true},
      {"lost, VOK B", "VOK B Source Table", false},
      {"lost, router options", "Router Options Table", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string at = std::string("Reading back ") + c.Table + ".";
    FEvents.Status = [this, &c, at](const std::string& text) {
      if (text != at) return;
      if (c.Cut)
        FSim->Faults().GarbleNext(kelsim::TSimGarble::Cut);
      else
        FSim->Faults().DropNext(1);
    };
    const TVerifiedWrite written =
        WriteSystemAndVerify(FRouter, FImage, FModel, "HQ 2.0.3", FEvents);
    EXPECT_TRUE(written.Sent);
    if (c.Cut) {
      EXPECT_TRUE(written.Ok) << written.Message;
      EXPECT_FALSE(written.CouldNotReadBack);
      continue;
    }
    EXPECT_FALSE(written.Ok);
    EXPECT_TRUE(written.CouldNotReadBack);
    const TSentTable table{c.Table, 0, {}};
    EXPECT_EQ(written.Message,
              ReadBackIncomplete(table, "Unable to read memory from main processor."));
    EXPECT_EQ(written.Message.find("differs"), std::string::npos);
  }
}

// A write that stops partway tells which tables the router took and checked, which one it was
// in the middle of, and which it never saw.
TEST_F(ReadBackTest, AnInterruptedWriteIsAccountedTableByTable) {
  const struct {
    const char* Name;
    const char* Rule;  // the simulator's fault, or "" to drop the read-back's reply
    size_t Confirmed, Agreed;
    std::vector<std::string> Account;
  } cases[] = {
      {"cut in VOK C",
       "hangup@~LC#1",
       2,
       0,
       {"Written (the router confirmed each sector), not verified by reading back: VOK A Source "
        "Table, VOK B Source Table.",
        "Interrupted while being written: VOK C Source Table.",
        "Not written: VOK D Source Table, VOK A Expansion Device Source Table, VOK B Expansion "
        "Device Source Table, VOK C Expansion Device Source Table, VOK D Expansion Device Source "
        "Table, Router Options Table.",
        "The router may now hold partly written tables.",
        "The backup B1 holds what the router held before the write: RESTORE."}},
      {"cut in the router options",
       "hangup@~LR#1",
       8,
       0,
       {"Written (the router confirmed each sector), not verified by reading back: VOK A Source "
        "Table, VOK B Source Table, VOK C Source Table, VOK D Source Table, VOK A Expansion Device "
        "Source Table, VOK B Expansion Device Source Table, VOK C Expansion Device Source Table, "
        "VOK D Expansion Device Source Table.",
        "Interrupted while being written: Router Options Table.",
        "The router may now hold partly written tables.",
        "The backup B1 holds what the router held before the write: RESTORE."}},
      {"read-back of VOK B lost",
       "",
       9,
       1,
       {"Written and verified: VOK A Source Table.",
        "Written (the router confirmed each sector), not verified by reading back: VOK B Source "
        "Table, VOK C Source Table, VOK D Source Table, VOK A Expansion Device Source Table, VOK B "
        "Expansion Device Source Table, VOK C Expansion Device Source Table, VOK D Expansion "
        "Device Source Table, Router Options Table.",
        "The router may now hold tables that differ from what was meant.",
        "The backup B1 holds what the router held before the write: RESTORE."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FSimClock.reset();  // before the simulator it runs on goes
    Start();            // a fresh simulator: the last case's hang-up stays with its own
    FModel.FInputs[0]->Name = "TURNTABLE";
    if (*c.Rule) {
      std::string error;
      const auto rule = kelsim::ParseFaultRule(c.Rule, error);
      ASSERT_TRUE(rule) << error;
      FSim->Faults().Plan(*rule);
    } else {
      FEvents.Status = [this](const std::string& text) {
        if (text == "Reading back VOK B Source Table.") FSim->Faults().DropNext(1);
      };
    }
    const TVerifiedWrite written =
        WriteSystemAndVerify(FRouter, FImage, FModel, "HQ 2.0.3", FEvents);
    EXPECT_FALSE(written.Ok);
    EXPECT_TRUE(written.Started);
    EXPECT_EQ(written.Confirmed, c.Confirmed);
    EXPECT_EQ(written.Agreed, c.Agreed);
    EXPECT_EQ(WriteAccountLines(written, "B1", "RESTORE"), c.Account);
  }
}

// A pulled cable: the port refuses the next write with its own text (as a line's port does once
// its line is lost). The write still ends with its account, not with the port's exception.
TEST_F(ReadBackTest, APortThatRefusesAWriteMidwayStillLeavesTheAccount) {
  FModel.FInputs[0]->Name = "TURNTABLE";
  const auto toSim = FRouter.OnProtocolWrite;
  FRouter.OnProtocolWrite = [&](const char* pc, int len) {
    if (std::string_view(pc, len).starts_with("~LC")) {
      FRouter.LineLost("/dev/ttyUSB0: connection lost");
      throw std::runtime_error("/dev/ttyUSB0: connection lost");
    }
    toSim(pc, len);
  };
  const TVerifiedWrite written = WriteSystemAndVerify(FRouter, FImage, FModel, "HQ 2.0.3", FEvents);
  EXPECT_FALSE(written.Ok);
  EXPECT_TRUE(written.Started);
  EXPECT_EQ(written.Message, "/dev/ttyUSB0: connection lost");
  EXPECT_EQ(written.Confirmed, 2u);
  const auto account = WriteAccountLines(written, "B1", "RESTORE");
  ASSERT_FALSE(account.empty());
  EXPECT_EQ(account[0],
            "Written (the router confirmed each sector), not verified by reading back: VOK A "
            "Source Table, VOK B Source Table.");
  EXPECT_EQ(account[1], "Interrupted while being written: VOK C Source Table.");
}

TEST(WriteAccountTest, AWriteStoppedBeforeItsFirstTableOrWithoutABackupSaysSo) {
  TVerifiedWrite notStarted;
  notStarted.Names = {"VOK A Source Table"};
  EXPECT_EQ(WriteAccountLines(notStarted, "B1", "RESTORE"),
            std::vector<std::string>{"Nothing was written to the router."});
  TVerifiedWrite started = notStarted;
  started.Started = true;
  EXPECT_EQ(WriteAccountLines(started, "", "RESTORE"),
            (std::vector<std::string>{"Interrupted while being written: VOK A Source Table.",
                                      "The router may now hold partly written tables.",
                                      "No backup was taken before this write."}));
}

TEST(ReadBackIncompleteTest, SaysTheCheckWasNotCompleted) {
  const TSentTable table{"VOK C Source Table", kVOKTableAddress[2], {1, 2}};
  EXPECT_EQ(ReadBackIncomplete(table, "Unable to read memory from main processor."),
            "Read-back check could not be completed: the router's VOK C Source Table could not be "
            "read back (Unable to read memory from main processor.). The tables were sent, but "
            "whether the router holds them is not known: check the cable and read the system "
            "again.");
}

TEST(CompareReadBackTest, CountsEveryDifferenceAndNamesTheFirst) {
  const TSentTable table{"Router Options Table", kRouterOptionsAddress, {1, 2, 3, 4}};
  EXPECT_EQ(CompareReadBack(table, {1, 2, 3, 4}), "");
  EXPECT_EQ(CompareReadBack(table, {1, 0xFE, 3, 0}),
            "Read-back check failed: the router's Router Options Table differs from what was sent "
            "in 2 bytes, first at offset 1 (sent 0x02, read 0xFE).");
  // A short read never passes.
  EXPECT_NE(CompareReadBack(table, {1, 2}), "");
}

}  // namespace
}  // namespace kel
