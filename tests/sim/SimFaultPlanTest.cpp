// The fault plan: rules parsed from text, each kind placed at a reply number and at a command
// prefix, faults inside flash transfers, random rules under a seed, and the log of what was done.
#include "sim/SimFaultPlan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "sim/SimTestUtil.h"
#include "sim/Simulator.h"

namespace kelsim {
namespace {

using namespace std::chrono_literals;
using test::TCollector;

// --- Parsing ----------------------------------------------------------------------------------

TEST(SimFaultRuleTest, ParsesEveryKindAndPlace) {
  // Amount stays 0 for kinds that take no value, and Prefix stays empty when the place is a plain
  // reply number.
  struct {
    const char* Rule;
    TSimFaultKind Kind;
    int Amount;
    TSimFaultRule::TWhere Where;
    long long Number;
    const char* Prefix;
  } const cases[] = {
      {"drop@1", TSimFaultKind::Drop, 0, TSimFaultRule::TWhere::Reply, 1, ""},
      {"late:6000@17", TSimFaultKind::Late, 6000, TSimFaultRule::TWhere::Reply, 17, ""},
      {"cut@~RC8#3", TSimFaultKind::Cut, 0, TSimFaultRule::TWhere::Prefix, 3, "~RC8"},
      {"garble@~#120", TSimFaultKind::Garble, 0, TSimFaultRule::TWhere::Prefix, 120, "~"},
      {"noise:20@4", TSimFaultKind::Noise, 20, TSimFaultRule::TWhere::Reply, 4, ""},
      {"ptt@~LA#7", TSimFaultKind::PTT, 0, TSimFaultRule::TWhere::Prefix, 7, "~LA"},
      {"hangup@900", TSimFaultKind::Hangup, 0, TSimFaultRule::TWhere::Reply, 900, ""},
      // A prefix may hold "#" itself: the reply's number follows the last one.
      {"powercycle@~R#1#2", TSimFaultKind::PowerCycle, 0, TSimFaultRule::TWhere::Prefix, 2, "~R#1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rule);
    std::string error;
    const auto rule = ParseFaultRule(c.Rule, error);
    ASSERT_TRUE(rule) << error;
    EXPECT_EQ(rule->Kind, c.Kind);
    EXPECT_EQ(rule->Amount, c.Amount);
    EXPECT_EQ(rule->Where, c.Where);
    EXPECT_EQ(rule->Number, c.Number);
    EXPECT_EQ(rule->Prefix, c.Prefix);
    // Writing the parsed rule out again must give the same text, because the fault log quotes
    // rules in this form.
    EXPECT_EQ(FaultRuleText(*rule), c.Rule) << "written the way it is read";
  }
  std::string error;
  const auto random = ParseFaultRule("drop@random:0.25", error);
  ASSERT_TRUE(random) << error;
  EXPECT_EQ(random->Where, TSimFaultRule::TWhere::Random);
  EXPECT_DOUBLE_EQ(random->Probability, 0.25);
  EXPECT_EQ(FaultRuleText(*random), "drop@random:0.25");
}

TEST(SimFaultRuleTest, BadRulesAreRejectedWithTheReason) {
  // Each row breaks one part of a rule, and only a piece of the message is compared. The "nan" row
  // matters because NaN compares false with both limits, so a check that only looked for values
  // too low or too high would let it through.
  struct {
    const char* Rule;
    const char* Reason;  // a part of the message
  } const cases[] = {
      {"drop", "KIND@WHERE"},
      {"", "KIND@WHERE"},
      {"explode@3", "unknown fault \"explode\""},
      {"@3", "unknown fault \"\""},
      {"late@3", "late needs milliseconds"},
      {"late:@3", "late needs milliseconds"},
      {"late:0@3", "late needs milliseconds"},
      {"late:-5@3", "late needs milliseconds"},
      {"late:3600001@3", "late needs milliseconds"},
      {"noise@3", "noise needs a count"},
      {"noise:x@3", "noise needs a count"},
      {"drop:2@3", "drop takes no value"},
      {"cut:1@3", "cut takes no value"},
      {"drop@0", "reply number (1 or more)"},
      {"drop@-1", "reply number (1 or more)"},
      {"drop@", "reply number (1 or more)"},
      {"drop@3x", "reply number (1 or more)"},
      {"drop@RC8#3", "reply number (1 or more)"},  // a prefix starts with "~"
      {"cut@~RC8", "number after it"},
      {"cut@~RC8#", "number after \"#\""},
      {"cut@~RC8#0", "number after \"#\""},
      {"cut@~RC8#two", "number after \"#\""},
      {"garble@random:0", "probability above 0"},
      {"garble@random:1.5", "probability above 0"},
      {"garble@random:", "probability above 0"},
      {"garble@random:x", "probability above 0"},
      {"garble@random:nan", "probability above 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rule);
    // A new string for each rule, so a message left by the row before cannot satisfy the search
    // below.
    std::string error;
    EXPECT_FALSE(ParseFaultRule(c.Rule, error));
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
  }
}

// --- Each kind at a reply number and at a command prefix --------------------------------------

class SimFaultPlanTest : public ::testing::Test {
 protected:
  void SetUp() override { Make({}); }
  void Make(TSimOptions options) {
    // Destroying the old simulator before emptying the collector keeps its late output, such as a
    // delayed reply, out of the next case.
    FSim.reset();
    FOut.Take();
    FSim = std::make_unique<TSimulator>(std::move(options));
    FSim->SetOutput(FOut.Sink());
  }
  // Sends the bytes as they are, so callers write the "\r" of a command themselves. Flash
  // transfers depend on this, as their sectors are raw data without a terminator.
  std::string Ask(std::string_view bytes) {
    FSim->Receive(bytes);
    return FOut.Take();
  }
  // A failed ASSERT_TRUE leaves only this helper. The calling test records the failure but runs on
  // without the rule.
  void Plan(const std::string& text) {
    std::string error;
    const auto rule = ParseFaultRule(text, error);
    ASSERT_TRUE(rule) << error;
    FSim->Faults().Plan(*rule);
  }

  // Must outlive FSim, whose sink writes into it; members are destroyed in reverse order of
  // declaration.
  TCollector FOut;
  std::unique_ptr<TSimulator> FSim;
};

constexpr const char* kVersion = "HQ 2.0.3\r";
constexpr const char* kComm = ">V 2.0.1\r";

// Kind is the part of a rule before "@", including any amount, so that one case can be combined
// with several places.
struct KindCase {
  const char* Kind;
  // Checks what came for the faulted "~FV" (everything up to the next command's reply).
  std::function<void(const std::string& got, TSimulator& sim)> Check;
  // False for a fault after which the simulator neither sends nor hears anything more.
  bool LineStaysUp = true;
};

std::vector<KindCase> KindCases() {
  // A cut keeps the first half of the text and still sends the terminator: the eight characters of
  // ">V 2.0.1" shrink to the four of ">V 2". A dropped reply loses its terminator as well.
  return {
      {"drop", [](const std::string& got, TSimulator&) { EXPECT_EQ(got, ""); }},
      {"cut", [](const std::string& got, TSimulator&) { EXPECT_EQ(got, ">V 2\r"); }},
      {"garble",
       [](const std::string& got, TSimulator&) {
         ASSERT_EQ(got.size(), std::string(kComm).size());
         int changed = 0;
         for (size_t i = 0; i < got.size(); ++i) {
           if (got[i] == kComm[i]) continue;
           ++changed;
           // The new character may be a hex letter even though the old one was decimal, hence the
           // wider test here than on the original.
           EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(got[i]))) << got;
           EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(kComm[i]))) << "a digit of 2.0.1";
         }
         EXPECT_EQ(changed, 1) << got;
       }},
      {"noise:7",
       [](const std::string& got, TSimulator&) {
         // Seven characters of noise and their own carriage return make eight, and the real reply
         // follows untouched. The noise therefore reads as a line of its own.
         ASSERT_EQ(got.size(), 8 + std::string(kComm).size()) << got;
         for (size_t i = 0; i < 7; ++i)
           EXPECT_TRUE(std::isprint(static_cast<unsigned char>(got[i])));
         EXPECT_EQ(got[7], '\r');
         EXPECT_EQ(got.substr(8), kComm);
       }},
      {"ptt",
       [](const std::string& got, TSimulator&) {
         ASSERT_GE(got.size(), 3u);
         EXPECT_EQ(got[0], 'P');
         const size_t cr = got.find('\r');
         ASSERT_NE(cr, std::string::npos);
         // What stands between the "P" and its carriage return must be a decimal number; the real
         // reply comes whole after it.
         const std::string mask = got.substr(1, cr - 1);
         EXPECT_FALSE(mask.empty());
         EXPECT_EQ(mask.find_first_not_of("0123456789"), std::string::npos) << got;
         EXPECT_EQ(got.substr(cr + 1), kComm);
       }},
      {"late:120",
       [](const std::string& got, TSimulator& sim) {
         EXPECT_EQ(got, "") << "not yet";
         // The reply is held back, not lost, and waits in the simulator's queue.
         EXPECT_EQ(sim.PendingOutput(), 1u);
       }},
      {"hangup",
       [](const std::string& got, TSimulator& sim) {
         EXPECT_EQ(got, "");
         EXPECT_TRUE(sim.HungUp());
       },
       false},
      {"powercycle",
       [](const std::string& got, TSimulator& sim) {
         EXPECT_EQ(got, "");
         // The reply is lost as with a hang-up, but the line stays open and the next command is
         // answered.
         EXPECT_FALSE(sim.HungUp());
       }},
  };
}

