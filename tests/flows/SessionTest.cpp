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

class SessionTest : public ::testing::Test {
 protected:
  void Start(kelsim::TSimOptions options = {}) {
    sim_.emplace(options);
    session_.Line().Attach(test::InProcessEnd(*sim_));
  }
  void TearDown() override {
    if (sim_) sim_->SetOutput({});
  }
  TConnection Connect(TConnectHooks hooks = {}) {
    return session_.Connect({}, std::move(hooks), events_);
  }
  size_t CommandsSeen() const { return sim_->CommandsSeen().size(); }

  TScaledTiming timing_{0.01};
  TBlockingPump pump_;
  TAppState state_;
  TSession session_{timing_, pump_, state_};
  std::optional<kelsim::TSimulator> sim_;
  TFlowEvents events_;
  TScriptedPrompts prompts_;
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
    session_.RouterVersion = "left over";
    const TConnection connection = Connect();
    EXPECT_EQ(connection.Outcome, TConnectOutcome::Connected);
    EXPECT_EQ(session_.RouterVersion, connection.RouterVersion);
    EXPECT_EQ(session_.CommVersion, connection.CommVersion);
    EXPECT_FALSE(session_.RouterVersion.empty());
    EXPECT_EQ(session_.Line().CharDelay(), c.Delay);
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
  hooks.Upgrade = [&](const TConnection& connection) {
    EXPECT_NE(connection.Upgrade.Step, 0);
    seenRouter = session_.RouterVersion;
    seenComm = session_.CommVersion;
    return false;
  };
  const TConnection connection = Connect(std::move(hooks));
  EXPECT_EQ(connection.Outcome, TConnectOutcome::Upgrading);
  EXPECT_EQ(seenRouter, "HQ 1.0.4");
  EXPECT_EQ(seenComm, "1.0.4");
  EXPECT_EQ(session_.RouterVersion, "HQ 1.0.4");
}

TEST_F(SessionTest, AReadIsRememberedAndTheBackupTakesItWhenVerified) {
  Start();
  ASSERT_EQ(Connect().Outcome, TConnectOutcome::Connected);
  ASSERT_TRUE(session_.ReadSystem(false, true, prompts_, events_).Ok);
  ASSERT_TRUE(session_.LastRead.has_value());
  EXPECT_TRUE(session_.LastRead->Verified);
  EXPECT_EQ(session_.LastRead->RouterVersion, session_.RouterVersion);

  int afresh = 0;
  const size_t before = CommandsSeen();
  const TSystemSnapshot held = session_.SnapshotForBackup([&] { ++afresh; }, events_);
  EXPECT_EQ(afresh, 0);
  EXPECT_EQ(CommandsSeen(), before) << "the verified read is the backup: nothing is read";
  EXPECT_EQ(held.Configuration, session_.LastRead->Configuration);
}

TEST_F(SessionTest, AnUnverifiedOrMissingReadIsReadAfreshForTheBackup) {
  Start();
  ASSERT_EQ(Connect().Outcome, TConnectOutcome::Connected);
  ASSERT_TRUE(session_.ReadSystem(false, false, prompts_, events_).Ok);
  ASSERT_TRUE(session_.LastRead.has_value());
  EXPECT_FALSE(session_.LastRead->Verified);
  int afresh = 0;
  size_t before = CommandsSeen();
  session_.SnapshotForBackup([&] { ++afresh; }, events_);
  EXPECT_EQ(afresh, 1);
  EXPECT_GT(CommandsSeen(), before);

  // Nothing read (NOSUCK): what was remembered is forgotten, so a write reads afresh.
  ASSERT_TRUE(session_.ReadSystem(true, false, prompts_, events_).Ok);
  EXPECT_FALSE(session_.LastRead.has_value());
  before = CommandsSeen();
  session_.SnapshotForBackup([&] { ++afresh; }, events_);
  EXPECT_EQ(afresh, 2);
  EXPECT_GT(CommandsSeen(), before);
}

TEST_F(SessionTest, AFailedReadKeepsWhatWasRemembered) {
  Start();
  ASSERT_EQ(Connect().Outcome, TConnectOutcome::Connected);
  ASSERT_TRUE(session_.ReadSystem(false, true, prompts_, events_).Ok);
  const std::string remembered = session_.LastRead->Configuration;
  sim_->Faults().DropNext(1000);
  EXPECT_FALSE(session_.ReadSystem(false, true, prompts_, events_).Ok);
  ASSERT_TRUE(session_.LastRead.has_value());
  EXPECT_EQ(session_.LastRead->Configuration, remembered);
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
    session_.LastRead.reset();
    if (c.Fault == TFault::SilentRouter) sim_->Faults().DropNext(1000);
    bool stop = false;
    TFlowEvents events;
    events.StopAsked = [&] { return stop; };
    int shown = 0;
    std::string shownVersion;
    const TSessionConnect result =
        session_.ConnectAndRead({}, {}, false, false, prompts_, events, [&](const TConnection&) {
          ++shown;
          shownVersion = session_.RouterVersion;
          if (c.Fault == TFault::SilentTables) sim_->Faults().DropNext(1000);
          if (c.Fault == TFault::StopAsked) stop = true;
        });
    EXPECT_EQ(result.Step, c.Step);
    EXPECT_EQ(shown, c.Shown);
    if (shown) {
      EXPECT_EQ(shownVersion, "HQ 2.0.3");
    }
    EXPECT_EQ(session_.LastRead.has_value(), c.Step == TSessionStep::Connected);
    EXPECT_EQ(result.Read.Ok, c.Step == TSessionStep::Connected);
    if (c.Step == TSessionStep::ReadFailed || c.Step == TSessionStep::ReadStopped) {
      EXPECT_FALSE(result.Read.Message.empty());
    }
    TearDown();
  }
}

}  // namespace
}  // namespace kel
