// What every flow reports while it runs and how it ends. A front end maps these to its own output:
// the GUI to labels, progress bars and message boxes, kelcfg to lines on its console.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/Quoted.h"
#include "router/RouterInterface.h"

namespace kel {

// How a flow ended, with the text to show the user: the success message, or the failure with the
// router's last status where the flow quotes it.
struct TFlowResult {
  bool Ok = false;
  std::string Message;
};

// What a write puts into the system, as the hook before it is told.
enum class TWriteKind {
  SourceTable,
  RouterOptions,
  ControllerSettings,
  VolumeTable,
  ControllerFirmware,
  RouterFirmware,
  FPGAFirmware,
  RAXFirmware,
  RAXTables,  // a module's command table
  ControllerIRData,
};
// The kind as the backup index names what was written after a backup ("master source table").
std::string_view WriteKindText(TWriteKind kind);

struct TFlowEvents {
  std::function<void(const std::string&)> Activity;  // what is being done now ("Sending ...")
  std::function<void(int)> Progress;                 // percent of the current transfer
  // The whole operation's steps: step (from 0) of steps is under way; Progress is then its percent.
  // A flow with one transfer tells nothing: TFlowProgress tells it as one step.
  std::function<void(int step, int steps)> Step;
  std::function<void(const std::string&)> Status;  // a step's text for the status bar and log
  // A failure or refusal that the flow reports and goes past (a message box in the GUI).
  std::function<void(const std::string&)> Problem;
  // The fixed pauses of a flow; when empty the router interface pauses (keeping events running).
  std::function<void(int ms)> Wait;
  // True once the user asked to stop; a flow that can stop early checks it between its steps.
  std::function<bool()> StopAsked;
  // Called by a flow before it writes anything into the system, with what it is about to write;
  // a result that is not Ok stops the flow there with its message (the automatic backup).
  std::function<TFlowResult(TWriteKind what)> BeforeWrite;
};

// The transfer dialogs' failure texts end with the router's last status between double quotes and
// a full stop.
std::string WithLastStatus(const std::string& text, const TRouterInterface& router);
// A sentence of its own: text + " The last status was "<status>"."
std::string WithLastStatusSentence(const std::string& text, const TRouterInterface& router);

// Helpers for the flows' own use. The forms with the router also put the text in its line
// traffic log, so a log shows which operation each command belongs to.
void Say(TRouterInterface& router, const TFlowEvents& events, const std::string& activity);
void ReportStatus(TRouterInterface& router, const TFlowEvents& events, const std::string& text);
void Say(const TFlowEvents& events, const std::string& activity);
void ReportStatus(const TFlowEvents& events, const std::string& text);
void ReportProblem(const TFlowEvents& events, const std::string& text);
void ShowProgress(const TFlowEvents& events, int percent);
void ShowStep(const TFlowEvents& events, int step, int steps);
void Wait(TRouterInterface& router, const TFlowEvents& events, int ms);
// events.BeforeWrite's answer; passes when there is no hook.
TFlowResult BeforeWrite(const TFlowEvents& events, TWriteKind what);
inline bool StopAsked(const TFlowEvents& events) {
  return events.StopAsked && events.StopAsked();
}

// The router's progress handler for the life of the scope; the previous one comes back however the
// scope ends.
class TScopedFlashProgress {
 public:
  TScopedFlashProgress(TRouterInterface& router, TFlashProgressEvent handler);
  ~TScopedFlashProgress();
  TScopedFlashProgress(const TScopedFlashProgress&) = delete;
  TScopedFlashProgress& operator=(const TScopedFlashProgress&) = delete;

 private:
  TRouterInterface& FRouter;
  TFlashProgressEvent FPrevious;
};

// A flow's: the router's progress goes to events.Progress when the caller listens there; otherwise
// a handler the caller set on the router stays. The transfers under it are one step of the whole
// until the flow tells its steps (ShowStep).
class TFlowProgress : public TScopedFlashProgress {
 public:
  TFlowProgress(TRouterInterface& router, const TFlowEvents& events)
      : TScopedFlashProgress(router, events.Progress ? events.Progress : router.OnFlashProgress) {
    ShowStep(events, 0, 1);
  }
};

}  // namespace kel
