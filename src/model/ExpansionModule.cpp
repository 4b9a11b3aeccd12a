/*
 * Names expansion bays and turns a module's type code into a type and a display name. SetBay and
 * Identify fill separate fields, so either can be repeated without disturbing the other's result.
 */
#include "model/ExpansionModule.h"

#include "base/SplitFields.h"
#include "base/TextCase.h"

namespace kel {

std::string BayNameOf(int bay) {
  if (bay < 1 || bay > 4) return "Unknown";
  return std::string("Expansion Bay ") + static_cast<char>('A' + bay - 1);
}

void TExpansionModule::SetBay(int bay) {
  // The number is stored unchecked; outside 1..4 only BayName shows it, as "Unknown".
  Bay = bay;
  BayName = BayNameOf(bay);
}

bool TExpansionModule::Identify(std::string_view text) {
  const std::string_view trimmed = TrimBlanks(text);
  if (SameTextIgnoringCase(text, "RAX") || trimmed == "2500550") {
    ModuleType = mtRAX232;
    TypeName = "RAX-232 Device Commander";
    return true;
  }
  if (trimmed == "2500560") {
    ModuleType = mtPGX11;
    TypeName = "PGX-11 Page Interface Module";
    return true;
  }
  if (trimmed == "2500601") {
    ModuleType = mtBLX3;
    TypeName = "BLX3 Doorbell Module";
    return true;
  }
  // Both fields are overwritten on failure too, so no earlier identification survives a code that
  // is not recognised.
  ModuleType = mtUnknown;
  TypeName = "Unknown";
  return false;
}

std::string UnsupportedModuleText(int bay) {
  // A bay outside 1..4 still yields a complete message, with '?' as its letter.
  const char letter = (bay >= 1 && bay <= 4) ? static_cast<char>('A' + bay - 1) : '?';
  return std::string("The expansion module connected to Expansion Bay ") + letter +
         " is not supported by this version of the software. You will "
         "not be able to configure any specific features of this module. Check the downloads "
         "section of " +
         kMakerWebSite + " to ensure you are running the latest version of this application.";
}

}  // namespace kel
