/*
 * Script commands are turned into short text records and back, and these tests fix the format in
 * both directions. Serial text begins with CS, text to wait for with CW, a delay with CD and a key
 * with ISK. Encoding needs the code library to look up device and key codes; decoding also needs
 * the owner device, to which a key is bound when its code or learned key fits. Tables check each
 * direction by itself, and round trips then check that the two agree. The serial text tests come
 * first because records are built from that text.
 */
#include "ir/IRScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"

namespace kel {
namespace {

TEST(SerialTextTest, SetDataCopiesAndTerminatorsFollowTheFlags) {
  struct {
    uint32_t flags;
    const char* terminated;
  } const cases[] = {
      {0, "AB"},
      {kSerialTermNone, "AB"},
      {kSerialInterpretHex, "AB"},
      {kSerialTermCR, "AB\r"},
      {kSerialTermCRLF, "AB\r\n"},
      {kSerialTermCR | kSerialTermCRLF, "AB\r"},
      {kSerialTermCRLF | kSerialInterpretHex, "AB\r\n"},
  };
  for (const auto& c : cases) {
    TIRScriptCommand_SendSerial serial;
    uint8_t bytes[] = {'A', 'B', 'C'};
    // Only two of the three bytes are handed over, so C must not turn up in the text.
    serial.SetData(bytes, 2);
    bytes[0] = 'X';  // the command holds its own copy
    serial.Flags = c.flags;
    EXPECT_EQ(2, serial.Length);
    EXPECT_EQ("AB", serial.GetText());
    EXPECT_EQ(c.terminated, serial.GetTerminatedText()) << std::hex << c.flags;
  }
}

TEST(SerialTextTest, TextKeepsEveryByteAndReplacesTheOldOne) {
  TIRScriptCommand_WaitFor wait;
  wait.SetText(std::string("long old text"));
  // The explicit length is needed to get past the zero byte, at which the literal would otherwise
  // end.
  const std::string text("a\0\xff\r", 4);
  wait.SetText(text);
  EXPECT_EQ(4, wait.Length);
  EXPECT_EQ(text, wait.GetText());
  // A null pointer counts as no data: the given length of 5 is ignored and Length becomes 0.
  wait.SetData(nullptr, 5);
  EXPECT_EQ("", wait.GetText());
  EXPECT_EQ(0, wait.Length);
}

TEST(SerialTextTest, LengthNeverReadsPastTheData) {
  TIRScriptCommand_SendSerial serial;
  serial.SetText("ABCD");
  // Length can be set apart from the data, and GetText keeps it between 0 and the number of bytes
  // held. Lowering it to 2 throws nothing away, since 50 brings all four bytes back.
  serial.Length = 2;
  EXPECT_EQ("AB", serial.GetText());
  serial.Length = 50;
  EXPECT_EQ("ABCD", serial.GetText());
  serial.Length = -3;
  EXPECT_EQ("", serial.GetText());
}

// A small library: device 0 is a TV with code 0012, device 1 a DVD with 0900; keys 07, 0A, 0a.
class ScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::istringstream codes("TV,Acme,0012\nDVD,Disco,0900\n");
    FLibrary.LoadDeviceCodes(codes);
    std::istringstream keys("7,Volume Up\n0A,Menu\n01,Power\n0a,Menu Again\n");
    FLibrary.LoadKeyCodes(keys);
    FTv.CodeIndex = 0;
    // A learned key's record holds its ID, not its place in the list. Place 1 has ID 42, written
    // 002A, and place 2 has ID 30000, written 7530.
    for (int id : {7, 42, 30000}) {
      FTv.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
      FTv.LearnedKeys.back()->ID = id;
    }
  }

  static std::unique_ptr<TIRScriptCommand> Serial(bool wait, const std::string& text,
                                                  uint32_t flags) {
    std::unique_ptr<TIRScriptCommand_Serial> serial;
    if (wait) {
      serial = std::make_unique<TIRScriptCommand_WaitFor>();
    } else {
      serial = std::make_unique<TIRScriptCommand_SendSerial>();
    }
    serial->SetText(text);
    serial->Flags = flags;
    return serial;
  }
  static std::unique_ptr<TIRScriptCommand> Key(TIRDevice* device, int keyIndex, bool learned) {
    // The index counts in the device's LearnedKeys when learned is set, and in the library's key
    // table otherwise.
    auto key = std::make_unique<TIRScriptCommand_SendKey>(keyIndex);
    key->Device = device;
    key->Learned = learned;
    return key;
  }
  static std::unique_ptr<TIRScriptCommand> Delay(int ms) {
    auto delay = std::make_unique<TIRScriptCommand_Delay>();
    delay->Delay = ms;
    return delay;
  }

  TIRCodeLibrary FLibrary;
  TIRDevice FTv;
  TIRDevice FNoCode;
};

