/*
 * Pins the byte layout of the router image by writing through its accessors and checking raw
 * offsets, or by planting raw bytes and reading them back. Many offsets are literals such as 452
 * or 1688, so moving a layout constant makes a test fail instead of moving along with it. Tests
 * that need an image build their own, so they can run in any order. Where bad arguments must
 * change nothing, a TImageBytes snapshot is taken first and compared with a second one afterwards.
 * The last group decodes a separate controller status block and needs no image.
 */
#include "router/RouterImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/Bytes.h"

namespace kel {
namespace {

// Whole-image snapshot, to prove that an operation touched nothing (or only what it should).
struct TImageBytes {
  // Holds the image blocks end to end in one fixed order, so an equal position in two snapshots
  // means the same byte of the same block. A block that is not added here would escape the
  // "nothing changed" checks.
  std::vector<uint8_t> bytes;
  explicit TImageBytes(const TRouterImage& image) {
    // Generic because the blocks are arrays of different sizes, hence of different types.
    auto add = [&](const auto& block) { bytes.insert(bytes.end(), block.begin(), block.end()); };
    add(image.RAXImage);
    add(image.VOKIRImage);
    for (const auto& t : image.VOKTable) add(t);
    for (const auto& t : image.SubZoneTable) add(t);
    add(image.RouterOptionsTable);
  }
  bool operator==(const TImageBytes&) const = default;
};

// Copies exactly n bytes and does not stop at a zero, so padding and terminators take part in the
// comparison. An expected value that contains zeros must therefore be built with an explicit
// length; a plain literal would end at its first zero.
std::string FieldText(const uint8_t* p, size_t n) {
  return std::string(p, p + n);
}

// ---- Gains -------------------------------------------------------------------------------------

TEST(DbToGainTest, RoundsInRangeAndGivesUnityOutside) {
  // Unity is 65536 and a level is 65536 * 10^(db/20), rounded to nearest: 6 dB gives about
  // 130761.51 and so 130762, where truncation would give 130761. Levels outside -30..12 give unity
  // and are not clamped to the nearest end.
  const struct {
    int db;
    int32_t gain;
  } cases[] = {{-30, 2072},  {-6, 32846}, {0, 65536},   {6, 130762},      {7, 146717},
               {12, 260904}, {13, 65536}, {-31, 65536}, {INT_MAX, 65536}, {INT_MIN, 65536}};
  for (const auto& c : cases) EXPECT_EQ(DbToGain(c.db), c.gain) << "db " << c.db;
}

TEST(PageGainTest, StoredGainReadsBackAsSmallestLevelNotBelowIt) {
  // Reading back picks the first level whose gain reaches the stored one. 2072 is exactly -30 dB,
  // so 2073 already needs -29. Zero falls to the lowest level, and a value above the 12 dB gain of
  // 260904 matches no level and reads as 0 dB.
  const struct {
    uint32_t gain;
    int db;
  } cases[] = {{0, -30},    {2072, -30}, {2073, -29},  {65536, 0},  {65537, 1},
               {130762, 6}, {146717, 7}, {260904, 12}, {260905, 0}, {0xFFFFFFFF, 0}};
  TRouterImage image;
  // One main controller and one sub-zone, since the two kinds live in different table arrays.
  for (int id : {0, 6}) {
    for (const auto& c : cases) {
      // Stored raw, because SetPageGain could produce only the exact gains of the levels, not the
      // values between and beyond them.
      PutU32(image.ControllerTable(id) + kOffsetPageGain, c.gain);
      EXPECT_EQ(image.GetPageGainDb(id), c.db) << "id " << id << " gain " << c.gain;
    }
  }
}

TEST(PageGainTest, EveryLevelRoundTripsOnEveryController) {
  TRouterImage image;
  for (int id = 0; id < kControllerCount; ++id) {
    for (int db = -30; db <= 12; ++db) {
      // The setter returns the gain that it stored, and the stored word must be that same number
      // for the search in GetPageGainDb to land on the level again.
      EXPECT_EQ(image.SetPageGain(id, db), DbToGain(db));
      EXPECT_EQ(GetU32(image.ControllerTable(id) + kOffsetPageGain),
                static_cast<uint32_t>(DbToGain(db)));
      EXPECT_EQ(image.GetPageGainDb(id), db) << "id " << id;
    }
  }
}

TEST(PageGainTest, BadIdStoresNothing) {
  TRouterImage image;
  const TImageBytes before(image);
  for (int id : {-1, 8, 100}) {
    // The return value is the computed gain even when there is no table to store it in, so a
    // caller cannot use it to detect a bad id. Reading a bad id gives 0 dB.
    EXPECT_EQ(image.SetPageGain(id, -6), 32846);
    EXPECT_EQ(image.GetPageGainDb(id), 0);
  }
  EXPECT_TRUE(TImageBytes(image) == before);
}

// ---- Source table codes ------------------------------------------------------------------------

TEST(SourceCodeTest, EverySourceRoundTripsThroughItsTableCode) {
  for (int n = 1; n <= 22; ++n) {
    const auto source = static_cast<TSourceCode>(n);
    const uint16_t code = SourceToTableCode(source);
    // Ordinals 1 to 21 map to 0x4000 plus the ordinal. The last one, 22, breaks the pattern and
    // maps to 0x40FF instead of 0x4016.
    EXPECT_EQ(code, n == 22 ? 0x40FF : 0x4000 + n);
    EXPECT_EQ(TableCodeToSource(code), source) << "ordinal " << n;
  }
}

TEST(SourceCodeTest, OnlyLowSevenBitsOfTheOrdinalCount) {
  // Bit 7 is masked off before the mapping: 0x85 becomes 5 and gives 0x4005. The second case shows
  // that the mask comes before the special case for 22 is chosen.
  EXPECT_EQ(SourceToTableCode(static_cast<TSourceCode>(0x80 | 5)), 0x4005);
  EXPECT_EQ(SourceToTableCode(static_cast<TSourceCode>(0x80 | 22)), 0x40FF);
}

TEST(SourceCodeTest, UnknownTableCodesAreInvalid) {
  // The whole 16-bit code has to match. 0x4016 would be 22 by the plain pattern but is not a valid
  // code, 0x0005 lacks the 0x4000 part, and 0xC001 and 0x41FF carry extra high bits.
  const struct {
    uint16_t code;
    TSourceCode source;
  } cases[] = {{0x40FF, TSourceCode::MonitorMode}, {0x4016, TSourceCode::Invalid},
               {0x4000, TSourceCode::Invalid},     {0x4001, TSourceCode::Input1A},
               {0x4015, TSourceCode::MonitorD},    {0x0005, TSourceCode::Invalid},
               {0xC001, TSourceCode::Invalid},     {0x40FE, TSourceCode::Invalid},
               {0x41FF, TSourceCode::Invalid},     {0xFFFF, TSourceCode::Invalid}};
  for (const auto& c : cases) {
    EXPECT_EQ(TableCodeToSource(c.code), c.source) << std::hex << c.code;
  }
}

// ---- Construction and clearing -----------------------------------------------------------------

void ExpectOnlyEQNames(const uint8_t* table, int size) {
  // Checks a freshly cleared table: zero everywhere except the band from the first EQ name to the
  // end of the third. An ASSERT failure here leaves only this helper, so the calling test carries
  // on.
  for (int i = 0; i < size; ++i) {
    if (i >= kOffsetEQName1 && i < kOffsetEQName3 + kEQNameFieldSize) continue;
    ASSERT_EQ(table[i], 0) << "offset " << i;
  }
  // Ten bytes are compared for each name, so leftovers after a short name would show up as well.
  EXPECT_EQ(FieldText(table + kOffsetEQName1, 10), std::string("ROCK\0\0\0\0\0\0", 10));
  EXPECT_EQ(FieldText(table + kOffsetEQName2, 10), std::string("JAZZ\0\0\0\0\0\0", 10));
  EXPECT_EQ(FieldText(table + kOffsetEQName3, 10), std::string("VOICE\0\0\0\0\0", 10));
}

bool AllZero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

TEST(RouterImageTest, ConstructorPutsEQNamesIntoMainTablesOnly) {
  TRouterImage image;
  for (const auto& t : image.VOKTable) ExpectOnlyEQNames(t.data(), kVOKTableSize);
  // The constructor leaves sub-zone tables entirely zero, without EQ names. Only
  // ClearControllerTable puts the names there, which is why tests that need them in a sub-zone
  // clear its table first.
  for (const auto& t : image.SubZoneTable) EXPECT_TRUE(AllZero(t.data(), t.size()));
  EXPECT_TRUE(AllZero(image.RouterOptionsTable.data(), image.RouterOptionsTable.size()));
  EXPECT_TRUE(AllZero(image.RAXImage.data(), image.RAXImage.size()));
  EXPECT_TRUE(AllZero(image.VOKIRImage.data(), image.VOKIRImage.size()));
  EXPECT_FALSE(image.HasOptionsSignature());
}

TEST(RouterImageTest, ControllerTablesAreSelectedByOrdinal) {
  TRouterImage image;
  for (int id = 0; id < 4; ++id) {
    // Ids 0 to 3 select the main tables and 4 to 7 the sub-zone tables, so id 6 is
    // SubZoneTable[2]. An id outside 0..7 gives a null pointer and size 0, and a loop bounded by
    // that size never touches the pointer.
    EXPECT_EQ(image.ControllerTable(id), image.VOKTable[id].data());
    EXPECT_EQ(TRouterImage::ControllerTableSize(id), kVOKTableSize);
    EXPECT_EQ(image.ControllerTable(id + 4), image.SubZoneTable[id].data());
    EXPECT_EQ(TRouterImage::ControllerTableSize(id + 4), kSubZoneTableSize);
  }
  for (int id : {-1, 8}) {
    EXPECT_EQ(image.ControllerTable(id), nullptr);
    EXPECT_EQ(TRouterImage::ControllerTableSize(id), 0);
  }
}

TEST(RouterImageTest, ClearControllerTableResetsOnlyThatTable) {
  for (int id = 0; id < kControllerCount; ++id) {
    TRouterImage image;
    // Filled with a value that clearing never writes, so both a byte missed in the cleared table
    // and a stray write into another one are visible.
    for (auto& t : image.VOKTable) t.fill(0xAB);
    for (auto& t : image.SubZoneTable) t.fill(0xAB);
    image.ClearControllerTable(id);
    ExpectOnlyEQNames(image.ControllerTable(id), TRouterImage::ControllerTableSize(id));
    for (int other = 0; other < kControllerCount; ++other) {
      if (other == id) continue;
      const uint8_t* t = image.ControllerTable(other);
      for (int i = 0; i < TRouterImage::ControllerTableSize(other); ++i) {
        ASSERT_EQ(t[i], 0xAB) << "cleared " << id << ", touched " << other << " at " << i;
      }
    }
  }
}

TEST(RouterImageTest, ClearControllerTableIgnoresBadId) {
  TRouterImage image;
  for (auto& t : image.SubZoneTable) t.fill(0x5A);
  const TImageBytes before(image);
  image.ClearControllerTable(8);
  image.ClearControllerTable(-1);
  EXPECT_TRUE(TImageBytes(image) == before);
}

// ---- Controller source entries -----------------------------------------------------------------

TEST(ControllerSourceTest, LongNameIsCutUpperCasedAndZeroFilled) {
  TRouterImage image;
  char* field = image.SetControllerSource(2, 3, "abcdefghijklmnopqrst", TSourceCode::Exp2);
  // Entries are numbered from 1 and follow a two-byte word at the start of the table. Each takes
  // 20 bytes, a code word and an 18-byte name field, so entry 3 starts at 2 + 20 * 2 = 42. The
  // returned pointer addresses the name field, not the entry.
  const uint8_t* entry = image.VOKTable[2].data() + 2 + 20 * 2;
  ASSERT_EQ(reinterpret_cast<const uint8_t*>(field), entry + 2);
  EXPECT_EQ(GetU16(entry), 0x400B);
  // At most 14 characters are kept although the field has 18 bytes, so at least four zeros always
  // follow the name.
  EXPECT_EQ(FieldText(entry + 2, 18), std::string("ABCDEFGHIJKLMN\0\0\0\0", 18));
}

TEST(ControllerSourceTest, ShorterNameFullyOverwritesALongerOne) {
  TRouterImage image;
  // The first name is longer than the second, so "TV 2" followed by anything but zeros would mean
  // that the old text had survived.
  image.SetControllerSource(5, 1, "Living Room DVD!", TSourceCode::Input4B);
  image.SetControllerSource(5, 1, "tv 2", TSourceCode::MonitorMode);
  const uint8_t* entry = image.SubZoneTable[1].data() + 2;
  EXPECT_EQ(GetU16(entry), 0x40FF);
  EXPECT_EQ(FieldText(entry + 2, 18), std::string("TV 2\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 18));
}

TEST(ControllerSourceTest, LastEntryStopsShortOfTheEQNames) {
  TRouterImage image;
  // Needed because the constructor puts no EQ names into sub-zone tables, and the last check looks
  // for one.
  image.ClearControllerTable(7);
  image.SetControllerSource(7, 21, "12345678901234567890", TSourceCode::MonitorD);
  const uint8_t* t = image.SubZoneTable[3].data();
  // Entry 21 is the last: 2 + 20 * 20 = 402 for the code and 404 for the name, which ends just
  // before offset 422.
  EXPECT_EQ(GetU16(t + 402), 0x4015);
  EXPECT_EQ(FieldText(t + 404, 18), std::string("12345678901234\0\0\0\0", 18));
  EXPECT_EQ(FieldText(t + kOffsetEQName1, 5), std::string("ROCK\0", 5));
}

TEST(ControllerSourceTest, BadIdOrEntryWritesNothing) {
  TRouterImage image;
  const TImageBytes before(image);
  // Entries run from 1 to 21, so both 0 and 22 are refused, and the null result tells the caller
  // that nothing was written.
  const struct { int id, k; } cases[] = {{-1, 1}, {8, 1}, {0, 0}, {0, 22}, {4, -1}, {7, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(image.SetControllerSource(c.id, c.k, "NAME", TSourceCode::Input1A), nullptr)
        << c.id << "/" << c.k;
  }
  EXPECT_TRUE(TImageBytes(image) == before);
}

// ---- Defaults repair ---------------------------------------------------------------------------

TEST(ControllerDefaultsTest, ErasedTableIsRepairedButItsCountIsNot) {
  TRouterImage image;
  for (int id : {1, 5}) {
    uint8_t* t = image.ControllerTable(id);
    // All bytes 0xFF is how an erased table looks, which puts the four checked words far out of
    // range.
    std::memset(t, 0xFF, TRouterImage::ControllerTableSize(id));
    EXPECT_TRUE(TRouterImage::CheckControllerDefaults(t));
    EXPECT_EQ(GetU16(t + 452), 24);
    EXPECT_EQ(GetU16(t + 454), 24);
    EXPECT_EQ(GetU16(t + 456), 24);
    EXPECT_EQ(GetU16(t + 458), 3);
    EXPECT_EQ(GetU32(t + 466), 32846u);
    EXPECT_EQ(image.GetPageGainDb(id), -6);
    // The repair covers only the tone words, the EQ position and the page gain. The word at offset
    // 0 keeps its erased value, so a caller must not take a repaired table for a usable source
    // list.
    EXPECT_EQ(GetU16(t + 0), 0xFFFF);
    EXPECT_EQ(GetU16(t + 460), 0xFFFF);  // flag words are left as read
    EXPECT_EQ(GetU16(t + 464), 0xFFFF);
  }
  EXPECT_EQ(GetU32(image.SubZoneTable[1].data() + 470), 0xFFFFFFFFu);
}

TEST(ControllerDefaultsTest, AnySingleFieldOutOfRangeTriggersRepair) {
  // The upper limits are 48 for the three tone words and 3 for the EQ position, both inclusive,
  // and 0 is accepted. The comparison is per field, but one bad field is enough to repair the
  // whole group.
  const struct {
    int offset;
    uint16_t value;
    bool repaired;
  } cases[] = {{452, 49, true},  {454, 49, true},  {456, 49, true},  {458, 4, true},
               {452, 48, false}, {454, 48, false}, {456, 48, false}, {458, 3, false},
               {452, 0, false},  {458, 0, false}};
  for (const auto& c : cases) {
    TRouterImage image;
    uint8_t* t = image.VOKTable[0].data();
    // Valid values that differ from the defaults. If 452 is then set to 49, the in-range 30, 40
    // and 1 must be replaced too, and so must the gain 12345, which does not trigger a repair by
    // itself.
    PutU16(t + 452, 10);
    PutU16(t + 454, 30);
    PutU16(t + 456, 40);
    PutU16(t + 458, 1);
    PutU32(t + 466, 12345);
    PutU16(t + c.offset, c.value);
    const std::array<uint8_t, kVOKTableSize> before = image.VOKTable[0];
    EXPECT_EQ(TRouterImage::CheckControllerDefaults(t), c.repaired) << c.offset << "=" << c.value;
    if (c.repaired) {
      EXPECT_EQ(GetU16(t + 452), 24);
      EXPECT_EQ(GetU16(t + 454), 24);
      EXPECT_EQ(GetU16(t + 456), 24);
      EXPECT_EQ(GetU16(t + 458), 3);
      EXPECT_EQ(GetU32(t + 466), 32846u);
    } else {
      EXPECT_TRUE(image.VOKTable[0] == before) << c.offset << "=" << c.value;
    }
  }
  EXPECT_FALSE(TRouterImage::CheckControllerDefaults(nullptr));
}

// ---- Layouts written through the accessors
// -------------------------------------------------------

TEST(LayoutTest, ControllerAndSubZoneFieldsLandAtTheirOffsets) {
  TRouterImage image;
  image.ClearControllerTable(6);
  image.SetControllerWord(6, kOffsetBass, 0x0102);
  image.SetControllerWord(6, kOffsetTreble, 0x0304);
  image.SetControllerWord(6, kOffsetBalance, 0x0506);
  image.SetControllerWord(6, kOffsetEQPosition, 0x0708);
  image.SetControllerWord(6, kOffsetRepeatIR, 0x090A);
  image.SetControllerWord(6, kOffsetDenyPages, 0x0B0C);
  image.SetControllerWord(6, kOffsetDenyMenu, 0x0D0E);
  image.SetPageGain(6, 6);
  image.SetSubZoneOptions(6, 0x11223344);
  image.SetSubZoneName(6, "Patio Speakers Left!");
  const uint8_t* t = image.SubZoneTable[2].data();
  // Words are stored low byte first, so 0x0102 appears as 02 01. Each value above has distinct
  // bytes, which exposes a swapped byte order as well as two swapped fields.
  const uint8_t expected[] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07,
                              0x0A, 0x09, 0x0C, 0x0B, 0x0E, 0x0D, 0xCA, 0xFE,
                              0x01, 0x00, 0x44, 0x33, 0x22, 0x11};  // 452..473; gain 130762 =
                                                                    // 0x0001FECA
  EXPECT_EQ(FieldText(t + 452, sizeof expected), FieldText(expected, sizeof expected));
  // The sub-zone name keeps 17 characters and a terminator in its 18 bytes. Unlike a source name,
  // it also keeps its case.
  EXPECT_EQ(FieldText(t + 474, 18), std::string("Patio Speakers Le\0", 18));
  EXPECT_EQ(image.GetSubZoneName(6), "Patio Speakers Le");
  EXPECT_EQ(image.GetSubZoneOptions(6), 0x11223344u);
  EXPECT_EQ(image.GetControllerWord(6, kOffsetDenyMenu), 0x0D0E);
}

TEST(LayoutTest, ControllerAccessorsStayInsideTheirTable) {
  TRouterImage image;
  const TImageBytes before(image);
  image.SetControllerWord(0, kVOKTableSize - 1, 0xFFFF);  // would straddle the end
  image.SetControllerWord(4, kSubZoneTableSize - 1, 0xFFFF);
  image.SetControllerWord(0, -2, 0xFFFF);
  image.SetControllerWord(9, 0, 0xFFFF);
  image.SetSubZoneOptions(3, 0xFFFFFFFF);  // main controllers have no options word
  image.SetSubZoneName(0, "MAIN");
  EXPECT_TRUE(TImageBytes(image) == before);
  EXPECT_EQ(image.GetControllerWord(0, kVOKTableSize - 1), 0);
  EXPECT_EQ(image.GetSubZoneName(3), "");
  // The last position where a whole word still fits. The main table is 470 bytes long, so this is
  // offset 468, while 469 above was refused.
  image.SetControllerWord(0, kVOKTableSize - 2, 0xBEEF);
  EXPECT_EQ(GetU16(image.VOKTable[0].data() + 468), 0xBEEF);
}

TEST(LayoutTest, RouterOptionsFieldsLandAtTheirOffsets) {
  TRouterImage image;
  // Filled first so that the clear has something to remove; a new image is already zero and would
  // prove nothing.
  image.RouterOptionsTable.fill(0xEE);
  image.ClearRouterOptionsTable();
  EXPECT_TRUE(AllZero(image.RouterOptionsTable.data(), kRouterOptionsTableSize));

  image.SetOptionsSignature();
  image.SetRouterPageOptions(kPageOptionRouteOut | kPageOptionReceive);
  image.SetOptionsFormat(kOptionsFormat);
  image.SetMasterSourceCode(0, 0x4009);
  image.SetMasterSourceName(0, "Local");
  image.SetMasterSourceActive(0, true);
  image.SetMasterSourceTrim(0, 6);
  image.SetMasterSourceCode(20, 0x0012);
  image.SetMasterSourceName(20, "A very long source name");
  image.SetMasterSourceTrim(20, -5);
  image.SetSourceRestriction(0, 0x5);
  image.SetSourceRestriction(20, 0x8);
  std::vector<uint32_t> words(70);
  // Both the top byte and the low byte depend on the index, so a shifted word is noticed: word 0
  // is 0x01000000 and word 69 is 0x46000045.
  for (int i = 0; i < 70; ++i) words[i] = 0x01000000u * (i + 1) + i;
  image.SetCustomEQBlock(3, kCustomEQAssigned, 0x1234, words);
  image.SetIRModulation(0xA55A);

  const uint8_t* o = image.RouterOptionsTable.data();
  EXPECT_TRUE(image.HasOptionsSignature());
  EXPECT_EQ(FieldText(o, 6), std::string("QJ\x03\0\x0A\0", 6));
  // A master source entry has 22 bytes: the code in 0..1, the name in 2..19, the active byte at 20
  // and the trim at 21. Entries count from 0 here, so entry 20 starts at 6 + 440 = 446 and ends at
  // 468, where the restrictions begin.
  EXPECT_EQ(FieldText(o + 6, 22),
            std::string("\x09\x40Local\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\x06", 22));
  EXPECT_EQ(FieldText(o + 6 + 22 * 20, 22), std::string("\x12\0A very long sourc\0\0\xFB", 22));
  EXPECT_EQ(GetU32(o + 468), 5u);
  EXPECT_EQ(GetU32(o + 468 + 80), 8u);
  // A block is a marker word, an id word and 70 four-byte words, 4 + 280 = 284 bytes. Block 3
  // therefore ends at 552 + 4 * 284 = 1688, exactly where the IR word starts.
  const uint8_t* eq = o + 552 + 284 * 3;
  EXPECT_EQ(GetU16(eq), 7);
  EXPECT_EQ(GetU16(eq + 2), 0x1234);
  EXPECT_EQ(GetU32(eq + 4), 0x01000000u);
  EXPECT_EQ(GetU32(eq + 280), 0x46000045u);
  EXPECT_EQ(FieldText(o + 1688, 2), "\x5A\xA5");
  EXPECT_TRUE(AllZero(o + 552, 284 * 3));  // blocks 0..2 untouched

  EXPECT_EQ(image.GetRouterPageOptions(), 3);
  EXPECT_EQ(image.GetOptionsFormat(), 10);
  EXPECT_EQ(image.GetMasterSourceCode(20), 0x0012);
  EXPECT_EQ(image.GetMasterSourceName(20), "A very long sourc");
  EXPECT_TRUE(image.IsMasterSourceActive(0));
  EXPECT_FALSE(image.IsMasterSourceActive(20));
  EXPECT_EQ(image.GetMasterSourceTrim(20), -5);
  EXPECT_EQ(image.GetSourceRestriction(20), 8u);
  EXPECT_EQ(image.GetCustomEQMarker(3), 7);
  EXPECT_EQ(image.GetCustomEQId(3), 0x1234);
  EXPECT_EQ(image.GetCustomEQWord(3, 69), 0x46000045u);
  EXPECT_EQ(image.GetIRModulation(), 0xA55A);
}

TEST(LayoutTest, MasterSourceActiveReadsOnlyOneAsActive) {
  TRouterImage image;
  // Offset 6 + 20 is the active byte of entry 0. It is compared with 1, not tested for being
  // non-zero, so 2 reads as inactive.
  image.RouterOptionsTable[6 + 20] = 2;
  EXPECT_FALSE(image.IsMasterSourceActive(0));
}

TEST(LayoutTest, TrimIsClampedToASignedByte) {
  TRouterImage image;
  // Keeping just the low byte would turn 300 into 44 and -300 into -44; clamping keeps the sign
  // and the extreme.
  image.SetMasterSourceTrim(1, 300);
  EXPECT_EQ(image.GetMasterSourceTrim(1), 127);
  image.SetMasterSourceTrim(1, -300);
  EXPECT_EQ(image.GetMasterSourceTrim(1), -128);
}

TEST(LayoutTest, CustomEQBlockPadsShortInputAndIgnoresExtraWords) {
  TRouterImage image;
  // With 0xEE underneath, the zeros read below can only come from padding that SetCustomEQBlock
  // wrote itself.
  image.RouterOptionsTable.fill(0xEE);
  const std::vector<uint32_t> shortWords = {1, 2};
  image.SetCustomEQBlock(0, kCustomEQAssigned, 9, shortWords);
  EXPECT_EQ(image.GetCustomEQWord(0, 1), 2u);
  EXPECT_EQ(image.GetCustomEQWord(0, 2), 0u);
  EXPECT_EQ(image.GetCustomEQWord(0, 69), 0u);

  // Ten words too many for the last block. Without the limit of 70 they would run 40 bytes beyond
  // it and start by overwriting the IR word.
  const std::vector<uint32_t> longWords(80, 0x77777777);
  image.SetCustomEQBlock(3, kCustomEQAssigned, 9, longWords);
  EXPECT_EQ(GetU16(image.RouterOptionsTable.data() + 1688), 0xEEEE);  // IR word follows block 3
}

TEST(LayoutTest, BadOptionsIndexesWriteNothingAndReadZero) {
  TRouterImage image;
  const TImageBytes before(image);
  const std::vector<uint32_t> words(70, 1);
  for (int k : {-1, 21}) {
    image.SetMasterSourceCode(k, 0x4001);
    image.SetMasterSourceName(k, "X");
    image.SetMasterSourceActive(k, true);
    image.SetMasterSourceTrim(k, 3);
    image.SetSourceRestriction(k, 0xF);
    EXPECT_EQ(image.GetMasterSourceCode(k), 0);
    EXPECT_EQ(image.GetMasterSourceName(k), "");
    EXPECT_EQ(image.GetSourceRestriction(k), 0u);
  }
  for (int j : {-1, 4}) {
    image.SetCustomEQBlock(j, 7, 1, words);
    EXPECT_EQ(image.GetCustomEQMarker(j), 0);
  }
  EXPECT_EQ(image.GetCustomEQWord(0, 70), 0u);
  EXPECT_TRUE(TImageBytes(image) == before);
}

TEST(LayoutTest, NameFieldWithoutTerminatorReadsWholeField) {
  TRouterImage image;
  // Fills the 18 name bytes and leaves no terminator inside the field. The reader has to stop at
  // the field's end, since the next byte is the active flag.
  std::memset(image.RouterOptionsTable.data() + 6 + 2, 'N', 18);
  EXPECT_EQ(image.GetMasterSourceName(0), std::string(18, 'N'));
}

// ---- Controller status block -------------------------------------------------------------------

std::array<uint8_t, kStatusBlockSize> SampleStatusBlock() {
  // A valid block with a recognisable value in each decoded field. The filler bytes 0x99, 0x77 and
  // 0x66 belong to no decoded field and would stand out if an offset slipped.
  std::array<uint8_t, kStatusBlockSize> b{};
  b[0] = 0x99;
  b[1] = 5;
  b[2] = '@';
  b[3] = 0x11;  // flags 0x41004211, keypad byte 0x41
  b[4] = 0x42;
  b[5] = 0x00;
  b[6] = 0x41;
  b[7] = '2';
  b[8] = '0';
  b[9] = '5';
  b[10] = b[11] = b[12] = b[13] = 0x77;
  b[14] = 20;
  b[15] = 30;
  b[16] = 24;
  // One byte carries two fields, the EQ in the top two bits and the volume in the low six: 128 +
  // 45 = 173.
  b[17] = (2 << 6) | 45;
  b[18] = b[19] = 0x66;
  // The mark is J then Q, the reverse of the order in the options table signature.
  b[20] = 'J';
  b[21] = 'Q';
  b[22] = 210;
  return b;
}

TEST(StatusBlockTest, DecodesEveryField) {
  const auto b = SampleStatusBlock();
  const TVOKState s = DecodeVOKState(b.data());
  EXPECT_EQ(s.Source, 5);
  EXPECT_EQ(s.Flags, 0x41004211u);
  EXPECT_EQ(s.Version, "2.05");
  EXPECT_EQ(s.Treble, 20);
  EXPECT_EQ(s.Bass, 30);
  EXPECT_EQ(s.Balance, 24);
  EXPECT_EQ(s.EQ, 2);
  EXPECT_EQ(s.Volume, 45);
  EXPECT_EQ(s.SubZoneVersion, 210);
  // Taken from the top byte of the flag word, b[6], and not from a byte of its own.
  EXPECT_EQ(KeypadState(s), kKeypadVolumeControl | kKeypadReceivingPage);
  EXPECT_TRUE(s.Flags & kStatusDenyMenu);
  EXPECT_TRUE(s.Flags & kStatusAllowMonitor);
  EXPECT_FALSE(s.Flags & kStatusDenyPages);
}

TEST(StatusBlockTest, ExtremeToneByteAndZeroVersionBytes) {
  auto b = SampleStatusBlock();
  // With all bits set both parts reach their maximum, 3 and 63, which shows that neither leaks
  // into the other.
  b[17] = 0xFF;
  b[8] = 0;
  const TVOKState s = DecodeVOKState(b.data());
  EXPECT_EQ(s.EQ, 3);
  EXPECT_EQ(s.Volume, 63);
  // A zero version byte is kept as a character, so the length is still 4. The literal is split
  // because \05 would be read as a single octal escape.
  EXPECT_EQ(s.Version, std::string("2.\0"
                                   "5",
                                   4));
}

TEST(StatusBlockTest, ValidOnlyWithAllThreeMarks) {
  // The marks are bytes 2, 20 and 21. Changing byte 0 or 19 has no effect, so those are not part
  // of the check.
  const struct {
    int index;
    uint8_t value;
    bool valid;
  } cases[] = {{0, 0, true},     {2, 'A', false}, {20, 'Q', false},
               {21, 'J', false}, {21, 0, false},  {19, 'J', true}};
  for (const auto& c : cases) {
    auto b = SampleStatusBlock();
    b[c.index] = c.value;
    EXPECT_EQ(IsValidStatusBlock(b.data()), c.valid) << "byte " << c.index;
  }
  EXPECT_FALSE(IsValidStatusBlock(nullptr));
}

}  // namespace
}  // namespace kel
