// The INI file: profile lookup rules, where writes land, value texts, bad input, and what a save
// leaves on disk and reports when it fails.
#include "config/IniFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Checks TIniFile and the free functions that parse and format its values, first in memory and
// then on disk. The in-memory tests fill an object through SetText, edit it and compare what the
// read calls or Text() give back; parsing Text() a second time shows what a later load would see.
// Text() ends its lines with CR LF whatever the input used, so the expected texts carry \r\n even
// where the source has a bare \n. The IniFileOnDisk fixture adds a temporary folder, where edits
// stay in the object until Save or SaveAs writes them out.
TIniFile FromText(std::string_view text) {
  TIniFile ini;
  ini.SetText(text);
  return ini;
}

// ---- Lookup -------------------------------------------------------------------------------------

TEST(IniLookup, SectionsAndKeysIgnoreCaseAndBlanks) {
  // The blanks stand in three places: before the key, on both sides of the equals sign, and inside
  // the section brackets. A lookup by the bare name has to get past all of them.
  const TIniFile ini = FromText(
      "[Source0]\r\n"
      "Kind=NIV\r\n"
      "  name  =  Lounge Hi-Fi  \r\n"
      "[ ROUTER ]\r\n"
      "RoutePages=0\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  };
  // The wanted text "(none)" equals the default handed to ReadString, so it marks a lookup that
  // found nothing. A key that is present but empty would give "" instead.
  const Case cases[] = {
      {"SOURCE0", "KIND", "NIV"},          {"source0", "kind", "NIV"},
      {"SoUrCe0", "NAME", "Lounge Hi-Fi"},  // blanks around name and value dropped
      {"router", "ROUTEPAGES", "0"},       {"ROUTER", "routepages", "0"},
      {"SOURCE0", "ROUTEPAGES", "(none)"},  // a key of another section
      {"SOURCE1", "KIND", "(none)"},       {"SOURCE", "KIND", "(none)"},  // no prefix matching
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "(none)"), c.want);
  }
  EXPECT_TRUE(ini.SectionExists("source0"));
  EXPECT_TRUE(ini.ValueExists("Router", "ROUTEPAGES"));
  EXPECT_FALSE(ini.ValueExists("Router", "RECEIVEPAGES"));
}

// A lookup takes the first section whose name matches, then the first matching key inside it.
// Repeated sections are not merged: a merge would make X readable through the first [A].
TEST(IniLookup, FirstOfTwoEqualNamesWins) {
  const TIniFile ini = FromText(
      "[A]\nK=first\nk=second\n"
      "[B]\nK=b\n"
      "[a]\nK=third\nX=only here\n");
  EXPECT_EQ(ini.ReadString("A", "K", ""), "first");
  EXPECT_EQ(ini.ReadString("A", "X", "(none)"), "(none)");  // the second [a] is never looked at
  // The repeated section is listed once, under the spelling of its first header, and the repeated
  // key in it likewise.
  EXPECT_EQ(ini.ReadSections(), (Strings{"A", "B"}));
  EXPECT_EQ(ini.ReadSection("a"), (Strings{"K"}));
}

// A line counts as a key when it has a name before an equals sign and is not a comment. The note
// line, the line without an equals sign and the line with an empty name therefore stay out of the
// list, and the sections keep file order instead of being sorted.
TEST(IniLookup, ListsKeepFileOrder) {
  const TIniFile ini = FromText(
      "; preamble comment\n"
      "[SOURCE12]\nKIND=NIV\nNUMBER=3\n; note=not a key\nno equals sign\n=no key\n"
      "[SOURCE3]\n"
      "[CONTROL0]\nNAME=x\n");
  EXPECT_EQ(ini.ReadSections(), (Strings{"SOURCE12", "SOURCE3", "CONTROL0"}));
  EXPECT_EQ(ini.ReadSection("SOURCE12"), (Strings{"KIND", "NUMBER"}));
  // A section without keys and a section that does not exist both give an empty list, so
  // ReadSection alone cannot tell them apart.
  EXPECT_TRUE(ini.ReadSection("SOURCE3").empty());
  EXPECT_TRUE(ini.ReadSection("MISSING").empty());
}

// ---- Lines of every shape -----------------------------------------------------------------------

