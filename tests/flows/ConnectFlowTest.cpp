// Connecting: the version tries, the question when the communications processor is silent, the
// forced upgrade chain handed to the front end, and the protocol variant with its character delay.
#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <string_view>
#include <vector>

#include "FlowFixture.h"
#include "flows/SystemConnect.h"

namespace kel {
namespace {

class ConnectFlowTest : public test::FlowTest {
 protected:
  TConnection Connect(TConnectOptions options = {}) {
    FHooks.SetCharDelay = [this](int ms) { FDelays.push_back(ms); };
    FHooks.ContinueWithoutComm = [this] {
      ++FCommQuestions;
      return FContinueWithoutComm;
    };
    FHooks.Upgrade = [this](const TConnection& c) {
      FUpgradeSeen = c;
      return FContinueUpgrade;
    };
    return ConnectToRouter(FRouter, options, FHooks, FEvents);
  }

  TConnectHooks FHooks;
  std::vector<int> FDelays;
  int FCommQuestions = 0;
  bool FContinueWithoutComm = true;
  bool FContinueUpgrade = false;
  std::optional<TConnection> FUpgradeSeen;
};

TEST_F(ConnectFlowTest, ProtocolVariantAndCharacterDelayFollowTheRouterKind) {
  const struct {
    int Kind;
    bool Version2;
    std::vector<int> Delays;
  } cases[] = {{2, true, {kFirstCharDelay, kVersion2CharDelay}}, {1, false, {kFirstCharDelay}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    kelsim::TSimOptions options;
    options.RouterKind = c.Kind;
    Start(options);
    FDelays.clear();
    FLog.clear();
    FRouter.NewRouterExperience = !c.Version2;
    const TConnection connection = Connect();
    EXPECT_EQ(connection.Outcome, TConnectOutcome::Connected);
    EXPECT_EQ(connection.Version2, c.Version2);
    EXPECT_EQ(FRouter.NewRouterExperience, c.Version2);
    EXPECT_FALSE(connection.RouterVersion.empty());
    EXPECT_NE(connection.CommVersion, "Unknown");
    EXPECT_EQ(FDelays, c.Delays);
    EXPECT_EQ(FLog,
              (std::vector<std::string>{"activity Connecting...",
                                        "status Retrieving communication processor status."}));
    EXPECT_EQ(FCommQuestions, 0);
    EXPECT_FALSE(FUpgradeSeen);
  }
}

TEST_F(ConnectFlowTest, ASilentRouterIsAskedThreeTimesThenNoResponse) {
  Start();
  FSim->Faults().DropNext(3);
  const TConnection connection = Connect();
  EXPECT_EQ(connection.Outcome, TConnectOutcome::NoResponse);
  EXPECT_EQ(Seen("~V").size(), 3u);
  EXPECT_TRUE(Seen("~FV").empty());  // nothing asked beyond the router's version
  EXPECT_TRUE(FLog.empty());

  // DEMO goes on without the version.
  FSim->Faults().DropNext(3);
  EXPECT_EQ(Connect(TConnectOptions{true, false}).Outcome, TConnectOutcome::Connected);
}

TEST_F(ConnectFlowTest, TheSecondTryThatAnswersIsTaken) {
  Start();
  FSim->Faults().DropNext(2);
  const TConnection connection = Connect();
  EXPECT_EQ(connection.Outcome, TConnectOutcome::Connected);
  EXPECT_EQ(Seen("~V").size(), 3u);
  EXPECT_EQ(connection.RouterVersion, "HQ 2.0.3");
}

TEST_F(ConnectFlowTest, ASilentCommunicationsProcessorAsksAndADeclineStopsThere) {
  kelsim::TSimOptions options;
  options.CommSilent = true;
  Start(options);
  FContinueWithoutComm = false;
  const TConnection declined = Connect();
  EXPECT_EQ(declined.Outcome, TConnectOutcome::Declined);
  EXPECT_EQ(declined.CommVersion, "Unknown");
  EXPECT_EQ(FCommQuestions, 1);
  EXPECT_FALSE(FRouter.NewRouterExperience);

  FContinueWithoutComm = true;
  EXPECT_EQ(Connect().Outcome, TConnectOutcome::Connected);
  EXPECT_EQ(FCommQuestions, 2);
}

TEST_F(ConnectFlowTest, AnUpgradeStepGoesToTheFrontEndWithBothVersions) {
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  options.RouterVersion = "HQ 1.0.4";
  options.CommVersion = "1.0.3";
  Start(options);
  const TConnection stopped = Connect();
  EXPECT_EQ(stopped.Outcome, TConnectOutcome::Upgrading);
  ASSERT_TRUE(FUpgradeSeen);
  EXPECT_EQ(FUpgradeSeen->RouterVersion, "HQ 1.0.4");
  EXPECT_EQ(FUpgradeSeen->CommVersion, "1.0.3");
  EXPECT_EQ(FUpgradeSeen->Upgrade.Step, 4);
  EXPECT_EQ(FDelays, std::vector<int>{kFirstCharDelay});  // no protocol variant chosen

  // A front end that goes on (kelcfg loading the step's file) gets a connected router.
  FUpgradeSeen.reset();
  FContinueUpgrade = true;
  EXPECT_EQ(Connect().Outcome, TConnectOutcome::Connected);
  EXPECT_TRUE(FUpgradeSeen);

  // NOUPGRADE: the chain is never entered.
  FUpgradeSeen.reset();
  const TConnection skipped = Connect(TConnectOptions{false, true});
  EXPECT_EQ(skipped.Outcome, TConnectOutcome::Connected);
  EXPECT_EQ(skipped.Upgrade.Step, 0);
  EXPECT_FALSE(FUpgradeSeen);
}

// The communications processor's reply in the forms its firmware words it: with ">V ", or, on the
// oldest firmware, a line holding the version without the prefix, which counts only for 1.0.3.
TEST_F(ConnectFlowTest, CommunicationsVersionRepliesWithAndWithoutThePrefix) {
  const struct {
    const char* Name;
    kelsim::TSimCommReply Form;
    const char* RouterVersion;
    const char* CommVersion;
    std::string Want;
    int Step;
    int Questions;
  } cases[] = {
      {"prefixed", kelsim::TSimCommReply::Prefixed, "HQ 1.0.3", "1.0.3", "1.0.3", 1, 0},
      {"bare", kelsim::TSimCommReply::Bare, "HQ 1.0.3", "1.0.3", "1.0.3", 1, 0},
      {"labelled", kelsim::TSimCommReply::Labelled, "HQ 1.0.3", "1.0.3", "COMM 1.0.3", 1, 0},
      {"bare, newer", kelsim::TSimCommReply::Bare, "HQ 2.0.3", "2.0.1", "Unknown", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    kelsim::TSimOptions options;
    options.RouterVersion = c.RouterVersion;
    options.CommVersion = c.CommVersion;
    options.CommReply = c.Form;
    Start(options);
    FCommQuestions = 0;
    FUpgradeSeen.reset();
    const TConnection connection = Connect();
    EXPECT_EQ(connection.CommVersion, c.Want);
    EXPECT_EQ(connection.Upgrade.Step, c.Step);
    EXPECT_EQ(FCommQuestions, c.Questions);
    EXPECT_EQ(connection.Outcome, c.Step ? TConnectOutcome::Upgrading : TConnectOutcome::Connected);
  }
}

TEST_F(ConnectFlowTest, AReplyCutShortIsAskedAgainAndNeverReadAsAnOlderRouter) {
  Start();
  FSim->Faults().GarbleNext(kelsim::TSimGarble::Cut);  // "HQ 2.0.3" arrives as "HQ 2"
  const TConnection connection = Connect();
  EXPECT_EQ(connection.Outcome, TConnectOutcome::Connected);
  EXPECT_EQ(connection.RouterVersion, "HQ 2.0.3");
  EXPECT_TRUE(connection.Version2);
  EXPECT_EQ(Seen("~V").size(), 2u);

  // Every try cut short: reported as such, and nothing else is asked of this router.
  FSim->ClearLogs();
  const auto send = FRouter.OnProtocolWrite;
  FRouter.OnProtocolWrite = [this, send](const char* bytes, int len) {
    if (std::string_view(bytes, static_cast<size_t>(len)).starts_with("~V"))
      FSim->Faults().GarbleNext(kelsim::TSimGarble::Cut);
    send(bytes, len);
  };
  const TConnection garbled = Connect();
  EXPECT_EQ(garbled.Outcome, TConnectOutcome::Garbled);
  EXPECT_EQ(garbled.GarbledReply, "HQ 2");
  EXPECT_TRUE(garbled.RouterVersion.empty());
  EXPECT_EQ(Seen("~V").size(), 3u);
  EXPECT_TRUE(Seen("~FV").empty());
  EXPECT_NE(GarbledVersionMessage(garbled.GarbledReply).find("\"HQ 2\""), std::string::npos);
}

// A digit of the version changed on the line into a letter: asked again, never taken for the
// older router kind (which would leave the sub-zone tables out of the file and the backup).
TEST_F(ConnectFlowTest, AGarbledVersionIsAskedAgainAndNeverTakenForAnotherKind) {
  Start();
  const auto send = FRouter.OnProtocolWrite;
  bool garbled = false;
  FRouter.OnProtocolWrite = [this, send, &garbled](const char* bytes, int len) {
    if (!garbled && std::string_view(bytes, static_cast<size_t>(len)) == "~V\r") {
      garbled = true;
      const std::string reply = "HQ F.0.3\r";
      FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                  static_cast<int>(reply.size()));
      return;
    }
    send(bytes, len);
  };
  const TConnection connection = Connect();
  EXPECT_EQ(connection.Outcome, TConnectOutcome::Connected);
  EXPECT_EQ(connection.RouterVersion, "HQ 2.0.3");
  EXPECT_TRUE(connection.Version2);
  EXPECT_TRUE(FRouter.NewRouterExperience);
}

// The communications processor's version disturbed on the line: asked again (kVersionTries in
// all), never taken for another firmware or a step of the upgrade chain; a reply that never has
// the form of a version fails the connect with the reply quoted.
TEST_F(ConnectFlowTest, AGarbledCommVersionIsAskedAgainThenFails) {
  for (const char* garbled : {">V F.0.1", ">V 2", ">V 2.0.?", ">V 2.F.1", ">V .1", ">V 2.0."}) {
    SCOPED_TRACE(garbled);
    for (const int bad : {1, kVersionTries}) {
      Start();
      const auto send = FRouter.OnProtocolWrite;
      int asked = 0;
      FRouter.OnProtocolWrite = [&, send](const char* bytes, int len) {
        if (std::string_view(bytes, static_cast<size_t>(len)) == "~FV\r" && ++asked <= bad) {
          const std::string reply = std::string(garbled) + "\r";
          FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                      static_cast<int>(reply.size()));
          return;
        }
        send(bytes, len);
      };
      const TConnection connection = Connect();
      if (bad < kVersionTries) {
        EXPECT_EQ(connection.Outcome, TConnectOutcome::Connected);
        EXPECT_EQ(connection.CommVersion, "2.0.1");
        EXPECT_EQ(Seen("~FV").size(), 1u);  // the garbled ones never reached the simulator
      } else {
        EXPECT_EQ(connection.Outcome, TConnectOutcome::Garbled);
        EXPECT_EQ(connection.GarbledReply, std::string(garbled).substr(3));
        EXPECT_EQ(asked, kVersionTries);
        EXPECT_EQ(FCommQuestions, 0);
        EXPECT_FALSE(FUpgradeSeen);
      }
    }
  }
}

TEST(VersionFormTest, ADigitAPointAndADigit) {
  const struct {
    const char* Reply;
    bool Form;
  } cases[] = {
      {"HQ 2.0.3", true},  {"Hubmind V1.6", true}, {"HQ 1.0.6A", true},  {"HQ 1.6", true},
      {"HQ 2", false},     {"HQ 2.", false},       {"HQ .5", false},     {"", false},
      {"1.", false},       {"HQ 2.0.?", false},  // a disturbed digit: firmware 200, not 203
      {"HQ F.0.3", false},                       // the router kind is read where the F stands
      {"HQ 2.F.3", false}, {"HQ 2.0.", false},     {"HQ  2.0.3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasVersionForm(c.Reply), c.Form) << c.Reply;
}

TEST(UpgradeMarkersTest, OnlyTheMarkersAStepSetsChange) {
  TAppState state;
  // Both markers start at the opposite of what steps 1 and 4 write, so each change is visible. The
  // pair goes from false, true to true, true, then to true, false, and stays there when no step
  // applies.
  state.LegacyLayoutPart1 = false;
  state.LegacyLayoutPart2 = true;
  ApplyUpgradeMarkers(ForcedUpgradeStep("HQ 1.0.3", "1.0.3"), state);  // step 1: Part1 := true
  EXPECT_TRUE(state.LegacyLayoutPart1);
  EXPECT_TRUE(state.LegacyLayoutPart2);
  ApplyUpgradeMarkers(ForcedUpgradeStep("HQ 1.0.4", "1.0.3"), state);  // step 4: Part2 := false
  EXPECT_TRUE(state.LegacyLayoutPart1);
  EXPECT_FALSE(state.LegacyLayoutPart2);
  ApplyUpgradeMarkers(ForcedUpgradeStep("HQ 2.0.3", "2.0.1"), state);  // none
  EXPECT_TRUE(state.LegacyLayoutPart1);
  EXPECT_FALSE(state.LegacyLayoutPart2);
}

}  // namespace
}  // namespace kel
