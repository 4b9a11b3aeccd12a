// The sources of the master source table ("inputs"), and the link between a main controller and
// its monitor input.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/Controllers.h"
#include "router/RouterTypes.h"

namespace kel {

enum TInputKind : uint8_t { ikGeneric, ikNIV, ikVOK, ikExpansion, ikRouter };

// Also used as is for inputs read from a file whose kind has no class of its own.
class TInput {
 public:
  virtual ~TInput() = default;

  int Number = 0;  // within its kind: NIV input 1..8, controller 1..4
  bool Active = true;
  std::string Name = "ERROR";  // at most 14 characters reach the controllers
  std::string ConnectionName = "ERROR";
  float Trim = 0;  // dB
  TVOKS Restrict;  // controllers (VOKA..VOKD) that may NOT select this source
  TInputKind Kind = ikGeneric;
  TSourceCode SourceCode = TSourceCode::Invalid;
};

// An input of the NIV input module, number 0..8 ("INPUT ONE" .. "INPUT EIGHT").
class TNIVInput : public TInput {
 public:
  // Raises EModelError "Invalid input number." outside 0..8.
  explicit TNIVInput(int number);
};

// The microphone/monitor output of main controller `number` (1..4; no range check: another
// number keeps Controller VOKA and SourceCode Invalid).
class TVOKInput : public TInput {
 public:
  explicit TVOKInput(int number);

  TVOKID Controller = TVOKID::VOKA;
};

// The router's local input.
class TRouterInput : public TInput {
 public:
  TRouterInput();
};

using TInputList = std::vector<std::unique_ptr<TInput>>;

// Clears the list, then NIV inputs 1..8, the router input and VOK inputs 1..4 (inactive).
void CreateDefaultInputs(TInputList& inputs);

// A main controller and its monitor input are one thing seen twice: the controller's name is the
// source's name and permission to monitor it is the source's active flag. These copy one view
// onto the other (first matching VOK input / controller wins; sub-zones never match).
void CopyInputsToControllers(TControllerList& controllers, const TInputList& inputs);
void CopyControllersToInputs(const TControllerList& controllers, TInputList& inputs);

}  // namespace kel
