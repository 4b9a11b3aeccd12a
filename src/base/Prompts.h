// Every message box, question and file chooser of a flow goes through this interface: the GUI
// shows real dialogs, tests answer from a script and check the exact captions and texts.
#pragma once

#include <optional>
#include <string>

namespace kel {

enum class TMsgType { Information, Warning, Error, Confirmation, Plain };
// YesNoDefaultNo: Yes and No with No preselected, for a question whose Yes loses work.
enum class TMsgButtons { OK, OKCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class TMsgResult { OK, Cancel, Yes, No };

class TUserPrompts {
 public:
  virtual ~TUserPrompts() = default;
  virtual TMsgResult Message(TMsgType type, const std::string& caption, const std::string& text,
                             TMsgButtons buttons = TMsgButtons::OK) = 0;
  // A file name, or nothing when the user cancelled. Filter as "Label (*.ext)|Label 2 (*.x)".
  virtual std::optional<std::string> OpenFileName(const std::string& caption,
                                                  const std::string& filter,
                                                  const std::string& initialDir) = 0;
  virtual std::optional<std::string> SaveFileName(const std::string& caption,
                                                  const std::string& filter,
                                                  const std::string& initialDir) = 0;
};

}  // namespace kel