TEST_F(ScriptFixture, EncodesEachKindOfCommand) {
  TIRDevice badCode;
  // The library holds two device codes, at 0 and 1, so 2 is the first index out of range.
  badCode.CodeIndex = 2;  // past the end of the code table
  // A library key's record is ISK, two digits of type, four of code, two of key and 8000, so TV
  // code 0012 with key 07 gives ISK 00 0012 07 8000. A learned key has eight zeros, A0 and its ID
  // in hexadecimal. For CS, terminators at the end are cut off and become the letter: "ABC\n\r"
  // ends in CR and gives CSCABC, while the CR inside "A\rB" stays. CW has no letter; it drops CRs
  // at the end but keeps a CRLF.
  struct {
    std::function<std::unique_ptr<TIRScriptCommand>()> make;
    const char* text;
  } const cases[] = {
      {[] { return Serial(false, "ABC", kSerialTermCR); }, "CSCABC"},
      {[] { return Serial(false, "ABC", kSerialTermCRLF); }, "CSLABC"},
      {[] { return Serial(false, "ABC", kSerialTermNone); }, "CSNABC"},
      {[] { return Serial(false, "ABC", 0); }, "CSNABC"},
      {[] { return Serial(false, "ABC", kSerialTermCR | kSerialInterpretHex); }, "CSCABC"},
      // The letter comes from how the text ends, typed terminators included.
      {[] { return Serial(false, "ABC\r\n", kSerialTermNone); }, "CSLABC"},
      {[] { return Serial(false, "ABC\n\r", kSerialTermNone); }, "CSCABC"},
      {[] { return Serial(false, "ABC\n", kSerialTermNone); }, "CSNABC"},
      {[] { return Serial(false, "A\rB", kSerialTermNone); }, "CSNA\rB"},
      {[] { return Serial(false, "\r", kSerialTermNone); }, "CSC"},
      {[] { return Serial(false, "", kSerialTermCR); }, "CSC"},
      {[] { return Serial(false, "", kSerialTermNone); }, ""},
      {[] { return Serial(true, "OK", kSerialTermCR); }, "CWOK"},
      {[] { return Serial(true, "OK", kSerialTermCRLF); }, "CWOK\r\n"},
      {[] { return Serial(true, "OK\r\r", kSerialTermNone); }, "CWOK"},
      {[] { return Serial(true, "", 0); }, "CW"},
      {[] { return Delay(1500); }, "CD1500"},
      {[] { return Delay(0); }, "CD0"},
      {[&] { return Key(&FTv, 1, true); }, "ISK00000000A0002A"},
      {[&] { return Key(&FTv, 2, true); }, "ISK00000000A07530"},
      {[&] { return Key(&FTv, 3, true); }, ""},
      {[&] { return Key(&FTv, -1, true); }, ""},
      {[&] { return Key(nullptr, 0, true); }, ""},
      {[&] { return Key(&FTv, 0, false); }, "ISK000012078000"},
      {[&] { return Key(&FTv, 1, false); }, "ISK0000120A8000"},
      {[&] { return Key(&FTv, 4, false); }, ""},
      {[&] { return Key(&FTv, -1, false); }, ""},
      {[&] { return Key(&FNoCode, 0, false); }, ""},
      {[&] { return Key(&badCode, 0, false); }, ""},
      {[&] { return Key(nullptr, 0, false); }, ""},
      {[] { return std::make_unique<TIRScriptCommand>(); }, ""},
  };
  int row = 0;
  for (const auto& c : cases) {
    // The command made here lives until the end of the statement, long enough for the encoding.
    // The row number is the only thing that names a failing case.
    EXPECT_EQ(c.text, EncodeScriptCommand(*c.make(), FLibrary)) << "row " << row;
    ++row;
  }
}

