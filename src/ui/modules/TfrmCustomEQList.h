// The chooser of a custom EQ curve: the curves of one loudspeaker manufacturer at a time, with
// the identifier and description of the one selected.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "model/CustomEQ.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace kel {

class TfrmCustomEQList : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCustomEQList(QWidget* parent = nullptr);

  // Lists `items` (nullptr: none loaded, the chooser opens empty) by manufacturer, with the last
  // item carrying `identifier` preselected. Returns the modal result; the choice is
  // SelectedItem().
  int Execute(const TCustomEQList* items, uint16_t identifier);
  // Why no curves could be loaded, shown above the list; empty: nothing shown.
  void ShowProblem(const std::string& problem);

  // The item of the selected entry of lbAvailableSettings, or nullptr.
  const TCustomEQItem* SelectedItem() const;

  void cbManufacturerChange();
  void lbAvailableSettingsClick();

  QLabel* Label1;  // "Speaker Manufacturer:"
  QComboBox* cbManufacturer;
  QLabel* Label2;                    // "Available EQ Settings:"
  QListWidget* lbAvailableSettings;  // each entry carries its item
  QFrame* Panel1;                    // the selected item's details
  QLabel* Label3;                    // "Identifier:"
  QLabel* lblIdentifier;
  QLabel* Label4;  // "Description:"
  QPlainTextEdit* memDescription;
  QPushButton* Button1;  // "OK"
  QPushButton* Button2;  // "Cancel"
  QLabel* lblProblem;    // why the list is empty, when CUSTOMEQ.TXT could not be loaded

 private:
  const TCustomEQList* FItems = nullptr;
  uint16_t FIdentifier = 0;
};

}  // namespace kel
