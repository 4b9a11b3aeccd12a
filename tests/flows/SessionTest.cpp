// The session: its line to the simulator in process, the connect that keeps what it found, the
// read it remembers, and what the backup before a write takes.
#include "flows/Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/Simulator.h"
#include "support/InProcessLink.h"
#include "support/ScriptedPrompts.h"

namespace kel {
namespace {

// Drives one TSession against a simulator in the same process and checks what the session holds
// after a connect, after a read and when a backup is wanted. Start builds the simulator and
// attaches the session's line to it, so it comes before Connect, and the reads follow a successful
// Connect. The number of commands the simulator has seen tells a remembered result from a fresh
// read. FSession outlives each simulator, so a test that calls Start again carries over what the
// session remembered unless it clears it.
class SessionTest : public ::testing::Test {
 protected:
  void Start(kelsim::TSimOptions options = {}) {
    FSim.emplace(options);
    FSession.Line().Attach(test::InProcessEnd(*FSim));
  }
  // Some tests also call this by hand at the end of a round, so it must bear being run twice. FSim
  // stays filled; only its output is cleared.
  void TearDown() override {
    if (FSim) FSim->SetOutput({});
  }
  TConnection Connect(TConnectHooks hooks = {}) {
    return FSession.Connect({}, std::move(hooks), FEvents);
  }
  size_t CommandsSeen() const { return FSim->CommandsSeen().size(); }

