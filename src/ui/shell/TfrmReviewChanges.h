// "Review Changes": before the tables or the controller settings are written, what will change
// against what was last read from the system, and the configuration check's findings. The
// installer proceeds or goes back.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>
#include <vector>

#include "flows/Comparison.h"
#include "flows/ConfigurationCheck.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace kel {

inline constexpr const char* kNothingReadToCompare = KEL_TR_NOOP(
    "kel::Messages", "The system's tables were not read, so there is nothing to compare with.");

class TfrmReviewChanges : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmReviewChanges(QWidget* parent = nullptr);

  // `action` is the button's caption; `compared` false when nothing was read to compare with.
  // True when the installer proceeds.
  bool Execute(const std::string& action, const std::vector<TDifference>& differences,
               bool compared, const std::vector<TFinding>& findings);
  bool DontShowAgain() const;

  QLabel* lblIntro;
  QTreeWidget* lvChanges;
  QLabel* lblCheck;
  QTreeWidget* lvFindings;
  QCheckBox* cbDontShowAgain;
  QPushButton* btnProceed;
  QPushButton* btnBack;
};

}  // namespace kel
