// The prompts of a flow answered from a script, for tests.
#pragma once

#include <deque>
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

  void Answer(TMsgResult r) { answers_.push_back(r); }
  void AnswerFile(std::optional<std::string> name) { files_.push_back(std::move(name)); }
  const std::vector<TShown>& Shown() const { return shown_; }
  void Clear() { shown_.clear(); }  // forget what was shown so far
  // The folder each file chooser was asked to open in, in order.
  const std::vector<std::string>& FileFolders() const { return folders_; }
  // OK-only messages need no scripted answer.
  TMsgResult Message(TMsgType type, const std::string& caption, const std::string& text,
                     TMsgButtons buttons = TMsgButtons::OK) override {
    shown_.push_back({type, caption, text, buttons});
    if (buttons == TMsgButtons::OK) return TMsgResult::OK;
    if (answers_.empty()) throw std::logic_error("unscripted question: " + caption + ": " + text);
    const TMsgResult r = answers_.front();
    answers_.pop_front();
    return r;
  }
  std::optional<std::string> OpenFileName(const std::string& caption, const std::string&,
                                          const std::string& initialDir) override {
    folders_.push_back(initialDir);
    return NextFile(caption);
  }
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string&,
                                          const std::string& initialDir) override {
    folders_.push_back(initialDir);
    return NextFile(caption);
  }

 private:
  std::optional<std::string> NextFile(const std::string& caption) {
    shown_.push_back({TMsgType::Plain, caption, "<file chooser>", TMsgButtons::OKCancel});
    if (files_.empty()) throw std::logic_error("unscripted file chooser: " + caption);
    auto r = files_.front();
    files_.pop_front();
    return r;
  }
  std::deque<TMsgResult> answers_;
  std::deque<std::optional<std::string>> files_;
  std::vector<TShown> shown_;
  std::vector<std::string> folders_;
};

}  // namespace kel
