// The editable picture of one installation the main window keeps, and its conversions to and
// from the router memory image.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "base/Prompts.h"
#include "model/AppState.h"
#include "model/Controllers.h"
#include "model/CustomEQ.h"
#include "model/ExpansionModule.h"
#include "model/Inputs.h"
#include "router/RouterImage.h"
#include "router/RouterInterface.h"

namespace kel {

// Asks the module in a bay (1..4) for its type code, version and name (silent: empty type code
// and version, name left as it was).
using TModuleIdentify =
    std::function<void(int bay, std::string& typeCode, std::string& version, std::string& name)>;

// Caption of a plain message box: the application's title.
inline constexpr const char* kApplicationTitle = "KEL Config";

class TSystemModel {
 public:
  explicit TSystemModel(TAppState& state) : State(state) {}

  TAppState& State;

  TInputList FInputs;  // master source table order
  TControllerList FControllers;
  TModuleList FModules;
  std::array<const TCustomEQItem*, 4> FCustomEQ{};  // VOK A..D; items of State.CustomEQList
  TVOKS FConnectedSet;
  bool RoutePages = true;    // route pages from this router to other routers
  bool ReceivePages = true;  // accept pages from other routers

  // The start-up model: default inputs, eight controllers shown not connected (monitor inputs
  // copied onto them), no custom EQ, no modules.
  void CreateDefaultModel();

  // Image -> model. LoadInputsFromRouter expects a table that carries its signature.
  void LoadInputsFromRouter(const TRouterImage& image);
  // Sub-zone controllers are built when routerFirmwareNumber (VersionToNumber of the router's
  // version text) is 160 or more.
  void LoadControllersFromRouter(const TRouterImage& image, int routerFirmwareNumber);
  void LoadCustomEQFromRouter(const TRouterImage& image);
  void LoadRouterOptionsFromRouter(const TRouterImage& image);

  // Model -> image, before flashing or saving.
  void BuildRouterOptionsTable(TRouterImage& image) const;
  void BuildControllerTables(TRouterImage& image) const;

  // Identifies the four bays live; an unrecognised module is reported through `prompts`.
  void ReadExpansionModules(const TModuleIdentify& identify, TUserPrompts& prompts);
  void ReadExpansionModules(TRouterInterface& router, TUserPrompts& prompts) {
    ReadExpansionModules(
        [&router](int bay, std::string& typeCode, std::string& version, std::string& name) {
          router.Status().IdentifyModule(bay, typeCode, version, name);
        },
        prompts);
  }
  // Offline work on a file: one RAX-232 module in bay A.
  void CreateOfflineModules();
};

// The source list of controller `id` in the order the controller offers it: the active inputs
// that neither bar its main controller nor are that controller's own monitor output; at most 21.
std::vector<const TInput*> ControllerSources(TVOKID id, const TInputList& inputs);

// Trim in whole dB as the master source table stores it: nearest, ties to even, within a
// signed byte.
int TrimToTableDb(float trim);

}  // namespace kel