TEST(IniParsing, LineEndsAndOddLines) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;  // value of S/K
  };
  // The NUL row passes its length, 10, because a plain C string would end at the NUL: four
  // characters for the header line, then K, =, a, NUL, b and the line end. In the last row the
  // mark becomes part of the key's name, so a lookup of K misses it.
  const Case cases[] = {
      {"CR LF", "[S]\r\nK=v\r\n", "v"},
      {"LF", "[S]\nK=v\n", "v"},
      {"CR alone", "[S]\rK=v\r", "v"},
      {"no final line end", "[S]\nK=v", "v"},
      {"value holding =", "[S]\nK=a=b\n", "a=b"},
      {"empty value", "[S]\nK=\n", ""},
      {"tabs", "[S]\n\tK\t=\tv\t\n", "v"},
      {"comment is no key", "[S]\n;K=v\n", "(none)"},
      {"hash comment", "[S]\n#K=v\n", "(none)"},
      {"header without ]", "[S\nK=v\n", "v"},
      {"text after ]", "[S] trailing\nK=v\n", "v"},
      {"key before any section", "K=v\n[S]\n", "(none)"},
      {"NUL inside value", std::string("[S]\nK=a\0b\n", 10), std::string("a\0b", 3)},
      {"quotes are kept", "[S]\nK=\"v\"\n", "\"v\""},
      {"UTF-8 byte-order mark first", "\xEF\xBB\xBF[S]\r\nK=v\r\n", "v"},
      {"byte-order mark further on is text", "[S]\n\xEF\xBB\xBFK=v\n", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromText(c.text).ReadString("S", "K", "(none)"), c.want);
  }
}

// Comments, blank lines, loose text and the blanks around an equals sign survive a load untouched.
// Just the line ends change: LF becomes CR LF, and the last line gains the end it lacked.
TEST(IniParsing, TextComesBackLineForLineWithCrLf) {
  const TIniFile ini = FromText("; top\n\n[S]\nK = v\n  ; indented comment\nloose\n\n[T]\r\nX=1");
  EXPECT_EQ(ini.Text(),
            "; top\r\n\r\n[S]\r\nK = v\r\n  ; indented comment\r\nloose\r\n\r\n[T]\r\nX=1\r\n");
}

TEST(IniParsing, GarbageNeverBreaksTheTextRoundTrip) {
  // The fixed seed makes each run produce the same texts, so the round number in the trace is
  // enough to reproduce a failure.
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 400, '\0');
    for (char& c : text) {
      // Mostly structure characters, so that sections and keys actually appear.
      static const char kAlphabet[] = "[]=;#\r\n \tAbC0x9\xff";
      // One character in three is an arbitrary byte and the others come from the alphabet. The
      // minus one leaves out the literal's closing NUL.
      c = (random() % 3 == 0) ? static_cast<char>(random())
                              : kAlphabet[random() % (sizeof kAlphabet - 1)];
    }
    SCOPED_TRACE(round);
    // The raw text is not compared, since the first load may change its line ends. What has to
    // hold is that a text written once loads and writes again without further change.
    const TIniFile first = FromText(text);
    const TIniFile second = FromText(first.Text());
    ASSERT_EQ(second.Text(), first.Text());
    ASSERT_EQ(second.ReadSections(), first.ReadSections());
    // The two reads get different defaults, so a listed key that both objects fail to find still
    // shows up as a mismatch.
    for (const std::string& s : first.ReadSections())
      for (const std::string& k : first.ReadSection(s))
        ASSERT_EQ(second.ReadString(s, k, "?"), first.ReadString(s, k, "!"));
  }
}

// A value of 8,388,608 characters must be stored whole, and the number readers must refuse it and
// hand back their defaults.
TEST(IniParsing, HugeLine) {
  std::string text = "[S]\nK=";
  text.append(8 << 20, 'x');  // 8 MiB, no line end
  const TIniFile ini = FromText(text);
  EXPECT_EQ(ini.ReadString("S", "K", "").size(), size_t{8} << 20);
  EXPECT_EQ(ini.ReadInteger("S", "K", -7), -7);
  EXPECT_EQ(ini.ReadFloat("S", "K", 1.5), 1.5);
}

// ---- Where writes land --------------------------------------------------------------------------

