/*
 * Loads firmware files into the router, its FPGA or a RAX-232 module. Each load passes its gates
 * in a fixed order: the file can be read, FirmwareFileProblem finds nothing against it for its
 * kind, and the BeforeWrite hook agrees. The first gate that objects ends the flow with its text,
 * before the router is asked to load anything. After the gates a TFlowProgress stays in scope, so
 * the router's progress reaches the caller until the function returns.
 */
#include "flows/FirmwareUpdates.h"

#include <utility>

#include "base/InputFile.h"
#include "firmware/FirmwareFiles.h"
#include "flows/SystemConnect.h"
#include "router/TransferFiles.h"

namespace kel {

std::string MissingFirmwareFile(const std::string& fileName) {
  return "The file " + Quoted(fileName) + " does not exists. Select a new filename and try again.";
}

std::string FirmwareFileRefusal(const std::string& fileName, uint64_t limit) {
  return InputFileRefusal(fileName, limit, MissingFirmwareFile(fileName));
}

TRouterFirmwareResult LoadRouterFirmwareFile(TRouterInterface& router, const TAppState& state,
                                             const std::string& routerVersion,
                                             const std::string& commVersion,
                                             const std::string& fileName,
                                             const TFlowEvents& events) {
  TRouterFirmwareResult result;
  // Set before the gates so that each early return below counts as a refusal. It is cleared once
  // the hook has passed, so a load that fails later comes back with both Ok and Refused false.
  result.Refused = true;
  if (result.Message = FirmwareFileRefusal(fileName); !result.Message.empty()) return result;
  if (RefusesEarlierRouterFirmware(routerVersion, commVersion, fileName)) {
    result.Message = kEarlierRouterFirmware;
    return result;
  }
  if (std::string problem = FirmwareFileProblem(TFirmwareKind::Router, fileName);
      !problem.empty()) {
    result.Message = std::move(problem);
    return result;
  }
  // The hook comes last among the gates, so a file that is refused never sets off a backup.
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::RouterFirmware); !backup.Ok) {
    result.Message = backup.Message;
    return result;
  }
  result.Refused = false;
  TFlowProgress progress(router, events);
  result.Ok = router.FirmwareLoading().LoadRouterFirmware(fileName, state.LegacyLayoutPart1,
                                                          state.LegacyLayoutPart2);
  result.Message = result.Ok ? kRouterFirmwareLoaded : router.Channel().LastStatus();
  return result;
}

TFPGAResult LoadFPGAFirmwareFile(TRouterInterface& router, const std::string& fileName,
                                 const TFlowEvents& events) {
  // FailedInLoad stays false for a refusal and for a failed configuring alike; Message tells those
  // two apart.
  TFPGAResult result;
  if (result.Message = FirmwareFileRefusal(fileName); !result.Message.empty()) return result;
  // Refused before anything is sent, so the system needs no reboot.
  if (std::string problem = FirmwareFileProblem(TFirmwareKind::FPGA, fileName); !problem.empty()) {
    result.Message = std::move(problem);
    return result;
  }
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::FPGAFirmware); !backup.Ok) {
    result.Message = backup.Message;
    return result;
  }
  // Created after the gates, so a refusal leaves the router's progress handler untouched. The
  // destructor puts the previous handler back on each return below.
  TFlowProgress progress(router, events);
  if (!router.FirmwareLoading().LoadFPGAFirmware(fileName)) {
    result.FailedInLoad = true;
    result.Message = kFPGATransmitFailed;
    return result;
  }
  Wait(router, events, kFPGAConfigurePauseMs);
  bool configured = router.Status().ConfigureFPGA();
  // The second try repeats the configuring alone, as the file is already in. With both pauses a
  // failure is reported after at least 1000 + 2000 = 3000 ms of waiting.
  if (!configured) {
    Wait(router, events, kFPGARetryPauseMs);
    configured = router.Status().ConfigureFPGA();
  }
  result.Ok = configured;
  result.Message = configured ? kFPGAFirmwareLoaded : kFPGANotProgrammed;
  return result;
}

TFlowResult LoadRAXFirmwareFile(TRouterInterface& router, const std::string& fileName, int bay,
                                const TFlowEvents& events) {
  if (std::string refusal = FirmwareFileRefusal(fileName); !refusal.empty())
    return {false, refusal};
  if (std::string problem = FirmwareFileProblem(TFirmwareKind::RAX, fileName); !problem.empty())
    return {false, std::move(problem)};
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::RAXFirmware); !backup.Ok) return backup;
  TFlowProgress progress(router, events);
  if (!router.FirmwareLoading().LoadRAXModuleFirmware(fileName, bay))
    return {false, kRAXFirmwareFailed};
  return {true, kRAXFirmwareLoaded};
}

}  // namespace kel
