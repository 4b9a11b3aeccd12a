// Writing the system with a check: what the router holds after the upload is read back and
// compared, and a difference is named with its table, offset and both bytes.
#include "flows/ReadBack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "flows/SystemTransfers.h"

namespace kel {
namespace {

class ReadBackTest : public test::FlowTest {
 protected:
  void SetUp() override {
    Start();
    model_.FInputs[0]->Name = "TURNTABLE";  // differs from what the simulator holds
  }
};

TEST_F(ReadBackTest, AnAgreeingRouterPassesEveryTable) {
  const TVerifiedWrite written = WriteSystemAndVerify(router_, model_, "HQ 2.0.3", events_);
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
  events_.Status = [this](const std::string& text) {
    if (text != kSourceTableSaved) return;
    const auto held = sim_->Router().ReadMemory(kVOKTableAddress[1] + 5, 1);
    const std::vector<uint8_t> changed{static_cast<uint8_t>(held[0] ^ 0x10)};
    sim_->Router().WriteMemory(kVOKTableAddress[1] + 5, changed);
  };
  const TVerifiedWrite written = WriteSystemAndVerify(router_, model_, "HQ 2.0.3", events_);
  EXPECT_TRUE(written.Sent);
  EXPECT_FALSE(written.Ok);
  char bytes[64];
  std::snprintf(bytes, sizeof bytes, "(sent 0x%02X, read 0x%02X).", router_.VOKTable[1][5],
                router_.VOKTable[1][5] ^ 0x10);
  EXPECT_EQ(written.Message,
            "Read-back check failed: the router's VOK B Source Table differs from what was sent "
            "in 1 byte, first at offset 5 " +
                std::string(bytes));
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
