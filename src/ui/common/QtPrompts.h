// The prompts of the flows shown as real Qt message boxes and file choosers.
#pragma once

#include <QString>
#include <QStringList>

#include "base/Prompts.h"

class QWidget;

namespace kel {

class TQtPrompts : public TUserPrompts {
 public:
  explicit TQtPrompts(QWidget* parent = nullptr);

  // A box with the type's icon (none for Plain, a question mark for Confirmation), the caption,
  // the text and the buttons; the first button is the default, Cancel (else No) the escape.
  TMsgResult Message(TMsgType type, const std::string& caption, const std::string& text,
                     TMsgButtons buttons = TMsgButtons::OK) override;
  // An existing file; the first filter's extension is added to a name typed without one.
  std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialDir) override;
  // Any name; choosing an existing file asks before it is overwritten.
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialDir) override;

  // "SCF Files (*.SCF)|*.SCF|All (*.*)|*.*" or "Label (*.a)|Label 2 (*.b;*.c)" as Qt name
  // filters: {"SCF Files (*.SCF)", "All (*.*)"}, {"Label (*.a)", "Label 2 (*.b *.c)"}.
  static QStringList NameFilters(const std::string& filter);
  // The extension a typed name gets: that of the first filter when it is a single "*.ext".
  static QString DefaultSuffix(const QStringList& nameFilters);

 private:
  std::optional<std::string> ChooseFile(bool save, const std::string& caption,
                                        const std::string& filter, const std::string& initialDir);

  QWidget* FParent;
};

}  // namespace kel
