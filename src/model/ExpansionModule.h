// The module in one expansion bay, as identified by its reply to the identity query.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "router/Maker.h"

namespace kel {

enum TModuleType : int {
  mtUnknown = -1,  // a module this program does not recognise
  mtNone = 0,
  mtRAX232 = 1,
  mtPGX11 = 2,
  mtBLX3 = 3,
};

// Where users find newer versions of the program.

class TExpansionModule {
 public:
  explicit TExpansionModule(int bay) { SetBay(bay); }

  void SetBay(int bay);  // Bay and BayName
  // Sets ModuleType and TypeName from the type code of the identity reply; false when the module
  // is not one this program knows.
  bool Identify(std::string_view text);

  int Bay = 0;  // 1..4 = bay A..D
  std::string BayName;
  std::string ModuleName = "N/A";
  std::string Version = "N/A";
  int ModuleType = mtNone;
  std::string TypeName = "N/A";
};

using TModuleList = std::vector<std::unique_ptr<TExpansionModule>>;

// "Expansion Bay A" .. "Expansion Bay D"; "Unknown" for another bay number.
std::string BayNameOf(int bay);
// The message for a module that Identify did not recognise.
std::string UnsupportedModuleText(int bay);

}  // namespace kel
