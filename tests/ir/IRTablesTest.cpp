// The devices as the RAX-232 tables and back: entry layouts, flag words, learned keys, script
// records, limits, read-back errors and the controllers' extract.
#include "ir/IRTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "IRTableFixture.h"
#include "config/SystemConfigFile.h"
#include "ir/IRError.h"

namespace kel {
namespace {

using namespace irtest;

// Checks the conversion between a device list and the table image in both directions, mostly by
// looking at single bytes. Scene holds the inputs, library, nine device slots and image that the
// tests share; a test edits the slots, calls Convert and then inspects entries or calls ReadBack.
// The read-back tests start from a converted image and spoil it before reading. The source table
// starts at offset 0 with 40 entries of 50 bytes; 136 icon entries of 60 bytes from 0x0800 end at
// 0x27E0, and 200 learned key entries of 30 bytes from 0x4800 end at 0x5F70.
constexpr int kIconBase = 0x0800, kLearnedBase = 0x4800, kScriptBase = 0x6000, kStringBase = 0x2800;

// Words are stored low byte first: the bytes 03 40 read as 0x4003.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void Set16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// Takes a length, so zero bytes and 0xFF fill inside a field take part in comparisons.
std::string Bytes(const uint8_t* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

// The message of the EIRError the action raises; empty when it raises none.
std::string Raised(const std::function<void()>& action) {
  // Exceptions of other types pass through and fail the test, so an empty result means that the
  // action finished.
  try {
    action();
  } catch (const EIRError& e) {
    return e.what();
  }
  return "";
}

// Inputs, library, the nine slots and an image, with access to the image's entries.
struct Scene {
  Scene() : FLibrary(MakeLibrary()) {
    CreateDefaultInputs(FInputs);
    CreateDefaultIRDevices(FSlots);
  }

  // The four accessors do no range check. Some tests use that to reach entry 136 of the icons or
  // entry 200 of the learned keys, which lie just past their tables but still before the next one.
  uint8_t* Source(int k) { return FImage.RAXImage.data() + 50 * k; }
  uint8_t* IconEntry(int k) { return FImage.RAXImage.data() + kIconBase + 60 * k; }
  uint8_t* LearnedEntry(int k) { return FImage.RAXImage.data() + kLearnedBase + 30 * k; }
  uint8_t* Script(int offset) { return FImage.RAXImage.data() + kScriptBase + offset; }

  // Besides filling FImage this gives action codes to commands that have none, so the devices are
  // changed too.
  void Convert(TIRDeviceList& devices) {
    ConvertIRDataToRouterFormat(&FImage, &devices, FInputs, FLibrary);
  }
  void Convert() { Convert(FSlots); }
  // Builds a new list on each call, but FMaxLearnedKeyID carries over from one call to the next.
  TIRDeviceList ReadBack() {
    TIRDeviceList devices;
    ConvertRouterFormatToIRData(&FImage, FInputs, devices, FLibrary, FMaxLearnedKeyID);
    return devices;
  }
  // Fills the image with a pattern no conversion writes.
  void Scribble() {
    // The bytes run 3, 10, 17 and so on. As 7 is odd, the pattern passes through all 256 values
    // before it repeats, so stray writes are unlikely to match it.
    for (size_t i = 0; i < FImage.RAXImage.size(); ++i)
      FImage.RAXImage[i] = static_cast<uint8_t>(i * 7 + 3);
  }

  TInputList FInputs;
  TIRCodeLibrary FLibrary;
  TIRDeviceList FSlots;
  TRouterImage FImage;
  int FMaxLearnedKeyID = 0;
};

class IRTablesTest : public ::testing::Test, public Scene {};

// ---- Whole configurations -----------------------------------------------------------------------

TEST_F(IRTablesTest, NineDevicesComeBackEqualInEveryStoredField) {
  MakeNineDevices(FSlots);
  Convert();
  // A copy, since the conversions below write into the same image.
  const auto first = FImage.RAXImage;

  const TIRDeviceList back = ReadBack();
  EXPECT_EQ(Dump(back, FInputs), Dump(FSlots, FInputs));
  EXPECT_EQ(FMaxLearnedKeyID, 31);

  // The devices read back make the same tables; so does converting the originals again.
  TIRDeviceList copy = ReadBack();
  // The devices read back carry the action codes stored in the image, so no new ones are given out
  // and the bytes can be equal.
  Convert(copy);
  EXPECT_EQ(FImage.RAXImage, first);
  Convert();
  EXPECT_EQ(FImage.RAXImage, first);
}

TEST_F(IRTablesTest, ActionCodesAreGivenOnceAndKept) {
  MakeNineDevices(FSlots);
  // Code 2 sits on a later device than the first commands needing a code. Numbering must therefore
  // know the codes in use in the whole list before it gives out the first.
  FSlots[1]->Commands[0]->ActionCode = 2;
  Convert();
  std::vector<uint16_t> codes;
  for (const auto& d : FSlots)
    for (const auto& c : d->Commands) codes.push_back(c->ActionCode);
  // Zero stands for a command that has no code yet.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 0);
  auto sorted = codes;
  // Sorting brings equal codes next to each other, so one pass over neighbours finds a repeat.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "codes repeat";
  // The first commands without a code (two spacers) take 1 and 3: 7 and 2 were in use.
  EXPECT_EQ(codes[0], 1);
  EXPECT_EQ(codes[1], 3);
  EXPECT_EQ(codes[2], 7);
  // The two leading spacers have codes but no entry of their own, so entry 0 belongs to the third
  // command and holds its 7 at offset 42.
  EXPECT_EQ(U16(IconEntry(0) + 42), 7);

  Convert();
  std::vector<uint16_t> again;
  for (const auto& d : FSlots)
    for (const auto& c : d->Commands) again.push_back(c->ActionCode);
  // Codes must stay the same over repeated conversions.
  EXPECT_EQ(again, codes);
}

TEST_F(IRTablesTest, NineEmptyDevicesAreNineSourceEntriesAndNothingElse) {
  Convert();
  std::array<uint8_t, kRAXImageSize> want;
  // Free space is 0xFF. In the entries below, the words at offsets 2 and 12 keep that fill, which
  // means no first icon and no first learned key; so do the six bytes from offset 44.
  want.fill(0xFF);
  for (int k = 0; k < 9; ++k) {
    uint8_t* e = want.data() + 50 * k;
    Set16(e, static_cast<uint16_t>(0x4001 + k));  // Input1A..Input4B, then LocalInput
    Set16(e + 4, 0x0001);
    std::fill(e + 6, e + 12, 0);
    std::fill(e + 14, e + 44, 0);
    // The text is 16 bytes without a terminator; the other 14 bytes of the field stay zero.
    std::copy_n("Undefined Device", 16, e + 14);
  }
  EXPECT_EQ(FImage.RAXImage, want);

  const TIRDeviceList back = ReadBack();
  ASSERT_EQ(back.size(), 9u);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(back[k]->Input, FSlots[k]->Input);
    EXPECT_EQ(back[k]->Description, "Undefined Device");
    EXPECT_EQ(back[k]->CodeIndex, -1);
    EXPECT_TRUE(back[k]->Commands.empty());
    EXPECT_TRUE(back[k]->LearnedKeys.empty());
  }
}

// ---- Source lookup entries ---------------------------------------------------------------------

TEST_F(IRTablesTest, SourceEntryFlagsAndLibraryCode) {
  struct {
    int codeIndex;
    bool userDefined, iconMode;
    // Bit 0 is icon mode, bit 1 string mode and bit 2 a user-defined device. The third case is
    // user-defined without icon mode: 0x0004 + 0x0002 = 0x0006.
    uint16_t flags;
    // A library code is stored for a user-defined device as well. An index of -1 or one past the
    // table gives zero bytes for both type and code.
    const char* type;
    const char* code;
  } const cases[] = {
      {3, false, true, 0x0001, "06", "A7B9"},        {-1, true, true, 0x0005, "\0\0", "\0\0\0\0"},
      {1, true, false, 0x0006, "01", "0123"},        {-1, false, true, 0x0001, "\0\0", "\0\0\0\0"},
      {99, false, true, 0x0001, "\0\0", "\0\0\0\0"},  // outside the code table
  };
  for (const auto& c : cases) {
    FSlots[4]->CodeIndex = c.codeIndex;
    FSlots[4]->UserDefined = c.userDefined;
    FSlots[4]->IconMode = c.iconMode;
    Convert();
    EXPECT_EQ(U16(Source(4) + 4), c.flags) << c.codeIndex;
    // The expected text is built with a count, because some rows consist of zero bytes and would
    // otherwise end up empty.
    EXPECT_EQ(Bytes(Source(4) + 6, 2), std::string(c.type, 2)) << c.codeIndex;
    EXPECT_EQ(Bytes(Source(4) + 8, 4), std::string(c.code, 4)) << c.codeIndex;
    EXPECT_EQ(U16(Source(4)), 0x4005);
    EXPECT_EQ(Bytes(Source(4) + 44, 6), std::string(6, '\xFF'));
  }
}

TEST_F(IRTablesTest, TextsAreCutToTheirFieldsAndZeroPadded) {
  // This is longer than the 30-byte field. A text that fills its field has no zero after it, so a
  // reader has to stop at the field's width.
  FSlots[0]->Description = "A description longer than thirty";
  FSlots[1]->Description = "TV";
  FSlots[0]->Commands.push_back(Icon("ABCDEFGHIJ", -1));
  FSlots[0]->Commands.push_back(Icon("UP", -1));
  AddLearnedKey(*FSlots[0], 1, "A learned key name over twenty");
  AddLearnedKey(*FSlots[0], 2, "K");
  Convert();
  EXPECT_EQ(Bytes(Source(0) + 14, 30), "A description longer than thir");
  EXPECT_EQ(Bytes(Source(1) + 14, 30), std::string("TV") + std::string(28, '\0'));
  EXPECT_EQ(Bytes(IconEntry(0) + 34, 8), "ABCDEFGH");
  EXPECT_EQ(Bytes(IconEntry(1) + 34, 8), std::string("UP") + std::string(6, '\0'));
  EXPECT_EQ(Bytes(LearnedEntry(0) + 4, 20), "A learned key name o");
  EXPECT_EQ(Bytes(LearnedEntry(1) + 4, 20), std::string("K") + std::string(19, '\0'));
  // The last six bytes of a learned key entry are not written and keep the fill.
  EXPECT_EQ(Bytes(LearnedEntry(1) + 24, 6), std::string(6, '\xFF'));

  // Cutting loses the rest of the text for good: the devices read back have the short forms.
  const TIRDeviceList back = ReadBack();
  EXPECT_EQ(back[0]->Description, "A description longer than thir");
  EXPECT_EQ(back[0]->Commands[0]->LabelText, "ABCDEFGH");
  EXPECT_EQ(back[0]->Commands[1]->LabelText, "UP");
  EXPECT_EQ(back[0]->LearnedKeys[0]->Name, "A learned key name o");
}

TEST_F(IRTablesTest, FirstCommandIndexIsNoneWithoutEntries) {
  FSlots[0]->Commands.push_back(Icon("A", -1));
  FSlots[1]->Commands.push_back(Spacer());
  FSlots[1]->Commands.push_back(Divider());
  // A wide icon takes two entries. With one icon before it, it fills entries 1 and 2, and the icon
  // of slot 4 lands in entry 3.
  FSlots[2]->Commands.push_back(Icon("B", -1, 32));
  FSlots[3]->IconMode = false;  // string mode: its commands are not stored
  FSlots[3]->Commands.push_back(Icon("C", -1));
  FSlots[4]->Commands.push_back(Icon("D", -1));
  FSlots[4]->Commands.push_back(Spacer());  // after the last icon: no trace
  Convert();
  // Slot 1 holds a spacer and a divider but no icon, so it has no entry to point to and gets
  // 0xFFFF, just like an empty slot.
  const uint16_t want[] = {0, 0xFFFF, 1, 0xFFFF, 3, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(U16(Source(k) + 2), want[k]) << k;
  EXPECT_EQ(U16(Source(3) + 4), 0x0002);
  // Four entries are in use, 0 to 3, so the fifth must still be free.
  EXPECT_EQ(U16(IconEntry(4)), 0xFFFF);
  EXPECT_NE(FSlots[3]->Commands[0]->ActionCode, 0) << "string-mode commands get codes too";
  EXPECT_NE(FSlots[1]->Commands[1]->ActionCode, 0) << "so do dividers";

  const TIRDeviceList back = ReadBack();
  EXPECT_FALSE(back[3]->IconMode);
  EXPECT_TRUE(back[3]->Commands.empty());
  // Spacers and dividers are stored as flags of the icon after them. Without such an icon they are
  // lost.
  EXPECT_TRUE(back[1]->Commands.empty());
  EXPECT_EQ(back[4]->Commands.size(), 1u);
}

// ---- Icon entries ---------------------------------------------------------------------------

// A command list in short: S spacer, D divider, I icon.
void AddCommands(TIRDevice& device, const std::string& list) {
  // Gives each icon of the list a different seed, counting from 1.
  int seed = 0;
  for (char c : list) {
    if (c == 'S') device.Commands.push_back(Spacer());
    if (c == 'D') device.Commands.push_back(Divider());
    if (c == 'I') device.Commands.push_back(Icon("I", -1, 16, ++seed));
  }
}

TEST_F(IRTablesTest, IconFlagsCarryFirstPageAndSpacers) {
  struct {
    std::string commands;
    // The top four bits count the spacers, 0x0004 starts a page and 0x0002 marks the device's
    // first icon. For SSIDI the first icon has 0x2000 + 0x0004 + 0x0002 = 0x2006, and the second
    // has 0x0004 for the divider before it.
    std::vector<uint16_t> flags;  // without the source group
    // Not each list survives. Spacers come back before the divider even if they stood after it,
    // two dividers in a row become one, and a divider before the first icon disappears because
    // that icon opens a page anyway.
    std::string readBack;
  } const cases[] = {
      {"SSIDI", {0x2006, 0x0004}, "SSIDI"},
      {std::string(16, 'S') + "I", {0xF006}, std::string(15, 'S') + "I"},  // 16 spacers keep 15
      {"ID" + std::string(20, 'S') + "I", {0x0006, 0xF004}, "I" + std::string(15, 'S') + "DI"},
      {"DI", {0x0006}, "I"},
      {"IISDDI", {0x0006, 0x0000, 0x1004}, "IISDI"},
      {"ISS", {0x0006}, "I"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    CreateDefaultIRDevices(FSlots);
    AddCommands(*FSlots[0], c.commands);
    Convert();
    for (size_t i = 0; i < c.flags.size(); ++i)
      EXPECT_EQ(U16(IconEntry(static_cast<int>(i))), c.flags[i] | 0x0100) << i;
    // The entry after the last expected one must be free, so an extra entry would be noticed.
    EXPECT_EQ(U16(IconEntry(static_cast<int>(c.flags.size()))), 0xFFFF);

    const TIRDeviceList back = ReadBack();
    std::string shape;
    for (const auto& command : back[0]->Commands)
      shape += command->Spacer ? 'S' : command->PageDivider ? 'D' : 'I';
    EXPECT_EQ(shape, c.readBack);
  }
}

// The parameter is a slot number and the group mask expected in the icon flags.
class SourceGroupOfSlot : public IRTablesTest,
                          public ::testing::WithParamInterface<std::pair<int, uint16_t>> {};

TEST_P(SourceGroupOfSlot, IconsAndScriptKeysCarryTheInputsGroup) {
  const auto [slot, mask] = GetParam();
  TIRDevice& device = *FSlots[slot];
  device.CodeIndex = 0;
  device.Commands.push_back(Spacer());
  device.Commands.push_back(Spacer());
  device.Commands.push_back(Icon("A", 0));
  device.Commands.push_back(Divider());
  device.Commands.push_back(ScriptIcon("B", Steps(Delay(1), SendKey(&device, 1, false))));
  Convert();
  EXPECT_EQ(U16(IconEntry(0)), 0x2006 | mask);
  // 0x0014 is the page bit 0x0004 from the divider plus the script bit 0x0010.
  EXPECT_EQ(U16(IconEntry(1)), 0x0014 | mask);
  // A delay belongs to no source, so its control byte holds just the start mark 0x02. The record
  // is that byte, CD1 and a zero, five bytes in all, which puts the key record at offset 5.
  EXPECT_EQ(Script(0)[0], 0x02);
  EXPECT_EQ(Script(5)[0], mask >> 4);
  // The text after ISK is device type 00, device code 0012, key code 10 and then 8000, closed by a
  // zero byte.
  EXPECT_EQ(Bytes(Script(6), 16), std::string("ISK000012108000\0", 16));
}

// Input module input 3 is source Input2A; slot 8 is the router's local input.
INSTANTIATE_TEST_SUITE_P(
    Slots, SourceGroupOfSlot,
    ::testing::Values(std::pair<int, uint16_t>{0, 0x0100}, std::pair<int, uint16_t>{1, 0x0100},
                      std::pair<int, uint16_t>{2, 0x0200}, std::pair<int, uint16_t>{5, 0x0400},
                      std::pair<int, uint16_t>{6, 0x0800}, std::pair<int, uint16_t>{8, 0x0F00}));

TEST(SourceGroupMaskTest, FollowsTheSourceCode) {
  // The A and B inputs of a number share one bit. Sources outside the four pairs get all four
  // bits, and an invalid source gets none.
  const std::pair<TSourceCode, uint16_t> cases[] = {
      {TSourceCode::Invalid, 0x0000},     {TSourceCode::Input1A, 0x0100},
      {TSourceCode::Input1B, 0x0100},     {TSourceCode::Input2A, 0x0200},
      {TSourceCode::Input2B, 0x0200},     {TSourceCode::Input3A, 0x0400},
      {TSourceCode::Input3B, 0x0400},     {TSourceCode::Input4A, 0x0800},
      {TSourceCode::Input4B, 0x0800},     {TSourceCode::LocalInput, 0x0F00},
      {TSourceCode::Exp1, 0x0F00},        {TSourceCode::MonitorA, 0x0F00},
      {TSourceCode::MonitorMode, 0x0F00},
  };
  for (const auto& [source, mask] : cases) {
    EXPECT_EQ(IconSourceGroupMask(source), mask) << Ord(source);
    // The same group shifted down by four bits, so that it fits the upper half of a control byte:
    // 0x0200 becomes 0x20.
    EXPECT_EQ(ScriptSourceGroupMask(source), mask >> 4) << Ord(source);
  }
}

TEST_F(IRTablesTest, WideIconTakesTwoTilesAndComesBackWhole) {
  FSlots[2]->CodeIndex = 0;
  FSlots[2]->Commands.push_back(Icon("FIRST", 1));
  FSlots[2]->Commands.push_back(Divider());
  auto wide = ScriptIcon("WIDE", Steps(Delay(5)), 3);
  wide->Bitmap = Pattern(32, 3);
  // Set beforehand so that the test can tell a kept code from one given out by the conversion.
  wide->ActionCode = 0x1234;
  FSlots[2]->Commands.push_back(std::move(wide));
  FSlots[2]->Commands.push_back(LearnedIcon("NEXT", 4, 32, 5));
  AddLearnedKey(*FSlots[2], 9, "K");
  Convert();

  // 0x0200 for the second input pair, 0x0010 for the script and 0x0004 for the page.
  EXPECT_EQ(U16(IconEntry(1)), 0x0214);
  // The second tile repeats the script bit but drops the page bit. Otherwise a reader could take
  // it for the start of another page.
  EXPECT_EQ(U16(IconEntry(2)), 0x0211);  // continuation: bit 0, not first, no page
  EXPECT_EQ(U16(IconEntry(3)), 0x0208);
  EXPECT_EQ(U16(IconEntry(4)), 0x0209);
  // Offsets 34 to 47 are the same in both tiles: eight bytes of label, two of action code and four
  // of key.
  EXPECT_EQ(Bytes(IconEntry(2) + 34, 14), Bytes(IconEntry(1) + 34, 14));  // label, code, key
  EXPECT_EQ(U16(IconEntry(1) + 42), 0x1234);
  EXPECT_EQ(U16(IconEntry(1) + 48), 0);
  EXPECT_EQ(U16(IconEntry(2) + 48), 0);
  EXPECT_EQ(Bytes(IconEntry(4) + 44, 4), Bytes(IconEntry(3) + 44, 4));
  EXPECT_EQ(U16(IconEntry(4) + 46), 4);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Bytes(IconEntry(k) + 50, 10), std::string(10, '\xFF'));

  const TIRDeviceList back = ReadBack();
  // Five entries become four commands: the icon, the divider and the two wide icons, each joined
  // from its two tiles.
  ASSERT_EQ(back[2]->Commands.size(), 4u);
  EXPECT_EQ(back[2]->Commands[2]->Bitmap, Pattern(32, 3));
  EXPECT_EQ(back[2]->Commands[3]->Bitmap, Pattern(32, 5));
  EXPECT_EQ(back[2]->Commands[2]->ActionCode, 0x1234);
}

TEST_F(IRTablesTest, PixelBitsAreColumnsOfRows) {
  struct {
    int width, x, y;
    // A tile has 16 bytes for rows 0 to 7 from offset 2 and 16 for rows 8 to 15 from offset 18,
    // one byte per column with the upper row in bit 0. Pixel (20, 15) of a wide icon is column 4
    // of the second tile: entry 1, byte 18 + 4, bit 7.
    int entry, byte;
    uint8_t bit;
  } const cases[] = {
      {16, 0, 0, 0, 2, 0x01},       {16, 15, 7, 0, 2 + 15, 0x80}, {16, 3, 8, 0, 18 + 3, 0x01},
      {16, 9, 15, 0, 18 + 9, 0x80}, {32, 16, 0, 1, 2, 0x01},      {32, 20, 15, 1, 18 + 4, 0x80},
      {32, 5, 12, 0, 18 + 5, 0x10},
  };
  for (const auto& c : cases) {
    CreateDefaultIRDevices(FSlots);
    auto icon = Icon("P", -1, c.width);
    // All black first, so the one white pixel is the sole bit set in the picture.
    icon->Bitmap = TIRBitmap(c.width, 16, kIRBlack);
    icon->Bitmap.SetPixel(c.x, c.y, kIRWhite);
    FSlots[0]->Commands.push_back(std::move(icon));
    Convert();
    // Checks each picture byte of each tile, so a pixel that also shows up elsewhere fails.
    for (int e = 0; e < c.width / 16; ++e)
      for (int b = 2; b < 34; ++b)
        EXPECT_EQ(IconEntry(e)[b], e == c.entry && b == c.byte ? c.bit : 0)
            << c.x << "," << c.y << " entry " << e << " byte " << b;
  }
}

TEST_F(IRTablesTest, PixelsOutsideASmallBitmapAreWhite) {
  auto icon = Icon("P", -1);
  // Twelve columns by eight rows: the first 12 bytes of the upper half are black, while the other
  // four and the whole lower half lie outside the bitmap and read as white.
  icon->Bitmap = TIRBitmap(12, 8, kIRBlack);
  FSlots[0]->Commands.push_back(std::move(icon));
  FSlots[0]->Commands.push_back(std::make_unique<TIRCommand>());  // no bitmap at all
  Convert();
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(IconEntry(0)[2 + j], j < 12 ? 0x00 : 0xFF) << j;
    EXPECT_EQ(IconEntry(0)[18 + j], 0xFF) << j;
    EXPECT_EQ(IconEntry(1)[2 + j], 0xFF) << j;
  }
  EXPECT_EQ(U16(IconEntry(2)), 0xFFFF) << "a command without bitmap takes one entry";
}

TEST_F(IRTablesTest, KeyFieldsOfLibraryLearnedAndMissingKeys) {
  struct {
    int keyIndex;
    bool learned;
    // A library key puts its two characters at 44 and leaves 46 as fill. A learned key has zeros
    // at 44 and its index, low byte first, at 46. Without a usable index the four bytes stay 0xFF.
    const char* bytes;  // offsets 44..47
  } const cases[] = {
      {2, false, "11\xFF\xFF"},       {7, false, "4A\xFF\xFF"},
      {1, true, "\0\0\x01\0"},        {-1, false, "\xFF\xFF\xFF\xFF"},
      {-1, true, "\xFF\xFF\xFF\xFF"}, {8, false, "\xFF\xFF\xFF\xFF"},  // outside the key table
  };
  for (const auto& c : cases) {
    CreateDefaultIRDevices(FSlots);
    auto icon = Icon("K", c.keyIndex);
    icon->Learned = c.learned;
    FSlots[0]->Commands.push_back(std::move(icon));
    Convert();
    EXPECT_EQ(Bytes(IconEntry(0) + 44, 4), std::string(c.bytes, 4))
        << c.keyIndex << " " << c.learned;
    // The learned bit follows the command's flag even when the index is -1.
    EXPECT_EQ((U16(IconEntry(0)) & 0x0008) != 0, c.learned);
  }
}

// ---- Learned keys ---------------------------------------------------------------------------

TEST_F(IRTablesTest, LearnedKeysOfTwoDevicesFollowEachOther) {
  AddLearnedKey(*FSlots[1], 40, "ONE");
  AddLearnedKey(*FSlots[1], 41, "TWO");
  for (int id : {50, 51, 52}) AddLearnedKey(*FSlots[3], id, "K" + std::to_string(id));
  Convert();
  // The word 0x0002 marks the first key of a device. A reader uses it to see where the next
  // device's keys begin.
  const uint16_t firstWords[] = {0x0002, 0, 0x0002, 0, 0};
  const uint16_t ids[] = {40, 41, 50, 51, 52};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(U16(LearnedEntry(k)), firstWords[k]) << k;
    EXPECT_EQ(U16(LearnedEntry(k) + 2), ids[k]) << k;
  }
  EXPECT_EQ(Bytes(LearnedEntry(5), 30), std::string(30, '\xFF'));
  EXPECT_EQ(U16(Source(1) + 12), 0);
  // The table is shared, so the index counts over all devices: slot 1 has entries 0 and 1, and
  // slot 3 starts at 2.
  EXPECT_EQ(U16(Source(3) + 12), 2);
  EXPECT_EQ(U16(Source(0) + 12), 0xFFFF);
  EXPECT_EQ(U16(Source(2) + 12), 0xFFFF);

