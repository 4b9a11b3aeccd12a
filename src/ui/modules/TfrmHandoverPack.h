// "Hand-over Pack": the PDF for the homeowner, from the advanced options. The installer's name and
// whether the PDF opens once written are remembered in the user's settings (kelcfg reads the
// name too); "Save As..." asks for the file and writes the pack the window's content gives.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>
#include <functional>
#include <string>

#include "base/Prompts.h"
#include "report/HandoverPack.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kel {

class TUserSettings;

inline constexpr const char* kHandoverPackFilter =
    KEL_TR_NOOP("kel::Messages", "PDF files (*.pdf)|All files (*)");
inline constexpr const char* kHandoverPackSaveCaption =
    KEL_TR_NOOP("kel::Messages", "Save the hand-over pack as");

class TfrmHandoverPack : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmHandoverPack(TUserPrompts& prompts, QWidget* parent = nullptr);

  // Shows the dialog with the name and choice `settings` keep (and keeps them on "Save As...");
  // `content` is asked for what the pack shows once a file is chosen (the installer's name and
  // the date are the dialog's).
  int Execute(TUserSettings& settings, std::function<THandoverPackContent()> content);

  // Opens the written PDF in the desktop's viewer; tests put their own here.
  std::function<void(const std::string& fileName)> OpenFile;
  // Told the file written, e.g. into the status log.
  std::function<void(const std::string& fileName)> OnWritten;

  // "Save As...": the file, the pack, the settings kept; false when nothing was written.
  bool btnSaveClick();

  QLabel* Label1;
  QLabel* Label2;  // "Installer:"
  QLineEdit* edInstaller;
  QCheckBox* cbOpenWhenDone;  // "Open the PDF when done"
  QPushButton* btnSave;       // "Save As..."
  QPushButton* btnCancel;

 private:
  TUserPrompts& FPrompts;
  TUserSettings* FSettings = nullptr;
  std::function<THandoverPackContent()> FContent;
};

}  // namespace kel
