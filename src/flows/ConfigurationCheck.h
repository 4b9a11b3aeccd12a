// Problems of a configuration found before it reaches the system: names the controllers cannot
// show, duplicate names, zones left without a source, monitoring that cannot work, and in the IR
// devices icons without keys, scripts that lost their device, learned keys at the module's limit
// and devices on no input.
#pragma once

#include <string>
#include <vector>

#include "ir/IRDevice.h"
#include "model/SystemModel.h"

namespace kel {

enum class TSeverity {
  Warning,  // works, but probably not as the installer meant
  Error,    // will not work, or will not show as entered
};

struct TFinding {
  TSeverity Severity = TSeverity::Warning;
  std::string Where;
  std::string What;
};

// "error: Where: What" / "warning: Where: What".
std::string FindingLine(const TFinding& finding);
bool HasErrors(const std::vector<TFinding>& findings);

// Last learned key number the module keeps, and the learned keys its table has room for.
inline constexpr int kLastLearnedKeyID = 30000;
inline constexpr int kLearnedKeyRoom = 199;

// Sources and controllers, in list order.
std::vector<TFinding> CheckConfiguration(const TSystemModel& model);
// The nine slots' devices against the current inputs.
std::vector<TFinding> CheckIRDevices(const TIRDeviceList& slots, const TInputList& inputs);

}  // namespace kel
