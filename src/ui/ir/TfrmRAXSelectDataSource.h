// Asked at the first opening of the IR module window in a run: where the configuration it shows
// comes from.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kel {

class TfrmRAXSelectDataSource : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDefaults = 1;
  static constexpr int kFile = 2;
  static constexpr int kModule = 3;

  explicit TfrmRAXSelectDataSource(QWidget* parent = nullptr);

  // Shows it modally with the defaults selected: kDefaults, kFile or kModule once "Ok" is pressed;
  // 0 when the dialog was closed otherwise.
  int Execute();

  QLabel* Label1;
  QRadioButton* rbDefaults;
  QRadioButton* rbFile;
  QRadioButton* rbModule;
  QPushButton* Button1;  // "Ok"

 private:
  void Button1Click();
};

}  // namespace kel