TEST_F(ScriptFixture, DecodesSerialAndDelayRecords) {
  enum Kind { kDelay, kSend, kWait };
  // The prefix may be in either case. A delay must be a number to its last character and fit, so
  // 12ab and 99999999999 both give 0. In CS records the third character is taken as the terminator
  // letter even if it is unknown, and one CR at the end is removed: CSCAB\r\r leaves AB\r. CW
  // keeps its whole text and sets no flag.
  struct {
    const char* text;
    Kind kind;
    int delay;
    const char* body;
    uint32_t flags;
  } const cases[] = {
      {"CD1500", kDelay, 1500, "", 0},
      {"cd42", kDelay, 42, "", 0},
      {"CDxyz", kDelay, 0, "", 0},
      {"CD12ab", kDelay, 0, "", 0},
      {"CD", kDelay, 0, "", 0},
      {"CD99999999999", kDelay, 0, "", 0},
      {"CSLABC", kSend, 0, "ABC", kSerialTermCRLF},
      {"CSCABC", kSend, 0, "ABC", kSerialTermCR},
      {"CSNABC", kSend, 0, "ABC", 0},
      {"csCABC\r", kSend, 0, "ABC", kSerialTermCR},
      {"CSCAB\r\r", kSend, 0, "AB\r", kSerialTermCR},
      {"CSXABC", kSend, 0, "ABC", 0},
      {"CSC", kSend, 0, "", kSerialTermCR},
      {"CS", kSend, 0, "", 0},
      {"CWOK\r\n", kWait, 0, "OK\r\n", 0},
      {"cWready", kWait, 0, "ready", 0},
      {"CW", kWait, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto command = DecodeScriptCommand(c.text, FTv, FLibrary);
    ASSERT_TRUE(command);
    EXPECT_EQ(c.flags, command->Flags);
    if (c.kind == kDelay) {
      const auto* delay = dynamic_cast<const TIRScriptCommand_Delay*>(command.get());
      ASSERT_TRUE(delay);
      EXPECT_EQ(c.delay, delay->Delay);
    } else {
      const auto* serial = dynamic_cast<const TIRScriptCommand_Serial*>(command.get());
      ASSERT_TRUE(serial);
      // Both kinds share the serial base class, so a second cast is needed to tell waiting from
      // sending.
      EXPECT_EQ(c.kind == kWait,
                dynamic_cast<const TIRScriptCommand_WaitFor*>(command.get()) != nullptr);
      EXPECT_EQ(c.body, serial->GetText());
    }
  }
}

TEST_F(ScriptFixture, DecodesKeyRecordsAndBindsThemWhenTheOwnerFits) {
  TIRDevice dvd;
  dvd.CodeIndex = 1;
  TIRDevice outOfTable;
  outOfTable.CodeIndex = 9;
  // A learned ID found at the owner gives its place in the list. One not found stays as the number
  // itself, 0x63 as 99, with no device. A library key is bound if type and code match the owner's.
  // The key is looked up separately, so an unknown key 99 gives -1 and is still bound. For 0A the
  // indexes 1 and 3 both match, and the last one is taken.
  struct {
    const char* text;
    TIRDevice* owner;
    bool learned;
    int keyIndex;
    bool bound;
  } const cases[] = {
      {"ISK00000000A0002A", &FTv, true, 1, true},
      {"isk00000000a0002a", &FTv, true, 1, true},
      {"ISK00000000A00007", &FTv, true, 0, true},
      {"ISK00000000A00063", &FTv, true, 99, false},  // resolved later across devices
      {"ISK00000000A0002A", &dvd, true, 42, false},
      {"ISK00000000A0zz", &FTv, true, -1, false},
      {"ISK00000000A0", &FTv, true, -1, false},
      {"ISK000000", &FTv, true, -1, false},
      {"ISK000012078000", &FTv, false, 0, true},
      {"isk000012078000", &FTv, false, 0, true},
      {"ISK0000120A8000", &FTv, false, 3, true},  // the last key of that code, any case
      {"ISK000012018000", &FTv, false, 2, true},
      {"ISK000012998000", &FTv, false, -1, true},
      {"ISK000013078000", &FTv, false, 0, false},  // another device's code
      {"ISK010012078000", &FTv, false, 0, false},  // another type
      {"ISK000012078000", &dvd, false, 0, false},
      {"ISK060900078000", &dvd, false, 0, true},
      {"ISK060900078000", &FNoCode, false, 0, true},  // no library code: always the owner's
      {"ISK060900078000", &outOfTable, false, 0, false},
      {"ISK00", &FTv, false, -1, false},
      {"ISK", &FNoCode, false, -1, true},
      {"ISK0000120", &FTv, false, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto command = DecodeScriptCommand(c.text, *c.owner, FLibrary);
    const auto* key = dynamic_cast<const TIRScriptCommand_SendKey*>(command.get());
    // The cast also gives null when no command was made, so this one check covers both failures.
    ASSERT_TRUE(key);
    EXPECT_EQ(0u, key->Flags);
    EXPECT_EQ(c.learned, key->Learned);
    EXPECT_EQ(c.keyIndex, key->KeyIndex);
    EXPECT_EQ(c.bound ? c.owner : nullptr, key->Device);
  }
}

// Every code the loader takes keeps its place in the record: a short one, and type 00 code 0000,
// whose record begins like a learned key's.
TEST(ScriptCodeTest, EveryLoadedCodeSurvivesItsRecord) {
  // There are five codes, four for the TV and one for the DVD, and with two keys that makes ten
  // records.
  TIRCodeLibrary library;
  std::istringstream codes("TV,Acme,0000,12,7,00001\nDVD,Disco,A\n");
  ASSERT_EQ(library.LoadDeviceCodes(codes), 0);
  std::istringstream keys("7,Volume Up\n00,Zero\n");
  ASSERT_EQ(library.LoadKeyCodes(keys), 0);
  for (int code = 0; code < library.DeviceCodeCount(); ++code) {
    for (int keyIndex = 0; keyIndex < library.KeyCodeCount(); ++keyIndex) {
      TIRDevice device;
      device.CodeIndex = code;
      TIRScriptCommand_SendKey key(keyIndex);
      key.Device = &device;
      const std::string text = EncodeScriptCommand(key, library);
      SCOPED_TRACE(text);
      // Whatever the length of the code in the file, it must fill exactly four places: 3 + 2 + 4 +
      // 2 + 4 is 15. Otherwise the key digits would move and be read from the wrong place.
      EXPECT_EQ(text.size(), 15u);
      const auto decoded = DecodeScriptCommand(text, device, library);
      const auto* back = dynamic_cast<const TIRScriptCommand_SendKey*>(decoded.get());
      ASSERT_NE(back, nullptr);
      EXPECT_FALSE(back->Learned);
      EXPECT_EQ(back->KeyIndex, keyIndex);
      EXPECT_EQ(back->Device, &device);
    }
  }
  // A learned key's record is still one.
  TIRDevice owner;
  owner.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
  // The ID is chosen to end the record in 8000, as library records do. Type 00, code 0000, key 00
  // gives ISK000000008000, and this one is ISK00000000A08000. They share their first eleven
  // characters, and the A0 after them marks the learned key.
  owner.LearnedKeys.back()->ID = 0x8000;
  const auto learned = DecodeScriptCommand("ISK00000000A08000", owner, library);
  const auto* key = dynamic_cast<const TIRScriptCommand_SendKey*>(learned.get());
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->Learned);
  EXPECT_EQ(key->KeyIndex, 0);
}

TEST_F(ScriptFixture, OtherTextsYieldNoCommand) {
  // The prefix must be complete and stand at the very start, so a leading space or an extra letter
  // is enough to refuse the text.
  for (const char* text : {"", "C", "IS", "XY123", "ICD5", " CD5", "SK00"})
    EXPECT_FALSE(DecodeScriptCommand(text, FTv, FLibrary)) << text;
}

TEST_F(ScriptFixture, EncodedCommandsDecodeToTheSameCommand) {
  // The command is encoded, decoded with the TV as owner and encoded again. Equal texts alone
  // could hide a field lost in both directions, so the type and the fields are compared as well.
  const auto same = [&](const TIRScriptCommand& original) {
    const std::string text = EncodeScriptCommand(original, FLibrary);
    SCOPED_TRACE(text);
    const auto copy = DecodeScriptCommand(text, FTv, FLibrary);
    ASSERT_TRUE(copy);
    EXPECT_EQ(text, EncodeScriptCommand(*copy, FLibrary));
    EXPECT_EQ(typeid(original), typeid(*copy));
    if (const auto* key = dynamic_cast<const TIRScriptCommand_SendKey*>(&original)) {
      // Casting to a reference raises if the decoded command is of another type, which ends the
      // test as a failure instead of reading a wrong object.
      const auto& decoded = dynamic_cast<const TIRScriptCommand_SendKey&>(*copy);
      EXPECT_EQ(key->KeyIndex, decoded.KeyIndex);
      EXPECT_EQ(key->Learned, decoded.Learned);
      EXPECT_EQ(key->Device, decoded.Device);
    } else if (const auto* serial = dynamic_cast<const TIRScriptCommand_Serial*>(&original)) {
      const auto& decoded = dynamic_cast<const TIRScriptCommand_Serial&>(*copy);
      EXPECT_EQ(serial->GetText(), decoded.GetText());
      EXPECT_EQ(serial->Flags, decoded.Flags);
    } else {
      EXPECT_EQ(dynamic_cast<const TIRScriptCommand_Delay&>(original).Delay,
                dynamic_cast<const TIRScriptCommand_Delay&>(*copy).Delay);
    }
  };
  same(*Delay(250));
  same(*Delay(0));
  // Only flags that a record can carry are tried here. The hex flag leaves no trace in the text
  // and would not come back.
  for (uint32_t flags : {0u, unsigned(kSerialTermCR), unsigned(kSerialTermCRLF)})
    same(*Serial(false, "PWR ON", flags));
  // Waiting text is tried without a terminator flag, because its record has no letter to bring the
  // flag back.
  same(*Serial(true, "READY", 0));
  for (int learned = 0; learned < 3; ++learned) same(*Key(&FTv, learned, true));
  // Key 1 is left out because its code 0A decodes to index 3, the last key with that code.
  for (int key : {0, 2, 3}) same(*Key(&FTv, key, false));
}

}  // namespace
}  // namespace kel