// The session: ~V, ~FV, ~V, ~FV, ~V. Reply 4 is the second reply to "~FV".
TEST_F(SimFaultPlanTest, EachKindAtAReplyNumberAndAtACommandPrefix) {
  // All three places name the same reply. "~F#2" works because "~V" does not begin with "~F", so
  // the second match is again the second "~FV".
  for (const std::string where : {"4", "~FV#2", "~F#2"}) {
    for (const auto& c : KindCases()) {
      SCOPED_TRACE(std::string(c.Kind) + "@" + where);
      // Reply numbers and the fault log start again with a new simulator; with the old one, reply
      // 4 would already have passed.
      Make({});
      Plan(std::string(c.Kind) + "@" + where);
      EXPECT_EQ(Ask("~V\r"), kVersion);
      EXPECT_EQ(Ask("~FV\r"), kComm);
      EXPECT_EQ(Ask("~V\r"), kVersion);
      c.Check(Ask("~FV\r"), *FSim);
      if (!c.LineStaysUp) {
        EXPECT_EQ(Ask("~V\r"), "") << "nothing after a hang-up";
        FSim->PushPTT(3);
        EXPECT_EQ(FOut.Take(), "");
        // The four commands before and at the hang-up are recorded, and the fifth is not.
        EXPECT_EQ(FSim->CommandsSeen().size(), 4u) << "nor is anything heard";
        continue;
      }
      if (std::string(c.Kind).starts_with("late")) {
        const std::string both = std::string(kComm) + kVersion;
        FSim->Receive("~V\r");  // waits behind the late reply
        // The next answer may not overtake the late one, so both are awaited together and compared
        // in order.
        EXPECT_EQ(FOut.TakeAtLeast(both.size(), 5s), both);
      } else {
        EXPECT_EQ(Ask("~V\r"), kVersion) << "only the one reply is touched";
      }
      const auto log = FSim->FaultsApplied();
      ASSERT_EQ(log.size(), 1u);
      // The entry gives the reply's overall number and its command even if the rule was placed by
      // prefix.
      EXPECT_NE(log[0].find("reply 4 (to \"~FV\"): " + std::string(c.Kind) + "@" + where),
                std::string::npos)
          << log[0];
    }
  }
}

