/*
 * Checks the infrared code library: how lines of text become device code and key records, how bad
 * lines are counted, and how the loaded tables are listed and searched. The line and capacity
 * tests pass text straight to the stream loaders, while the folder tests write real files and use
 * the loaders that take a folder and a prompts object. A load replaces the table it fills and
 * returns the number of rejected lines. FindDeviceCode gives positions in the table, which keeps
 * the order of the text, whereas the list methods return sorted names or codes. The last test
 * reads the data files of the source tree, so a change to those files can make it fail.
 */
#include "ir/IRCodeLibrary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "base/Prompts.h"
#include "ir/IRError.h"
#include "support/ScriptedPrompts.h"

namespace kel {
namespace {

// The result is the number of rejected lines, not of stored records: "TV,Acme,12,7,0" returns 0
// and stores three.
int LoadCodes(TIRCodeLibrary& library, const std::string& text) {
  std::istringstream in(text);
  return library.LoadDeviceCodes(in);
}

// Counts rejected lines in the same way, but fills the key table and leaves the device codes as
// they are.
int LoadKeys(TIRCodeLibrary& library, const std::string& text) {
  std::istringstream in(text);
  return library.LoadKeyCodes(in);
}

TEST(DeviceTypeTest, TableHoldsTheTwelveTypesInOrder) {
  const std::pair<const char*, const char*> expected[] = {{"00", "TV"},
                                                          {"01", "Cable Box"},
                                                          {"02", "Video Devices"},
                                                          {"03", "Satellite Box"},
                                                          {"04", "VCR/PVR"},
                                                          {"05", "Laser Disc"},
                                                          {"06", "DVD"},
                                                          {"07", "Receivers"},
                                                          {"08", "Amplifier"},
                                                          {"09", "CD Player"},
                                                          {"10", "Lighting/Automation"},
                                                          {"11", "Reserved"}};
  // Has to hold before the loop, which uses the same index for both arrays.
  ASSERT_EQ(std::size(expected), DeviceTypeLookup.size());
  for (int i = 0; i < kDeviceTypeCount; ++i) {
    EXPECT_STREQ(expected[i].first, DeviceTypeLookup[i].Code) << i;
    EXPECT_STREQ(expected[i].second, DeviceTypeLookup[i].Name) << i;
    // A code leads back to its own position: "10" gives 10.
    EXPECT_EQ(i, DeviceTypeIndex(expected[i].first));
  }
}

TEST(DeviceTypeTest, IndexNeedsTheExactCode) {
  // Covers wrong lengths, added blanks, a name in place of a code, and "12", which is one past the
  // last type "11". Nothing is trimmed or padded here, unlike the fields of a loaded line.
  for (const char* code : {"", "0", "000", "12", "00 ", " 00", "TV", "1"})
    EXPECT_EQ(-1, DeviceTypeIndex(code)) << '"' << code << '"';
}

// One device code line on its own: what it stores and whether it is rejected.
struct CodeLineCase {
  const char* line;
  // Empty means that the line has to be rejected, which is how the test derives the expected
  // count.
  std::vector<CodeRec> records;
};

// googletest finds this through the argument's namespace, so it has to stay next to the type.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const CodeLineCase& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class DeviceCodeLineTest : public ::testing::TestWithParam<CodeLineCase> {};

TEST_P(DeviceCodeLineTest, StoresTheRecordsOrRejectsTheLine) {
  const CodeLineCase& c = GetParam();
  SCOPED_TRACE(c.line);
  TIRCodeLibrary library;
  const int rejected = LoadCodes(library, c.line);
  // A line counts once however many codes it holds, and a lone line break counts as a rejected
  // line as well.
  EXPECT_EQ(c.records.empty() ? 1 : 0, rejected);
  // Stops the test on a wrong count, since the loop indexes both lists by the expected size.
  ASSERT_EQ(c.records.size(), library.DeviceCodes.size());
  for (size_t i = 0; i < c.records.size(); ++i) {
    EXPECT_EQ(c.records[i].DeviceType, library.DeviceCodes[i].DeviceType) << i;
    EXPECT_EQ(c.records[i].Manufacturer, library.DeviceCodes[i].Manufacturer) << i;
    EXPECT_EQ(c.records[i].Code, library.DeviceCodes[i].Code) << i;
  }
}

// The type name is matched without regard to case or outer blanks. Codes are cut to four places,
// "00123" becoming "0012", and empty ones are skipped without rejecting the line. Padding goes by
// length alone, so " 001" is already full. In "TV,Acme,0001,\r" the last field is empty once the
// CR is trimmed, and one record remains.
INSTANTIATE_TEST_SUITE_P(
    Lines, DeviceCodeLineTest,
    ::testing::Values(
        CodeLineCase{"TV,Acme,0001", {{"00", "Acme", "0001"}}},
        CodeLineCase{"Projector,Acme,0001", {}},
        CodeLineCase{"  tv ,Acme,0001", {{"00", "Acme", "0001"}}},
        CodeLineCase{"cd PLAYER,Acme,0001", {{"09", "Acme", "0001"}}},
        // Short codes take leading zeros, so that they fill the record's four places.
        CodeLineCase{"Lighting/Automation,Glow,A1", {{"10", "Glow", "00A1"}}},
        CodeLineCase{"TV,Acme,12,7,0",
                     {{"00", "Acme", "0012"}, {"00", "Acme", "0007"}, {"00", "Acme", "0000"}}},
        CodeLineCase{"Reserved,Acme,0001", {{"11", "Acme", "0001"}}},
        CodeLineCase{"TVs,Acme,0001", {}}, CodeLineCase{"TV,Acme,00123", {{"00", "Acme", "0012"}}},
        CodeLineCase{"TV,,0001", {}}, CodeLineCase{"TV,Acme", {}}, CodeLineCase{"\n", {}},
        CodeLineCase{",,,", {}},
        CodeLineCase{"TV,Acme,0012,0047", {{"00", "Acme", "0012"}, {"00", "Acme", "0047"}}},
        CodeLineCase{"DVD,Acme,0012,,0047", {{"06", "Acme", "0012"}, {"06", "Acme", "0047"}}},
        // Inner fields keep their blanks; only the last one is trimmed (also of a CR).
        CodeLineCase{"TV, Acme ,0001  ", {{"00", " Acme ", "0001"}}},
        CodeLineCase{"TV,Acme, 001,0002\r", {{"00", "Acme", " 001"}, {"00", "Acme", "0002"}}},
        CodeLineCase{"TV,Acme,0001,\r", {{"00", "Acme", "0001"}}}));

TEST(DeviceCodeFileTest, CountsRejectedLinesAndKeepsTheRestInOrder) {
  TIRCodeLibrary library;
  // The unknown type, the blank line and the line without a code make the three rejections. The
  // others store 1 + 2 + 1 = 4 records, the last of them from a line with no line break at its
  // end.
  EXPECT_EQ(3, LoadCodes(library,
                         "TV,Acme,0001\n"
                         "Projector,Acme,0002\n"
                         "\n"
                         "Amplifier,Boom,0100,0101\r\n"
                         "TV,Acme\n"
                         "VCR/PVR,Tape Co,0300"));
  ASSERT_EQ(4, library.DeviceCodeCount());
  EXPECT_EQ("0001", library.DeviceCodes[0].Code);
  EXPECT_EQ("0100", library.DeviceCodes[1].Code);
  EXPECT_EQ("0101", library.DeviceCodes[2].Code);
  EXPECT_EQ("04", library.DeviceCodes[3].DeviceType);
}

TEST(DeviceCodeFileTest, ReloadReplacesTheTable) {
  TIRCodeLibrary library;
  LoadCodes(library, "TV,Acme,0001\nTV,Acme,0002\nTV,Acme,0003\n");
  // The count covers this load alone, and the three records of the first load are gone instead of
  // standing ahead of the new one.
  EXPECT_EQ(0, LoadCodes(library, "DVD,Disco,0900\n"));
  ASSERT_EQ(1, library.DeviceCodeCount());
  EXPECT_EQ("0900", library.DeviceCodes[0].Code);
}

// Numbers the codes from 0, so the last stored code tells how many got in. The capacity test
// compares it with an unpadded number, which works only while the capacity minus one has exactly
// four digits, as the loader brings each code to four places.
std::string SingleCodeLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "TV,Acme," + std::to_string(i) + "\n";
  return text;
}

TEST(DeviceCodeFileTest, CodesBeyondTheCapacityAreDroppedAndTheirLinesRejected) {
  // With one place free, "X1,X2,X3" stores X1 and still counts as one rejected line, although two
  // codes are dropped. In the last row both lines are rejected, one for lack of room and one for
  // its unknown type, which gives 2.
  struct {
    int before;        // single-code lines ahead of the tail
    const char* tail;  // lines after them
    int rejected;
  } const cases[] = {
      {kDeviceCodeCapacity, "", 0},
      {kDeviceCodeCapacity - 1, "TV,Acme,X1\n", 0},
      {kDeviceCodeCapacity - 1, "TV,Acme,X1,X2,X3\n", 1},
      {kDeviceCodeCapacity - 1, "TV,Acme,X1\nTV,Acme,X2\nDVD,Acme,X3\n", 2},
      {kDeviceCodeCapacity, "TV,Acme,X1\nProjector,Acme,X2\n", 2},
  };
  for (const auto& c : cases) {
    TIRCodeLibrary library;
    EXPECT_EQ(c.rejected, LoadCodes(library, SingleCodeLines(c.before) + c.tail)) << c.tail;
    // The table ends exactly full in each row, and the check after it reads the last record, so a
    // wrong count has to stop the test here.
    ASSERT_EQ(kDeviceCodeCapacity, library.DeviceCodeCount()) << c.tail;
    // What made it in is the file's first codes, in order.
    EXPECT_EQ(c.before == kDeviceCodeCapacity ? std::to_string(kDeviceCodeCapacity - 1) : "00X1",
              library.DeviceCodes.back().Code)
        << c.tail;
  }
}

// The key code, name and labels matter only for accepted lines. A label is given as a pair of
// device type index and text.
struct KeyLineCase {
  const char* line;
  bool accepted;
  const char* keyCode;
  const char* name;
  std::vector<std::pair<int, const char*>> labels;  // all other labels are empty
};

void PrintTo(const KeyLineCase& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class KeyLineTest : public ::testing::TestWithParam<KeyLineCase> {};

TEST_P(KeyLineTest, StoresTheKeyOrRejectsTheLine) {
  const KeyLineCase& c = GetParam();
  SCOPED_TRACE(c.line);
  TIRCodeLibrary library;
  EXPECT_EQ(c.accepted ? 0 : 1, LoadKeys(library, c.line));
  ASSERT_EQ(c.accepted ? 1 : 0, library.KeyCodeCount());
  // A rejected line has stored no key, so there is no record to compare.
  if (!c.accepted) return;
  const KeyRec& key = library.KeyCodes[0];
  EXPECT_EQ(c.keyCode, key.KeyCode);
  EXPECT_EQ(c.name, key.Name);
  // The pairs are spread over a full array, so that one comparison also catches a label stored
  // under a type the case does not mention.
  std::array<std::string, kDeviceTypeCount> labels;
  for (const auto& [type, label] : c.labels) labels[type] = label;
  EXPECT_EQ(labels, key.Labels);
}

// Key codes are brought to two places: "5" becomes "05" and "123" becomes "12". A line needs both
// a code and a name, so "5" fails for want of a name and ",5,," for its empty code. Trimming
// reaches only the last field, hence " Play " keeps its blanks as a name while "Play  " loses them
// as a label.
INSTANTIATE_TEST_SUITE_P(
    Lines, KeyLineTest,
    ::testing::Values(KeyLineCase{"5,Five", true, "05", "Five", {}},
                      KeyLineCase{"123,Name", true, "12", "Name", {}},
                      KeyLineCase{"0A,Menu", true, "0A", "Menu", {}},
                      KeyLineCase{"5", false, "", "", {}}, KeyLineCase{"\n", false, "", "", {}},
                      KeyLineCase{",5,,", false, "", "", {}},
                      KeyLineCase{"07,Volume Up,Vol +,Volume +",
                                  true,
                                  "07",
                                  "Volume Up",
                                  {{0, "Vol +"}, {1, "Volume +"}}},
                      // A missing label moves the ones after it a device type to the left.
                      KeyLineCase{"9,Channel Up,Channel Up,Channel Up,,Next Track",
                                  true,
                                  "09",
                                  "Channel Up",
                                  {{0, "Channel Up"}, {1, "Channel Up"}, {2, "Next Track"}}},
                      KeyLineCase{"10, Play ,Play  ", true, "10", " Play ", {{0, "Play"}}},
                      KeyLineCase{"11,Stop\r", true, "11", "Stop", {}},
                      // More labels than device types: the extra ones are ignored, the key is kept.
                      KeyLineCase{"20,Many,L0,L1,L2,L3,L4,L5,L6,L7,L8,L9,L10,L11,L12,L13",
                                  true,
                                  "20",
                                  "Many",
                                  {{0, "L0"},
                                   {1, "L1"},
                                   {2, "L2"},
                                   {3, "L3"},
                                   {4, "L4"},
                                   {5, "L5"},
                                   {6, "L6"},
                                   {7, "L7"},
                                   {8, "L8"},
                                   {9, "L9"},
                                   {10, "L10"},
                                   {11, "L11"}}}));

TEST(KeyFileTest, LinesBeyondTheCapacityAreRejected) {
  // Exactly full, one too many and several too many. The last stored name has to be "Key 99" each
  // time, so the capacity is 100, and of 105 lines the final five are rejected.
  for (const int lines : {kKeyCodeCapacity, kKeyCodeCapacity + 1, kKeyCodeCapacity + 5}) {
    std::string text;
    for (int i = 0; i < lines; ++i)
      text += std::to_string(i % 100) + ",Key " + std::to_string(i) + "\n";
    TIRCodeLibrary library;
    EXPECT_EQ(lines - kKeyCodeCapacity, LoadKeys(library, text)) << lines;
    ASSERT_EQ(kKeyCodeCapacity, library.KeyCodeCount()) << lines;
    EXPECT_EQ("Key 99", library.KeyCodes.back().Name) << lines;
  }
}

TEST(KeyFileTest, ReloadReplacesTheTableAndCountsBadLines) {
  TIRCodeLibrary library;
  LoadKeys(library, "1,One\n2,Two\n3,Three\n");
  // "bad" has no name field and the next line is blank, which makes two rejections. Only the two
  // new keys remain, with nothing left of the three loaded before.
  EXPECT_EQ(2, LoadKeys(library, "4,Four\nbad\n\n5,Five"));
  ASSERT_EQ(2, library.KeyCodeCount());
  EXPECT_EQ("04", library.KeyCodes[0].KeyCode);
  EXPECT_EQ("05", library.KeyCodes[1].KeyCode);
}

// The files in a folder of their own.
class LibraryFolderTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time out of each other's
  // folders. The folder is cleared first because a run that was cut short may have left files
  // under the same name.
  void SetUp() override {
    FFolder = std::filesystem::path(::testing::TempDir()) /
              ("irlib_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(FFolder);
    std::filesystem::create_directories(FFolder);
  }
  void TearDown() override { std::filesystem::remove_all(FFolder); }
  // Binary mode keeps line ends exactly as given. The temporary stream closes at the end of the
  // statement, so the file is complete before a loader opens it.
  void Write(const char* name, const std::string& text) {
    std::ofstream(FFolder / name, std::ios::binary) << text;
  }

  std::filesystem::path FFolder;
  // Keeps the messages the loaders show, so a test can check their text or that there were none.
  TScriptedPrompts FPrompts;
  TIRCodeLibrary FLibrary;
};

TEST_F(LibraryFolderTest, LoadsBothFilesFromTheFolder) {
  Write(kDeviceCodeFile, "TV,Acme,0001,0002\nProjector,Acme,0003\n");
  Write(kKeyCodeFile, "1,Power\n2\n");
  // The rejected "Projector" line appears only in the returned count. As the empty list of
  // messages below shows, the user is not told about it.
  EXPECT_EQ(1, FLibrary.LoadDeviceCodes(FFolder.string(), FPrompts));
  EXPECT_EQ(1, FLibrary.LoadKeyCodes(FFolder.string(), FPrompts));
  EXPECT_EQ(2, FLibrary.DeviceCodeCount());
  EXPECT_EQ(1, FLibrary.KeyCodeCount());
  EXPECT_TRUE(FPrompts.Shown().empty());
}

TEST_F(LibraryFolderTest, MissingFileIsReportedThenRaisesAndEmptiesTheTable) {
  struct {
    // Picks the overload that takes a folder and prompts, so that both loaders go through the same
    // checks.
    int (TIRCodeLibrary::*load)(const std::string&, TUserPrompts&);
    const char* file;
    const char* message;
  } const cases[] = {
      {&TIRCodeLibrary::LoadDeviceCodes, kDeviceCodeFile,
       "Error: The IR Code file \"devicecodes.csv\" could not be found."},
      {&TIRCodeLibrary::LoadKeyCodes, kKeyCodeFile,
       "Error: The IR key file \"keycodes.csv\" could not be found."},
  };
  for (const auto& c : cases) {
    // Both tables are filled again in each round, so that the counts at the end can tell the
    // emptied table from the one that must survive.
    LoadCodes(FLibrary, "TV,Acme,0001\n");
    LoadKeys(FLibrary, "1,Power\n");
    TScriptedPrompts prompts;
    try {
      (FLibrary.*c.load)(FFolder.string(), prompts);
      // Reached only when the load returns normally, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.file << " loaded";
    } catch (const EIRError& e) {
      // The exception gives the full path, whereas the message shown to the user gives only the
      // file name.
      const std::string text = e.what();
      EXPECT_EQ(text, "The file \"" + (FFolder / c.file).string() + "\" does not exist.");
    }
    ASSERT_EQ(1u, prompts.Shown().size()) << c.file;
    EXPECT_EQ(TMsgType::Error, prompts.Shown()[0].type);
    EXPECT_EQ("KEL Config", prompts.Shown()[0].caption);
    EXPECT_EQ(c.message, prompts.Shown()[0].text);
    // Only the table of the failed file is emptied.
    const bool codes = std::string(c.file) == kDeviceCodeFile;
    EXPECT_EQ(codes ? 0 : 1, FLibrary.DeviceCodeCount()) << c.file;
    EXPECT_EQ(codes ? 1 : 0, FLibrary.KeyCodeCount()) << c.file;
  }
}

TEST_F(LibraryFolderTest, AnythingButARegularFileInPlaceOfTheFileRaisesWithoutWaiting) {
  // A FIFO would hang a plain read and /dev/zero would fill the memory: both are refused.
  const std::string path = (FFolder / kKeyCodeFile).string();
  const struct {
    const char* Name;
    // Puts the odd entry where the key file would be. It has to return void, because a failed
    // ASSERT in the FIFO case leaves the lambda with a plain return.
    std::function<void()> Make;
    std::string Reason;
  } cases[] = {
      {"folder", [&] { std::filesystem::create_directory(path); }, "it is a folder, not a file."},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "it is a FIFO"},
      {"device", [&] { std::filesystem::create_symlink("/dev/zero", path); },
       "it is a character device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears the entry of the round before, since creating another one under the same name would
    // fail. For the symbolic link this removes the link and not the device it points to.
    std::filesystem::remove_all(path);
    c.Make();
    // Gives the failed load something to empty, as a table that was already empty would prove
    // nothing.
    LoadKeys(FLibrary, "1,Power\n");
    TScriptedPrompts prompts;
    try {
      FLibrary.LoadKeyCodes(FFolder.string(), prompts);
      ADD_FAILURE() << "loaded";
    } catch (const EIRError& e) {
      // Searches for the start of the message only, so text may follow the reason.
      EXPECT_NE(std::string(e.what()).find("The file \"" + path + "\" cannot be read: " + c.Reason),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(0, FLibrary.KeyCodeCount());
    EXPECT_TRUE(prompts.Shown().empty());  // the "could not be found" text is for a missing file
  }
}

TEST(CodeListTest, ManufacturersOfOneTypeSortedWithoutRegardToCaseEachOnce) {
  TIRCodeLibrary library;
  // "zenith" comes before "Zenith" and "acme" before "ACME", so the earlier spellings are listed.
  // " Acme" is a name of its own because of its blank, and it sorts ahead of the letters.
  LoadCodes(library,
            "TV,zenith,0001\n"
            "TV,acme,0002\n"
            "DVD,Other,0003\n"
            "TV,Beta,0004\n"
            "TV,ACME,0005\n"
            "TV,Zenith,0006\n"
            "TV, Acme,0007\n");
  // Of names differing only in case the first in the table stays; a leading blank is kept.
  EXPECT_EQ((std::vector<std::string>{" Acme", "acme", "Beta", "zenith"}),
            library.ListManufacturers("00"));
  EXPECT_EQ((std::vector<std::string>{"Other"}), library.ListManufacturers("06"));
  // Neither a malformed type code nor a known type without records is an error; both give an empty
  // list.
  EXPECT_TRUE(library.ListManufacturers("0").empty());
  EXPECT_TRUE(library.ListManufacturers("01").empty());
}

TEST(CodeListTest, CodesOfOneManufacturerMatchExactly) {
  TIRCodeLibrary library;
  // 0012 is stored twice and listed once. 00AB is taken as a repeat of 00ab, and the first
  // spelling stays, although the manufacturer has to match in case: the 0099 of "ACME" is not
  // among the codes of "Acme".
  LoadCodes(library,
            "TV,Acme,0047,0012,00ab\n"
            "TV,Acme,0012,00AB\n"
            "TV,ACME,0099\n"
            "DVD,Acme,0500\n");
  EXPECT_EQ((std::vector<std::string>{"0012", "0047", "00ab"}),
            library.ListDeviceCodes("00", "Acme"));
  EXPECT_EQ((std::vector<std::string>{"0099"}), library.ListDeviceCodes("00", "ACME"));
  EXPECT_TRUE(library.ListDeviceCodes("00", "acme").empty());
  EXPECT_TRUE(library.ListDeviceCodes("06 ", "Acme").empty());
}

TEST(CodeListTest, FindDeviceCodeIgnoresCaseOfTheManufacturerOnly) {
  TIRCodeLibrary library;
  EXPECT_EQ(-1, library.FindDeviceCode("00", "Acme", "0001"));  // empty table
  LoadCodes(library,
            "TV,Acme,0001,00AB\n"  // 0, 1
            "DVD,Acme,0001\n"      // 2
            "TV,acme,0001\n"       // 3
            "TV,Bolt,0002\n");     // 4
  // Records 0 and 3 both match the first row, because "acme" equals "Acme" here, and the later one
  // wins. The code itself is compared with case, so "00ab" does not find 00AB, and a trailing
  // blank in the manufacturer is enough to miss.
  struct {
    const char* type;
    const char* manufacturer;
    const char* code;
    int index;
  } const cases[] = {
      {"00", "Acme", "0001", 3},  // the last match
      {"00", "ACME", "00AB", 1},  {"00", "Acme", "00ab", -1}, {"06", "aCmE", "0001", 2},
      {"0", "Acme", "0001", -1},  {"00", "Bolt", "0002", 4},  {"00", "Bolt ", "0002", -1},
      {"00", "Acme", "0002", -1}, {"11", "Acme", "0001", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.index, library.FindDeviceCode(c.type, c.manufacturer, c.code))
        << c.type << '/' << c.manufacturer << '/' << c.code;
}

TEST(KeyListTextTest, ShowsCodeNameAndTheLabelOfAKnownType) {
  TIRCodeLibrary library;
  // Empty label fields are skipped, so "Res" does not reach type 11 but lands right after "Vol +"
  // at type 1. That is why the row for type "11" below shows no label.
  LoadKeys(library, "7,Volume Up,Vol +,,,,,,,,,,,Res\n8,Mute\n");
  // A key index outside the table, here -1 and 2, gives an empty text. An unknown type or a
  // missing label only drops the part in brackets.
  struct {
    int key;
    const char* type;
    const char* text;
  } const cases[] = {
      {0, "00", "07 Volume Up (Vol +)"},
      {0, "11", "07 Volume Up"},  // label shifted away
      {0, "1", "07 Volume Up"},
      {0, "", "07 Volume Up"},
      {1, "00", "08 Mute"},
      {-1, "00", ""},
      {2, "00", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, library.KeyListText(c.key, c.type)) << c.key;
  // With all twelve label fields filled nothing moves: L0 to L10 take types 0 to 10 and "Res"
  // takes 11.
  LoadKeys(library, "7,Volume Up,L0,L1,L2,L3,L4,L5,L6,L7,L8,L9,L10,Res\n");
  EXPECT_EQ("07 Volume Up (Res)", library.KeyListText(0, "11"));
}

TEST(ShippedDataTest, FilesLoadCleanlyAndCoverEveryUsableType) {
  const std::string folder = std::string(KEL_SOURCE_DIR) + "/data";
  TScriptedPrompts prompts;
  TIRCodeLibrary library;
  EXPECT_EQ(0, library.LoadDeviceCodes(folder, prompts));
  EXPECT_EQ(0, library.LoadKeyCodes(folder, prompts));
  EXPECT_TRUE(prompts.Shown().empty());

  // Stops before the last type, "Reserved", for which no manufacturers are asked.
  for (int type = 0; type < kDeviceTypeCount - 1; ++type)
    EXPECT_GE(library.ListManufacturers(DeviceTypeLookup[type].Code).size(), 2u)
        << DeviceTypeLookup[type].Name;
  // Inserting a text that is already there reports false, which is how a repeated record is found.
  // The comparison is exact, so records that differ only in case pass as different.
  std::set<std::string> records;
  for (const CodeRec& rec : library.DeviceCodes) {
    EXPECT_EQ(rec.Code.size(), 4u) << rec.Manufacturer;
    // A TV code starting 0000 would read back as a learned key in a script.
    EXPECT_FALSE((rec.DeviceType + rec.Code).starts_with("000000")) << rec.Manufacturer;
    EXPECT_TRUE(records.insert(rec.DeviceType + "|" + rec.Manufacturer + "|" + rec.Code).second)
        << "duplicate " << rec.Manufacturer << ' ' << rec.Code;
  }

  EXPECT_GE(library.KeyCodeCount(), 40);
  std::set<std::string> keyCodes;
  for (const KeyRec& key : library.KeyCodes) {
    // Uniqueness is asked of the key code alone, so two keys with different names but the same
    // code fail as well.
    EXPECT_TRUE(keyCodes.insert(key.KeyCode).second) << "duplicate key code " << key.KeyCode;
    EXPECT_FALSE(key.Name.empty());
    EXPECT_TRUE(key.Labels[kDeviceTypeCount - 1].empty()) << key.Name;  // nothing is Reserved
  }
}

}  // namespace
}  // namespace kel