  const TIRDeviceList back = ReadBack();
  ASSERT_EQ(back[1]->LearnedKeys.size(), 2u);
  ASSERT_EQ(back[3]->LearnedKeys.size(), 3u);
  EXPECT_EQ(back[3]->LearnedKeys[2]->Name, "K52");
  EXPECT_EQ(FMaxLearnedKeyID, 52);
}

TEST_F(IRTablesTest, TheLearnedKeyTableHolds199Keys) {
  struct {
    int first, second;
    // The limit applies to the sum over all devices: 100 + 99 fits, while 100 + 100 does not. The
    // table has room for 200 entries, but the last one is left free.
    bool fits;
  } const cases[] = {{199, 0, true}, {100, 99, true}, {200, 0, false}, {100, 100, false}};
  for (const auto& c : cases) {
    CreateDefaultIRDevices(FSlots);
    for (int i = 0; i < c.first; ++i) AddLearnedKey(*FSlots[0], i + 1, "A");
    for (int i = 0; i < c.second; ++i) AddLearnedKey(*FSlots[5], 1000 + i, "B");
    EXPECT_EQ(Raised([&] { Convert(); }), c.fits ? "" : "RAX Learned Key Table overflow")
        << c.first << "+" << c.second;
  }
  // The failing cases leave the image alone, so this sees the result of the last conversion that
  // fitted.
  EXPECT_EQ(Bytes(LearnedEntry(199), 30), std::string(30, '\xFF'));
}

// ---- Scripts --------------------------------------------------------------------------------

TEST_F(IRTablesTest, ScriptRecordsAreControlByteTextAndZero) {
  TIRDevice& tv = *FSlots[0];
  AddLearnedKey(tv, 1, "POWER");
  tv.Commands.push_back(Icon("PLAIN", -1));
  tv.Commands.push_back(ScriptIcon("S1", Steps(Delay(500), SendKey(&tv, 0, true))));
  tv.Commands.push_back(ScriptIcon("S2", Steps(SendKey(FSlots[8].get(), 0, true))));
  // Added after the script step that names it. That works because the step holds the device and an
  // index, and the key's ID is looked up at conversion.
  AddLearnedKey(*FSlots[8], 0x2A, "X");
  Convert();

  // The literal is split because a hex escape would otherwise take in the C, D and digits that
  // follow. The explicit length keeps the zero bytes.
  const std::string first = std::string(
                                "\x02"
                                "CD500\0",
                                7) +
                            std::string("\x10ISK00000000A00001\0", 19);
  // 0xF2 joins the local input's group 0xF0 with the start mark 0x02. The text ends in the learned
  // key's ID as four hex digits, 002A, and not in its index 0.
  const std::string second = std::string("\xF2ISK00000000A0002A\0", 19);
  EXPECT_EQ(Bytes(Script(0), first.size() + second.size() + 1), first + second + "\xFF");
  // A plain icon stores 0, the same value as a script at the very start of the table. Only the
  // script bit 0x0010 tells the two apart.
  EXPECT_EQ(U16(IconEntry(0) + 48), 0);
  EXPECT_EQ(U16(IconEntry(1) + 48), 0);
  // The first script is 7 + 19 = 26 bytes long, so the second begins at offset 26.
  EXPECT_EQ(U16(IconEntry(2) + 48), first.size());
  EXPECT_EQ(U16(IconEntry(1)) & 0x0010, 0x0010);
}

TEST_F(IRTablesTest, EmptyScriptPointsOutsideTheTable) {
  // Its offset must not name the next icon's script.
  FSlots[0]->Commands.push_back(ScriptIcon("EMPTY", {}));
  // Neither step yields a record: the serial text is empty and the key has no device. The icon is
  // then treated like one whose script has no steps.
  FSlots[0]->Commands.push_back(
      ScriptIcon("NOTEXT", Steps(Serial("", 0), SendKey(nullptr, 1, false))));
  FSlots[0]->Commands.push_back(ScriptIcon("FULL", Steps(Delay(9))));
  Convert();
  EXPECT_EQ(U16(IconEntry(0) + 48), 0xFFFF);
  EXPECT_EQ(U16(IconEntry(1) + 48), 0xFFFF);
  // The two empty scripts used no space, so the first real one still starts at 0.
  EXPECT_EQ(U16(IconEntry(2) + 48), 0);
  const TIRDeviceList back = ReadBack();
  // The script bit is stored apart from the offset, so the command still counts as a script
  // command with nothing in it.
  EXPECT_TRUE(back[0]->Commands[0]->PlayScript);
  EXPECT_TRUE(back[0]->Commands[0]->Script.Commands.empty());
  EXPECT_TRUE(back[0]->Commands[1]->Script.Commands.empty());
  EXPECT_EQ(back[0]->Commands[2]->Script.Commands.size(), 1u);
}

TEST_F(IRTablesTest, ScriptTableHolds4096Bytes) {
  // One record: control byte, "CSN", the text, zero.
  for (const auto& [length, fits] : {std::pair{4091, true}, std::pair{4092, false}}) {
    CreateDefaultIRDevices(FSlots);
    FSlots[0]->Commands.push_back(ScriptIcon("S", Steps(Serial(std::string(length, 'x'), 0))));
    EXPECT_EQ(Raised([&] { Convert(); }), fits ? "" : "RAX Script table overflow.") << length;
  }
  // The closing zero of the record that fitted; the overflow after it must not have touched the
  // image.
  EXPECT_EQ(Script(4095)[0], 0);
}

// ---- Limits and refusals ----------------------------------------------------------------------

TEST_F(IRTablesTest, OverflowsRaiseAndLeaveTheImageAsItWas) {
  // The first wide icons of the run are 32 pixels across and so need two entries each.
  auto icons = [&](TIRDevice& d, int n, int wide = 0) {
    for (int i = 0; i < n; ++i) d.Commands.push_back(Icon("I", -1, i < wide ? 32 : 16));
  };
  struct {
    const char* name;
    std::function<void(TIRDeviceList&)> build;
    const char* message;
  } const cases[] = {
      {"40 devices",
       [&](TIRDeviceList& d) {
         while (d.size() < 40) d.push_back(std::make_unique<TIRDevice>(FInputs[0]->SourceCode));
       },
       ""},
      {"41 devices",
       [&](TIRDeviceList& d) {
         while (d.size() < 41) d.push_back(std::make_unique<TIRDevice>(FInputs[0]->SourceCode));
       },
       "RAX Source Lookup Table overflow"},
      {"136 icons", [&](TIRDeviceList& d) { icons(*d[0], 100), icons(*d[8], 36); }, ""},
      {"137 icons", [&](TIRDeviceList& d) { icons(*d[0], 100), icons(*d[8], 37); },
       "RAX Icon Command Table overflow"},
      {"a wide icon in the last entry",
       [&](TIRDeviceList& d) { icons(*d[0], 135), icons(*d[1], 1, 1); },
       "RAX Icon Command Table overflow"},
      {"a spacer after a full table",
       [&](TIRDeviceList& d) { icons(*d[0], 136), d[0]->Commands.push_back(Spacer()); },
       "RAX Icon Command Table overflow"},
      {"200 learned keys",
       [&](TIRDeviceList& d) {
         // Spread over the nine slots, so no single device comes near the limit.
         for (int i = 0; i < 200; ++i) AddLearnedKey(*d[i % 9], i + 1, "K");
       },
       "RAX Learned Key Table overflow"},
      {"scripts over 4096 bytes",
       [&](TIRDeviceList& d) {
         // Each record takes 1405 bytes. Two make 2810 and fit; the third would bring the total to
         // 4215.
         for (int i = 0; i < 3; ++i)
           d[i]->Commands.push_back(ScriptIcon("S", Steps(Serial(std::string(1400, 'x'), 0))));
       },
       "RAX Script table overflow."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CreateDefaultIRDevices(FSlots);
    c.build(FSlots);
    // Filled anew before each conversion, so that even a partial write ahead of the error shows
    // up.
    Scribble();
    const auto before = FImage.RAXImage;
    EXPECT_EQ(Raised([&] { Convert(); }), c.message);
    // The cases that fit do rewrite the image, so it is compared just for those that raise.
    if (*c.message) {
      EXPECT_EQ(FImage.RAXImage, before);
    }
  }
}

TEST_F(IRTablesTest, MissingImageOrDevices) {
  EXPECT_EQ(Raised([&] { ConvertIRDataToRouterFormat(nullptr, &FSlots, FInputs, FLibrary); }),
            "ConvertIRDataToRouterFormat: RI must not be NULL.");
  Scribble();
  const auto before = FImage.RAXImage;
  TIRDeviceList none;
  // A null or empty device list is no error. The call returns with the image as it was and does
  // not clear the tables.
  ConvertIRDataToRouterFormat(&FImage, nullptr, FInputs, FLibrary);
  ConvertIRDataToRouterFormat(&FImage, &none, FInputs, FLibrary);
  EXPECT_EQ(FImage.RAXImage, before);
  // An empty pointer inside the list is refused, unlike a missing list.
  FSlots[4].reset();
  EXPECT_EQ(Raised([&] { Convert(); }),
            "ConvertIRDataToRouterFormat: Device List is not of correct type.");
  EXPECT_EQ(FImage.RAXImage, before);
}

TEST_F(IRTablesTest, DeviceWithoutInputIsLeftOutOnlyWhenItHoldsNothing) {
  // No router input in the list: slot 8 has no input.
  FInputs.erase(FInputs.begin() + 8);
  CreateDefaultIRDevices(FSlots);
  ASSERT_EQ(DeviceInput(*FSlots[8], FInputs), nullptr);
  Convert();
  EXPECT_EQ(U16(Source(7)), 0x4008);
  // The default device in slot 8 holds nothing worth keeping, so it is dropped without an error.
  EXPECT_EQ(Bytes(Source(8), 50), std::string(50, '\xFF'));

  // Each edit makes the device hold exactly one thing that would be lost, and one is enough to
  // refuse the whole conversion.
  const std::function<void(TIRDevice&)> edits[] = {
      [](TIRDevice& d) { d.Description = "Tuner"; },
      [](TIRDevice& d) { d.UserDefined = true; },
      [](TIRDevice& d) { d.CodeIndex = 0; },
      [](TIRDevice& d) { AddLearnedKey(d, 3, "K"); },
      [](TIRDevice& d) { d.Commands.push_back(Spacer()); },
  };
  for (const auto& edit : edits) {
    CreateDefaultIRDevices(FSlots);
    edit(*FSlots[8]);
    Scribble();
    const auto before = FImage.RAXImage;
    const std::string message = Raised([&] { Convert(); });
    EXPECT_EQ(message, "IR device \"" + FSlots[8]->Description +
                           "\" (Local) has no input in the source table and cannot be stored.");
    EXPECT_EQ(FImage.RAXImage, before);
  }
}

// Loading a configuration file replaces every input object. Devices made for the old list are
// stored against the new one: by the inputs it has, never through the old objects.
TEST_F(IRTablesTest, DevicesConvertAgainstTheInputsOfAReloadedFile) {
  TAppState state;
  TSystemModel model(state);
  // Gives the slots a full set of inputs first, which ReadSources then replaces.
  model.CreateDefaultModel();
  CreateDefaultIRDevices(FSlots);
  ASSERT_NE(DeviceInput(*FSlots[2], model.FInputs), nullptr);
  FSlots[2]->Description = "DVD";
  FSlots[8]->Description = "Tuner";

  TIniFile file;
  file.SetText(
      "[SOURCE0]\nKIND=ROUTER\nNUMBER=0\n[SOURCE1]\nKIND=NIV\nNUMBER=3\n"
      "[SOURCE2]\nKIND=NIV\nNUMBER=5\n");
  ReadSources(file, model);
  ASSERT_EQ(model.FInputs.size(), 3u);

  ConvertIRDataToRouterFormat(&FImage, &FSlots, model.FInputs, FLibrary);
  // The three devices with an input are packed into entries 0 to 2 in slot order. The router comes
  // first in the file, but its device is still stored last.
  EXPECT_EQ(U16(Source(0)), 0x4003);
  EXPECT_EQ(Bytes(Source(0) + 14, 3), "DVD");
  EXPECT_EQ(U16(Source(1)), 0x4005);
  EXPECT_EQ(U16(Source(2)), 0x4009);
  EXPECT_EQ(Bytes(Source(2) + 14, 5), "Tuner");
  EXPECT_EQ(Bytes(Source(3), 50), std::string(50, '\xFF'));  // the others' inputs are gone
}

// ---- The controllers' extract -------------------------------------------------------------------

TEST_F(IRTablesTest, ControllerExtractCopiesTheHeadsOfTheEntries) {
  MakeNineDevices(FSlots);
  BuildVOKIRImage(&FImage, &FSlots, FInputs, FLibrary);
  std::array<uint8_t, kVOKIRImageSize> want;
  want.fill(0xFF);
  // Six of the 50 bytes are kept: source, first icon index and flags. 40 entries take 240 bytes
  // and end before 0x0100.
  for (int i = 0; i < 40; ++i) std::copy_n(Source(i), 6, want.data() + 6 * i);
  // 44 of the 60 bytes are kept, up to and including the action code, so keys and script offsets
  // are left behind. The 136 heads end at 0x1860.
  for (int i = 0; i < 136; ++i) std::copy_n(IconEntry(i), 44, want.data() + 0x0100 + 44 * i);
  // 28 of the 40 bytes of each string entry are kept, starting at 0x1900.
  for (int i = 0; i < 200; ++i)
    std::copy_n(FImage.RAXImage.data() + kStringBase + 40 * i, 28, want.data() + 0x1900 + 28 * i);
  EXPECT_EQ(FImage.VOKIRImage, want);
  EXPECT_EQ(U16(FImage.VOKIRImage.data() + 6 * 2), 0x4003);
  EXPECT_EQ(U16(FImage.VOKIRImage.data() + 0x0100 + 42), 7);  // the first icon's action code

  // A failed conversion leaves both images alone.
  for (int i = 0; i < 200; ++i) AddLearnedKey(*FSlots[0], i, "K");
  // A value different from the 0xFF fill, so that clearing the extract before the failure would be
  // seen.
  FImage.VOKIRImage.fill(0x11);
  EXPECT_EQ(Raised([&] { BuildVOKIRImage(&FImage, &FSlots, FInputs, FLibrary); }),
            "RAX Learned Key Table overflow");
  EXPECT_EQ(FImage.VOKIRImage[0], 0x11);
}

// ---- Reading back -------------------------------------------------------------------------------

// A library TV on input 1 with a learned key, a key icon, a two-record script and a wide icon;
// a user-defined tuner on the router input.
struct ReadBackScene : Scene {
  // The cases below rely on this layout. Icon entry 0 is POWER, 1 the script icon, 2 and 3 the two
  // tiles of WIDE, 4 and 5 the tuner's icons. The script's records, seven bytes each, start at 0
  // and 7, so offset 14 is free. The TV's learned key, ID 5, is learned entry 0.
  ReadBackScene() {
    TIRDevice& tv = *FSlots[0];
    tv.CodeIndex = 3;
    tv.Description = "TV";
    AddLearnedKey(tv, 5, "K");
    tv.Commands.push_back(Icon("POWER", 0));
    tv.Commands.push_back(ScriptIcon("S", Steps(Delay(100), Delay(200))));
    tv.Commands.push_back(Icon("WIDE", 1, 32));
    FSlots[8]->UserDefined = true;
    FSlots[8]->Commands.push_back(LearnedIcon("L", 0));
    FSlots[8]->Commands.push_back(Icon("NONE", -1));
    Convert();
  }
};

class ReadBackTest : public ::testing::Test, public ReadBackScene {};

TEST_F(ReadBackTest, TablesThatDoNotHoldTogetherRaiseAndChangeNothing) {
  struct {
    const char* message;
    // Indexes 200 and 136 are the first ones past their tables. Icon entry 3 is the second tile of
    // WIDE, and script offset 7 is a second record without the start mark.
    std::function<void(ReadBackScene&)> spoil;
  } const cases[] = {
      {"Unknown source identifier 4009 in RAX table.",
       [](ReadBackScene& t) { t.FInputs.erase(t.FInputs.begin() + 8); }},
      {"Unknown source identifier 40AB in RAX table.",
       [](ReadBackScene& t) { Set16(t.Source(3), 0x40AB); }},
      {"Code table not present or is empty.",
       [](ReadBackScene& t) { t.FLibrary.DeviceCodes.clear(); }},
      {"Learned key table index invalid.", [](ReadBackScene& t) { Set16(t.Source(0) + 12, 200); }},
      {"Icon command table index invalid.", [](ReadBackScene& t) { Set16(t.Source(0) + 2, 136); }},
      {"Error in icon table, icon continuation marked on first icon.",
       [](ReadBackScene& t) { Set16(t.Source(0) + 2, 3); }},
      {"No key table loaded.", [](ReadBackScene& t) { t.FLibrary.KeyCodes.clear(); }},
      {"Script index pointed to non-start index.",
       [](ReadBackScene& t) { Set16(t.IconEntry(1) + 48, 7); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh scene for each case, so that one case's damage does not reach the next. The
    // fixture's own scene is not used.
    ReadBackScene t;
    c.spoil(t);
    TIRDeviceList devices;
    // A device already in the list and an ID of 3 stand for the caller's old state. The tables
    // contain ID 5, so a read that updated the number before raising would be caught.
    devices.push_back(std::make_unique<TIRDevice>());
    TIRDevice* kept = devices[0].get();
    int maxId = 3;
    EXPECT_EQ(Raised([&] {
                ConvertRouterFormatToIRData(&t.FImage, t.FInputs, devices, t.FLibrary, maxId);
              }),
              c.message);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].get(), kept);
    EXPECT_EQ(maxId, 3);
  }
}

TEST_F(ReadBackTest, OddButReadableTables) {
  struct {
    const char* name;
    std::function<void(ReadBackScene&)> change;
    std::function<void(const TIRDeviceList&)> check;
  } const cases[] = {
      {"user-defined devices need no code table",
       [](ReadBackScene& t) {
         t.FLibrary.DeviceCodes.clear();
         // The ninth entry is user-defined already, so the remaining eight need the flag: 0x0001
         // for icon mode plus 0x0004.
         for (int k = 0; k < 8; ++k) Set16(t.Source(k) + 4, 0x0005);
       },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[0]->CodeIndex, -1); }},
      {"icons without a library key need no key table",
       [](ReadBackScene& t) {
         t.FLibrary.KeyCodes.clear();
         // Drops the TV's icons, two of which have library keys. The tuner's two icons remain, one
         // learned and one without a key.
         Set16(t.Source(0) + 2, 0xFFFF);
       },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[8]->Commands.size(), 2u); }},
      {"type and code in other letter case, the last match",
       [](ReadBackScene& t) {
         // Becomes index 5 and matches in type and code, so it wins over index 3. The entry after
         // it has the same code but type 07 and must not match.
         t.FLibrary.DeviceCodes.push_back({"06", "Other", "a7b9"});
         t.FLibrary.DeviceCodes.push_back({"07", "Other", "a7b9"});
       },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[0]->CodeIndex, 5); }},
      {"key codes in other letter case, the last match",
       [](ReadBackScene& t) {
         t.FLibrary.KeyCodes[0].KeyCode = "0c";
         // The copy becomes index 8, behind the eight keys of the library, and is found in place
         // of index 0.
         t.FLibrary.KeyCodes.push_back(t.FLibrary.KeyCodes[0]);
       },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[0]->Commands[0]->KeyIndex, 8); }},
      {"an unknown key", [](ReadBackScene& t) { t.IconEntry(0)[44] = 'Z'; },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[0]->Commands[0]->KeyIndex, -1); }},
      {"an unknown device code", [](ReadBackScene& t) { t.Source(0)[8] = 'Z'; },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[0]->CodeIndex, -1); }},
      {"free and zero source entries are skipped",
       [](ReadBackScene& t) {
         // Three ways to mark an entry as unused: source 0, flags 0xFFFF or source 0xFFFF. Six of
         // nine entries remain, and slot 4 moves up to second place.
         Set16(t.Source(1), 0);
         Set16(t.Source(2) + 4, 0xFFFF);
         Set16(t.Source(3), 0xFFFF);
       },
       [](const TIRDeviceList& d) {
         ASSERT_EQ(d.size(), 6u);
         EXPECT_EQ(d[1]->Input, TSourceCode::Input3A);
       }},
      {"the last learned key entry",
       [](ReadBackScene& t) {
         // The reader accepts entry 199 although the conversion does not fill it. No start mark is
         // required on the entry that the source table points to.
         Set16(t.Source(0) + 12, 199);
         Set16(t.LearnedEntry(199), 0);
         Set16(t.LearnedEntry(199) + 2, 77);
       },
       [](const TIRDeviceList& d) {
         ASSERT_EQ(d[0]->LearnedKeys.size(), 1u);
         EXPECT_EQ(d[0]->LearnedKeys[0]->ID, 77);
       }},
      {"learned keys run to the end of the table without a start mark",
       [](ReadBackScene& t) {
         for (int k = 1; k < 200; ++k) Set16(t.LearnedEntry(k), 0);
         // Looks like one more key of the same device. A reader that went past the table would
         // return 201 keys.
         Set16(t.LearnedEntry(200), 0);  // the reserved bytes after the table
       },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[0]->LearnedKeys.size(), 200u); }},
      {"icons run to the end of the table without a first mark",
       [](ReadBackScene& t) {
         Set16(t.Source(0) + 2, 130);
         Set16(t.IconEntry(130), 0x0106);
         // Entries 130 to 135 give six icons. Entry 136 is made to look like a seventh and must
         // not be read.
         for (int k = 131; k < 137; ++k) Set16(t.IconEntry(k), 0x0000);  // 136: reserved
       },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[0]->Commands.size(), 6u); }},
      {"a script offset outside the table",
       [](ReadBackScene& t) { Set16(t.IconEntry(1) + 48, 4096); },
       [](const TIRDeviceList& d) { EXPECT_TRUE(d[0]->Commands[1]->Script.Commands.empty()); }},
      {"a script offset at free space", [](ReadBackScene& t) { Set16(t.IconEntry(1) + 48, 14); },
       [](const TIRDeviceList& d) { EXPECT_TRUE(d[0]->Commands[1]->Script.Commands.empty()); }},
      {"a script ends at the next start", [](ReadBackScene& t) { t.Script(7)[0] = 0x02; },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[0]->Commands[1]->Script.Commands.size(), 1u); }},
      {"records of no known form are skipped",
       [](ReadBackScene& t) { std::copy_n("XX200", 5, t.Script(8)); },
       [](const TIRDeviceList& d) { EXPECT_EQ(d[0]->Commands[1]->Script.Commands.size(), 1u); }},
      {"a record without its zero byte at the end of the table",
       [](ReadBackScene& t) {
         // Exactly 16 bytes are left from 4080. The first record uses five of them; the second
         // fills the other eleven without a closing zero and is dropped.
         Set16(t.IconEntry(1) + 48, 4080);
         std::copy_n(
             "\x02"
             "CD1\0\x00"
             "CD22222222",
             16, t.Script(4080));
       },
       [](const TIRDeviceList& d) {
         const auto& script = d[0]->Commands[1]->Script.Commands;
         ASSERT_EQ(script.size(), 1u);
         EXPECT_EQ(dynamic_cast<const TIRScriptCommand_Delay&>(*script[0]).Delay, 1);
       }},
      {"a start record in the last byte",
       [](ReadBackScene& t) {
         // Room for the control byte alone, with no text after it, so the script comes back empty.
         Set16(t.IconEntry(1) + 48, 4095);
         t.Script(4095)[0] = 0x02;
       },
       [](const TIRDeviceList& d) { EXPECT_TRUE(d[0]->Commands[1]->Script.Commands.empty()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadBackScene t;
    c.change(t);
    TIRDeviceList devices;
    int maxId = 0;
    // Ends the test on a raise, because the checks index into the device list.
    ASSERT_EQ(Raised([&] {
                ConvertRouterFormatToIRData(&t.FImage, t.FInputs, devices, t.FLibrary, maxId);
              }),
              "");
    c.check(devices);
  }
}

TEST_F(ReadBackTest, MaxLearnedKeyIDIsOnlyRaised) {
  // The tables hold ID 5. A smaller number is raised to it, while 500 stays.
  for (const auto& [before, after] : {std::pair{0, 5}, std::pair{4, 5}, std::pair{500, 500}}) {
    FMaxLearnedKeyID = before;
    ReadBack();
    EXPECT_EQ(FMaxLearnedKeyID, after);
  }
}

TEST_F(IRTablesTest, ScriptKeysOfOtherDevicesAreBoundToThemAgain) {
  TIRDevice& tv = *FSlots[0];      // Input1A, 01/0123
  TIRDevice& dvd = *FSlots[2];     // Input2A, 03/0456
  TIRDevice& custom = *FSlots[3];  // user-defined
  TIRDevice& tv2 = *FSlots[4];     // Input3A, the same code as the first TV
  TIRDevice& tuner = *FSlots[8];
  tv.CodeIndex = tv2.CodeIndex = 1;
  dvd.CodeIndex = 2;
  tuner.UserDefined = custom.UserDefined = true;
  AddLearnedKey(tuner, 8, "A");
  AddLearnedKey(tuner, 9, "B");
  AddLearnedKey(dvd, 3, "C");
  // The steps name devices that stand before and after this one in the list, so keys can be bound
  // only once all devices have been read.
  dvd.Commands.push_back(ScriptIcon(
      "S", Steps(SendKey(&tuner, 1, true), SendKey(&dvd, 0, true), SendKey(&tv, 4, false),
                 SendKey(&tv2, 5, false), SendKey(&dvd, 6, false))));
  // Both televisions have the same type and code, so their library key records differ in the group
  // of the control byte: 0x40 for the third input pair and 0x10 for the first.
  tv.Commands.push_back(ScriptIcon("T", Steps(SendKey(&tv2, 7, false), SendKey(&tv, 1, false))));
  custom.Commands.push_back(ScriptIcon("U", Steps(SendKey(&dvd, 2, false))));
  Convert();

  const TIRDeviceList back = ReadBack();
  struct {
    // Owner, command and step locate the key in the devices read back; device and key are what it
    // must be bound to.
    int owner, command, step;
    int device, key;
  } const cases[] = {
      {2, 0, 0, 8, 1},  // learned key of another device
      {2, 0, 1, 2, 0},  // learned key of its own
      {2, 0, 2, 0, 4},  // library keys of other devices, told apart by their inputs
      {2, 0, 3, 4, 5}, {2, 0, 4, 2, 6},
      {0, 0, 0, 4, 7}, {0, 0, 1, 0, 1},  // its own, though another device has the same code
      {3, 0, 0, 2, 2},                   // a user-defined device's script
  };
  for (const auto& c : cases) {
    const auto& steps = back[c.owner]->Commands[c.command]->Script.Commands;
    ASSERT_LT(c.step, static_cast<int>(steps.size()));
    const auto& key = dynamic_cast<const TIRScriptCommand_SendKey&>(*steps[c.step]);
    // Compared with the address in the new list, so a step still bound to the old devices would
    // fail.
    EXPECT_EQ(key.Device, back[c.device].get()) << c.owner << " step " << c.step;
    EXPECT_EQ(key.KeyIndex, c.key) << c.owner << " step " << c.step;
  }
}

TEST_F(IRTablesTest, ScriptKeyOfACodeNoDeviceHasStaysWithItsOwnDevice) {
  FSlots[0]->CodeIndex = 1;
  // Gives the icon a script at offset 0. The records written below replace it and run on into free
  // space.
  FSlots[0]->Commands.push_back(ScriptIcon("S", Steps(Delay(1))));
  Convert();
  // A library key of a device that is not configured (03/0999), and a learned key nobody has.
  const std::string records = std::string(
                                  "\x02"
                                  "CD1\0\x20"
                                  "ISK0309993180"
                                  "00\0",
                                  22) +
                              std::string("\x00ISK00000000A07777\0", 19);
  std::copy(records.begin(), records.end(), Script(0));
  const TIRDeviceList back = ReadBack();
  const auto& steps = back[0]->Commands[0]->Script.Commands;
  ASSERT_EQ(steps.size(), 3u);
  const auto& library = dynamic_cast<const TIRScriptCommand_SendKey&>(*steps[1]);
  // No device has this code, so the key falls to the script's owner. The key code 31 is still
  // looked up in the library and gives index 4.
  EXPECT_EQ(library.Device, back[0].get());
  EXPECT_EQ(library.KeyIndex, 4);
  const auto& learned = dynamic_cast<const TIRScriptCommand_SendKey&>(*steps[2]);
  // A learned key that no device holds has no owner to fall back on. The device is null, and
  // KeyIndex carries the ID from the record instead of an index.
  EXPECT_EQ(learned.Device, nullptr);
  EXPECT_EQ(learned.KeyIndex, 0x7777);
}

}  // namespace
}  // namespace kel
