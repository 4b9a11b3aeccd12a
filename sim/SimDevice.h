// The seam between the simulator core and one kind of simulated hardware.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace kelsim {

// One line a device sends back; the simulator adds the line end.
struct TSimReply {
  std::string Line;
  std::chrono::milliseconds After{0};  // time the device needs before it answers
};

enum class TSimVerdict {
  NotMine,    // the command belongs to another device
  Handled,    // well-formed; its replies (possibly none) were appended
  Malformed,  // this device's command, badly formed: no reply; Error says why
};

struct TSimOutcome {
  TSimVerdict Verdict = TSimVerdict::NotMine;
  std::string Error;
};

// A device is offered every complete command, from its "~" up to (not including) its CR, until
// one claims it. Devices run under the simulator's lock: Handle is never called concurrently.
class TSimDevice {
 public:
  virtual ~TSimDevice() = default;
  virtual TSimOutcome Handle(std::string_view command, std::vector<TSimReply>& replies) = 0;
};

}  // namespace kelsim
