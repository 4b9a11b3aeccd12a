/*
 * Builds the source list in its start-up order and carries names and monitor permissions between
 * monitor inputs and main controllers. Each constructor fills its fields from a number, and
 * CreateDefaultInputs strings the results together. The two copy functions mirror each other: they
 * pair entries by controller ID and overwrite the name and permission on the receiving side.
 */
#include "model/Inputs.h"

#include "model/ModelError.h"

namespace kel {

namespace {

constexpr const char* kNumberWords[9] = {"",     "ONE", "TWO",   "THREE", "FOUR",
                                         "FIVE", "SIX", "SEVEN", "EIGHT"};

}  // namespace

TNIVInput::TNIVInput(int number) {
  // The check comes before the table lookup, which has entries for 0..8 only. Number 5 gives INPUT
  // FIVE and source code 5.
  if (number < 0 || number > 8) throw EModelError("Invalid input number.");
  Kind = ikNIV;
  Number = number;
  Name = std::string("INPUT ") + kNumberWords[number];
  SourceCode = static_cast<TSourceCode>(number);  // Input1A .. Input4B, Invalid for 0
  ConnectionName = "KeL Input Module #" + std::to_string(number);
}

TVOKInput::TVOKInput(int number) {
  Kind = ikVOK;
  Number = number;
  // Number 2 gives the second controller, the second monitor source and the letter B.
  if (number >= 1 && number <= 4) {
    Controller = static_cast<TVOKID>(number - 1);
    SourceCode = static_cast<TSourceCode>(Ord(TSourceCode::MonitorA) + number - 1);
  }
  // Zone letter A..D; a number from a file may be anything, so the sum wraps instead of
  // overflowing.
  const char letter = static_cast<char>(static_cast<unsigned>(number) + 64u);
  Name = std::string("VOK ") + letter;
  ConnectionName = std::string("KEL AMP/CONTROLLER ") + letter;
}

TRouterInput::TRouterInput() {
  Kind = ikRouter;
  Active = true;
  Name = "LOCAL INPUT";
  ConnectionName = "Router Local Input";
  SourceCode = TSourceCode::LocalInput;
}

void CreateDefaultInputs(TInputList& inputs) {
  inputs.clear();
  for (int n = 1; n <= 8; ++n) inputs.push_back(std::make_unique<TNIVInput>(n));
  inputs.push_back(std::make_unique<TRouterInput>());
  for (int n = 1; n <= 4; ++n) {
    auto input = std::make_unique<TVOKInput>(n);
    input->Active = false;
    inputs.push_back(std::move(input));
  }
}

void CopyInputsToControllers(TControllerList& controllers, const TInputList& inputs) {
  // A controller that no VOK input names keeps its own name and permission.
  for (auto& controller : controllers) {
    for (const auto& input : inputs) {
      const auto* vok = dynamic_cast<const TVOKInput*>(input.get());
      if (!vok || vok->Controller != controller->ID) continue;
      controller->AllowMonitor = vok->Active;
      controller->Name = vok->Name;
      break;
    }
  }
}

// The search runs per input, so two VOK inputs with the same Controller both take that
// controller's name.
void CopyControllersToInputs(const TControllerList& controllers, TInputList& inputs) {
  for (auto& input : inputs) {
    auto* vok = dynamic_cast<TVOKInput*>(input.get());
    if (!vok) continue;
    for (const auto& controller : controllers) {
      if (controller->ID != vok->Controller) continue;
      vok->Active = controller->AllowMonitor;
      vok->Name = controller->Name;
      break;
    }
  }
}

}  // namespace kel