TEST_F(SimFaultPlanTest, LateReplyComesAfterItsDelay) {
  Plan("late:150@1");
  // Taken before the command is sent, so the measured time cannot come out shorter than the delay
  // itself.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask("~V\r"), "");
  EXPECT_EQ(FOut.TakeAtLeast(std::string(kVersion).size(), 5s), kVersion);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}

TEST_F(SimFaultPlanTest, EveryMatchingRuleAppliesAndTheLogSaysWhatChanged) {
  Plan("cut@~V#1");
  Plan("noise:3@1");
  const std::string got = Ask("~V\r");
  // Both rules hit reply 1. Three characters of noise and a carriage return fill the first four
  // places, and the halved version follows.
  EXPECT_EQ(got.substr(4), "HQ 2\r");
  const auto log = FSim->FaultsApplied();
  // Two rules on one reply make one entry, which lists them in the order they were planned. Its
  // before and after texts show the cut but not the noise.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("reply 1 (to \"~V\"): cut@~V#1, noise:3@1: \"HQ 2.0.3\" became \"HQ 2\""),
            std::string::npos)
      << log[0];
}

// A power cycle at a reply ends what was under way, as switching the system off does.
TEST_F(SimFaultPlanTest, PowerCycleInsideAFlashTransferLeavesItUnfinished) {
  Plan("powercycle@~LA#3");  // FLASH START, the "F" echo, then the sector's checksum
  EXPECT_EQ(Ask("~LA\r"), "FLASH START\r");
  // The 512 bytes complete the sector, which makes its checksum the third reply. The power cycle
  // takes that one, so only the echo arrives.
  EXPECT_EQ(Ask("F" + std::string(512, 'x')), "F");
  EXPECT_FALSE(FSim->FlashLoader().Active()) << "the restarted router waits for commands";
  // No transfer is open any more, so the "D" does not bring a FLASH DONE and the command behind it
  // is answered normally.
  EXPECT_EQ(Ask("D~V\r"), kVersion);
  ASSERT_EQ(FSim->FlashLoader().Transfers().size(), 1u);
  EXPECT_FALSE(FSim->FlashLoader().Transfers()[0].Done);
}