TEST(IniWriting, KeysAndSectionsLandWhereProfilesPutThem) {
  TIniFile ini = FromText(
      "; configuration\r\n"
      "[Alpha]\r\n"
      "One=1\r\n"
      "; about two\r\n"
      "Two=2\r\n"
      "\r\n"
      "[Beta]\r\n"
      "X=x\r\n");
  // The written spelling replaces the old one, so "Two" becomes "two", while the comment above it
  // and the order of the lines stay as they were.
  ini.WriteString("ALPHA", "two", "22");   // replaced in place
  ini.WriteString("alpha", "Three", "3");  // after the section's last line, before the blank line
  ini.WriteString("Gamma", "G", "g");      // a new section at the end
  ini.WriteInteger("beta", "Y", -5);
  // The write of G has already made the section, so B joins it below G rather than opening a
  // second [Gamma]. A true value is written as 1.
  ini.WriteBool("Gamma", "B", true);
  EXPECT_EQ(ini.Text(),
            "; configuration\r\n"
            "[Alpha]\r\n"
            "One=1\r\n"
            "; about two\r\n"
            "two=22\r\n"
            "Three=3\r\n"
            "\r\n"
            "[Beta]\r\n"
            "X=x\r\n"
            "Y=-5\r\n"
            "[Gamma]\r\n"
            "G=g\r\n"
            "B=1\r\n");
}

// Erasing a section takes its header and its keys up to the next header. Deleting a key or section
// that is not there changes nothing and raises nothing.
TEST(IniWriting, EraseSectionAndDeleteKey) {
  TIniFile ini = FromText("[A]\nK=1\nL=2\n[B]\nK=3\n[C]\nK=4\n");
  ini.EraseSection("b");
  ini.DeleteKey("A", "k");
  ini.DeleteKey("A", "missing");
  ini.DeleteKey("missing", "K");
  ini.EraseSection("missing");
  EXPECT_EQ(ini.ReadSections(), (Strings{"A", "C"}));
  EXPECT_EQ(ini.Text(), "[A]\r\nL=2\r\n[C]\r\nK=4\r\n");
}

// A CR and an LF are each turned into one blank, so "Hall\r\n[ROUTER]" becomes "Hall", two blanks
// and "[ROUTER]" on the same line. Kept as they are, the breaks would turn part of a name into a
// real section on the next load.
TEST(IniWriting, LineBreaksCannotForgeLines) {
  TIniFile ini;
  ini.WriteString("S", "NAME", "Hall\r\n[ROUTER]\nROUTEPAGES=0");
  ini.WriteString("S", "A\nB", "v");
  const TIniFile reread = FromText(ini.Text());
  EXPECT_EQ(reread.ReadSections(), (Strings{"S"}));
  EXPECT_EQ(reread.ReadString("S", "NAME", ""), "Hall  [ROUTER] ROUTEPAGES=0");
  EXPECT_EQ(reread.ReadString("S", "A B", ""), "v");
}

TEST(IniWriting, WrittenValuesReadBackAsWritten) {
  TIniFile ini;
  ini.WriteString("S", "K", "  padded  ");  // blanks would be lost on reading, so none are kept
  ini.WriteString("S", "E", "");
  const TIniFile reread = FromText(ini.Text());
  EXPECT_EQ(ini.ReadString("S", "K", ""), reread.ReadString("S", "K", "?"));
  // An empty value is still a key of the file: reading it gives "" and not the default.
  EXPECT_EQ(reread.ReadString("S", "E", "?"), "");
}

// ---- Value texts --------------------------------------------------------------------------------

TEST(IniValues, Integers) {
  struct Case {
    const char* text;
    bool ok;
    int32_t want;
  };
  // Decimal texts must fit a signed 32-bit integer, so 2147483648 is refused. Hexadecimal texts
  // may use all 32 bits and keep the bit pattern, so 0xFFFFFFFF reads as -1; a ninth digit, as in
  // 0x100000000, is too much. The whole text must be a number: "12abc" is not read as 12.
  const Case cases[] = {
      {"12", true, 12},
      {"-5", true, -5},
      {"+7", true, 7},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<int32_t>::min()},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"0x1F", true, 31},
      {"0XfF", true, 255},
      {"0xFFFFFFFF", true, -1},  // 32 bits as they are
      {"0x80000000", true, std::numeric_limits<int32_t>::min()},
      {"0x100000000", false, 0},
      {"-0x10", true, -16},
      {"0x", false, 0},
      {"0xG", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"1.5", false, 0},
      {"12abc", false, 0},
      {"1 2", false, 0},
      {"$10", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The starting value differs from all the wanted ones, so a parser that reports success
    // without storing a result is caught.
    int32_t value = 4242;
    EXPECT_EQ(ParseIniInteger(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.want);
    }
    const TIniFile ini = FromText(std::string("[S]\nK=") + c.text + "\n");
    // ReadInteger must agree with the parser: where the text is refused, the caller gets its own
    // default.
    EXPECT_EQ(ini.ReadInteger("S", "K", -99), c.ok ? c.want : -99);
  }
}

