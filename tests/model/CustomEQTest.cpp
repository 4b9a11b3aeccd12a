// The custom EQ list: file format, comments, coefficient rows and what a bad file leaves behind.
#include "model/CustomEQ.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "model/ModelError.h"

namespace kel {
namespace {

// A row of five values: base, base + 1, ... in hexadecimal.
std::string Row(unsigned base) {
  // Five values of at most eight digits, four commas and the closing zero take 45 bytes, so 64
  // leave room for any 32-bit base.
  char text[64];
  std::snprintf(text, sizeof text, "%X,%X,%X,%X,%X", base, base + 1, base + 2, base + 3, base + 4);
  return text;
}

// Builds one well-formed entry of 18 lines: name, maker, description, identifier, then 14 rows of
// five. The values run on without a gap from base to base + 69, so a test can tell from a value
// which position it came from; with the default base the last one is 0x145.
std::string Entry(const std::string& name, const std::string& id, unsigned base = 0x100) {
  std::string text = name + "\nMaker " + name + "\nAbout " + name + "\n" + id + "\n";
  for (int row = 0; row < 14; ++row) text += Row(base + 5 * row) + "\n";
  return text;
}

class CustomEQFileTest : public ::testing::Test {
 protected:
  // The process id and a counter keep parallel runs and repeated loads apart. Binary mode leaves
  // line ends as the test wrote them, and the unnamed stream closes at the end of its statement,
  // so the file is complete before the loader opens it. The path is remembered for the clean-up
  // and for tests that look for it in a message.
  std::string Write(const std::string& text) {
    const auto path = std::filesystem::path(::testing::TempDir()) /
                      ("customeq_" + std::to_string(::getpid()) + "_" + std::to_string(++FFiles));
    std::ofstream(path, std::ios::binary) << text;
    FWritten.push_back(path);
    return path.string();
  }
  // Loads text written to a file; returns the message of the exception, empty when none.
  std::string Load(const std::string& text) {
    // Only EModelError becomes a return value. Any other exception leaves this method and fails
    // the test, which the garbage test relies on. FList is not reset here, so what it holds
    // afterwards is the loader's doing, also after a failure.
    try {
      LoadCustomEQList(Write(text), FList);
    } catch (const EModelError& e) {
      return e.what();
    }
    return {};
  }
  // The reason of a damaged file's message, after the file and the place it names.
  static std::string Reason(const std::string& message) {
    // Cuts the reason out from between the closing bracket of the place, as in (curve 2, "TWO"):
    // and the sentence about the curves already read.
    const size_t at = message.find("): ");
    // The empty string of a good load has no such mark and comes back unchanged, so one comparison
    // can serve both good and bad files.
    if (at == std::string::npos) return message;
    const size_t end = message.find(" Curves read before it: ", at);
    return message.substr(at + 3, end == std::string::npos ? end : end - at - 3);
  }
  // Needs a list: FList is dereferenced unchecked, so call this only after a load that leaves one
  // behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& item : *FList) names.push_back(item->Name);
    return names;
  }
  ~CustomEQFileTest() override {
    for (const auto& p : FWritten) std::filesystem::remove(p);
  }

