// Memory reads and version queries against a scripted peer that answers on the caller's thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "router/RouterInterface.h"

namespace kel {
namespace {

class ScriptedPeerTest : public ::testing::Test {
 protected:
  ScriptedPeerTest() {
    router_.OnProtocolWrite = [this](const char* pc, int len) {
      const std::string command(pc, static_cast<size_t>(len));
      sent_.push_back(command);
      const std::string reply = answer_ ? answer_(command) : std::string();
      if (!reply.empty())
        router_.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                    static_cast<int>(reply.size()));
    };
  }

  // Answers "~Raaaa n" from a 64 KiB memory whose byte at a is the low byte of a * 7.
  static std::string MemoryReply(const std::string& command) {
    unsigned address = 0;
    int n = 0;
    if (std::sscanf(command.c_str(), "~R%X %d", &address, &n) != 2) return "";
    std::string reply = "RM";
    for (int i = 0; i < n; ++i) {
      char pair[4];
      std::snprintf(pair, sizeof pair, " %02X", ((address + i) * 7) & 0xFF);
      reply += pair;
    }
    return reply + "\r";
  }

  TBlockingPump pump_;
  TScaledTiming timing_{0.001};  // a 5 s time-out takes 5 ms
  TRouterInterface router_{timing_, pump_};
  std::function<std::string(const std::string&)> answer_;
  std::vector<std::string> sent_;
};

TEST(MemoryReply, Decoding) {
  struct Case {
    std::string text;
    int count;
    std::vector<uint8_t> want;
  };
  const Case cases[] = {
      {" 0A 1B FF", 3, {0x0A, 0x1B, 0xFF}},
      {" 0A 1B FF", 2, {0x0A, 0x1B}},           // extra pairs ignored
      {" 01 02", 4, {0x01, 0x02, 0x00, 0x00}},  // missing bytes stay zero
      {"", 2, {0x00, 0x00}},
      {" 0A-1B:FF", 3, {0x0A, 0x1B, 0xFF}},  // the separator is not examined
      {" 0A 1", 2, {0x0A, 0x00}},            // half a pair is no pair
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.want.size(), 0xEE);
    DecodeMemoryReply(c.text, out.data(), c.count);
    EXPECT_EQ(out, c.want) << '"' << c.text << '"';
  }
  uint8_t b[3];
  for (const char* bad : {" 0a 1B", " 0A 1G", " G0"}) {
    try {
      DecodeMemoryReply(bad, b, 3);
      ADD_FAILURE() << bad << " decoded";
    } catch (const ERouterError& e) {
      EXPECT_STREQ(e.what(), "Malformed RM String.");
    }
  }
}

TEST_F(ScriptedPeerTest, ReadsAControllerTableSixteenBytesARequest) {
  answer_ = MemoryReply;
  std::vector<uint8_t> table(470, 0);
  router_.ReadRouterMemory(table.data(), 470, 0xE800);
  ASSERT_EQ(sent_.size(), 30u);
  EXPECT_EQ(sent_.front(), "~RE800 16\r");
  EXPECT_EQ(sent_[1], "~RE810 16\r");
  EXPECT_EQ(sent_.back(), "~RE9D0 6\r");
  for (int i = 0; i < 470; ++i) ASSERT_EQ(table[i], ((0xE800 + i) * 7) & 0xFF) << i;
  EXPECT_EQ(router_.LastStatus(), "");
}

TEST_F(ScriptedPeerTest, LowAddressesHaveFourDigits) {
  answer_ = MemoryReply;
  uint8_t b[3];
  router_.ReadRouterMemory(b, 3, 0x00A);
  EXPECT_EQ(sent_, std::vector<std::string>{"~R000A 3\r"});
}

TEST_F(ScriptedPeerTest, TimeOutStopsTheReadAndKeepsTheRest) {
  int answered = 0;
  answer_ = [&](const std::string& c) { return answered++ < 2 ? MemoryReply(c) : std::string(); };
  std::vector<uint8_t> table(470, 0x55);
  router_.ReadRouterMemory(table.data(), 470, 0xE800);
  EXPECT_EQ(sent_.size(), 3u);
  EXPECT_EQ(router_.LastStatus(), "Unable to read memory from main processor.");
  EXPECT_EQ(table[31], ((0xE800 + 31) * 7) & 0xFF);
  EXPECT_EQ(table[32], 0x55);
  EXPECT_EQ(table[469], 0x55);
}

TEST_F(ScriptedPeerTest, MalformedReplyReportsInternalError) {
  answer_ = [](const std::string&) { return std::string("RM 0a 1b\r"); };
  std::vector<uint8_t> table(32, 0x55);
  router_.ReadRouterMemory(table.data(), 32, 0xC800);
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(router_.LastStatus(), "Internal error.");
  EXPECT_EQ(table[0], 0x55);
}

TEST_F(ScriptedPeerTest, VersionQueries) {
  answer_ = [](const std::string& c) {
    if (c == "~V\r") return std::string("HQ 2.0.3\r");
    if (c == "~FV\r") return std::string(">V 2.0.1\r");
    return std::string();
  };
  EXPECT_EQ(router_.ReadRouterVersion(), "HQ 2.0.3");
  EXPECT_EQ(router_.ReadCommVersion(), "2.0.1");
  answer_ = nullptr;
  EXPECT_EQ(router_.ReadRouterVersion(), "");
  EXPECT_EQ(router_.ReadCommVersion(), "");
  EXPECT_EQ(sent_, (std::vector<std::string>{"~V\r", "~FV\r", "~V\r", "~FV\r"}));
}

}  // namespace
}  // namespace kel
