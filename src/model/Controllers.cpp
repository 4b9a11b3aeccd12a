/*
 * Builds the four main controllers and their sub-zone controllers, and looks them up by ID or
 * number. Names and IDs are derived from the number in the constructors, while the Connected flags
 * come from a set of IDs applied afterwards.
 */
#include "model/Controllers.h"

#include "model/ModelError.h"

namespace kel {

namespace {

char ZoneLetter(int number) {
  return static_cast<char>('A' + number - 1);
}

}  // namespace

TVOK::TVOK(int number) : Number(number) {
  if (number < 0 || number > 4) throw EModelError("Invalid VOK Controller Number.");
  if (number == 0) return;  // keeps VOKA and the base names
  ID = static_cast<TVOKID>(number - 1);
  Name = std::string("VOK ") + ZoneLetter(number);
  ConnectionName = std::string("KEL AMP/CONTROLLER ") + ZoneLetter(number);
}

TVOK30::TVOK30(int number) : TVOK(number) {
  if (number == 0) return;
  // The base constructor has already checked the range and set the main controller's values, which
  // are replaced here. Number 2 gives ID 5, and MainControllerOf maps it back to 5 % 4 = 1, the ID
  // of main controller 2.
  ID = static_cast<TVOKID>(number - 1 + 4);
  Name = std::string("VOK ") + ZoneLetter(number) + " SUBZONE";
  ConnectionName = std::string("KEL AMP/CONTROLLER ") + ZoneLetter(number) + " EXPANSION";
}

void CreateDefaultControllers(TControllerList& controllers, TVOKS connected) {
  for (int n = 1; n <= 4; ++n) {
    controllers.push_back(std::make_unique<TVOK>(n));
    controllers.push_back(std::make_unique<TVOK30>(n));
  }
  SetConnected(controllers, connected);
}

void SetConnected(TControllerList& controllers, TVOKS connected) {
  for (auto& c : controllers) c->Connected = connected.Contains(c->ID);
}

TVOK* FindController(const TControllerList& controllers, TVOKID id) {
  for (const auto& c : controllers)
    if (c->ID == id) return c.get();
  return nullptr;
}

const TVOK* LastConnectedSubZone(const TControllerList& controllers, int number) {
  const TVOK* found = nullptr;
  for (const auto& c : controllers)
    if (c->IsSubZone() && c->Connected && c->Number == number) found = c.get();
  return found;
}

}  // namespace kel