  // FSession is constructed from these three, so they are declared before it: members are built in
  // this order and destroyed in reverse.
  TScaledTiming FTiming{0.01};
  TBlockingPump FPump;
  TAppState FState;
  TSession FSession{FTiming, FPump, FState};
  std::optional<kelsim::TSimulator> FSim;
  TFlowEvents FEvents;
  TScriptedPrompts FPrompts;
};

TEST_F(SessionTest, TheConnectKeepsTheVersionsAndSetsTheLinesDelay) {
  const struct {
    int Kind;
    int Delay;
  } cases[] = {{2, kVersion2CharDelay}, {1, kFirstCharDelay}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    kelsim::TSimOptions options;
    options.RouterKind = c.Kind;
    Start(options);
    // With this stale text in place, the equality below proves that this connect stored the
    // version, not that an earlier round left it there.
    FSession.RouterVersion = "left over";
    const TConnection connection = Connect();
    EXPECT_EQ(connection.Outcome, TConnectOutcome::Connected);
    EXPECT_EQ(FSession.RouterVersion, connection.RouterVersion);
    EXPECT_EQ(FSession.CommVersion, connection.CommVersion);
    EXPECT_FALSE(FSession.RouterVersion.empty());
    EXPECT_EQ(FSession.Line().CharDelay(), c.Delay);
    TearDown();
  }
}

// The upgrade hook is where a person decides: the versions are the session's already.
TEST_F(SessionTest, TheUpgradeHookFindsTheVersionsInTheSession) {
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  options.RouterVersion = "HQ 1.0.4";
  options.CommVersion = "1.0.4";
  Start(options);
  std::string seenRouter, seenComm;
  TConnectHooks hooks;
  // The texts are copied inside the hook, because a look after Connect would not show whether they
  // were stored before or after it ran. The hook returns false and the outcome is still Upgrading.
  hooks.Upgrade = [&](const TConnection& connection) {
    EXPECT_NE(connection.Upgrade.Step, 0);
    seenRouter = FSession.RouterVersion;
    seenComm = FSession.CommVersion;
    return false;
  };
  const TConnection connection = Connect(std::move(hooks));
  EXPECT_EQ(connection.Outcome, TConnectOutcome::Upgrading);
  EXPECT_EQ(seenRouter, "HQ 1.0.4");
  EXPECT_EQ(seenComm, "1.0.4");
  EXPECT_EQ(FSession.RouterVersion, "HQ 1.0.4");
}

TEST_F(SessionTest, AReadIsRememberedAndTheBackupTakesItWhenVerified) {
  Start();
  ASSERT_EQ(Connect().Outcome, TConnectOutcome::Connected);
  // The second flag asks for a verified read, which LastRead->Verified then reports. The first
  // flag, true only in the NOSUCK case below, skips the tables.
  ASSERT_TRUE(FSession.ReadSystem(false, true, FPrompts, FEvents).Ok);
  ASSERT_TRUE(FSession.LastRead.has_value());
  EXPECT_TRUE(FSession.LastRead->Verified);
  EXPECT_EQ(FSession.LastRead->RouterVersion, FSession.RouterVersion);

  int afresh = 0;
  // Counted after the read, so a single command sent by the backup would show.
  const size_t before = CommandsSeen();
  const TSystemSnapshot held = FSession.SnapshotForBackup([&] { ++afresh; }, FEvents);
  EXPECT_EQ(afresh, 0);
  EXPECT_EQ(CommandsSeen(), before) << "the verified read is the backup: nothing is read";
  EXPECT_EQ(held.Configuration, FSession.LastRead->Configuration);
}

TEST_F(SessionTest, AnUnverifiedOrMissingReadIsReadAfreshForTheBackup) {
  Start();
  ASSERT_EQ(Connect().Outcome, TConnectOutcome::Connected);
  ASSERT_TRUE(FSession.ReadSystem(false, false, FPrompts, FEvents).Ok);
  ASSERT_TRUE(FSession.LastRead.has_value());
  EXPECT_FALSE(FSession.LastRead->Verified);
  int afresh = 0;
  size_t before = CommandsSeen();
  FSession.SnapshotForBackup([&] { ++afresh; }, FEvents);
  EXPECT_EQ(afresh, 1);
  EXPECT_GT(CommandsSeen(), before);

  // Nothing read (NOSUCK): what was remembered is forgotten, so a write reads afresh.
  ASSERT_TRUE(FSession.ReadSystem(true, false, FPrompts, FEvents).Ok);
  EXPECT_FALSE(FSession.LastRead.has_value());
  // Counted again because the NOSUCK read may itself send commands, which would otherwise satisfy
  // the check below.
  before = CommandsSeen();
  FSession.SnapshotForBackup([&] { ++afresh; }, FEvents);
  EXPECT_EQ(afresh, 2);
  EXPECT_GT(CommandsSeen(), before);
}

TEST_F(SessionTest, AFailedReadKeepsWhatWasRemembered) {
  Start();
  ASSERT_EQ(Connect().Outcome, TConnectOutcome::Connected);
  ASSERT_TRUE(FSession.ReadSystem(false, true, FPrompts, FEvents).Ok);
  const std::string remembered = FSession.LastRead->Configuration;
  // So long a run of drops leaves retries unanswered too, and the read fails instead of
  // recovering.
  FSim->Faults().DropNext(1000);
  EXPECT_FALSE(FSession.ReadSystem(false, true, FPrompts, FEvents).Ok);
  ASSERT_TRUE(FSession.LastRead.has_value());
  EXPECT_EQ(FSession.LastRead->Configuration, remembered);
}

// Connect and read in one call, as the window connects: each way it can end, and the versions
// shown before the tables are read.
TEST_F(SessionTest, ConnectAndReadTellsHowItEnded) {
  enum class TFault { None, SilentRouter, SilentTables, StopAsked };
  const struct {
    TFault Fault;
    TSessionStep Step;
    int Shown;  // times the connected hook ran
  } cases[] = {
      {TFault::None, TSessionStep::Connected, 1},
      {TFault::SilentRouter, TSessionStep::NoResponse, 0},
      {TFault::SilentTables, TSessionStep::ReadFailed, 1},
      {TFault::StopAsked, TSessionStep::ReadStopped, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Fault));
    Start();
    // A failed read keeps what was remembered, so without this the first round's result would
    // break the LastRead check of the later rounds.
    FSession.LastRead.reset();
    // Raised before the call, so the connect itself gets no answer and the hook never runs. The
    // other two faults are raised inside the hook, between the versions and the tables.
    if (c.Fault == TFault::SilentRouter) FSim->Faults().DropNext(1000);
    bool stop = false;
    TFlowEvents events;
    events.StopAsked = [&] { return stop; };
    int shown = 0;
    std::string shownVersion;
    const TSessionConnect result =
        FSession.ConnectAndRead({}, {}, false, false, FPrompts, events, [&](const TConnection&) {
          ++shown;
          shownVersion = FSession.RouterVersion;
          if (c.Fault == TFault::SilentTables) FSim->Faults().DropNext(1000);
          if (c.Fault == TFault::StopAsked) stop = true;
        });
    EXPECT_EQ(result.Step, c.Step);
    EXPECT_EQ(shown, c.Shown);
    if (shown) {
      EXPECT_EQ(shownVersion, "HQ 2.0.3");
    }
    EXPECT_EQ(FSession.LastRead.has_value(), c.Step == TSessionStep::Connected);
    EXPECT_EQ(result.Read.Ok, c.Step == TSessionStep::Connected);
    if (c.Step == TSessionStep::ReadFailed || c.Step == TSessionStep::ReadStopped) {
      EXPECT_FALSE(result.Read.Message.empty());
    }
    TearDown();
  }
}

}  // namespace
}  // namespace kel
