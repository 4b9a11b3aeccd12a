/*
 * Splits kelcfg's output in two: results go to one stream as "key: value" lines, while status,
 * progress, warnings and errors go to the other. Quiet mode drops status and progress but still
 * records the activity and feeds the time estimate. A progress line redrawn in place stays open,
 * so whatever else writes to the error stream closes it first. The prompts answer without asking
 * anyone, showing each question as a warning.
 */
#include "CliConsole.h"

#include <cstdio>

#include "base/TextEncoding.h"

namespace kel {

TCliConsole::TCliConsole(std::ostream& out, std::ostream& err, bool quiet, bool inPlace)
    : FOut(out), FErr(err), FQuiet(quiet), FInPlace(inPlace) {}

void TCliConsole::Result(const std::string& key, const std::string& value) {
  FOut << key << ": " << DisplayUtf8(value) << '\n';
  FOut.flush();
}

void TCliConsole::EndProgress() {
  if (!FLineOpen) return;
  FErr << '\n';
  FErr.flush();
  FLineOpen = false;
}

// Even an empty text resets the last percentage, so the next progress call is shown.
void TCliConsole::Status(const std::string& text) {
  FLastShown = -1;
  if (text.empty()) return;  // the router clears its status line after a transfer
  FActivity = text;
  // FStep keeps the last status from while FLineUp held, so later texts do not replace it.
  if (!FLineUp || FLineUp()) FStep = text;
  if (FQuiet) return;
  EndProgress();
  FErr << DisplayUtf8(text) << '\n';
  FErr.flush();
}

void TCliConsole::Step(int step, int steps) {
  if (!FEstimate) return;
  if (!FEstimate->Started()) FEstimate->Start();  // the first transfer of the run starts the clock
  FEstimate->Step(step, steps);
  FStepsKnown = true;
}

void TCliConsole::Progress(int percent) {
  // Fed before the returns below, so percentages that are not shown still count.
  if (FEstimate && FStepsKnown) FEstimate->Percent(percent);
  if (FQuiet) return;
  if (percent < FLastShown) FLastShown = -1;  // a new operation, or a sector sent again
  if (FInPlace) {
    if (percent == FLastShown) return;
  } else if (FLastShown >= 0 && percent / 10 == FLastShown / 10) {
    return;
  }
  FLastShown = percent;
  // Fits any int: the longest, -2147483648, makes 15 characters and the terminating null.
  char head[16];
  std::snprintf(head, sizeof head, "[%3d%%] ", percent);
  const std::optional<TProgressEstimate::TView> times =
      FEstimate && FStepsKnown ? std::optional(FEstimate->View()) : std::nullopt;
  if (FInPlace) {
    FErr << '\r' << head << DisplayUtf8(FActivity);
    if (times) FErr << " (" << ProgressTimesText(*times) << ")";
    // Erases what a longer earlier text left to the right.
    FErr << "\x1b[K";
    FLineOpen = true;
  } else {
    FErr << head << DisplayUtf8(FActivity) << '\n';
    if (times && times->WholePercent && *times->WholePercent / 10 != FLastWholeShown / 10) {
      FLastWholeShown = *times->WholePercent;
      FErr << "progress: " << ProgressTimesText(*times) << '\n';
    }
  }
  FErr.flush();
}

void TCliConsole::Warning(const std::string& text) {
  EndProgress();
  FErr << "kelcfg: warning: " << DisplayUtf8(text) << '\n';
  FErr.flush();
}

void TCliConsole::Error(const std::string& text) {
  EndProgress();
  FErr << "kelcfg: " << DisplayUtf8(text) << '\n';
  FErr.flush();
}

TMsgResult TCliPrompts::Message(TMsgType, const std::string& caption, const std::string& text,
                                TMsgButtons buttons) {
  FConsole.Warning("[" + caption + "] " + text);
  // Takes the declining button where there is one: Cancel if offered, otherwise No.
  switch (buttons) {
    case TMsgButtons::OK:
      return TMsgResult::OK;
    case TMsgButtons::OKCancel:
    case TMsgButtons::YesNoCancel:
      return TMsgResult::Cancel;
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoDefaultNo:
      break;
  }
  return TMsgResult::No;
}

std::optional<std::string> TCliPrompts::OpenFileName(const std::string& caption, const std::string&,
                                                     const std::string&) {
  FConsole.Warning("[" + caption + "] no file chosen");
  return std::nullopt;
}

std::optional<std::string> TCliPrompts::SaveFileName(const std::string& caption,
                                                     const std::string& filter,
                                                     const std::string& initialDir) {
  return OpenFileName(caption, filter, initialDir);
}

}  // namespace kel
