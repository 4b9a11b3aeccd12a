// The system configuration file: what a save writes, what a load makes of it, what the file
// carries and what it drops, and files that are damaged or were written by hand.
#include "config/SystemConfigFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/ModelError.h"
#include "router/RouterInterface.h"
#include "router/VersionNumbers.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Checks how a TSystemModel is turned into a system configuration file and back. WriteSources,
// WriteControllers and WriteRouterOptions fill a TIniFile, and SaveSystemConfigFile puts the whole
// on disk in the order asked for; ReadSources, ReadControllers and ReadRouterOptions each load
// their own part of the model. The two list readers replace the list they fill, which lets a test
// read case after case into one model. FConnectedSet has to be set before ReadControllers, because
// the file does not hold it. SCFRoundTripTest starts from a model read out of a simulated router
// and compares it with its reloaded copy.
const TVOKS kAllZones{TVOKID::VOKA, TVOKID::VOKB, TVOKID::VOKC, TVOKID::VOKD};

TIniFile FromText(std::string_view text) {
  TIniFile ini;
  ini.SetText(text);
  return ini;
}

// A file holding just `body` after the given section header.
TIniFile Section(const std::string& name, const std::string& body) {
  return FromText("[" + name + "]\n" + body);
}

// Gives each test its own folder, application state and model. FState is declared before FModel
// because the model is built on it: reading router options into the model changes the IR
// modulation in that state.
class SCFTest : public ::testing::Test {
 protected:
  SCFTest() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string;
    // afterwards it holds the name of the folder that was made.
    std::string pattern = (fs::temp_directory_path() / "kelscf.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << std::strerror(errno);
    FDir = pattern;
  }
  ~SCFTest() override {
    // With an error code remove_all reports a failure through it instead of throwing, which would
    // end the program inside a destructor.
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }

  std::string Path(const std::string& name) const { return (FDir / name).string(); }
  // Opened as binary, so that comparisons see the file's bytes, CR LF included.
  static std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path FDir;
  TAppState FState;
  TSystemModel FModel{FState};
};

// ---- Writing ------------------------------------------------------------------------------------

TEST_F(SCFTest, DefaultModelWritesEverySectionInOrder) {
  FModel.CreateDefaultModel();
  SaveSystemConfigFile(Path("default.scf"), FModel, TSCFWriteOrder::SourcesFirst);
  const TIniFile ini(Path("default.scf"));

  // The number at the end of a controller section is its place in the list. Main controllers and
  // sub-zones alternate, so the even places give CONTROL0, 2, 4, 6 and the odd ones "C30" followed
  // by 1, 3, 5, 7.
  Strings want;
  for (int k = 0; k <= 12; ++k) want.push_back("SOURCE" + std::to_string(k));
  for (const char* s :
       {"CONTROL0", "C301", "CONTROL2", "C303", "CONTROL4", "C305", "CONTROL6", "C307", "ROUTER"})
    want.push_back(s);
  EXPECT_EQ(ini.ReadSections(), want);

  for (int k = 0; k <= 12; ++k) {
    const std::string s = "SOURCE" + std::to_string(k);
    SCOPED_TRACE(s);
    // The default list holds eight NIV inputs, the router's local input at place 8 and four VOK
    // inputs. The VOK inputs are the inactive ones.
    EXPECT_EQ(ini.ReadString(s, "KIND", ""), k < 8 ? "NIV" : k == 8 ? "ROUTER" : "VOK");
    EXPECT_EQ(ini.ReadString(s, "ACTIVE", ""), k < 9 ? "1" : "0");
  }
}