// In flashing mode every answer of the loader is a reply to the load command: FLASH START (1),
// the sectors' "F" echoes (2, 5), their checksums (3, 6), "N" (4) and FLASH DONE (7).
TEST_F(SimFaultPlanTest, FaultsReachInsideFlashTransfers) {
  // An undisturbed transfer brings "FLASH START", F, 00, N, F, 01 and "FLASH DONE", and each row
  // alters one of these. For the garbled 01 the pattern allows a change in either digit but not in
  // both, and not an unchanged 01.
  struct {
    const char* Rule;
    const char* Expected;  // a pattern of what the whole transfer brings back
  } const cases[] = {
      {"drop@~LA#2", "FLASH START\r00NF01FLASH DONE\r"},
      {"cut@~LA#3", "FLASH START\rF0NF01FLASH DONE\r"},
      {"cut@~LA#7", "FLASH START\rF00NF01FLASH\r"},
      {"garble@~LA#5", "FLASH START\rF00NF01FLASH DONE\r"},  // "F" is no number
      {"garble@~LA#6", "FLASH START\rF00NF(0[02-9A-F]|[1-9A-F]1)FLASH DONE\r"},
      {"ptt@~LA#4", "FLASH START\rF00P[0-9]+\rNF01FLASH DONE\r"},
      {"noise:2@~LA#4", "FLASH START\rF00[ -~]{2}\rNF01FLASH DONE\r"},
      {"late:1@~LA#3", "FLASH START\rF00NF01FLASH DONE\r"},
      {"hangup@~LA#6", "FLASH START\rF00NF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rule);
    Make({});
    Plan(c.Rule);
    std::string got = Ask("~LA\r");
    // 512 bytes of value 1 add up to 512, which is 0 modulo 256. In the second sector 511 ones and
    // a 2 make 513, which leaves 1.
    got += Ask("F" + std::string(512, '\x01'));  // checksum 00
    got += Ask("N");
    got += Ask("F" + std::string(511, '\x01') + "\x02");  // checksum 01
    got += Ask("D");
    const std::regex expected(c.Expected);
    // The hang-up row is the one whose pattern does not end with a carriage return. Nothing more
    // can come there, so the test does not wait for it.
    const bool more = std::string(c.Expected).ends_with("\r");
    got += FOut.TakeAtLeast(more ? 1 : 0, 10ms);
    // A late reply holds back the replies after it until its delay has passed on the simulator's
    // own thread, which a loaded machine can make longer than a moment.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (more && !std::regex_match(got, expected) && std::chrono::steady_clock::now() < until)
      got += FOut.TakeAtLeast(1, 100ms);
    // The whole text has to match, so a surplus reply fails as surely as a missing one.
    EXPECT_TRUE(std::regex_match(got, expected)) << EscapeForLog(got);
    EXPECT_EQ(FSim->FaultsApplied().size(), 1u);
  }
}

TEST(SimFaultDigitTest, GarbleChangesOneDigitOfANumberIntoAnother) {
  // Digits lines up with Line character by character. Hex letters inside words such as "FLASH
  // DONE" must stay, and so must a lone "F" or "E", while both characters of "FA" or "3E" count as
  // digits.
  struct {
    const char* Line;
    const char* Digits;  // '^' under every character that may change
  } const cases[] = {
      {"RM 00 FA 4c", "   ^^ ^^ ^^"},
      {"#RM 1F", "    ^^"},
      {"HQ 2.0.3", "   ^ ^ ^"},
      {">CS 1 0 1 1", "    ^ ^ ^ ^"},
      {"FLASH DONE", "          "},
      {"F", " "},
      {"E", " "},
      {"3E", "^^"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    const std::string line = c.Line;
    bool anyChange = false;
    for (uint32_t draw = 0; draw < 400; ++draw) {
      // The multiplication wraps at 32 bits and spreads the small loop numbers over the whole
      // range: 1 gives 2654435761 and 2 gives 1013904226. High and low bits of the draw both vary
      // this way.
      const std::string got = TSimFaults::GarbleDigit(line, draw * 2654435761u);
      ASSERT_EQ(got.size(), line.size());
      int changed = 0;
      for (size_t i = 0; i < line.size(); ++i) {
        if (got[i] == line[i]) continue;
        ++changed;
        EXPECT_EQ(c.Digits[i], '^') << got;
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(got[i]))) << got;
        const bool lower = line[i] >= 'a' && line[i] <= 'f';
        const bool nowLower = got[i] >= 'a' && got[i] <= 'f';
        const bool nowUpper = got[i] >= 'A' && got[i] <= 'F';
        // A lower-case letter may turn into a digit but not into an upper-case letter, and a digit
        // or upper-case letter may not turn into a lower-case one.
        EXPECT_FALSE(lower ? nowUpper : nowLower) << "the case is kept: " << got;
      }
      EXPECT_LE(changed, 1) << got;
      anyChange = anyChange || changed == 1;
      if (std::string(c.Digits).find('^') != std::string::npos) {
        // With a digit present, no draw may hand the line back unchanged; a fault that changed
        // nothing would still be logged as applied.
        EXPECT_EQ(changed, 1) << got;
      }
    }
    EXPECT_EQ(anyChange, std::string(c.Digits).find('^') != std::string::npos);
  }
}

