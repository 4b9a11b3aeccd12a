#include "flows/FirmwareUpdates.h"

#include <filesystem>
#include <system_error>

#include "flows/SystemConnect.h"

namespace kel {

bool FirmwareFileExists(const std::string& fileName) {
  std::error_code error;
  return std::filesystem::is_regular_file(fileName, error);
}

std::string MissingFirmwareFile(const std::string& fileName) {
  return "The file " + Quoted(fileName) + " does not exists. Select a new filename and try again.";
}

std::string RouterFirmwareRefusal(const std::string& routerVersion, const std::string& commVersion,
                                  const std::string& fileName) {
  if (!FirmwareFileExists(fileName)) return MissingFirmwareFile(fileName);
  if (RefusesEarlierRouterFirmware(routerVersion, commVersion, fileName))
    return kEarlierRouterFirmware;
  return {};
}

TFlowResult LoadRouterFirmwareFile(TRouterInterface& router, const TAppState& state,
                                   const std::string& routerVersion, const std::string& commVersion,
                                   const std::string& fileName, const TFlowEvents& events) {
  if (std::string refusal = RouterFirmwareRefusal(routerVersion, commVersion, fileName);
      !refusal.empty())
    return {false, std::move(refusal)};
  TFlowProgress progress(router, events);
  if (!router.LoadRouterFirmware(fileName, state.LegacyLayoutPart1, state.LegacyLayoutPart2))
    return {false, router.LastStatus()};
  return {true, kRouterFirmwareLoaded};
}

TFPGAResult LoadFPGAFirmwareFile(TRouterInterface& router, const std::string& fileName,
                                 const TFlowEvents& events) {
  TFPGAResult result;
  if (!FirmwareFileExists(fileName)) {
    result.Message = MissingFirmwareFile(fileName);
    return result;
  }
  TFlowProgress progress(router, events);
  if (!router.LoadFPGAFirmware(fileName)) {
    result.FailedInLoad = true;
    result.Message = kFPGATransmitFailed;
    return result;
  }
  Wait(router, events, kFPGAConfigurePauseMs);
  bool configured = router.ConfigureFPGA();
  if (!configured) {
    Wait(router, events, kFPGARetryPauseMs);
    configured = router.ConfigureFPGA();
  }
  result.Ok = configured;
  result.Message = configured ? kFPGAFirmwareLoaded : kFPGANotProgrammed;
  return result;
}

TFlowResult LoadRAXFirmwareFile(TRouterInterface& router, const std::string& fileName, int bay,
                                const TFlowEvents& events) {
  if (!FirmwareFileExists(fileName)) return {false, MissingFirmwareFile(fileName)};
  TFlowProgress progress(router, events);
  if (!router.LoadRAXModuleFirmware(fileName, bay)) return {false, kRAXFirmwareFailed};
  return {true, kRAXFirmwareLoaded};
}

}  // namespace kel
