// kelcfg's progress lines with the whole operation's times, on a terminal and in a log.
#include "CliConsole.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "support/VirtualTiming.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

TEST(CliConsole, ProgressTellsTheWholeOnceTheStepsAreKnown) {
  struct TCase {
    bool InPlace;
    const char* Want;
  };
  // Step 0 of 4 at 50 % is 0.5 / 4 = 12.5 %, shown as the even 12. Step 1 at 60 % is 1.6 / 4 = 40
  // %; 5 s for 40 % leaves 5 * 60 / 40 = 7.5 s, shown as 0:07. In place, \r and \x1b[K redraw one
  // line and clear the rest of the old one.
  const TCase cases[] = {
      {true,
       "Sending.\n\r[ 50%] Sending.\x1b[K\nSending.\n"
       "\r[ 50%] Sending. (12% of the whole, 0:00 elapsed)\x1b[K"
       "\r[ 60%] Sending. (40% of the whole, 0:05 elapsed, about 0:07 left)\x1b[K\n"},
      {false,
       "Sending.\n[ 50%] Sending.\nSending.\n[ 50%] Sending.\n"
       "progress: 12% of the whole, 0:00 elapsed\n"
       "[ 60%] Sending.\nprogress: 40% of the whole, 0:05 elapsed, about 0:07 left\n"},
  };
  for (const auto& c : cases) {
    testing::TVirtualTiming timing;
    std::ostringstream out, err;
    TCliConsole console(out, err, false, c.InPlace);
    console.UseTiming(timing);
    console.Status("Sending.");
    console.Progress(50);  // no steps known: the line as it always was
    console.Step(0, 4);
    console.Status("Sending.");
    console.Progress(50);
    console.Step(1, 4);
    timing.Advance(5s);
    console.Progress(60);
    // In place this ends the open line with a newline; in a log each line already has its own, so
    // nothing is added.
    console.EndProgress();
    EXPECT_EQ(err.str(), c.Want) << c.InPlace;
    EXPECT_EQ(out.str(), "");
  }
}

TEST(CliConsole, QuietOrWithoutAClockThereAreNoTimes) {
  testing::TVirtualTiming timing;
  std::ostringstream out, err;
  TCliConsole quiet(out, err, true, false);
  // Clock and steps are both given, so only the quiet flag can account for the silence.
  quiet.UseTiming(timing);
  quiet.Step(0, 2);
  quiet.Progress(50);
  EXPECT_EQ(err.str(), "");

  // Here the steps are known but no timing is set, so the line about the whole is left out.
  TCliConsole noClock(out, err, false, false);
  noClock.Status("Sending.");
  noClock.Step(0, 2);
  noClock.Progress(50);
  EXPECT_EQ(err.str(), "Sending.\n[ 50%] Sending.\n");
}

}  // namespace
}  // namespace kel