TEST_F(SimFaultPlanTest, RandomRulesFollowTheSeed) {
  // Turns 64 replies into a picture, 'x' for a dropped one and '.' for one that came, so that two
  // runs can be compared as strings.
  auto run = [&](uint32_t seed) {
    Make({});
    FSim->Faults().Seed(seed);
    Plan("drop@random:0.5");
    std::string pattern;
    for (int i = 0; i < 64; ++i) pattern += Ask("~V\r").empty() ? 'x' : '.';
    return pattern;
  };
  const std::string a = run(7);
  EXPECT_EQ(run(7), a) << "the same seed, the same faults";
  EXPECT_NE(run(8), a);
  EXPECT_NE(a.find('x'), std::string::npos);
  EXPECT_NE(a.find('.'), std::string::npos);
  Make({});
  // A probability of 1 hits each reply, whatever the seed.
  Plan("cut@random:1");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Ask("~V\r"), "HQ 2\r");
}

TEST_F(SimFaultPlanTest, PlanWorksBesideTheArmedFaultsAndPushToTalkIsNoReply) {
  // The armed drop takes the first reply, which still counts as number 1, so "cut@2" falls on the
  // second "~V". Had the "P1" line been counted as well, the cut would have come one command too
  // early.
  FSim->Faults().DropNext(1);
  Plan("cut@2");
  FSim->PushPTT(1);
  EXPECT_EQ(FOut.Take(), "P1\r");
  EXPECT_EQ(Ask("~V\r"), "");
  EXPECT_EQ(Ask("~V\r"), "HQ 2\r");
  EXPECT_EQ(Ask("~V\r"), kVersion);
  EXPECT_EQ(FSim->FaultsApplied().size(), 1u) << "the armed drop is not part of the plan";
  FSim->Faults().Clear();
  EXPECT_TRUE(FSim->Faults().Rules().empty());
}

TEST_F(SimFaultPlanTest, RepliesAreNumberedWithTheCommandTheyAnswer) {
  Plan("drop@2");
  Ask("~V\r");
  Ask("~FV\r");                      // dropped, still counted
  Ask("~Rxx\r");                     // malformed: no reply
  Ask("~LA\r");                      // FLASH START
  Ask("F" + std::string(512, 'x'));  // the echo and the checksum
  FSim->PushPTT(2);                  // not a reply
  // The dropped reply is listed and the malformed command is not. "~LA" stands there three times,
  // for FLASH START, the echo and the checksum.
  EXPECT_EQ(FSim->RepliesAnswered(), (std::vector<std::string>{"~V", "~FV", "~LA", "~LA", "~LA"}));
  // The argument skips that many replies from the start: three of the five are passed over and two
  // remain.
  EXPECT_EQ(FSim->RepliesAnswered(3), (std::vector<std::string>{"~LA", "~LA"}));
}

TEST_F(SimFaultPlanTest, APrefixMustStartWithTheCommandMark) {
  // Built by hand, this rule never goes through ParseFaultRule, so Plan has to check the prefix
  // itself.
  TSimFaultRule rule;
  rule.Where = TSimFaultRule::TWhere::Prefix;
  rule.Prefix = "RC8";
  EXPECT_THROW(FSim->Faults().Plan(rule), std::invalid_argument);
}

}  // namespace
}  // namespace kelsim
