// A flow's world for tests: the router interface joined to an in-process simulator, the model and
// application state, and events that record what the flow reported, in order. Everything runs on
// a virtual clock: a time-out, a pause or a reply the simulator holds back costs no wall time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flows/FlowEvents.h"
#include "model/AppState.h"
#include "model/SystemModel.h"
#include "router/RouterInterface.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"

namespace kel::test {

// "A".."D" for the main controllers, "A-Sub".."D-Sub" for their sub-zones.
inline std::string Label(TVOKID id) {
  const std::string zone(1, static_cast<char>('A' + Ord(id) % 4));
  return Ord(id) < 4 ? zone : zone + "-Sub";
}

class FlowTest : public ::testing::Test {
 protected:
  void Start(kelsim::TSimOptions options = {}) {
    FSim = std::make_unique<kelsim::TSimulator>(OnVirtualClock(std::move(options), FTiming));
    FSimClock.emplace(FTiming, *FSim);
    LinkInProcess(FRouter, *FSim);
    FModel.CreateDefaultModel();
    FEvents.Activity = [this](const std::string& t) { FLog.push_back("activity " + t); };
    FEvents.Status = [this](const std::string& t) { FLog.push_back("status " + t); };
    FEvents.Problem = [this](const std::string& t) { FLog.push_back("problem " + t); };
    // The pauses are recorded and still taken (in virtual time), so replies due meanwhile arrive.
    FEvents.Wait = [this](int ms) {
      FLog.push_back("wait " + std::to_string(ms));
      if (FOnWait) FOnWait(ms);
      FRouter.Channel().Pause(ms);
    };
  }
  void TearDown() override {
    FSimClock.reset();
    FSim.reset();
  }

  // The commands the simulator saw that start with `prefix`.
  std::vector<std::string> Seen(const std::string& prefix) const {
    std::vector<std::string> seen;
    for (const auto& c : FSim->CommandsSeen())
      if (c.starts_with(prefix)) seen.push_back(c);
    return seen;
  }
  std::vector<std::string> Logged(const std::string& kind) const {
    std::vector<std::string> lines;
    for (const auto& l : FLog)
      if (l.starts_with(kind + " ")) lines.push_back(l.substr(kind.size() + 1));
    return lines;
  }
  TVOK& Controller(TVOKID id) {
    TVOK* controller = FindController(FModel.FControllers, id);
    if (!controller) throw std::logic_error("no such controller");
    return *controller;
  }

  testing::TVirtualTiming FTiming{0.01};
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  TAppState FState;
  TSystemModel FModel{FState};
  TFlowEvents FEvents;
  std::vector<std::string> FLog;
  std::function<void(int)> FOnWait;
  std::unique_ptr<kelsim::TSimulator> FSim;     // stops delivering before the router goes
  std::optional<TSimOnVirtualClock> FSimClock;  // last: detached before the simulator goes
};

}  // namespace kel::test
