/*
 * Carries a flow's reports to whichever hooks the caller has set in TFlowEvents, and lends the
 * router a progress handler for the length of a scope. An unset hook is skipped, except that Wait
 * then pauses on the router's channel and BeforeWrite then answers Ok, so a flow can run with no
 * hooks at all.
 */
#include "flows/FlowEvents.h"

#include <utility>

namespace kel {

std::string WithLastStatus(const std::string& text, const TRouterInterface& router) {
  return text + Quoted(router.Channel().LastStatus()) + ".";
}

std::string WithLastStatusSentence(const std::string& text, const TRouterInterface& router) {
  return text + " The last status was " + Quoted(router.Channel().LastStatus()) + ".";
}

void Say(const TFlowEvents& events, const std::string& activity) {
  if (events.Activity) events.Activity(activity);
}

void ReportStatus(const TFlowEvents& events, const std::string& text) {
  if (events.Status) events.Status(text);
}

void Say(TRouterInterface& router, const TFlowEvents& events, const std::string& activity) {
  router.NoteOperation(activity);
  Say(events, activity);
}

void ReportStatus(TRouterInterface& router, const TFlowEvents& events, const std::string& text) {
  router.NoteStatus(text);
  ReportStatus(events, text);
}

void ReportProblem(const TFlowEvents& events, const std::string& text) {
  if (events.Problem) events.Problem(text);
}

std::string_view WriteKindText(TWriteKind kind) {
  switch (kind) {
    case TWriteKind::SourceTable:
      return "master source table";
    case TWriteKind::RouterOptions:
      return "router options";
    case TWriteKind::ControllerSettings:
      return "controller settings";
    case TWriteKind::VolumeTable:
      return "volume table";
    case TWriteKind::ControllerFirmware:
      return "controller firmware";
    case TWriteKind::RouterFirmware:
      return "router firmware";
    case TWriteKind::FPGAFirmware:
      return "FPGA firmware";
    case TWriteKind::RAXFirmware:
      return "RAX-232 firmware";
    case TWriteKind::RAXTables:
      return "RAX-232 command table";
    case TWriteKind::ControllerIRData:
      return "IR data to controllers";
  }
  // Reached only by a value outside the enumeration, since each kind returns from its own case.
  return "";
}

TFlowResult BeforeWrite(const TFlowEvents& events, TWriteKind what) {
  if (!events.BeforeWrite) return {true, ""};
  return events.BeforeWrite(what);
}

void ShowProgress(const TFlowEvents& events, int percent) {
  if (events.Progress) events.Progress(percent);
}

void ShowStep(const TFlowEvents& events, int step, int steps) {
  if (events.Step) events.Step(step, steps);
}

void Wait(TRouterInterface& router, const TFlowEvents& events, int ms) {
  if (events.Wait)
    events.Wait(ms);
  else
    router.Channel().Pause(ms);
}

// The handler is taken by value, so its copy exists before the router's current one is moved out.
// TFlowProgress relies on this when it passes router.OnFlashProgress itself.
TScopedFlashProgress::TScopedFlashProgress(TRouterInterface& router, TFlashProgressEvent handler)
    : FRouter(router), FPrevious(std::move(router.OnFlashProgress)) {
  FRouter.OnFlashProgress = std::move(handler);
}

// Puts back what was there at construction, so nested scopes on one router must end in reverse
// order, and the router must outlive them.
TScopedFlashProgress::~TScopedFlashProgress() {
  FRouter.OnFlashProgress = std::move(FPrevious);
}

}  // namespace kel
