// The prompts of a flow answered from a script, for tests.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Prompts.h"

namespace kel {

// Answers from a script, in order, and records every prompt. A prompt without a scripted answer
// raises, so a test never hangs on an unexpected question.
class TScriptedPrompts : public TUserPrompts {
 public:
  struct TShown {
    TMsgType type;
    std::string caption;
    std::string text;
    TMsgButtons buttons;
  };

  void Answer(TMsgResult r) { FAnswers.push_back(r); }
  void AnswerFile(std::optional<std::string> name) { FFiles.push_back(std::move(name)); }
  const std::vector<TShown>& Shown() const { return FShown; }
  void Clear() { FShown.clear(); }  // forget what was shown so far
  // Called with each prompt as it is shown, before it is answered.
  std::function<void(const TShown&)> OnShown;
  // The folder each file chooser was asked to open in, in order.
  const std::vector<std::string>& FileFolders() const { return FFolders; }
  // OK-only messages need no scripted answer.
  TMsgResult Message(TMsgType type, const std::string& caption, const std::string& text,
                     TMsgButtons buttons = TMsgButtons::OK) override {
    FShown.push_back({type, caption, text, buttons});
    if (OnShown) OnShown(FShown.back());
    if (buttons == TMsgButtons::OK) return TMsgResult::OK;
    if (FAnswers.empty()) throw std::logic_error("unscripted question: " + caption + ": " + text);
    const TMsgResult r = FAnswers.front();
    FAnswers.pop_front();
    return r;
  }
  std::optional<std::string> OpenFileName(const std::string& caption, const std::string&,
                                          const std::string& initialDir) override {
    FFolders.push_back(initialDir);
    return NextFile(caption);
  }
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string&,
                                          const std::string& initialDir) override {
    FFolders.push_back(initialDir);
    return NextFile(caption);
  }

 private:
  std::optional<std::string> NextFile(const std::string& caption) {
    FShown.push_back({TMsgType::Plain, caption, "<file chooser>", TMsgButtons::OKCancel});
    if (FFiles.empty()) throw std::logic_error("unscripted file chooser: " + caption);
    auto r = FFiles.front();
    FFiles.pop_front();
    return r;
  }
  std::deque<TMsgResult> FAnswers;
  std::deque<std::optional<std::string>> FFiles;
  std::vector<TShown> FShown;
  std::vector<std::string> FFolders;
};

}  // namespace kel
