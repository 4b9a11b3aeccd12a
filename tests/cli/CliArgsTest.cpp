// Reading kelcfg's command line, above all where the simulator's options end.
#include "CliArgs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel {
namespace {

// Checks how command-line text becomes options, words and IDs. The first test feeds whole argument
// lists to the parser and compares the simulator's arguments, kelcfg's own options and the
// remaining words; the second covers the names of controllers and bays. Both are tables of input
// and expected result, with refused input among the rows.
TEST(CliArgsTest, SimulatorOptionsAreOneArgumentThatDoesNotSwallowKelcfgsOwn) {
  using V = std::vector<std::string>;
  // The argument after --sim is taken as simulator text only when it starts with an option that is
  // not kelcfg's: "info" stays a word and "--quiet" stays kelcfg's. Quotes hold a value with a
  // space together, so 'HQ 2.0.3' arrives as one argument without its quotes.
  const struct {
    V Args;
    V SimArgs;
    V Words;
    bool Quiet;
  } cases[] = {
      {{"--sim", "info"}, {}, {"info"}, false},
      {{"--sim", "--router-kind 1 --bay A=rax", "info"},
       {"--router-kind", "1", "--bay", "A=rax"},
       {"info"},
       false},
      {{"--sim", "--quiet", "info"}, {}, {"info"}, true},
      {{"--sim=--no-comm", "info"}, {"--no-comm"}, {"info"}, false},
      {{"info", "--sim", "--router-version 'HQ 2.0.3'"},
       {"--router-version", "HQ 2.0.3"},
       {"info"},
       false},
      {{"--sim", "--router-version \"HQ 1.0.4\" --no-comm", "read", "-o", "x.SCF"},
       {"--router-version", "HQ 1.0.4", "--no-comm"},
       {"read", "-o", "x.SCF"},
       false},
  };
  for (const auto& c : cases) {
    const TCliCommandLine line = ParseCliCommandLine(c.Args);
    EXPECT_TRUE(line.Global.Sim);
    EXPECT_EQ(line.Global.SimArgs, c.SimArgs) << c.Args[1];
    EXPECT_EQ(line.Words, c.Words) << c.Args[1];
    EXPECT_EQ(line.Global.Quiet, c.Quiet) << c.Args[1];
  }
  // Starting with one of kelcfg's options, the text is not the simulator's, nor kelcfg's.
  EXPECT_THROW(ParseCliCommandLine({"--sim", "--quiet --router-kind 1", "info"}), ECliUsage);
  // A quote that is never closed is a usage error; the rest of the text is not taken as the value.
  EXPECT_THROW(SplitOptionText("--router-version 'HQ"), ECliUsage);
}

TEST(CliArgsTest, ControllersAndBaysByTheirNames) {
  const struct {
    const char* Text;
    bool Valid;
    TVOKID Id;
  } ids[] = {{"a", true, TVOKID::VOKA},
             {"B-Sub", true, TVOKID::VOKBE},
             {"c-sub", true, TVOKID::VOKCE},
             {"VOKD", true, TVOKID::VOKD},
             {"vokae", true, TVOKID::VOKAE},
             {"E", false, {}},
             {"A-Su", false, {}},
             {"", false, {}},
             {"VOK", false, {}},
             {"AB", false, {}}};
  for (const auto& c : ids) {
    TVOKID id{};
    EXPECT_EQ(ParseControllerId(c.Text, id), c.Valid) << c.Text;
    if (c.Valid) {
      EXPECT_EQ(id, c.Id) << c.Text;
      // The label is parsed into the same variable, so the comparison that follows checks the
      // value read back from the label.
      EXPECT_TRUE(ParseControllerId(ControllerLabel(id), id)) << "labels read back";
      EXPECT_EQ(id, c.Id) << c.Text;
    }
  }
  const struct {
    const char* Text;
    // Bays count from 1, which leaves 0 free to mean "no such bay": "d" and "4" would both be bay
    // 4, while "E", "0" and "AB" give 0.
    int Bay;
  } bays[] = {{"A", 1}, {"d", 4}, {"3", 3}, {"E", 0}, {"0", 0}, {"AB", 0}, {"", 0}};
  for (const auto& c : bays) EXPECT_EQ(ParseBay(c.Text), c.Bay) << c.Text;
}

}  // namespace
}  // namespace kel
