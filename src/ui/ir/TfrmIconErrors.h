// The icons that could not be loaded from the icon folder, one line each, shown when loading the
// folder reported any.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace kel {

class TfrmIconErrors : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmIconErrors(QWidget* parent = nullptr);

  // Shows the folder and its error lines modally; "Continue" gives 1.
  int Execute(const std::string& iconDirectory, const std::vector<std::string>& errors);

  QLabel* Label1;  // "One or more errors occured ..."
  QLabel* Label2;  // "IR Icons Directory:"
  QLabel* Label3;  // the folder
  QLabel* Label4;  // "Errors:"
  QListWidget* ListBox1;
  QPushButton* Button1;  // "Continue"
};

}  // namespace kel
