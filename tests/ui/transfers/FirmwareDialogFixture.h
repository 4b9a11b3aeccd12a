// A firmware dialog's world without a line: the router interface on the GUI thread's event pump,
// joined to an in-process simulator, with recorded pauses, scripted prompts, firmware files in a
// scratch folder and the values the progress bar took. Time is virtual unless a test switches
// the timing to real time (before the dialog runs).
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QProgressBar>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/AppState.h"
#include "router/RouterInterface.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"
#include "support/ScriptedPrompts.h"
#include "support/SyntheticFirmware.h"
#include "ui/common/QtEventPump.h"

namespace kel::test {

// Keeps every length the router asks for, with the time it asked. Lengths up to RealUpToMs run
// at their real length, longer ones (the reply time-outs) at Scale of it.
class TFirmwareTiming : public testing::TVirtualTiming {
 public:
  struct TRequest {
    int Ms;
    Clock::time_point At;
  };
  Clock::duration Length(int milliseconds) const override {
    {
      std::lock_guard lock(FMutex);
      FRequests.push_back({milliseconds, Now()});
    }
    if (OnRequest) OnRequest(milliseconds);
    if (milliseconds <= RealUpToMs) return std::chrono::milliseconds(milliseconds);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(milliseconds * Scale));
  }
  // The requests of these lengths, in order.
  std::vector<TRequest> Of(std::initializer_list<int> lengths) const {
    std::lock_guard lock(FMutex);
    std::vector<TRequest> found;
    for (const auto& r : FRequests)
      for (int ms : lengths)
        if (r.Ms == ms) found.push_back(r);
    return found;
  }
  void Clear() {
    std::lock_guard lock(FMutex);
    FRequests.clear();
  }

  double Scale = 0.001;
  int RealUpToMs = -1;
  std::function<void(int ms)> OnRequest;  // on the waiting thread, before the wait

 private:
  mutable std::mutex FMutex;
  mutable std::vector<TRequest> FRequests;
};

class FirmwareDialogTest : public ::testing::Test {
 protected:
  void StartSimulator(kelsim::TSimOptions options = {}) {
    FSimClock.reset();
    FSim = std::make_unique<kelsim::TSimulator>(OnVirtualClock(std::move(options), FTiming));
    FSimClock.emplace(FTiming, *FSim);
    FRouter.NewRouterExperience = FSim->Options().RouterKind == 2;
    LinkInProcess(FRouter, *FSim);
    FRouter.OnStatusMessage = [this](const std::string& text) { FStatuses.push_back(text); };
    FState.ProgramFolder = FDir.Path();
  }
  void TearDown() override {
    FSimClock.reset();
    FSim.reset();
  }

  // Records the values the bar takes from now on.
  void WatchProgress(QProgressBar* bar) {
    QObject::connect(bar, &QProgressBar::valueChanged, [this](int v) { FProgress.push_back(v); });
  }
  // The commands the simulator saw that start with `prefix`.
  std::vector<std::string> Seen(const std::string& prefix) const {
    std::vector<std::string> seen;
    for (const auto& c : FSim->CommandsSeen())
      if (c.starts_with(prefix)) seen.push_back(c);
    return seen;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& shown : FPrompts.Shown()) texts.push_back(shown.text);
    return texts;
  }
  std::string ModuleFirmwareFile(const std::string& name, uint16_t type, int length) {
    return FDir.Write(name, ModuleFile(type, SyntheticImage(length)));
  }

  TScratchDir FDir;
  TQtEventPump FGuiPump;
  TFirmwareTiming FTiming;
  testing::TVirtualPump FPump{FTiming, &FGuiPump};
  TRouterInterface FRouter{FTiming, FPump};
  TScriptedPrompts FPrompts;
  TAppState FState;
  std::vector<int> FProgress;
  std::vector<std::string> FStatuses;
  std::unique_ptr<kelsim::TSimulator> FSim;     // stops delivering before the router goes
  std::optional<TSimOnVirtualClock> FSimClock;  // last: detached before the simulator goes
};

// The bar showed values between its ends (a load may start again from 0: the controller's own
// programming after its blocks, a repeated sector).
inline ::testing::AssertionResult MovedPartWay(const std::vector<int>& values) {
  const auto between =
      std::count_if(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; });
  if (between < 3) return ::testing::AssertionFailure() << between << " values part-way";
  return ::testing::AssertionSuccess();
}

}  // namespace kel::test
