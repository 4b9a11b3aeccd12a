// What kelcfg shows: results on standard output, status, progress, warnings and errors on
// standard error, and the message boxes of the shared flows turned into lines. Texts are the
// program's 8-bit texts and are printed in UTF-8 (`DisplayUtf8`).
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "base/ProgressEstimate.h"
#include "base/Prompts.h"
#include "base/Timing.h"

namespace kel {

class TCliConsole {
 public:
  // inPlace: standard error is a terminal, so the progress line is rewritten where it stands;
  // otherwise a line is printed whenever an operation reaches another tenth.
  TCliConsole(std::ostream& out, std::ostream& err, bool quiet, bool inPlace);

  void Result(const std::string& key, const std::string& value);  // "key: value"
  std::ostream& Out() { return FOut; }

  void Status(const std::string& text);  // also names the progress line; empty: no line
  void Progress(int percent);            // "[ 42%] " + the last status text
  // The whole operation's step under way. Once the steps are known, each progress line also
  // tells the whole's share, the elapsed and the remaining time: on a terminal at the end of the
  // line, otherwise on a "progress: " line of its own whenever the whole reaches another tenth.
  void Step(int step, int steps);
  // The clock the times are taken on (the line's); without one there are no times.
  void UseTiming(const TTiming& timing) { FEstimate.emplace(timing); }
  void Warning(const std::string& text);  // shown even when quiet
  void Error(const std::string& text);    // "kelcfg: " + text, shown even when quiet
  // Ends a progress line left open, before other output goes to the terminal.
  void EndProgress();
  // The step a lost line cut: the last status text shown while `lineUp` held.
  void KeepStepWhile(std::function<bool()> lineUp) { FLineUp = std::move(lineUp); }
  const std::string& Step() const { return FStep; }

 private:
  std::ostream& FOut;
  std::ostream& FErr;
  bool FQuiet;
  bool FInPlace;
  std::string FActivity;  // the last status text
  std::function<bool()> FLineUp;
  std::string FStep;       // the last status text while the line was up
  bool FLineOpen = false;  // an in-place progress line is on the screen
  int FLastShown = -1;     // percent last shown
  std::optional<TProgressEstimate> FEstimate;
  bool FStepsKnown = false;
  int FLastWholeShown = -1;  // the whole's percent last shown on a line of its own
};

// Message boxes become lines on standard error; nobody answers, so questions get the cautious
// answer (No, or Cancel where offered) and file choosers are cancelled.
class TCliPrompts : public TUserPrompts {
 public:
  explicit TCliPrompts(TCliConsole& console) : FConsole(console) {}
  TMsgResult Message(TMsgType type, const std::string& caption, const std::string& text,
                     TMsgButtons buttons = TMsgButtons::OK) override;
  std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialDir) override;
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialDir) override;

 private:
  TCliConsole& FConsole;
};

}  // namespace kel
