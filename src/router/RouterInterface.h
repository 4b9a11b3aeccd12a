// The one object through which the system talks to the router, and through it to the controllers
// and the expansion modules: the command channel and one service per concern, reached by their
// accessors (router.Reading().ReadRouterMemory(...), router.Status().ReadConnectStatus(), ...).
// The line's own entries stay here, so the port's wiring binds to the router. The memory image is
// not part of it: whoever holds the session passes the image to what reads or sends tables.
#pragma once

#include <memory>
#include <string>

#include "router/ControllerFirmware.h"
#include "router/ControllerTransfers.h"
#include "router/FirmwareLoading.h"
#include "router/RouterBays.h"
#include "router/RouterChannel.h"
#include "router/RouterReading.h"
#include "router/RouterStatus.h"
#include "router/TableUploads.h"

namespace kel {

class TRouterInterface {
 public:
  // Production: real time, and a pump that just blocks (a GUI passes its own pump).
  TRouterInterface() = default;
  TRouterInterface(TTiming& timing, TEventPump& pump) : FChannel(timing, pump) {}
  TRouterInterface(const TRouterInterface&) = delete;
  TRouterInterface& operator=(const TRouterInterface&) = delete;

  TRouterChannel& Channel() { return FChannel; }
  const TRouterChannel& Channel() const { return FChannel; }
  TRouterReading& Reading() { return FReading; }
  TRouterStatus& Status() { return FStatus; }
  TRouterBays& Bays() { return FBays; }
  TTableUploads& Uploads() { return FUploads; }
  TControllerTransfers& ControllerTransfers() { return FControllerTransfers; }
  TControllerFirmware& ControllerFirmware() { return FControllerFirmware; }
  TFirmwareLoading& FirmwareLoading() { return FFirmwareLoading; }

  // The line's entries, as TRouterChannel has them.
  void ProcessReceivedData(const uint8_t* data, int len) {
    FChannel.ProcessReceivedData(data, len);
  }
  void LineLost(const std::string& text) { FChannel.LineLost(text); }
  void LineOpened() { FChannel.LineOpened(); }
  bool LineIsLost() const { return FChannel.LineIsLost(); }
  std::string LostLineText() const { return FChannel.LostLineText(); }
  void ReportLineLost() { FChannel.ReportLineLost(); }
  void SetTrafficLog(std::shared_ptr<TTrafficLog> log) { FChannel.SetTrafficLog(std::move(log)); }
  std::shared_ptr<TTrafficLog> TrafficLog() const { return FChannel.TrafficLog(); }
  void NoteOperation(const std::string& text) { FChannel.NoteOperation(text); }
  void NoteStatus(const std::string& text) { FChannel.NoteStatus(text); }
  TTiming& Timing() const { return FChannel.Timing(); }

 private:
  TRouterChannel FChannel;

 public:
  // The channel's own, under the names the line's wiring uses.
  TProtocolWriteEvent& OnProtocolWrite = FChannel.OnProtocolWrite;
  TStatusMessageEvent& OnStatusMessage = FChannel.OnStatusMessage;
  TFlashProgressEvent& OnFlashProgress = FChannel.OnFlashProgress;
  TPTTChangeEvent& OnPTTChange = FChannel.OnPTTChange;
  bool& NewRouterExperience = FChannel.NewRouterExperience;

 private:
  TRouterReading FReading{FChannel};
  TRouterStatus FStatus{FChannel};
  TRouterBays FBays{FChannel};
  TTableUploads FUploads{FChannel};
  TControllerTransfers FControllerTransfers{FChannel, FStatus};
  TControllerFirmware FControllerFirmware{FChannel, FStatus, FControllerTransfers};
  TFirmwareLoading FFirmwareLoading{FChannel};
};

// VerifyTableReads set for a scope, and put back as it was however the scope ends.
class TVerifiedReads {
 public:
  TVerifiedReads(TRouterInterface& router, bool verify)
      : FRouter(router), FWas(router.Reading().VerifyTableReads) {
    router.Reading().VerifyTableReads = verify;
  }
  ~TVerifiedReads() { FRouter.Reading().VerifyTableReads = FWas; }
  TVerifiedReads(const TVerifiedReads&) = delete;
  TVerifiedReads& operator=(const TVerifiedReads&) = delete;

 private:
  TRouterInterface& FRouter;
  bool FWas;
};

}  // namespace kel
