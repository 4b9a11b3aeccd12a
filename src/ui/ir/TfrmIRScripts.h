// The script editor: a script as a grid of commands (send a key, send serial text, pause), edited
// in place, moved, inserted and deleted, and tried through the module row by row.
//
// Table row r shows command r of the script; one empty row always follows the commands. The grid
// holds the script's own commands and those made here; "OK" hands them to the script in row
// order, "Cancel" keeps the script's list (edits to commands that were in it stay).
#pragma once

#include "base/TrNoop.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Prompts.h"
#include "ir/IRSystem.h"
#include "router/RouterInterface.h"
#include "ui/common/WaitCursor.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kel {

class TfrmEnterScriptSerialCommand;
class TfrmSelectScriptKey;

inline constexpr const char* kScriptCancelQuestion = KEL_TR_NOOP(
    "kel::Messages",
    "Clicking cancel will discard any changes you have made to this script. Are you sure you want "
    "to continue?");
inline constexpr const char* kExecuteScript = KEL_TR_NOOP("kel::Messages", "Execute Script");
inline constexpr const char* kStopExecution = KEL_TR_NOOP("kel::Messages", "Stop Execution");
inline constexpr int kMaxScriptDelayMs = 60000;

class TfrmIRScripts : public QDialog {
  Q_OBJECT

 public:
  TfrmIRScripts(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent = nullptr);

  // --- Set by the owner of the dialogs ---
  TfrmSelectScriptKey* SelectKey = nullptr;
  TfrmEnterScriptSerialCommand* SerialCommand = nullptr;
  // The input list that names the devices' inputs in the rows (null: no names).
  std::function<const TInputList*()> Inputs;

  // Edits `script`, played by an icon of `device`, with the module in `bay`; true when closed
  // with "OK". New send-key commands start on `device`.
  bool Execute(TRouterInterface& router, TIRDevice& device, int bay, TIRScript& script);

  // --- Handlers ---
  void JvStringgrid1SelectCell(int row, int column);  // a click on a cell
  void cbCommandsChange(int index);
  void btnSelectKeyClick();
  void edtWaitForChange();
  void sedtDelayChange();
  void btnMoveUpClick();    // also Ctrl+Up
  void btnMoveDownClick();  // also Ctrl+Down
  void btnInsertClick();    // also Insert
  void btnDeleteClick();    // also Delete
  void btnExecuteClick();   // starts a test run, or stops the one running
  void Button3Click();      // "OK"
  void Button4Click();      // "Cancel"
  void reject() override;

  // --- State ---
  int Rows() const { return static_cast<int>(FRows.size()); }  // the empty last row included
  TIRScriptCommand* RowCommand(int row) const;                 // null for an empty row
  bool Modified() const { return FModified; }
  bool Running() const { return FRunning; }
  TIRScriptCommand* EditedCommand() const { return FEditedCommand; }

  // --- Controls ---
  QTableWidget* JvStringgrid1;
  QComboBox* cbCommands;  // the in-place editors, over the grid's cells
  QPushButton* btnSelectKey;
  QLineEdit* edtWaitFor;
  QSpinBox* sedtDelay;
  QPushButton* btnMoveUp;
  QPushButton* btnMoveDown;
  QPushButton* btnInsert;
  QPushButton* btnDelete;
  QPushButton* btnExecute;
  QPushButton* Button3;  // "OK"
  QPushButton* Button4;  // "Cancel"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WriteRow(int row);
  void WriteRows();
  void HideEditors();
  void ShowOver(QWidget* editor, int row, int column);
  void EnableButtons();
  int SelectedRow() const;
  void SelectRow(int row);
  void InsertEmptyRow(int at);
  void Replace(int row, std::unique_ptr<TIRScriptCommand> command);
  void MoveRow(int from, int to);
  void SetModified();

  TUserPrompts& FPrompts;
  TIRSystem& FIR;
  TRouterInterface* FRouter = nullptr;
  TIRDevice* FDevice = nullptr;
  TIRScript* FScript = nullptr;
  int FBay = 0;
  bool FModified = false;
  bool FRunning = false;
  TIRScriptCommand* FEditedCommand = nullptr;
  int FEditedRow = -1;
  std::vector<TIRScriptCommand*> FRows;                   // by table row; null: empty row
  std::vector<std::unique_ptr<TIRScriptCommand>> FOwned;  // made here, the grid's until "OK"
  std::optional<TWaitCursor> FRunCursor;
};

}  // namespace kel
