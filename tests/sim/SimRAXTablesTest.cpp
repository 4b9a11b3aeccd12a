// The RAX-232's table block: the default module read field by field against the table layouts.
#include "sim/SimRAXTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelsim {
namespace {

class DefaultRAXTablesTest : public ::testing::Test {
 protected:
  // Field access by module address.
  uint16_t U16(uint32_t address) const {
    const size_t i = address - kRAXTablesAddress;
    return static_cast<uint16_t>(FBlock[i] | FBlock[i + 1] << 8);
  }
  std::string Text(uint32_t address, size_t width) const {
    const size_t i = address - kRAXTablesAddress;
    std::string s(FBlock.begin() + i, FBlock.begin() + i + width);
    return s.substr(0, s.find('\0'));
  }
  bool Free(uint32_t address, size_t count) const {
    const auto begin = FBlock.begin() + (address - kRAXTablesAddress);
    return std::all_of(begin, begin + count, [](uint8_t b) { return b == 0xFF; });
  }
  static uint32_t Source(int k) { return 0x8000 + 50 * k; }
  static uint32_t Icon(int k) { return 0x8800 + 60 * k; }
  static uint32_t Learned(int k) { return 0xC800 + 30 * k; }

  std::vector<uint8_t> FBlock = BuildRAXTables(DefaultRAXConfiguration());
};

TEST_F(DefaultRAXTablesTest, SourceLookupEntries) {
  ASSERT_EQ(FBlock.size(), 28672u);
  struct Want {
    uint16_t Source, FirstIcon, Flags;
    const char* Type;
    const char* Code;
    uint16_t FirstLearned;
    const char* Description;
  };
  const Want want[] = {
      {0x4001, 0, 0x0001, "00", "1075", 0xFFFF, "Living Room TV"},
      {0x4003, 6, 0x0001, "06", "6351", 0xFFFF, "DVD Player"},
      {0x4009, 9, 0x0005, "", "", 0, "Tuner"},  // user-defined: type and code are zero bytes
  };
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Want& w = want[k];
    EXPECT_EQ(U16(Source(k)), w.Source);
    EXPECT_EQ(U16(Source(k) + 2), w.FirstIcon);
    EXPECT_EQ(U16(Source(k) + 4), w.Flags);
    EXPECT_EQ(Text(Source(k) + 6, 2), w.Type);
    EXPECT_EQ(Text(Source(k) + 8, 4), w.Code);
    EXPECT_EQ(U16(Source(k) + 12), w.FirstLearned);
    EXPECT_EQ(Text(Source(k) + 14, 30), w.Description);
    EXPECT_TRUE(Free(Source(k) + 44, 6));
  }
  EXPECT_TRUE(Free(Source(3), 50 * 37 + 48));  // the rest of the table and the gap after it
}

TEST_F(DefaultRAXTablesTest, IconEntries) {
  struct Want {
    uint16_t Flags;
    const char* Label;
    uint16_t Action;
    uint16_t KeyCodeWord;  // the two bytes at 44
    uint16_t KeyIndex;
    uint16_t Script;
  };
  const auto key = [](const char* k) { return static_cast<uint16_t>(k[0] | k[1] << 8); };
  const Want want[] = {
      {0x0106, "POWER", 1, key("01"), 0xFFFF, 0},  // first icon: new page, first of device
      {0x0100, "VOL UP", 2, key("20"), 0xFFFF, 0},
      {0x1100, "VOL DN", 3, key("21"), 0xFFFF, 0},  // one spacer before it
      {0x0114, "ALL ON", 4, 0xFFFF, 0xFFFF, 0},     // new page, plays the script at 0
      {0x0100, "GUIDE", 5, key("41"), 0xFFFF, 0},   // 32 pixels wide ...
      {0x0101, "GUIDE", 5, key("41"), 0xFFFF, 0},   // ... continued
      {0x0206, "PLAY", 6, key("30"), 0xFFFF, 0},    // input 3 (Input2A)
      {0x0200, "STOP", 7, key("31"), 0xFFFF, 0},
      {0x0200, "PAUSE", 8, key("32"), 0xFFFF, 0},
      {0x0F0E, "POWER", 9, 0, 0, 0},  // the local input's group; a learned key, position 0
      {0x0F08, "PRESET1", 10, 0, 1, 0},
  };
  for (int k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    const Want& w = want[k];
    EXPECT_EQ(U16(Icon(k)), w.Flags);
    EXPECT_EQ(Text(Icon(k) + 34, 8), w.Label);
    EXPECT_EQ(U16(Icon(k) + 42), w.Action);
    EXPECT_EQ(U16(Icon(k) + 44), w.KeyCodeWord);
    EXPECT_EQ(U16(Icon(k) + 46), w.KeyIndex);
    EXPECT_EQ(U16(Icon(k) + 48), w.Script);
    EXPECT_TRUE(Free(Icon(k) + 50, 10));
    EXPECT_FALSE(Free(Icon(k) + 2, 32));  // a drawn tile
  }
  EXPECT_TRUE(Free(Icon(11), 60 * 125 + 32));
}

TEST_F(DefaultRAXTablesTest, LearnedKeysStringsAndScript) {
  EXPECT_TRUE(Free(0xA800, 8000 + 192));  // no string commands
  EXPECT_EQ(U16(Learned(0)), 0x0002);
  EXPECT_EQ(U16(Learned(0) + 2), 1);
  EXPECT_EQ(Text(Learned(0) + 4, 20), "TUNER POWER");
  EXPECT_TRUE(Free(Learned(0) + 24, 6));
  EXPECT_EQ(U16(Learned(1)), 0x0000);
  EXPECT_EQ(U16(Learned(1) + 2), 2);
  EXPECT_EQ(Text(Learned(1) + 4, 20), "PRESET 1");
  EXPECT_TRUE(Free(Learned(2), 30 * 198 + 144));

  // Records: control byte, text, zero; the first has bit 1 and the send-key ones the group mask.
  const std::string script(FBlock.begin() + 0x6000, FBlock.begin() + 0x6000 + 72);
  using namespace std::string_literals;
  EXPECT_EQ(script,
            "\x12ISK001075018000\0"s
            "\x00"
            "CD1500\0"s
            "\x20ISK066351018000\0"s
            "\x00"
            "CSCPWR ON\0"s
            "\xF0ISK00000000A00001\0"s);
  EXPECT_TRUE(Free(0xE000 + 72, 4096 - 72));
}

TEST(RAXTablesTest, RefusesWhatDoesNotFit) {
  TSimRAXConfiguration c;
  c.Devices.resize(41);
  EXPECT_THROW(BuildRAXTables(c), std::invalid_argument);
  c = {};
  c.Script.push_back({0x02, std::string(4095, 'C')});  // with its control byte and zero: 4,097
  EXPECT_THROW(BuildRAXTables(c), std::invalid_argument);
  c.Script[0].Text.pop_back();
  EXPECT_NO_THROW(BuildRAXTables(c));
}

}  // namespace
}  // namespace kelsim