TEST(IniValues, Booleans) {
  const TIniFile ini = FromText("[S]\nT=1\nF=0\nN=-3\nH=0x0\nX=yes\nE=\n");
  // The reads of T, F, N and H pass the opposite of the expected answer as the default, so the
  // result must come from the file. X is read with both defaults to show that it follows them.
  EXPECT_TRUE(ini.ReadBool("S", "T", false));
  EXPECT_FALSE(ini.ReadBool("S", "F", true));
  EXPECT_TRUE(ini.ReadBool("S", "N", false));  // any whole number but 0
  EXPECT_FALSE(ini.ReadBool("S", "H", true));
  EXPECT_TRUE(ini.ReadBool("S", "X", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("S", "X", false));
  EXPECT_TRUE(ini.ReadBool("S", "E", true));
  EXPECT_TRUE(ini.ReadBool("S", "MISSING", true));
  EXPECT_FALSE(ini.ReadBool("MISSING", "T", false));
}

TEST(IniValues, FloatTexts) {
  struct Case {
    double value;
    const char* want;
  };
  // Negative zero loses its sign. Large and small magnitudes switch to an exponent, while
  // 123456.75 is written out in full.
  const Case cases[] = {
      {2.5, "2.5"},
      {-3, "-3"},
      {0, "0"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},  // 15 significant digits at most
      {123456.75, "123456.75"},
      {1e20, "1e+20"},
      {-1.25e-7, "-1.25e-07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatIniFloat(c.value), c.want);
  }
  // A single is written with its own shortest digits, not those of its double.
  EXPECT_EQ(FormatIniSingle(0.1f), "0.1");
  EXPECT_EQ(FormatIniSingle(-2.5f), "-2.5");
  EXPECT_EQ(FormatIniSingle(6.0f), "6");
  // Eight digits are enough to tell the largest single from its neighbours, so no longer text is
  // written.
  EXPECT_EQ(FormatIniSingle(std::numeric_limits<float>::max()), "3.4028235e+38");
}

// Files written under a locale with a decimal comma carry "2,5"; either separator reads.
TEST(IniValues, FloatReading) {
  struct Case {
    const char* text;
    bool ok;
    double want;
  };
  // A text may hold one separator, point or comma. With two of them, as in "1,000.5", it is
  // refused, because a thousands mark cannot be told from a decimal one. The words inf and nan and
  // the hexadecimal form are refused too, although the C library's strtod takes them.
  const Case cases[] = {
      {"2.5", true, 2.5},    {"2,5", true, 2.5},    {"-3", true, -3},
      {"+4", true, 4},       {".5", true, 0.5},     {",5", true, 0.5},
      {"5.", true, 5},       {"1e3", true, 1000},   {"1,5E-2", true, 0.015},
      {"1e+20", true, 1e20}, {"-2,5", true, -2.5},  {"123456,75", true, 123456.75},
      {"1e999", false, 0},  // beyond a double
      {"1e", false, 0},      {".", false, 0},       {",", false, 0},
      {"-", false, 0},       {"", false, 0},        {"inf", false, 0},
      {"nan", false, 0},     {"0x10", false, 0},    {"1.2.3", false, 0},
      {"1,2,3", false, 0},   {"1,000.5", false, 0}, {"1.000,5", false, 0},
      {"2.5 dB", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 77;
    EXPECT_EQ(ParseIniFloat(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.want);
    }
  }
}

TEST(IniValues, FloatsRoundTripThroughTheFile) {
  // 123456789012345 uses all fifteen digits, and 1/7 needs more than there are. For 0 the
  // tolerance below is 0 as well, so it must come back exactly.
  const double values[] = {0,    2.5,   -2.5,    6,       -30,     0.1,
                           1e-5, 1e300, -1e-300, 3.14159, 1.0 / 7, 123456789012345.0};
  TIniFile ini;
  for (size_t i = 0; i < std::size(values); ++i)
    ini.WriteFloat("S", "V" + std::to_string(i), values[i]);
  TIniFile reread;
  reread.SetText(ini.Text());
  for (size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(ini.ReadString("S", "V" + std::to_string(i), ""));
    const double got = reread.ReadFloat("S", "V" + std::to_string(i), -1);
    // Fifteen digits carry the value to within one part in 10^14.
    EXPECT_NEAR(got, values[i], std::fabs(values[i]) * 1e-14);
  }
}

// ---- Files --------------------------------------------------------------------------------------

class IniFileOnDisk : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return FTemp.Path(name); }
  static void WriteRaw(const std::string& path, const std::string& bytes) {
    test::WriteRaw(path, bytes);
  }
  static std::string ReadRaw(const std::string& path) { return test::ReadRaw(path); }
  // A directory iterator gives its entries in no fixed order, so the names are sorted before they
  // are compared.
  Strings DirectoryEntries() const {
    Strings names;
    for (const auto& e : fs::directory_iterator(FDir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TTempFolder FTemp{"kelini"};
  // This refers into FTemp, which must therefore stay declared before it: members are initialised
  // in the order of their declaration.
  const fs::path& FDir = FTemp.Root();
};

// A file that does not exist is no error. The object starts empty and keeps the name it was given.
TEST_F(IniFileOnDisk, MissingFileReadsAsEmpty) {
  const TIniFile ini(Path("absent.scf"));
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_EQ(ini.FileName(), Path("absent.scf"));
}

TEST_F(IniFileOnDisk, UnreadableFileRaisesItsCauseNamingTheFile) {
  try {
    TIniFile ini(FDir.string());  // a folder
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The file \"" + FDir.string() + "\" cannot be read: it is a folder, not a file.");
  }
}

TEST_F(IniFileOnDisk, LoadEditSaveKeepsEverythingElse) {
  const std::string path = Path("site.scf");
  WriteRaw(path, "; site notes\r\n[SOURCE0]\r\nNAME=CD\r\n\r\n[ROUTER]\r\nROUTEPAGES=1\r\n");
  // The write below finds [SOURCE0] although it asks for "source0", and the header keeps its
  // spelling in the saved file.
  TIniFile ini(path);
  ini.WriteString("source0", "NAME", "DVD");
  ini.Save();
  EXPECT_EQ(ReadRaw(path),
            "; site notes\r\n[SOURCE0]\r\nNAME=DVD\r\n\r\n[ROUTER]\r\nROUTEPAGES=1\r\n");
  EXPECT_EQ(DirectoryEntries(), (Strings{"site.scf"}));  // no temporary file left behind
}

// With Replace the old content is not taken over, so neither [OLD] nor the EXTRA key of the
// section that is written again reaches the new file.
TEST_F(IniFileOnDisk, ReplaceModeLeavesOnlyWhatThisSaveWrote) {
  const std::string path = Path("site.scf");
  WriteRaw(path, "[OLD]\r\nK=1\r\n[SOURCE0]\r\nEXTRA=1\r\n");
  TIniFile ini(path, TIniFile::TOpen::Replace);
  EXPECT_TRUE(ini.ReadSections().empty());
  ini.WriteString("SOURCE0", "NAME", "CD");
  ini.Save();
  EXPECT_EQ(ReadRaw(path), "[SOURCE0]\r\nNAME=CD\r\n");
}

TEST_F(IniFileOnDisk, SaveAsBindsTheNewName) {
  TIniFile ini(Path("a.scf"));
  ini.WriteString("S", "K", "v");
  ini.SaveAs(Path("b.scf"));
  EXPECT_EQ(ini.FileName(), Path("b.scf"));
  // Neither naming a.scf in the constructor nor writing a key creates that file; the one that
  // appears is the one SaveAs was given.
  EXPECT_EQ(DirectoryEntries(), (Strings{"b.scf"}));
  EXPECT_EQ(TIniFile(Path("b.scf")).ReadString("s", "k", ""), "v");
}

TEST_F(IniFileOnDisk, SaveIntoMissingFolderFails) {
  TIniFile ini;
  ini.WriteString("S", "K", "v");
  try {
    ini.SaveAs(Path("no/such/folder.scf"));
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileError& e) {
    // A failed save carries the plain system text for the error, without the file name that a
    // failed read puts in its message.
    EXPECT_STREQ(e.what(), std::strerror(ENOENT));
  }
  EXPECT_TRUE(ini.FileName().empty());  // not bound to a file it could not write
}

TEST_F(IniFileOnDisk, BinaryFileLoadsWithoutHarm) {
  std::string garbage(70000, '\0');
  std::mt19937 random(7);
  for (char& c : garbage) c = static_cast<char>(random());
  // The line end in front of the header closes whatever line the random bytes left open, so
  // [SOURCE0] stands at the start of its own line.
  garbage += "\n[SOURCE0]\nNAME=after the garbage";
  WriteRaw(Path("garbage.scf"), garbage);
  const TIniFile ini(Path("garbage.scf"));
  EXPECT_EQ(ini.ReadString("SOURCE0", "NAME", ""), "after the garbage");
}

}  // namespace
}  // namespace kel
