// The data upload dialogs' world: a router interface joined to an in-process simulator, with the
// GUI's event pump (the dialogs keep painting while they wait), a model of the simulated house,
// scripted prompts and a timing that records every length asked of it (the fixed pauses
// included) and runs it shortened, on a virtual clock unless a test asks for real time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "model/AppState.h"
#include "model/SystemModel.h"
#include "router/RouterInterface.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/SyntheticFirmware.h"
#include "ui/common/QtEventPump.h"

namespace kel::test {

// "A".."D" for the main controllers, "A-Sub".."D-Sub" for their sub-zones.
inline std::string ZoneLabel(TVOKID id) {
  const std::string zone(1, static_cast<char>('A' + Ord(id) % 4));
  return Ord(id) < 4 ? zone : zone + "-Sub";
}

// Runs every length `factor` times as long and remembers which lengths were asked for.
class TRecordingTiming : public testing::TVirtualTiming {
 public:
  explicit TRecordingTiming(double factor) : TVirtualTiming(factor) {}
  Clock::duration Length(int milliseconds) const override {
    std::lock_guard lock(FMutex);
    FLengths.push_back(milliseconds);
    return TVirtualTiming::Length(milliseconds);
  }
  // How often `milliseconds` was asked for.
  long Count(int milliseconds) const {
    std::lock_guard lock(FMutex);
    return std::count(FLengths.begin(), FLengths.end(), milliseconds);
  }

 private:
  mutable std::mutex FMutex;
  mutable std::vector<int> FLengths;
};

class TransferDialogTest : public ::testing::Test {
 protected:
  enum class TTime { Virtual, Real };
  // The simulated house; the model lists its controllers connected as the router reports them.
  // Real time for a test that needs the real intervals to pass (the dialog painting, clicks
  // meanwhile).
  void Start(kelsim::TSimOptions options = {}, double timeScale = 0.01,
             TTime time = TTime::Virtual) {
    FSimClock.reset();  // a second start replaces the first's world
    FSim.reset();
    FRouter.reset();
    FTiming = std::make_unique<TRecordingTiming>(timeScale);
    if (time == TTime::Real) FTiming->UseRealTime();
    FPump = std::make_unique<testing::TVirtualPump>(*FTiming, &FGuiPump);
    FRouter = std::make_unique<TRouterInterface>(*FTiming, *FPump);
    // The newer router passes settings on by itself; the older one drives the update modes.
    FRouter->NewRouterExperience = options.RouterKind == 2;
    FSim = std::make_unique<kelsim::TSimulator>(OnVirtualClock(std::move(options), *FTiming));
    FSimClock.emplace(*FTiming, *FSim);
    LinkInProcess(*FRouter, *FSim);
    FModel.CreateDefaultModel();
    FModel.FConnectedSet = FRouter->Status().ReadConnectStatus();
    SetConnected(FModel.FControllers, FModel.FConnectedSet);
    FSim->ClearLogs();
    FState.ProgramFolder = FDir.Path();
  }
  void TearDown() override {
    FSimClock.reset();
    FSim.reset();
  }

  TVOK& Controller(TVOKID id) { return *FindController(FModel.FControllers, id); }
  std::vector<std::string> Seen(const std::string& prefix) const {
    std::vector<std::string> seen;
    for (const auto& c : FSim->CommandsSeen())
      if (c.starts_with(prefix)) seen.push_back(c);
    return seen;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& s : FPrompts.Shown()) texts.push_back(s.text);
    return texts;
  }

  TScratchDir FDir;
  TQtEventPump FGuiPump;
  std::unique_ptr<TRecordingTiming> FTiming;
  std::unique_ptr<testing::TVirtualPump> FPump;
  std::unique_ptr<TRouterInterface> FRouter;
  TRouterImage FImage;
  TScriptedPrompts FPrompts;
  TAppState FState;
  TSystemModel FModel{FState};
  std::unique_ptr<kelsim::TSimulator> FSim;     // stops delivering before the router goes
  std::optional<TSimOnVirtualClock> FSimClock;  // last: detached before the simulator goes
};

}  // namespace kel::test
