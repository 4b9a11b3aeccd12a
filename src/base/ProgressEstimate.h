// A long operation's progress over time: the share of the whole done (its steps and the percent of
// the step under way), the time since it began and, once enough is done to judge, the time left at
// the pace so far.
#pragma once

#include <optional>
#include <string>

#include "base/Timing.h"

namespace kel {

class TProgressEstimate {
 public:
  using Clock = TTiming::Clock;

  // The time left is told only once this much of the whole is done and this long has passed
  // (lengths under the timing given): before that the pace says nothing yet.
  static constexpr int kEstimateFromPercent = 5;
  static constexpr int kEstimateAfterMs = 3000;

  explicit TProgressEstimate(const TTiming& timing) : FTiming(timing) {}

  // A new operation begins now; its steps are not known yet.
  void Start();
  bool Started() const { return FStarted; }
  // Step `step` (from 0) of `steps` is under way, at 0%. Steps of another count, or an earlier
  // step, begin another plan: its share is counted from there.
  void Step(int step, int steps);
  // Percent of the step under way (clamped to 0..100; a transfer's count can pass 100).
  void Percent(int percent);

  struct TView {
    std::optional<int> WholePercent;  // known once the steps are
    Clock::duration Elapsed{};
    std::optional<Clock::duration> Remaining;
  };
  TView View() const;

 private:
  const TTiming& FTiming;
  bool FStarted = false;
  Clock::time_point FStart{};
  int FSteps = 0;  // 0: not known
  int FStep = 0;
  int FStepPercent = 0;
  double FWholeDone = 0;  // never goes back within a plan: a sector sent again undoes nothing
};

// "1:05" (minutes and seconds), "1:02:03" from an hour on; whole seconds, rounded down.
std::string DurationText(TTiming::Clock::duration length);

// "42% of the whole, 0:12 elapsed, about 0:20 left"; without steps "0:12 elapsed"; the time left
// only where the view has it.
std::string ProgressTimesText(const TProgressEstimate::TView& view);
// The same line for a transfer that ended short of its whole: the time it took, no share.
std::string ShortfallTimesText(const TProgressEstimate::TView& view);

}  // namespace kel
