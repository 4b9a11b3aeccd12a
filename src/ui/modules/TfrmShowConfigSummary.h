// The configuration summary: the report of what the router image holds, written to
// "descfile.txt" in the user's cache folder (<cache>/kelconfig) and shown from there.
#pragma once

#include <QDialog>
#include <string>

#include "base/Prompts.h"
#include "model/AppState.h"
#include "router/RouterImage.h"

class QPlainTextEdit;
class QPushButton;

namespace kel {

inline constexpr const char* kSummaryFileName = "descfile.txt";

class TfrmShowConfigSummary : public QDialog {
  Q_OBJECT

 public:
  TfrmShowConfigSummary(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Writes the summary of `image` (replacing the previous file whole or not at all) and
  // shows what the file holds. A file that cannot be written or read is reported and the window
  // is not shown (QDialog::Rejected).
  int Execute(const TRouterImage& image);

  std::string FileName() const;

  QPlainTextEdit* Memo1;
  QPushButton* Button1;  // "Close"
  QPushButton* Button2;  // "Save As...": hidden, no action

 private:
  TUserPrompts& FPrompts;
  TAppState& FState;
};

}  // namespace kel
