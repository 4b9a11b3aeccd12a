// kelsim's command line.
#include "sim/SimCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelsim {
namespace {

// Checks ParseKelsimArgs in-process, on argument lists that do not include the program name.
// Accepted lists are compared field by field: one with nearly every option, an empty one for the
// defaults, and a replay. Refused lists must come back with Ok false and some error text.
TEST(KelsimArgsTest, ParsesEveryOption) {
  // Options with no value, one value and two values are mixed, so a parser that takes the wrong
  // number of words misreads what follows. "--ptt-every" takes two: the seconds, then the mask.
  const auto r = ParseKelsimArgs({"--router-kind",
                                  "1",
                                  "--router-version",
                                  "HQ 1.0.4",
                                  "--comm-version",
                                  "1.0.3",
                                  "--no-comm",
                                  "--pace",
                                  "--crlf",
                                  "--link",
                                  "/tmp/ttyKEL",
                                  "--drop",
                                  "2",
                                  "--delay",
                                  "7000",
                                  "--garbage",
                                  "40",
                                  "--garble",
                                  "cut",
                                  "--ptt-every",
                                  "2.5",
                                  "9",
                                  "--comm-reply",
                                  "bare",
                                  "--loaded-router-version",
                                  "HQ 1.0.6",
                                  "--loaded-comm-version",
                                  "1.0.4",
                                  "--fault",
                                  "cut@~RC8#3",
                                  "--fault",
                                  "late:6000@12",
                                  "--seed",
                                  "4294967295",
                                  "--verbose"});
  ASSERT_TRUE(r.Ok) << r.Error;
  const TKelsimArgs& a = r.Args;
  EXPECT_EQ(a.Options.RouterKind, 1);
  EXPECT_EQ(a.Options.RouterVersion, "HQ 1.0.4");
  EXPECT_EQ(a.Options.CommVersion, "1.0.3");
  EXPECT_TRUE(a.Options.CommSilent);
  EXPECT_TRUE(a.Options.Pace9600);
  EXPECT_TRUE(a.Options.CrLf);
  EXPECT_EQ(a.LinkPath, "/tmp/ttyKEL");
  EXPECT_EQ(a.Drop, 2);
  EXPECT_EQ(a.DelayMs, 7000);
  EXPECT_EQ(a.Garbage, 40u);
  EXPECT_EQ(a.Garble, TSimGarble::Cut);
  EXPECT_DOUBLE_EQ(a.PttEverySeconds, 2.5);
  EXPECT_EQ(a.PttMask, 9);
  EXPECT_TRUE(a.Verbose);
  EXPECT_EQ(a.Options.CommReply, TSimCommReply::Bare);
  EXPECT_EQ(a.Options.LoadedRouterVersion, "HQ 1.0.6");
  EXPECT_EQ(a.Options.LoadedCommVersion, "1.0.4");
  // The size is asserted because the next lines index the list. Each "--fault" adds a rule, kept
  // in the order given.
  ASSERT_EQ(a.Faults.size(), 2u);
  // FaultRuleText turns the parsed rule back into text, so one comparison covers the fault, its
  // place and its count.
  EXPECT_EQ(FaultRuleText(a.Faults[0]), "cut@~RC8#3");
  EXPECT_EQ(FaultRuleText(a.Faults[1]), "late:6000@12");
  // The largest 32-bit value is taken whole; one more, 4294967296, is among the refused cases
  // below.
  EXPECT_EQ(a.Seed, 4294967295u);
  EXPECT_FALSE(a.Help);
}

TEST(KelsimArgsTest, DefaultsWithoutOptions) {
  const auto r = ParseKelsimArgs({});
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.Args.Options.RouterKind, 2);
  EXPECT_TRUE(r.Args.Options.RouterVersion.empty());
  EXPECT_FALSE(r.Args.Options.Pace9600);
  EXPECT_TRUE(r.Args.LinkPath.empty());
  // An interval of 0 can only mean that none was asked for, since "--ptt-every 0 1" is refused.
  EXPECT_EQ(r.Args.PttEverySeconds, 0);
}

TEST(KelsimArgsTest, AReplayTakesTheLogWithOnlyALinkAndVerbose) {
  // These two options may go with a replay; the refused cases below pair it with "--router-kind",
  // "--bay" and "--fault".
  const auto r = ParseKelsimArgs({"--replay", "site.log", "--link", "/tmp/r", "--verbose"});
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Args.ReplayFile, "site.log");
  EXPECT_EQ(r.Args.LinkPath, "/tmp/r");
  EXPECT_TRUE(r.Args.Verbose);
}

TEST(KelsimArgsTest, RejectsBadOptionsWithAMessage) {
  // Each row breaks one rule: a value missing, empty, out of range or with trailing letters
  // ("2x"), a CR inside a version, an unknown word, or a fault without its place ("drop") or count
  // ("cut@~RC8").
  const std::vector<std::vector<std::string>> cases = {
      {"--router-kind", "3"},
      {"--router-kind"},
      {"--router-kind", "2x"},
      {"--router-version", ""},
      {"--comm-version", "1\r2"},
      {"--link"},
      {"--drop", "-1"},
      {"--delay", "ten"},
      {"--garbage", ""},
      {"--garble", "upper"},
      {"--ptt-every", "0", "1"},
      {"--ptt-every", "1"},
      {"--ptt-every", "x", "1"},
      {"--ptt-every", "1", "-2"},
      {"--frobnicate"},
      {"kind=2"},
      {"--comm-reply", "plain"},
      {"--comm-reply"},
      {"--loaded-router-version", ""},
      {"--loaded-comm-version"},
      {"--replay"},
      {"--replay", ""},
      {"--replay", "site.log", "--router-kind", "1"},  // a replay simulates nothing
      {"--bay", "A=pgx", "--replay", "site.log"},
      {"--fault"},
      {"--fault", "drop"},
      {"--fault", "cut@~RC8"},
      {"--fault", "drop@1", "--replay", "site.log"},
      {"--seed"},
      {"--seed", "-1"},
      {"--seed", "4294967296"},
      {"--seed", "12ab"},
  };
  for (const auto& args : cases) {
    // A row needs at least one word, as args[0] is read unchecked. The trace shows two words at
    // most, so the row "--replay site.log --router-kind 1" appears as "--replay site.log".
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    const auto r = ParseKelsimArgs(args);
    EXPECT_FALSE(r.Ok);
    // Only the presence of a message is checked, so its wording can change without touching this
    // table.
    EXPECT_FALSE(r.Error.empty());
  }
}

TEST(KelsimArgsTest, HelpIsRecognised) {
  // Reads Help without looking at Ok, so this test does not settle whether a call for help counts
  // as a successful parse.
  EXPECT_TRUE(ParseKelsimArgs({"--help"}).Args.Help);
  EXPECT_NE(KelsimUsage().find("--ptt-every"), std::string::npos);
}

}  // namespace
}  // namespace kelsim