TEST_F(SCFTest, SectionsCarryTheirKeysInOrder) {
  FModel.CreateDefaultModel();
  // The settings changed here differ from the defaults, so a key that ignored the model would show
  // in the text. Input 3 counts from zero and is written with NUMBER=4.
  FModel.FInputs[3]->Trim = -2.5f;
  FModel.FInputs[3]->Restrict = TVOKS{TVOKID::VOKB, TVOKID::VOKD};
  // Place 2 is the second main controller, VOK B, and place 3 is its sub-zone. Both are written
  // with NUMBER=2; the section prefix tells them apart.
  auto& vokB = *FModel.FControllers[2];
  // This permission is written the other way round: DenyMenu true becomes ALLOWMENU=0, while
  // DenyPages keeps its sense as DENYPAGES=1.
  vokB.DenyMenu = true;
  vokB.DenyPages = true;
  vokB.AllowMonitor = true;
  vokB.PageLevel = -12;
  vokB.Bass = 30;
  vokB.Treble = 18;
  vokB.Balance = 20;
  vokB.EQ = 1;
  auto& subB = static_cast<TVOK30&>(*FModel.FControllers[3]);
  subB.PageLevel = 6;
  subB.Name = "DEN";
  FModel.RoutePages = false;

  TIniFile ini;
  WriteSources(ini, FModel);
  WriteControllers(ini, FModel);
  WriteRouterOptions(ini, FModel);
  const std::string text = ini.Text();

  // The searched text runs from one header to the next, so an extra, missing or misplaced key in
  // between makes the search fail. FInputs[3] is restricted for B and D, which gives the keys 0,
  // 1, 0, 1.
  EXPECT_NE(text.find("[SOURCE3]\r\n"
                      "KIND=NIV\r\n"
                      "NUMBER=4\r\n"
                      "ACTIVE=1\r\n"
                      "NAME=INPUT FOUR\r\n"
                      "CONNECTIONNAME=KeL Input Module #4\r\n"
                      "TRIM=-2.5\r\n"
                      "VOKARESTRICT=0\r\n"
                      "VOKBRESTRICT=1\r\n"
                      "VOKCRESTRICT=0\r\n"
                      "VOKDRESTRICT=1\r\n"
                      "[SOURCE4]\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[SOURCE8]\r\nKIND=ROUTER\r\nNUMBER=0\r\nACTIVE=1\r\nNAME=LOCAL INPUT\r\n"
                      "CONNECTIONNAME=Router Local Input\r\nTRIM=0\r\n"),
            std::string::npos);
  // The sub-zone section has no DENYPAGES and no ALLOWMONITOR line. Tone settings left alone show
  // their defaults: 24 for bass, treble and balance, 3 for EQ.
  EXPECT_NE(text.find("[CONTROL2]\r\n"
                      "NUMBER=2\r\n"
                      "ALLOWMENU=0\r\n"
                      "DENYPAGES=1\r\n"
                      "ALLOWMONITOR=1\r\n"
                      "PAGELEVEL=-12\r\n"
                      "BASSLEVEL=30\r\n"
                      "TREBLELEVEL=18\r\n"
                      "BALANCE=20\r\n"
                      "EQ=1\r\n"
                      "NAME=VOK B\r\n"
                      "[C303]\r\n"
                      "NUMBER=2\r\n"
                      "ALLOWMENU=1\r\n"
                      "PAGELEVEL=6\r\n"
                      "BASSLEVEL=24\r\n"
                      "TREBLELEVEL=24\r\n"
                      "BALANCE=24\r\n"
                      "EQ=3\r\n"
                      "NAME=DEN\r\n"
                      "[CONTROL4]\r\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with("[ROUTER]\r\nROUTEPAGES=0\r\nRECEIVEPAGES=1\r\n")) << text;
}

// Controllers 1 to 4 without sub-zones in between land in CONTROL0 to CONTROL3. The section number
// is the place in the list, not the controller's number, which is why readers must take the latter
// from NUMBER.
TEST_F(SCFTest, MainControllersAloneAreNumberedByPosition) {
  for (int n = 1; n <= 4; ++n) FModel.FControllers.push_back(std::make_unique<TVOK>(n));
  TIniFile ini;
  WriteControllers(ini, FModel);
  EXPECT_EQ(ini.ReadSections(), (Strings{"CONTROL0", "CONTROL1", "CONTROL2", "CONTROL3"}));
}

TEST_F(SCFTest, WriteOrderFollowsTheCaller) {
  FModel.CreateDefaultModel();
  SaveSystemConfigFile(Path("bound.scf"), FModel, TSCFWriteOrder::RouterOptionsFirst);
  const Strings sections = TIniFile(Path("bound.scf")).ReadSections();
  // Thirteen inputs, eight controllers and one router section.
  ASSERT_EQ(sections.size(), 13u + 8u + 1u);
  EXPECT_EQ(sections.front(), "ROUTER");
  EXPECT_EQ(sections[1], "SOURCE0");
  EXPECT_EQ(sections.back(), "C307");
}

TEST_F(SCFTest, SaveReplacesEverythingTheOldFileHeld) {
  {
    // The stream lives in its own block, so it is closed and its text is on disk before the save
    // replaces the file.
    std::ofstream old(Path("site.scf"), std::ios::binary);
    old << "[SOURCE20]\r\nKIND=NIV\r\nNUMBER=1\r\n[NOTES]\r\nX=1\r\n";
  }
  FModel.CreateDefaultModel();
  SaveSystemConfigFile(Path("site.scf"), FModel, TSCFWriteOrder::SourcesFirst);
  const TIniFile ini(Path("site.scf"));
  EXPECT_FALSE(ini.SectionExists("SOURCE20"));
  EXPECT_FALSE(ini.SectionExists("NOTES"));
  // A saved file already has the form Text() gives, so loading it and writing it out changes no
  // byte.
  EXPECT_EQ(ReadRaw(Path("site.scf")), ini.Text());
}

// Whatever the user's locale, a trim is written with a point; a file written under a decimal
// comma (as older saves were) still reads.
TEST_F(SCFTest, TrimIsWrittenWithAPointAndReadWithEither) {
  FModel.FInputs.push_back(std::make_unique<TNIVInput>(1));
  FModel.FInputs[0]->Trim = 2.5f;
  TIniFile ini;
  WriteSources(ini, FModel);
  EXPECT_EQ(ini.ReadString("SOURCE0", "TRIM", ""), "2.5");
  for (const char* text : {"2.5", "2,5"}) {
    SCOPED_TRACE(text);
    // A fresh model for each text. Comparing floats for equality is sound here because 2.5 has an
    // exact binary form.
    TSystemModel back(FState);
    ReadSources(Section("SOURCE0", std::string("KIND=NIV\nNUMBER=1\nTRIM=") + text + "\n"), back);
    ASSERT_EQ(back.FInputs.size(), 1u);
    EXPECT_EQ(back.FInputs[0]->Trim, 2.5f);
  }
}

// An editor that saves UTF-8 may put a byte-order mark before the first section.
TEST_F(SCFTest, ByteOrderMarkDoesNotHideTheFirstSection) {
  const std::string path = Path("marked.scf");
  // The stream is a temporary that is closed at the end of this statement, so the text is complete
  // on disk when the file is loaded next.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[SOURCE0]\r\nKIND=NIV\r\nNUMBER=2\r\n"
                                           "NAME=DVD\r\n[CONTROL1]\r\nNUMBER=1\r\n";
  const TIniFile ini(path);
  ReadSources(ini, FModel);
  ReadControllers(ini, FModel);
  ASSERT_EQ(FModel.FInputs.size(), 1u);
  EXPECT_EQ(FModel.FInputs[0]->Name, "DVD");
  EXPECT_EQ(FModel.FInputs[0]->SourceCode, TSourceCode::Input1B);
  EXPECT_EQ(FModel.FControllers.size(), 1u);
}

TEST_F(SCFTest, FractionalTrimFromAFileReachesTheRouterRoundedToEven) {
  struct Case {
    const char* text;
    float trim;
    int tableDb;
  };
  // The model keeps the fraction; it is dropped when the router table is built. Halves go to the
  // even neighbour: 2.5 becomes 2, but 3.5 becomes 4. Rounding away from zero would give 3 for the
  // first.
  const Case cases[] = {{"2.5", 2.5f, 2}, {"-2.5", -2.5f, -2}, {"3.5", 3.5f, 4}, {"6", 6.0f, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReadSources(Section("SOURCE0", std::string("KIND=NIV\nNUMBER=1\nTRIM=") + c.text + "\n"),
                FModel);
    ASSERT_EQ(FModel.FInputs.size(), 1u);
    EXPECT_EQ(FModel.FInputs[0]->Trim, c.trim);
    TRouterImage image;
    FModel.BuildRouterOptionsTable(image);
    EXPECT_EQ(image.GetMasterSourceTrim(0), c.tableDb);
  }
}

// ---- Reading sources ----------------------------------------------------------------------------

TEST_F(SCFTest, SourceSectionsAreSkippedForTheSpecifiedReasons) {
  // A null warning marks a section that must load.
  struct Case {
    const char* body;
    const char* warning;
  };
  // The kind is looked at first and compared with case, and a missing KIND reads as "UNKNOWN".
  // Then comes the number, which must be a whole number of at least 0 here. EXPANSION passes the
  // first check but makes no input: it is refused after its number was accepted, so without a
  // number it gets the number warning instead.
  const Case cases[] = {
      {"NUMBER=1\n", "Unrecognized kind \"UNKNOWN\" in file. Section ignored."},
      {"KIND=niv\nNUMBER=1\n", "Unrecognized kind \"niv\" in file. Section ignored."},
      {"KIND=NIV \nNUMBER=1\n", nullptr},  // the value is trimmed like any other
      {"KIND=LOCAL\nNUMBER=1\n", "Unrecognized kind \"LOCAL\" in file. Section ignored."},
      {"KIND=NIV\n", "Bad or missing \"NUMBER\" field in section \"SOURCE7\"."},
      {"KIND=NIV\nNUMBER=-1\n", "Bad or missing \"NUMBER\" field in section \"SOURCE7\"."},
      {"KIND=NIV\nNUMBER=two\n", "Bad or missing \"NUMBER\" field in section \"SOURCE7\"."},
      {"KIND=NIV\nNUMBER=99999999999\n", "Bad or missing \"NUMBER\" field in section \"SOURCE7\"."},
      {"KIND=EXPANSION\nNUMBER=1\n", "Un-recognized \"KIND\" field in section \"SOURCE7\"."},
      {"KIND=EXPANSION\n", "Bad or missing \"NUMBER\" field in section \"SOURCE7\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Strings warnings;
    ReadSources(Section("SOURCE7", c.body), FModel, &warnings);
    if (c.warning) {
      // The list must be empty even after the row that loaded an input, so a read clears the old
      // list although it adds nothing itself.
      EXPECT_TRUE(FModel.FInputs.empty());
      EXPECT_EQ(warnings, Strings{c.warning});
    } else {
      EXPECT_EQ(FModel.FInputs.size(), 1u);
      EXPECT_TRUE(warnings.empty());
    }
  }
}

TEST_F(SCFTest, EachKindMakesItsInput) {
  ReadSources(FromText("[SOURCE0]\nKIND=NIV\nNUMBER=3\n"
                       "[SOURCE1]\nKIND=ROUTER\nNUMBER=5\nNAME=LOCAL\n"
                       "[SOURCE2]\nKIND=GENERIC\nNUMBER=7\n"
                       "[SOURCE3]\nKIND=VOK\nNUMBER=2\n"
                       "[SOURCE4]\nKIND=VOK\nNUMBER=7\n"
                       "[SOURCE5]\nKIND=NIV\nNUMBER=0x0\n"),
              FModel);
  ASSERT_EQ(FModel.FInputs.size(), 6u);
  const auto& inputs = FModel.FInputs;

  EXPECT_EQ(inputs[0]->Kind, ikNIV);
  EXPECT_EQ(inputs[0]->Number, 3);
  EXPECT_EQ(inputs[0]->SourceCode, TSourceCode::Input2A);
  EXPECT_NE(dynamic_cast<TNIVInput*>(inputs[0].get()), nullptr);

  EXPECT_EQ(inputs[1]->Kind, ikRouter);  // a plain input, not the router input class
  EXPECT_EQ(dynamic_cast<TRouterInput*>(inputs[1].get()), nullptr);
  EXPECT_EQ(inputs[1]->Number, 0);  // whatever the file says
  EXPECT_EQ(inputs[1]->SourceCode, TSourceCode::LocalInput);
  EXPECT_EQ(inputs[1]->Name, "LOCAL");

  // A generic input keeps its number but has no source code to go with it.
  EXPECT_EQ(inputs[2]->Kind, ikGeneric);
  EXPECT_EQ(inputs[2]->Number, 7);
  EXPECT_EQ(inputs[2]->SourceCode, TSourceCode::Invalid);

  const auto* vokB = dynamic_cast<TVOKInput*>(inputs[3].get());
  ASSERT_NE(vokB, nullptr);
  EXPECT_EQ(vokB->Controller, TVOKID::VOKB);
  EXPECT_EQ(vokB->SourceCode, TSourceCode::MonitorB);

  const auto* vok7 = dynamic_cast<TVOKInput*>(inputs[4].get());
  ASSERT_NE(vok7, nullptr);
  // Seven belongs to no controller. The input is still made, with VOKA as its controller, but its
  // source code is Invalid, so the code is what tells it from a real monitor input of VOK A.
  EXPECT_EQ(vok7->Controller, TVOKID::VOKA);
  EXPECT_EQ(vok7->SourceCode, TSourceCode::Invalid);

  // Number 0 is let through with an invalid source code, while an NIV number of 9 raises an error
  // and stops the load.
  EXPECT_EQ(inputs[5]->SourceCode, TSourceCode::Invalid);  // NIV input 0

  // The file's texts replace the constructors' ("UNKNOWN" when missing).
  for (const auto& input : inputs) {
    // The local input is left out because its section gives a name. The other sections have
    // neither text.
    if (input.get() == inputs[1].get()) continue;
    EXPECT_EQ(input->Name, "UNKNOWN");
    EXPECT_EQ(input->ConnectionName, "UNKNOWN");
  }
}

TEST_F(SCFTest, VOKInputNumberIsTakenAsWritten) {
  // No range check for a monitor input: any number the file holds makes an input.
  for (const char* number : {"0", "5", "-7", "2147483647", "0x80000000"}) {
    SCOPED_TRACE(number);
    ReadSources(Section("SOURCE0", std::string("KIND=VOK\nNAME=MIC\nNUMBER=") + number + "\n"),
                FModel);
    ASSERT_EQ(FModel.FInputs.size(), 1u);
    // None of the numbers names one of the controllers, so the source code is Invalid in each
    // case. 0x80000000 is read as the lowest 32-bit integer and is accepted like the rest.
    EXPECT_EQ(FModel.FInputs[0]->SourceCode, TSourceCode::Invalid);
    EXPECT_EQ(FModel.FInputs[0]->Name, "MIC");
  }
}

TEST_F(SCFTest, ActiveAndRestrictions) {
  struct Case {
    const char* body;
    bool active;
    TVOKS restrict;
  };
  const TVOKS none;
  // ACTIVE=0 bars the input from all four zones, and the restriction keys can add zones but not
  // remove them. A restriction key counts as set for a number other than 0, so 5 works like 1. Key
  // names ignore case, as the last row shows.
  const Case cases[] = {
      {"", true, none},
      {"ACTIVE=1\n", true, none},
      {"ACTIVE=0\n", false, kAllZones},
      {"ACTIVE=0\nVOKARESTRICT=0\n", false, kAllZones},  // a false key takes nothing away
      {"ACTIVE=yes\n", true, none},                      // not a number: the default
      {"ACTIVE=2\nVOKBRESTRICT=1\nVOKDRESTRICT=5\n", true, TVOKS{TVOKID::VOKB, TVOKID::VOKD}},
      {"VOKCRESTRICT=1\nvokarestrict=1\n", true, TVOKS{TVOKID::VOKA, TVOKID::VOKC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ReadSources(Section("SOURCE0", std::string("KIND=NIV\nNUMBER=1\n") + c.body), FModel);
    ASSERT_EQ(FModel.FInputs.size(), 1u);
    EXPECT_EQ(FModel.FInputs[0]->Active, c.active);
    EXPECT_EQ(FModel.FInputs[0]->Restrict, c.restrict);
  }
}

// What a section says of its restrictions is what it reads back as: an inactive input is written
// barred from every zone, as reading makes it, whatever the model held; writing what was read
// gives the same text.
TEST_F(SCFTest, RestrictionsAreWrittenAsTheyReadBack) {
  struct Case {
    const char* Name;
    bool Active;
    TVOKS Restrict;
    const char* Keys;  // VOKA..VOKD
  };
  // For an inactive input the writer puts out 1 for all four zones whatever Restrict holds: barred
  // from C alone it still gives "1111" and not "0010".
  const Case cases[] = {
      {"active, free", true, {}, "0000"},
      {"active, barred from B and D", true, TVOKS{TVOKID::VOKB, TVOKID::VOKD}, "0101"},
      {"inactive, free", false, {}, "1111"},
      {"inactive, barred from C", false, TVOKS{TVOKID::VOKC}, "1111"},
      {"inactive, barred everywhere", false, kAllZones, "1111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The model is made anew for each case, because the read further down replaces its inputs with
    // those of the case before.
    FModel.CreateDefaultModel();
    FModel.FInputs[0]->Active = c.Active;
    FModel.FInputs[0]->Restrict = c.Restrict;
    TIniFile written;
    WriteSources(written, FModel);
    std::string keys;
    for (const char* key : {"VOKARESTRICT", "VOKBRESTRICT", "VOKCRESTRICT", "VOKDRESTRICT"})
      keys += written.ReadString("SOURCE0", key, "?");
    EXPECT_EQ(keys, c.Keys);

    // Reading turns an inactive input's Restrict into all four zones. The second text can equal
    // the first because the writer had already put it that way.
    ReadSources(written, FModel);
    TIniFile again;
    WriteSources(again, FModel);
    EXPECT_EQ(again.Text(), written.Text());
  }
}

TEST_F(SCFTest, SectionNamesDecideWhatIsAnInput) {
  ReadSources(FromText("[SOURCE12]\nKIND=NIV\nNUMBER=1\n"
                       "[source1]\nKIND=NIV\nNUMBER=2\n"
                       "[Source2]\nKIND=NIV\nNUMBER=3\n"
                       "[XSOURCE3]\nKIND=NIV\nNUMBER=4\n"
                       "[SOURCE3]\nKIND=NIV\nNUMBER=5\n"
                       "[SOURCES OF MUSIC]\nKIND=NIV\nNUMBER=6\n"
                       "[CONTROL0]\nKIND=NIV\nNUMBER=7\n"),
              FModel);
  std::vector<int> numbers;
  for (const auto& input : FModel.FInputs) numbers.push_back(input->Number);
  // Inputs 2 and 3 are missing because their headers are not in capitals, although a key lookup
  // would ignore that. Input 4 is missing because SOURCE must start the name. "SOURCES OF MUSIC"
  // does start with it and counts.
  EXPECT_EQ(numbers, (std::vector<int>{1, 5, 6}));  // file order, prefix with case
}

// Unlike the faults that skip a section with a warning, this one ends the read with an exception.
// The list is not put back: the input before the bad section stays, and the one after it is not
// reached.
TEST_F(SCFTest, OutOfRangeNIVNumberStopsLoadingAndKeepsWhatCameBefore) {
  const TIniFile ini = FromText(
      "[SOURCE0]\nKIND=NIV\nNUMBER=1\n"
      "[SOURCE1]\nKIND=NIV\nNUMBER=9\n"
      "[SOURCE2]\nKIND=NIV\nNUMBER=2\n");
  try {
    ReadSources(ini, FModel);
    ADD_FAILURE() << "no exception";
  } catch (const EModelError& e) {
    // The line is counted through the whole file: three lines for SOURCE0, then the header, KIND
    // and NUMBER of SOURCE1 make six.
    EXPECT_STREQ(e.what(), "Invalid input number. Section \"SOURCE1\", line 6: \"NUMBER=9\".");
  }
  ASSERT_EQ(FModel.FInputs.size(), 1u);
  EXPECT_EQ(FModel.FInputs[0]->Number, 1);
}

TEST_F(SCFTest, TrimValues) {
  struct Case {
    const char* text;
    float want;
  };
  // The range of a single is what counts. 1e39 fits a double but not a float, so the trim falls
  // back to 0 instead of becoming infinite; 3.4028236e38 lies just above the largest float and
  // goes the same way. Texts that are not numbers give 0 too.
  const Case cases[] = {
      {"-30", -30},        {"6", 6},
      {"0.25", 0.25f},     {"1e1", 10},
      {"abc", 0},          {"", 0},
      {"1e39", 0},  // beyond a single: not a number
      {"-1e39", 0},        {"1e999", 0},
      {"inf", 0},          {"1e38", 1e38f},
      {"3.4e38", 3.4e38f}, {"3.40282347e+38", 3.40282347e+38f},
      {"3.4028236e38", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReadSources(Section("SOURCE0", std::string("KIND=NIV\nNUMBER=1\nTRIM=") + c.text + "\n"),
                FModel);
    ASSERT_EQ(FModel.FInputs.size(), 1u);
    EXPECT_EQ(FModel.FInputs[0]->Trim, c.want);
  }
}

// ---- Reading controllers ------------------------------------------------------------------------

TEST_F(SCFTest, MissingControllerKeysTakeTheFileDefaults) {
  // Set before the read, because Connected is worked out for each controller from this set as it
  // is loaded. VOKAE is the sub-zone of VOK A, which is what [C301] with NUMBER=1 describes.
  FModel.FConnectedSet = TVOKS{TVOKID::VOKB, TVOKID::VOKAE};
  ReadControllers(FromText("[CONTROL0]\nNUMBER=2\n[C301]\nNUMBER=1\n"), FModel);
  ASSERT_EQ(FModel.FControllers.size(), 2u);

  const TVOK& vok = *FModel.FControllers[0];
  EXPECT_FALSE(vok.IsSubZone());
  EXPECT_EQ(vok.ID, TVOKID::VOKB);
  EXPECT_EQ(vok.Name, "UNKNOWN");
  EXPECT_FALSE(vok.DenyMenu);
  EXPECT_TRUE(vok.DenyPages);     // unlike a new controller
  EXPECT_TRUE(vok.AllowMonitor);  // likewise
  EXPECT_EQ(vok.PageLevel, 0);
  EXPECT_EQ(vok.Bass, 24);
  EXPECT_EQ(vok.Treble, 24);
  EXPECT_EQ(vok.Balance, 24);
  EXPECT_EQ(vok.EQ, 3);
  EXPECT_TRUE(vok.Connected);

  const auto* sub = dynamic_cast<const TVOK30*>(FModel.FControllers[1].get());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->ID, TVOKID::VOKAE);
  EXPECT_EQ(sub->Name, "UNKNOWN");
  EXPECT_FALSE(sub->DenyPages);  // not in a C30 section: the constructor's value
  EXPECT_FALSE(sub->AllowMonitor);
  EXPECT_TRUE(sub->RepeatIR);
  EXPECT_EQ(sub->Options, 7u);
  EXPECT_TRUE(sub->Connected);
}

// A sub-zone section with DENYPAGES and ALLOWMONITOR loads without complaint, but those two keys
// have no effect. NUMBER=3 makes it the sub-zone of VOK C.
TEST_F(SCFTest, SubZoneIgnoresKeysItDoesNotCarry) {
  ReadControllers(Section("C301",
                          "NUMBER=3\nDENYPAGES=1\nALLOWMONITOR=1\nALLOWMENU=0\n"
                          "PAGELEVEL=-6\nEQ=2\nBASSLEVEL=40\nTREBLELEVEL=8\n"
                          "BALANCE=12\nNAME=POOL\n"),
                  FModel);
  ASSERT_EQ(FModel.FControllers.size(), 1u);
  const TVOK& sub = *FModel.FControllers[0];
  EXPECT_EQ(sub.ID, TVOKID::VOKCE);
  EXPECT_FALSE(sub.DenyPages);
  EXPECT_FALSE(sub.AllowMonitor);
  // ALLOWMENU=0 in the file is DenyMenu in the model; the sense is turned round on reading as it
  // is on writing.
  EXPECT_TRUE(sub.DenyMenu);
  EXPECT_EQ(sub.PageLevel, -6);
  EXPECT_EQ(sub.EQ, 2);
  EXPECT_EQ(sub.Bass, 40);
  EXPECT_EQ(sub.Treble, 8);
  EXPECT_EQ(sub.Balance, 12);
  EXPECT_EQ(sub.Name, "POOL");
  EXPECT_FALSE(sub.Connected);  // empty connected set
}

TEST_F(SCFTest, ControllerNumbers) {
  // The model's refusal, with the section and the line of the number in the file.
  struct Case {
    const char* file;
    const char* message;  // nullptr: read
    size_t kept;          // controllers in the list afterwards
  };
  const char* const bad = "Invalid VOK Controller Number. Section ";
  const Case cases[] = {
      {"[CONTROL0]\nNUMBER=1\n[CONTROL1]\n", "\"CONTROL1\" has no \"NUMBER\" line.", 1},
      {"[CONTROL0]\nNUMBER=5\n", "\"CONTROL0\", line 2: \"NUMBER=5\".", 0},
      {"; saved by hand\n\n[CONTROL0]\nNAME=X\nNUMBER=-2\n", "\"CONTROL0\", line 5: \"NUMBER=-2\".",
       0},
      {"[C301]\nNUMBER=1\n[C303]\nNUMBER=one\n", "\"C303\", line 4: \"NUMBER=one\".", 1},
      {"[CONTROL0]\nNUMBER=0\n", nullptr, 1},  // accepted: VOKA, default names
      {"[CONTROL0]\nNUMBER=4\n[C301]\nNUMBER=4\n", nullptr, 2},
      {"[control0]\nNUMBER=9\n[C3]\nNUMBER=9\n[ROUTER]\n", nullptr, 0},  // not controller sections
      {"[CONTROLLER]\nNUMBER=2\n[C30X]\nNUMBER=2\n", nullptr, 2},        // prefixes match
      {"[CONTROL0]\nNUMBER=99999999999\n", "\"CONTROL0\", line 2: \"NUMBER=99999999999\".", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The flag is needed because the message is compared in the handler alone. Without it a row
    // that should fail but loads would pass unnoticed.
    bool raised = false;
    try {
      ReadControllers(FromText(c.file), FModel);
    } catch (const EModelError& e) {
      raised = true;
      // The test for null keeps an unexpected error in a row that should load from adding a null
      // pointer to a string; it shows as a plain mismatch instead.
      EXPECT_EQ(e.what(), std::string(bad) + (c.message ? c.message : ""));
    }
    EXPECT_EQ(raised, c.message != nullptr);
    EXPECT_EQ(FModel.FControllers.size(), c.kept);
  }
}

// A sub-zone numbered 0 would carry VOK A's identity, and a second section for a controller its
// table: either would write over another controller's settings.
TEST_F(SCFTest, NoSectionTakesAnotherControllersTable) {
  struct Case {
    const char* file;
    const char* message;
    size_t kept;
  };
  // What must be unique is the controller's identity, not its section name or number. A main
  // section numbered 0 is VOK A, so it clashes with one numbered 1. A main controller and a
  // sub-zone may share a number, since VOKA and VOKAE are different identities.
  const Case cases[] = {
      {"[CONTROL0]\nNUMBER=1\nBASSLEVEL=30\n[C301]\nNUMBER=0\nBASSLEVEL=2\n",
       "Bad \"NUMBER\" field in section \"C301\": a sub-zone belongs to controller 1 to 4.", 1},
      {"[C301]\nNUMBER=0\n",
       "Bad \"NUMBER\" field in section \"C301\": a sub-zone belongs to "
       "controller 1 to 4.",
       0},
      {"[CONTROL0]\nNUMBER=1\nBASSLEVEL=30\n[CONTROL2]\nNUMBER=1\nBASSLEVEL=2\n",
       "Sections \"CONTROL0\" and \"CONTROL2\" describe the same controller.", 1},
      {"[CONTROL0]\nNUMBER=1\nBASSLEVEL=30\n[CONTROL5]\nNUMBER=0\n",
       "Sections \"CONTROL0\" and \"CONTROL5\" describe the same controller.", 1},
      {"[C301]\nNUMBER=2\n[C303]\nNUMBER=2\n",
       "Sections \"C301\" and \"C303\" describe the same controller.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      ReadControllers(FromText(c.file), FModel);
      ADD_FAILURE() << "loaded";
    } catch (const EModelError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    ASSERT_EQ(FModel.FControllers.size(), c.kept);
    // The tables are built from what was kept after the error. Bass 30 at controller 0 shows that
    // the refused section's 2 did not get into VOK A's table.
    TRouterImage image;
    FModel.BuildControllerTables(image);
    if (!FModel.FControllers.empty() && FModel.FControllers[0]->ID == TVOKID::VOKA) {
      EXPECT_EQ(image.GetControllerWord(0, kOffsetBass), 30);  // VOK A's own settings
    }
  }
  // A main controller and its own sub-zone, and every zone once, load as before.
  ReadControllers(FromText("[CONTROL0]\nNUMBER=1\n[C301]\nNUMBER=1\n[CONTROL2]\nNUMBER=2\n"),
                  FModel);
  // CONTROL0 and C301 both have NUMBER=1 and load side by side, so the check for duplicates must
  // not refuse a zone together with its own sub-zone.
  EXPECT_EQ(FModel.FControllers.size(), 3u);
}

// The reader stores what the file says as long as it is a 32-bit integer: 0xFFFF is kept as 65535
// and EQ as 70000. Code that uses these fields after a load cannot count on sensible ranges.
TEST_F(SCFTest, ValuesAreTakenWithoutRangeChecks) {
  ReadControllers(Section("CONTROL0",
                          "NUMBER=1\nPAGELEVEL=-2147483648\nBASSLEVEL=0xFFFF\n"
                          "TREBLELEVEL=-5\nBALANCE=2147483647\nEQ=70000\n"),
                  FModel);
  const TVOK& vok = *FModel.FControllers.at(0);
  EXPECT_EQ(vok.PageLevel, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(vok.Bass, 65535);
  EXPECT_EQ(vok.Treble, -5);
  EXPECT_EQ(vok.Balance, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(vok.EQ, 70000);
  // ... and the table conversion copes with them.
  TRouterImage image;
  FModel.BuildControllerTables(image);
  // The lowest 32-bit integer, read as the page level, ends up as a gain of 0 dB in the table.
  EXPECT_EQ(image.GetPageGainDb(0), 0);
}

// ---- Router options -----------------------------------------------------------------------------

TEST_F(SCFTest, RouterOptions) {
  struct Case {
    const char* file;
    bool route, receive;
  };
  // Both options default to on. "off" is not a number, so it leaves ROUTEPAGES at that default,
  // while 0x0 is a number and switches RECEIVEPAGES off.
  const Case cases[] = {
      {"", true, true},
      {"[ROUTER]\nROUTEPAGES=0\n", false, true},
      {"[router]\nreceivepages=0\n", true, false},  // lookup ignores case
      {"[ROUTER]\nROUTEPAGES=0\nRECEIVEPAGES=0\n", false, false},
      {"[ROUTER]\nROUTEPAGES=off\nRECEIVEPAGES=0x0\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Both options start as the opposite of what is wanted, so a reader that left them alone would
    // fail, also for the empty file.
    FModel.RoutePages = !c.route;
    FModel.ReceivePages = !c.receive;
    FState.IRModulation = 26;
    ReadRouterOptions(FromText(c.file), FModel);
    EXPECT_EQ(FModel.RoutePages, c.route);
    EXPECT_EQ(FModel.ReceivePages, c.receive);
    // The file has no key for the IR modulation, and reading the router options sets it to 0 even
    // when there is no [ROUTER] section. A caller that wants to keep the old value has to save it
    // first.
    EXPECT_EQ(FState.IRModulation, 0);
  }
}

// The file does hold ROUTEPAGES=1, yet the option stays off and the IR modulation stays 26. Those
// belong to ReadRouterOptions, so a caller that wants the whole file has to make all three calls.
TEST_F(SCFTest, SourcesAndControllersLeaveTheRestAlone) {
  FModel.RoutePages = false;
  FState.IRModulation = 26;
  const TIniFile ini = FromText("[ROUTER]\nROUTEPAGES=1\n[SOURCE0]\nKIND=NIV\nNUMBER=1\n");
  ReadSources(ini, FModel);
  ReadControllers(ini, FModel);
  EXPECT_FALSE(FModel.RoutePages);
  EXPECT_EQ(FState.IRModulation, 26);
}

// ---- Whole files --------------------------------------------------------------------------------

TEST_F(SCFTest, MissingOrEmptyFileGivesEmptyLists) {
  // The model starts full, so the empty lists show that reading a missing file clears what was
  // there instead of leaving it.
  FModel.CreateDefaultModel();
  for (const std::string& path : {Path("absent.scf"), Path("empty.scf")}) {
    std::ofstream(Path("empty.scf")).flush();
    const TIniFile ini(path);
    ReadSources(ini, FModel);
    ReadControllers(ini, FModel);
    EXPECT_TRUE(FModel.FInputs.empty());
    EXPECT_TRUE(FModel.FControllers.empty());
  }
}

TEST_F(SCFTest, TruncatedFileLoadsWhatItHolds) {
  FModel.CreateDefaultModel();
  SaveSystemConfigFile(Path("full.scf"), FModel, TSCFWriteOrder::SourcesFirst);
  const std::string full = ReadRaw(Path("full.scf"));
  // Cut in the middle of SOURCE5's NAME line: SOURCE5 keeps a shortened name.
  const size_t cut = full.find("INPUT SIX") + 5;
  // KIND and NUMBER stand before NAME, so SOURCE5 still makes an input. CONNECTIONNAME comes after
  // the cut and reads as "UNKNOWN".
  TSystemModel back(FState);
  ReadSources(FromText(full.substr(0, cut)), back);
  ReadControllers(FromText(full.substr(0, cut)), back);
  ASSERT_EQ(back.FInputs.size(), 6u);
  EXPECT_EQ(back.FInputs[5]->Name, "INPUT");
  EXPECT_EQ(back.FInputs[5]->ConnectionName, "UNKNOWN");
  EXPECT_TRUE(back.FControllers.empty());
}

// Pieces of real syntax are mixed with arbitrary bytes, about one in five, so that many texts get
// past the section names and reach the number and kind checks. The fixed seed repeats the same 300
// texts in each run.
TEST_F(SCFTest, GarbageRaisesNothingButTheModelsErrors) {
  std::mt19937 random(99);
  const std::string pieces[] = {
      "[SOURCE", "[CONTROL", "[C30",    "]\n",   "KIND=", "NIV", "VOK", "ROUTER",
      "GENERIC", "NUMBER=",  "ACTIVE=", "TRIM=", "1",     "-1",  "9",   "0x7",
      "1e40",    "\n",       "=",       "\r",    ",",     "."};
  int loaded = 0;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
      if (random() % 5 == 0)
        text += static_cast<char>(random());
      else
        text += pieces[random() % std::size(pieces)];
    }
    SCOPED_TRACE(text);
    const TIniFile ini = FromText(text);
    // An exception of another type is not caught here and fails the test. After an EModelError the
    // remaining reads of the round are skipped.
    try {
      ReadSources(ini, FModel);
      ReadControllers(ini, FModel);
      ReadRouterOptions(ini, FModel);
      ++loaded;
    } catch (const EModelError&) {
    }
    // This and the table building run after refused texts too: whatever a broken-off read leaves
    // in the lists must hold controller numbers from 0 to 4 and be fit for the tables.
    for (const auto& c : FModel.FControllers) EXPECT_TRUE(c->Number >= 0 && c->Number <= 4);
    TRouterImage image;
    FModel.BuildRouterOptionsTable(image);
    FModel.BuildControllerTables(image);
  }
  EXPECT_GT(loaded, 0);  // the generator does make loadable files
}

// ---- Round trip through a router read from the simulator ----------------------------------------

class SCFRoundTripTest : public SCFTest {
 protected:
  SCFRoundTripTest() { test::LinkInProcess(FRouter, FSim); }

  // What the application does after connecting: tables into the image, image into the model.
  void ReadRouterIntoModel() {
    FRouter.Reading().ReadRouterOptionsTable(FImage);
    FRouter.Reading().ReadControllerTables(FImage);
    FRouter.Reading().ReadSubZoneTables(FImage);
    // Stops before an image without its signature is loaded into the model; the channel's last
    // status then tells what went wrong with the reading.
    ASSERT_TRUE(FImage.HasOptionsSignature()) << FRouter.Channel().LastStatus();
    // Chosen by hand as a mix of connected and unconnected controllers, so that comparing
    // Connected after the reload covers both answers.
    FModel.FConnectedSet = TVOKS{TVOKID::VOKA, TVOKID::VOKC, TVOKID::VOKAE};
    FModel.LoadInputsFromRouter(FImage);
    FModel.LoadControllersFromRouter(FImage, VersionToNumber(FRouter.Status().ReadRouterVersion()));
    FModel.LoadRouterOptionsFromRouter(FImage);
    CopyInputsToControllers(FModel.FControllers, FModel.FInputs);
  }

  testing::TVirtualTiming FTiming{0.01};
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  kelsim::TSimulator FSim;  // after the router: stopped before it goes
};

TEST_F(SCFRoundTripTest, ModelReadFromRouterSurvivesTheFile) {
  ReadRouterIntoModel();
  ASSERT_EQ(FModel.FInputs.size(), 13u);
  ASSERT_EQ(FModel.FControllers.size(), 8u);
  // Kept now, because the second state is given the same value further down. The reset by
  // ReadRouterOptions can then be seen there.
  const uint16_t irModulation = FState.IRModulation;
  FModel.RoutePages = false;  // the simulated router routes and receives

  SaveSystemConfigFile(Path("router.scf"), FModel, TSCFWriteOrder::SourcesFirst);

  // The reloaded model gets a state of its own, so nothing it holds can come from the first model
  // by way of shared state.
  TAppState state2;
  state2.IRModulation = irModulation;
  TSystemModel back(state2);
  // Copied by hand because the file does not store which controllers are connected. Left empty,
  // Connected would be false throughout and the comparison below would fail.
  back.FConnectedSet = FModel.FConnectedSet;
  const TIniFile ini(Path("router.scf"));
  Strings warnings;
  ReadSources(ini, back, &warnings);
  ReadControllers(ini, back);
  ReadRouterOptions(ini, back);
  EXPECT_TRUE(warnings.empty());

  // Inputs: everything but the class of the local input, and restrictions of inactive inputs.
  ASSERT_EQ(back.FInputs.size(), FModel.FInputs.size());
  for (size_t k = 0; k < FModel.FInputs.size(); ++k) {
    const TInput& a = *FModel.FInputs[k];
    const TInput& b = *back.FInputs[k];
    SCOPED_TRACE(a.Name);
    EXPECT_EQ(b.Kind, a.Kind);
    EXPECT_EQ(b.Number, a.Number);
    EXPECT_EQ(b.SourceCode, a.SourceCode);
    EXPECT_EQ(b.Active, a.Active);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.ConnectionName, a.ConnectionName);
    EXPECT_EQ(b.Trim, a.Trim);
    // An inactive input comes back barred from all zones whatever the router's model held; an
    // active one must match exactly.
    EXPECT_EQ(b.Restrict, a.Active ? a.Restrict : kAllZones);
  }
  // Shows that the data has something to lose: with all trims at 0 and no restrictions the
  // comparisons above would pass on defaults alone.
  EXPECT_EQ(FModel.FInputs[3]->Trim, 3.0f);  // the simulated house has trims and restrictions
  EXPECT_EQ(FModel.FInputs[3]->Restrict, (TVOKS{TVOKID::VOKC, TVOKID::VOKD}));

  // Controllers: the file carries names, permissions, levels and tone settings.
  for (size_t k = 0; k < FModel.FControllers.size(); ++k) {
    const TVOK& a = *FModel.FControllers[k];
    const TVOK& b = *back.FControllers[k];
    SCOPED_TRACE(a.Name);
    EXPECT_EQ(b.IsSubZone(), a.IsSubZone());
    EXPECT_EQ(b.ID, a.ID);
    EXPECT_EQ(b.Number, a.Number);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.DenyMenu, a.DenyMenu);
    EXPECT_EQ(b.PageLevel, a.PageLevel);
    EXPECT_EQ(b.Bass, a.Bass);
    EXPECT_EQ(b.Treble, a.Treble);
    EXPECT_EQ(b.Balance, a.Balance);
    EXPECT_EQ(b.EQ, a.EQ);
    EXPECT_EQ(b.Connected, a.Connected);
    // A sub-zone section does not carry these two, so they are compared for main controllers
    // alone.
    if (!a.IsSubZone()) {
      EXPECT_EQ(b.DenyPages, a.DenyPages);
      EXPECT_EQ(b.AllowMonitor, a.AllowMonitor);
    }
  }
  // ... but not the sub-zone options, repeat IR and deny-pages: constructor values come back.
  const auto& subC = static_cast<const TVOK30&>(*FModel.FControllers[5]);
  const auto& subD = static_cast<const TVOK30&>(*FModel.FControllers[7]);
  // These two checks make sure that the router's sub-zones differ from the constructor's values.
  // Otherwise the loop below could not tell a dropped setting from a kept one.
  ASSERT_FALSE(subC.RepeatIR);
  ASSERT_EQ(subD.Options & kOptionFourOhm, kOptionFourOhm);
  // The odd places hold the sub-zones, as in the default list, which is what makes the cast to
  // TVOK30 valid.
  for (size_t k : {1u, 3u, 5u, 7u}) {
    const auto& b = static_cast<const TVOK30&>(*back.FControllers[k]);
    EXPECT_TRUE(b.RepeatIR);
    EXPECT_EQ(b.Options, kDefaultSubZoneOptions);
    EXPECT_FALSE(b.DenyPages);
  }
  EXPECT_EQ(back.FControllers[7]->Name, "POOL HOUSE");
  EXPECT_EQ(back.FControllers[6]->DenyPages, true);  // VOK D's own setting
  EXPECT_EQ(back.FControllers[4]->DenyMenu, true);   // VOK C's own setting

  // Router options travel; the IR modulation is not in the file and is reset.
  EXPECT_FALSE(back.RoutePages);
  EXPECT_TRUE(back.ReceivePages);
  // If the router's value were 0, the check on the next line would prove nothing.
  EXPECT_NE(irModulation, 0);
  EXPECT_EQ(state2.IRModulation, 0);

  // The tables built from the reloaded model match those built from the router's model, apart
  // from what the file drops.
  TRouterImage fromRouter, fromFile;
  FModel.BuildRouterOptionsTable(fromRouter);
  FModel.BuildControllerTables(fromRouter);
  back.BuildRouterOptionsTable(fromFile);
  back.BuildControllerTables(fromFile);
  for (int k = 0; k < kMasterSourceCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(fromFile.GetMasterSourceCode(k), fromRouter.GetMasterSourceCode(k));
    EXPECT_EQ(fromFile.GetMasterSourceName(k), fromRouter.GetMasterSourceName(k));
    EXPECT_EQ(fromFile.GetMasterSourceTrim(k), fromRouter.GetMasterSourceTrim(k));
    EXPECT_EQ(fromFile.IsMasterSourceActive(k), fromRouter.IsMasterSourceActive(k));
  }
  // Only the first four tables are compared. The sub-zone options and repeat IR are not in the
  // file, so tables built from them may differ.
  for (int id = 0; id < 4; ++id) EXPECT_EQ(fromFile.VOKTable[id], fromRouter.VOKTable[id]);
}

TEST_F(SCFRoundTripTest, SavingTwiceGivesTheSameFile) {
  ReadRouterIntoModel();
  SaveSystemConfigFile(Path("first.scf"), FModel, TSCFWriteOrder::SourcesFirst);
  TSystemModel back(FState);
  const TIniFile ini(Path("first.scf"));
  ReadSources(ini, back);
  ReadControllers(ini, back);
  ReadRouterOptions(ini, back);
  // Saved from the reloaded model, not the first one, so anything the reader loses or changes that
  // the file does carry shows as a difference between the two files.
  SaveSystemConfigFile(Path("second.scf"), back, TSCFWriteOrder::SourcesFirst);
  // Inactive inputs are written restricted for every zone, as they come back; everything else is
  // written as read: the same file twice.
  const std::string first = ReadRaw(Path("first.scf"));
  EXPECT_EQ(ReadRaw(Path("second.scf")), first);
  TIniFile firstIni;
  firstIni.SetText(first);
  int inactive = 0;
  for (const std::string& s : firstIni.ReadSections()) {
    // Leaves the inactive inputs. They are the ones where writer and reader could disagree, since
    // the router's own restrictions for them may be narrower than what is written.
    if (!s.starts_with("SOURCE") || firstIni.ReadString(s, "ACTIVE", "") != "0") continue;
    ++inactive;
    for (const char* key : {"VOKARESTRICT", "VOKBRESTRICT", "VOKCRESTRICT", "VOKDRESTRICT"})
      EXPECT_EQ(firstIni.ReadString(s, key, ""), "1") << s << " " << key;
  }
  EXPECT_GT(inactive, 0) << "the router read has inactive inputs";
}

// ---- Whole files --------------------------------------------------------------------------------

// A saved file cut anywhere is named: the last section loses keys, or the controller and router
// sections are gone; the whole file, in either order, has no problem. (A file saved router
// options first and cut exactly between two controller sections only holds fewer controllers.)
TEST_F(SCFTest, AFileCutAnywhereIsNamedAndAWholeOneIsNot) {
  FModel.CreateDefaultModel();
  SaveSystemConfigFile(Path("bound.scf"), FModel, TSCFWriteOrder::RouterOptionsFirst);
  // The order with the router options first is checked as a whole file only. Its cuts are not
  // tried, because one between two controller sections leaves a file that looks complete.
  EXPECT_EQ(SystemConfigFileProblems(FromText(ReadRaw(Path("bound.scf")))), Strings{});
  for (const auto order : {TSCFWriteOrder::SourcesFirst}) {
    SaveSystemConfigFile(Path("full.scf"), FModel, order);
    const std::string text = ReadRaw(Path("full.scf"));
    // The uncut file must give no problem at all; a check that complained about everything would
    // otherwise pass the loop below.
    EXPECT_EQ(SystemConfigFileProblems(FromText(text)), Strings{});
    // Cut after every line but the last one.
    for (size_t at = text.find('\n'); at != std::string::npos && at + 1 < text.size();
         at = text.find('\n', at + 1)) {
      // The cut falls just after a line end, so no line is left half written: the finding has to
      // rest on missing keys or sections.
      const Strings problems = SystemConfigFileProblems(FromText(text.substr(0, at + 1)));
      EXPECT_FALSE(problems.empty()) << "cut after byte " << at;
    }
  }
  // Source sections have no BASSLEVEL, so its first appearance is in CONTROL0 and the cut falls
  // inside that section. The missing ROUTER section is a problem as well, and the note about the
  // cut comes last, hence the look at the end of the list.
  const Strings problems = SystemConfigFileProblems(
      FromText(ReadRaw(Path("full.scf")).substr(0, ReadRaw(Path("full.scf")).find("BASSLEVEL"))));
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems.back().find("The section \"CONTROL0\" ends without BASSLEVEL, TREBLELEVEL, "
                                 "BALANCE, EQ, NAME: the file was cut short there."),
            std::string::npos)
      << problems.back();
}

// Missing keys are looked for in the last section, where a cut would show. In the last row SOURCE0
// has no NUMBER and is not mentioned, while C301 at the end is listed with all it lacks. That list
// has no DENYPAGES or ALLOWMONITOR, which a sub-zone does not carry. An empty file has no last
// section, so it gets the three notes on missing sections and nothing more.
TEST_F(SCFTest, MissingSectionsAreNamedButKeysBeforeTheLastSectionMayBeMissing) {
  const struct {
    const char* text;
    Strings want;
  } cases[] = {
      {"",
       {"The file holds no SOURCE section: it has no master source table.",
        "The file holds no controller section (CONTROL or C30): it has no controller "
        "settings.",
        "The file holds no ROUTER section: it has no page options."}},
      {"[SOURCE0]\nKIND=NIV\nNUMBER=1\n[ROUTER]\nROUTEPAGES=1\nRECEIVEPAGES=1\n",
       {"The file holds no controller section (CONTROL or C30): it has no controller settings."}},
      // Written by hand: the defaults of the missing keys apply.
      {"[SOURCE0]\nKIND=NIV\nNUMBER=1\n[CONTROL0]\nNUMBER=1\n[router]\nROUTEPAGES=1\n"
       "RECEIVEPAGES=0\n",
       {}},
      {"[ROUTER]\nROUTEPAGES=1\nRECEIVEPAGES=1\n[SOURCE0]\nKIND=NIV\n[C301]\nNUMBER=1\n",
       {"The section \"C301\" ends without ALLOWMENU, PAGELEVEL, BASSLEVEL, TREBLELEVEL, "
        "BALANCE, EQ, NAME: the file was cut short there."}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SystemConfigFileProblems(FromText(c.text)), c.want) << c.text;
}

}  // namespace
}  // namespace kel