  // Null until the first load and handed to the loader again each time. Tests assert it before use
  // because a missing file leaves it null, while a damaged one leaves a list.
  std::unique_ptr<TCustomEQList> FList;
  std::vector<std::filesystem::path> FWritten;
  int FFiles = 0;
};

// A file holding nothing but comments is valid and gives the built-in item alone, whereas a file
// of no bytes at all is reported as empty in the next test.
TEST_F(CustomEQFileTest, BuiltInItemHeadsTheList) {
  EXPECT_EQ(Load("; nothing but comments\n;\n; more\n"), "");
  ASSERT_EQ(FList->size(), 1u);
  const auto& item = *FList->front();
  EXPECT_EQ(item.Identifier, 0);
  EXPECT_EQ(item.Name, "No Equalization");
  EXPECT_EQ(item.Description, "Apply no custom equaliation to this zone.");
  EXPECT_EQ(item.Manufacturer, "Generic");
  for (int32_t c : item.Coefficients) EXPECT_EQ(c, 0);
}

// A damaged file names itself, says where and what is wrong, and keeps the curves before it.
TEST_F(CustomEQFileTest, ADamagedFileIsNamedWithWhereAndWhatIsWrong) {
  const std::string one = Entry("ONE", "1");
  const std::string two = Entry("TWO", "2");
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> said;  // in the message, after the file's name
    size_t kept;                    // curves of the file left in the list
  };
  const Case cases[] = {
      {"empty", "", {"is empty"}, 0},
      {"cut last entry",
       one + two.substr(0, two.find("\n", two.size() / 2) + 1),
       {"ends inside its last curve (curve 2, \"TWO\")", "Bad number of coefficients"},
       1},
      {"lines that are not entries",
       one + "hello\nworld\nthis\nis\nnot,a,curve\n" + two,
       {"damaged at line 23 (curve 2, \"hello\")", "Bad number of coefficients"},
       1},
      {"a value not hexadecimal",
       one + Entry("BAD", "3").replace(26, 1, "G"),
       {"(curve 2, \"BAD\")", "not a valid integer value"},
       1},
      {"UTF-16", std::string("\xFF\xFEO\0N\0E\0\n\0", 10), {"line 1", "byte 0x00"}, 0},
      {"binary after a curve", one + "\x01\x02\x7F\n", {"line 19", "byte 0x01"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string said = Load(c.text);
    const std::string path = FWritten.back().string();
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the quoted path.
    EXPECT_EQ(said.rfind("The custom EQ list \"" + path + "\" ", 0), 0u) << said;
    for (const auto& part : c.said) EXPECT_NE(said.find(part), std::string::npos) << said;
    ASSERT_TRUE(FList);
    // One more than the curves kept, for the built-in item that is there even when the first entry
    // is bad.
    EXPECT_EQ(FList->size(), c.kept + 1);
  }
  // Tabs and text beyond ASCII are text: "Küche" as a description loads.
  std::string tabbed = Entry(
      "K\xC3\xBC"
      "che",
      "4");
  tabbed.replace(tabbed.find("Maker"), 5, "\tMaker");
  EXPECT_EQ(Load(tabbed), "");
  EXPECT_EQ(FList->size(), 2u);
}

TEST_F(CustomEQFileTest, ReadsEntriesInFileOrderWithBothBlocks) {
  EXPECT_EQ(Load("; header\n" + Entry("FIRST", "101", 0x10) + Entry("SECOND", "7", 0x7FFF0000)),
            "");
  ASSERT_EQ(Names(), (std::vector<std::string>{"No Equalization", "FIRST", "SECOND"}));
  const auto& first = *(*FList)[1];
  EXPECT_EQ(first.Manufacturer, "Maker FIRST");
  EXPECT_EQ(first.Description, "About FIRST");
  EXPECT_EQ(first.Identifier, 101);
  // Column c of row r lands at index 5 * r + c. Values are hexadecimal, unlike the identifier,
  // which is read as decimal 101 above.
  for (int i = 0; i < kCustomEQCoefficients; ++i) EXPECT_EQ(first.Coefficients[i], 0x10 + i);
  // Values are 32-bit patterns: 0x7FFF0000 + 46 and beyond read as negative numbers.
  EXPECT_EQ((*FList)[2]->Coefficients[69], static_cast<int32_t>(0x7FFF0000u + 69));
}

TEST_F(CustomEQFileTest, CommentsAnywhereAndWindowsLineEndsAreNoDataLines) {
  std::string text = "; top\r\nNAME\r\n;between name and maker\r\nMAKER\r\nDESC\r\n; x\r\n12\r\n";
  // The rows count up from 0, so each value equals its index. The last one, 45 in hexadecimal, is
  // directly followed by a carriage return and still has to read as 69.
  for (int row = 0; row < 14; ++row) text += Row(5 * row) + "\r\n;row comment\r\n";
  EXPECT_EQ(Load(text + "; trailer\r\n"), "");
  ASSERT_EQ(FList->size(), 2u);
  const auto& item = *(*FList)[1];
  EXPECT_EQ(item.Name, "NAME");
  EXPECT_EQ(item.Manufacturer, "MAKER");
  EXPECT_EQ(item.Identifier, 12);
  EXPECT_EQ(item.Coefficients[69], 69);
}

TEST_F(CustomEQFileTest, IdentifierLine) {
  struct Case {
    const char* line;
    uint16_t want;
  };
  // An identifier never makes the load fail. Text that is no number gives 0xFFFF, the same as a
  // real 65535. 70000 keeps its low 16 bits, 4464, but 99999999999 is too large to be read at all
  // and gives 0xFFFF, not its low bits. An empty line here still counts as the identifier line.
  const Case cases[] = {
      {"101", 101},
      {" 101 ", 101},
      {"abc", 0xFFFF},
      {"", 0xFFFF},
      {"-1", 0xFFFF},
      {"65535", 0xFFFF},
      {"70000", 70000 & 0xFFFF},
      {"1e3", 0xFFFF},
      {"99999999999", 0xFFFF},
      {"+5", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(Entry("E", c.line)), "") << c.line;
    ASSERT_EQ(FList->size(), 2u);
    EXPECT_EQ((*FList)[1]->Identifier, c.want) << '"' << c.line << '"';
  }
}

TEST_F(CustomEQFileTest, CoefficientValues) {
  struct Case {
    const char* value;
    bool ok;
    int32_t want;
  };
  const Case cases[] = {
      {"7FFF", true, 0x7FFF},
      {"FFFFC000", true, -16384},
      {"ffffffff", true, -1},
      {"00000000000001", true, 1},  // leading zeros are no overflow
      {"100000000", false, 0},      // more than 32 bits
      {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", false, 0},
      {"-1", false, 0},
      {"0x10", false, 0},
      {"$10", false, 0},
      {" 10", false, 0},  // only the last piece of a row is trimmed
      {"1G", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The value under test opens the first row, so it ends up in Coefficients[0]; the other 13
    // rows are valid and cannot cause the error themselves.
    std::string text = "E\nM\nD\n1\n" + std::string(c.value) + ",1,2,3,4\n";
    for (int row = 1; row < 14; ++row) text += Row(0) + "\n";
    const std::string error = Load(text);
    ASSERT_TRUE(FList);
    if (c.ok) {
      EXPECT_EQ(error, "");
      ASSERT_EQ(FList->size(), 2u);
      EXPECT_EQ((*FList)[1]->Coefficients[0], c.want);
    } else {
      EXPECT_NE(error.find("is not a valid integer value"), std::string::npos) << error;
      EXPECT_EQ(FList->size(), 1u);
    }
  }
}

TEST_F(CustomEQFileTest, RowSplitting) {
  struct Case {
    const char* row;
    bool ok;
  };
  // Empty pieces are dropped before counting: "1,,2,3,4,5" still has five, ",,,," has none. A
  // space does not separate, so "1 2 3 4 5" is a single piece and is reported as a wrong count,
  // not as a bad value.
  const Case cases[] = {
      {"1,2,3,4,5", true},  {"1,,2,3,4,5", true}, {"1,2,3,4,5,", true},
      {"1,2,3,4,5 ", true}, {"1,2,3,4", false},   {"1,2,3,4,5,6", false},
      {"", false},          {",,,,", false},      {"1 2 3 4 5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    std::string text = "E\nM\nD\n1\n";
    // Row 9 lies in the second block, rows 7 to 13, so an entry whose first block was read in full
    // must still be dropped as a whole.
    for (int row = 0; row < 14; ++row) text += (row == 9 ? std::string(c.row) : Row(0)) + "\n";
    const std::string error = Load(text);
    EXPECT_EQ(Reason(error), c.ok ? "" : "Bad number of coefficients in file.");
    EXPECT_EQ(FList->size(), c.ok ? 2u : 1u);
  }
}

TEST_F(CustomEQFileTest, AFaultyEntryStopsLoadingAndKeepsTheEntriesBeforeIt) {
  std::string bad = Entry("BAD", "3");
  // Shortens the fifth row, 114 to 118 in hexadecimal, to four values. FOUR after it is well
  // formed but must not be loaded, as reading does not pick up again after a fault.
  bad.replace(bad.find(Row(0x100 + 5 * 4)), Row(0x100 + 5 * 4).size(), "1,2,3,4");
  EXPECT_EQ(Reason(Load(Entry("ONE", "1") + Entry("TWO", "2") + bad + Entry("FOUR", "4"))),
            "Bad number of coefficients in file.");
  EXPECT_EQ(Names(), (std::vector<std::string>{"No Equalization", "ONE", "TWO"}));
}

TEST_F(CustomEQFileTest, AnEmptyNameLineShiftsTheEntry) {
  // The empty line is taken as the name, so "TWO" becomes the maker, "Maker TWO" the description
  // and "About TWO" the identifier, which raises nothing. The real identifier "2" is then read as
  // the first row and fails with one value.
  EXPECT_EQ(Reason(Load(Entry("ONE", "1") + "\n" + Entry("TWO", "2"))),
            "Bad number of coefficients in file.");
  EXPECT_EQ(Names(), (std::vector<std::string>{"No Equalization", "ONE"}));
}

TEST_F(CustomEQFileTest, AnEntryCutShortFailsAtItsFirstMissingRow) {
  const std::string whole = Entry("ONE", "1") + Entry("TWO", "2");
  // Cut everywhere inside the second entry, by whole lines and in mid-line.
  // (A cut inside the last value of the last row would still leave five values.)
  const size_t secondStart = Entry("ONE", "1").size();
  // The search starts before the final line end and so finds the one ahead of the last row. Cuts
  // up to here leave at most 13 rows.
  const size_t lastRowStart = whole.rfind('\n', whole.size() - 2) + 1;
  // Starting one past the boundary leaves at least the "T" of TWO; a cut on the boundary would be
  // a valid file. Rows are 20 characters long with their line end, so steps of 7 hit different
  // places in them.
  for (size_t cut = secondStart + 1; cut <= lastRowStart; cut += 7) {
    SCOPED_TRACE(cut);
    const std::string error = Load(whole.substr(0, cut));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(FList);
    EXPECT_EQ(Names(), (std::vector<std::string>{"No Equalization", "ONE"}));
  }
}

TEST_F(CustomEQFileTest, MissingFileLeavesNoList) {
  // Starting with a list shows that the failed load clears it, rather than leaving it as it was.
  FList = std::make_unique<TCustomEQList>();
  const std::string path = ::testing::TempDir() + "/no_such_dir/CUSTOMEQ.TXT";
  try {
    LoadCustomEQList(path, FList);
    ADD_FAILURE() << "loaded";
  } catch (const EModelError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not find file: " + path + ".");
  }
  EXPECT_FALSE(FList);
  EXPECT_THROW(LoadCustomEQList(::testing::TempDir(), FList), EModelError);  // a folder
  EXPECT_FALSE(FList);
}

TEST_F(CustomEQFileTest, GarbageNeverCrashesAndOnlyRaisesModelErrors) {
  // The fixed seed makes the same garbage on every run, so a failing round can be repeated.
  std::mt19937 random(4);
  const std::string good = Entry("ONE", "1");
  for (int round = 0; round < 200; ++round) {
    std::string text = good;
    const size_t length = random() % 3000;
    for (size_t i = 0; i < length; ++i) {
      // Bias towards the characters the format cares about, so some garbage gets far.
      const char pick[] = {',', '\n', ';', '\r', 'F', '0', ' ', '\0'};
      text += (random() % 2) ? pick[random() % sizeof pick] : static_cast<char>(random());
    }
    Load(text);  // an exception other than EModelError fails the test
    ASSERT_TRUE(FList);
    // At least two, not exactly two: garbage that happens to form an entry may add more, but ONE
    // comes before it and has to survive.
    ASSERT_GE(FList->size(), 2u);
    EXPECT_EQ((*FList)[1]->Name, "ONE");
  }
}

TEST(CustomEQList, ShippedListLoads) {
  std::unique_ptr<TCustomEQList> list;
  LoadCustomEQList(std::string(KEL_SOURCE_DIR) + "/data/CUSTOMEQ.TXT", list);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 10u);  // the built-in item and nine curves
  EXPECT_EQ(list->front()->Name, "No Equalization");
  std::set<uint16_t> ids;
  std::set<std::string> makers;
  // Skips the built-in item, whose identifier and coefficients are all zero and would fail the
  // checks below.
  for (size_t i = 1; i < list->size(); ++i) {
    const auto& item = *(*list)[i];
    SCOPED_TRACE(item.Name);
    EXPECT_FALSE(item.Name.empty());
    EXPECT_FALSE(item.Description.empty());
    EXPECT_NE(item.Identifier, 0);
    ids.insert(item.Identifier);
    makers.insert(item.Manufacturer);
    // Every section is a filter: b0 positive and not above 4 in 2.30 fixed point.
    for (int row = 0; row < 14; ++row) EXPECT_GT(item.Coefficients[5 * row], 0) << row;
    // The two blocks are the same design at two sample rates: close, not equal.
    EXPECT_NE(item.Coefficients[0], item.Coefficients[35]);
  }
  EXPECT_EQ(ids.size(), 9u);  // identifiers are unique
  EXPECT_EQ(makers.size(), 4u);
  EXPECT_EQ(FindCustomEQ(list.get(), 101)->Name, "AG-6C In-Ceiling");
  EXPECT_EQ(FindCustomEQ(list.get(), 0)->Name, "No Equalization");
  // An unknown identifier and a null list both give null, so a caller must check the result before
  // using it.
  EXPECT_EQ(FindCustomEQ(list.get(), 999), nullptr);
  EXPECT_EQ(FindCustomEQ(nullptr, 101), nullptr);
}

TEST(CustomEQList, StreamReaderAppendsWithoutTheBuiltInItem) {
  std::istringstream in(Entry("ONLY", "9"));
  TCustomEQList list;
  ReadCustomEQEntries(in, list);
  // Exactly one item: the built-in entry comes from loading by file name, not from this reader.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Identifier, 9);
}

}  // namespace
}  // namespace kel
