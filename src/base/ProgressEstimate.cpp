#include "base/ProgressEstimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kel {

void TProgressEstimate::Start() {
  FStarted = true;
  FStart = FTiming.Now();
  FSteps = 0;
  FStep = 0;
  FStepPercent = 0;
  FWholeDone = 0;
}

void TProgressEstimate::Step(int step, int steps) {
  if (!FStarted) Start();
  steps = std::max(steps, 1);
  step = std::clamp(step, 0, steps - 1);
  // The same plan going on keeps what was done; another plan (a second transfer in one operation,
  // a flow telling its steps after its one-step start) is counted afresh.
  const bool samePlan = steps == FSteps && step >= FStep;
  FSteps = steps;
  FStep = step;
  FStepPercent = 0;
  const double begun = static_cast<double>(FStep) / FSteps;
  FWholeDone = samePlan ? std::max(FWholeDone, begun) : begun;
}

void TProgressEstimate::Percent(int percent) {
  if (!FStarted) Start();
  FStepPercent = std::clamp(percent, 0, 100);
  if (FSteps > 0) FWholeDone = std::max(FWholeDone, (FStep + FStepPercent / 100.0) / FSteps);
}

TProgressEstimate::TView TProgressEstimate::View() const {
  TView view;
  if (!FStarted) return view;
  view.Elapsed = FTiming.Now() - FStart;
  if (FSteps == 0) return view;
  // Rounded down, but not below what the step's own count says: 0.31 * 100 is 30.999... in
  // binary, and a bar at 31% must not read 30% of a one-step whole.
  view.WholePercent = static_cast<int>(std::floor(FWholeDone * 100 + 1e-9));
  const bool judged = *view.WholePercent >= kEstimateFromPercent &&
                      view.Elapsed >= FTiming.Length(kEstimateAfterMs) && FWholeDone < 1;
  if (judged) {
    const double left = view.Elapsed.count() * (1 - FWholeDone) / FWholeDone;
    view.Remaining = Clock::duration(static_cast<Clock::rep>(left));
  }
  return view;
}

std::string DurationText(TTiming::Clock::duration length) {
  const auto seconds =
      std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(length).count());
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

std::string ProgressTimesText(const TProgressEstimate::TView& view) {
  std::string text;
  if (view.WholePercent) text = std::to_string(*view.WholePercent) + "% of the whole, ";
  text += DurationText(view.Elapsed) + " elapsed";
  if (view.Remaining) text += ", about " + DurationText(*view.Remaining) + " left";
  return text;
}

std::string ShortfallTimesText(const TProgressEstimate::TView& view) {
  return "Not finished, " + DurationText(view.Elapsed) + " elapsed";
}

}  // namespace kel
