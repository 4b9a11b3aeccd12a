/*
 * Edits the command list of one IR script in a two-column grid and can play it through the router
 * from the same window. Execute fills FRows with raw pointers to the script's commands, one per
 * grid row, and ends it with a null entry for the empty row where commands are appended. Commands
 * made here are owned by FOwned and the others by the script, until OK moves both kinds into a new
 * list in row order. Editors laid over the cells write into the command of FEditedRow, and
 * FRunning shuts editing off while a test run plays.
 */
#include "ui/ir/TfrmIRScripts.h"
#include "base/TrNoop.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "flows/IRScripts.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WindowText.h"
#include "ui/ir/TfrmEnterScriptSerialCommand.h"
#include "ui/ir/TfrmSelectScriptKey.h"

namespace kel {
namespace {

constexpr int kRowHeight = 23;
constexpr int kCommandColumnWidth = 150;
constexpr int kParametersColumnWidth = 350;
enum Column { kCommandColumn = 0, kParametersColumn = 1 };
// These values are also the item indexes of cbCommands, so their order must match the addItems
// call in Execute.
enum Choice { kChoiceSendKey = 0, kChoiceSendSerial = 1, kChoiceDelay = 2 };

// White cells with black text; the selected row blue, or red while a test run plays it, with
// white text.
class TScriptGridDelegate : public QStyledItemDelegate {
 public:
  // The delegate asks `running` at each paint instead of keeping a copy, so a change of FRunning
  // shows only after the grid is repainted.
  TScriptGridDelegate(std::function<bool()> running, QObject* parent)
      : QStyledItemDelegate(parent), FRunning(std::move(running)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QColor back = !selected ? Qt::white : FRunning() ? QColor(Qt::red) : QColor(0, 0, 160);
    painter->save();
    painter->fillRect(option.rect, back);
    painter->setPen(selected ? Qt::white : Qt::black);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data().toString());
    painter->restore();
  }

 private:
  std::function<bool()> FRunning;
};

// A null command, the empty row, counts as Send Key so that the combo box has a choice to show
// there. cbCommandsChange has to tell the two apart itself.
int ChoiceOf(const TIRScriptCommand* command) {
  if (!command || dynamic_cast<const TIRScriptCommand_SendKey*>(command)) return kChoiceSendKey;
  if (dynamic_cast<const TIRScriptCommand_SendSerial*>(command)) return kChoiceSendSerial;
  if (dynamic_cast<const TIRScriptCommand_Delay*>(command)) return kChoiceDelay;
  return -1;  // a wait for serial text: none of the choices
}

}  // namespace

TfrmIRScripts::TfrmIRScripts(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FIR(ir) {
  setObjectName("frmIRScripts");
  setWindowTitle(tr("RAX-232 Script Editor"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  JvStringgrid1 = NewNamed<QTableWidget>(this, "JvStringgrid1", 0, 2);
  JvStringgrid1->setAccessibleName(tr("Script commands"));
  JvStringgrid1->setHorizontalHeaderLabels({tr("Command"), tr("Parameters")});
  JvStringgrid1->verticalHeader()->hide();
  JvStringgrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
  JvStringgrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  JvStringgrid1->horizontalHeader()->setFixedHeight(kRowHeight);
  JvStringgrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  JvStringgrid1->horizontalHeader()->setSectionsClickable(false);
  JvStringgrid1->setColumnWidth(kCommandColumn, kCommandColumnWidth);
  JvStringgrid1->setColumnWidth(kParametersColumn, kParametersColumnWidth);
  JvStringgrid1->horizontalHeader()->setStretchLastSection(true);
  JvStringgrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  JvStringgrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  JvStringgrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  JvStringgrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  JvStringgrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // 150 + 350 + 24 = 524 pixels wide, the 24 being room beside the columns for the scroll bar that
  // is always on. The height is 12 * 23 = 276 pixels, of which the header takes one row's worth.
  JvStringgrid1->setFixedSize(kCommandColumnWidth + kParametersColumnWidth + 24, 12 * kRowHeight);
  JvStringgrid1->setItemDelegate(new TScriptGridDelegate([this] { return FRunning; }, this));
  JvStringgrid1->installEventFilter(this);

  // The editors are children of the viewport because ShowOver places them with the table's
  // viewport positions; with the table itself as parent they would be off by the header's height.
  QWidget* cells = JvStringgrid1->viewport();
  cbCommands = NewNamed<QComboBox>(cells, "cbCommands");
  btnSelectKey = NewNamed<QPushButton>(cells, "btnSelectKey", tr("Select Key..."));
  edtWaitFor = NewNamed<QLineEdit>(cells, "edtWaitFor");
  sedtDelay = NewNamed<QSpinBox>(cells, "sedtDelay");
  sedtDelay->setRange(0, kMaxScriptDelayMs);
  sedtDelay->setSuffix(tr(" ms"));

  btnMoveUp = NewNamed<QPushButton>(this, "btnMoveUp", tr("Move Up"));
  btnMoveDown = NewNamed<QPushButton>(this, "btnMoveDown", tr("Move Down"));
  btnInsert = NewNamed<QPushButton>(this, "btnInsert", tr("Insert"));
  btnDelete = NewNamed<QPushButton>(this, "btnDelete", tr("Delete"));
  btnExecute = NewNamed<QPushButton>(this, "btnExecute", FromMessage(kExecuteScript));
  Button3 = NewNamed<QPushButton>(this, "Button3", tr("OK"));
  Button4 = NewNamed<QPushButton>(this, "Button4", tr("Cancel"));
  // QDialog presses an auto-default button on Enter. With this off, Enter in a cell editor does
  // not close the window.
  Button3->setAutoDefault(false);
  Button4->setAutoDefault(false);

  // Makes a slot without arguments from a member handler and runs it inside Guarded; what the
  // signal carries, such as the bool of clicked, is dropped. cellClicked and activated need their
  // arguments and so get lambdas of their own.
  const auto guarded = [this](void (TfrmIRScripts::*handler)()) {
    return [this, handler] {
      Guarded(FPrompts, kApplicationTitle, [this, handler] { (this->*handler)(); });
    };
  };
  connect(JvStringgrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
    Guarded(FPrompts, kApplicationTitle, [&] { JvStringgrid1SelectCell(row, column); });
  });
  connect(JvStringgrid1, &QTableWidget::itemSelectionChanged, this, [this] { EnableButtons(); });
  connect(cbCommands, &QComboBox::activated, this, [this](int index) {
    Guarded(FPrompts, kApplicationTitle, [&] { cbCommandsChange(index); });
  });
  connect(btnSelectKey, &QPushButton::clicked, this, guarded(&TfrmIRScripts::btnSelectKeyClick));
  connect(edtWaitFor, &QLineEdit::textEdited, this, guarded(&TfrmIRScripts::edtWaitForChange));
  connect(sedtDelay, &QSpinBox::valueChanged, this, guarded(&TfrmIRScripts::sedtDelayChange));
  connect(btnMoveUp, &QPushButton::clicked, this, guarded(&TfrmIRScripts::btnMoveUpClick));
  connect(btnMoveDown, &QPushButton::clicked, this, guarded(&TfrmIRScripts::btnMoveDownClick));
  connect(btnInsert, &QPushButton::clicked, this, guarded(&TfrmIRScripts::btnInsertClick));
  connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrmIRScripts::btnDeleteClick));
  connect(btnExecute, &QPushButton::clicked, this, guarded(&TfrmIRScripts::btnExecuteClick));
  connect(Button3, &QPushButton::clicked, this, guarded(&TfrmIRScripts::Button3Click));
  connect(Button4, &QPushButton::clicked, this, guarded(&TfrmIRScripts::Button4Click));

  auto* rowButtons = new QVBoxLayout;
  // As wide as "Stop Execution", so the dialog keeps its size when the caption changes.
  btnExecute->setMinimumWidth(
      btnExecute->fontMetrics().horizontalAdvance(FromMessage(kStopExecution)) + 24);
  for (QPushButton* button : {btnMoveUp, btnMoveDown, btnInsert, btnDelete}) {
    button->setAutoDefault(false);
    rowButtons->addWidget(button);
  }
  rowButtons->addStretch();
  btnExecute->setAutoDefault(false);
  rowButtons->addWidget(btnExecute);
  auto* grid = new QHBoxLayout;
  grid->addWidget(JvStringgrid1);
  grid->addLayout(rowButtons);
  auto* closing = new QHBoxLayout;
  closing->addStretch();
  closing->addWidget(Button3);
  closing->addWidget(Button4);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(closing);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  HideEditors();
}

// Runs the dialog modally and returns true only for OK. The arguments are held as plain pointers
// until exec returns, so they must outlive the call. The script's list is replaced only by
// Button3Click; until then it goes on owning its commands, even those whose rows were deleted.
bool TfrmIRScripts::Execute(TRouterInterface& router, TIRDevice& device, int bay,
                            TIRScript& script) {
  FRouter = &router;
  FDevice = &device;
  FBay = bay;
  FScript = &script;
  FModified = false;
  FRunning = false;
  FEditedCommand = nullptr;
  FEditedRow = -1;
  HideEditors();
  {
    const QSignalBlocker quiet(cbCommands);
    cbCommands->clear();
    cbCommands->addItems({kScriptSendKey, kScriptSendSerial, kScriptDelay});
  }
  FOwned.clear();
  FRows.clear();
  for (const auto& command : script.Commands) FRows.push_back(command.get());
  // The null entry is the empty last row. Appending, the button rules and the test run all count
  // on it being there.
  FRows.push_back(nullptr);
  JvStringgrid1->clearContents();
  JvStringgrid1->setRowCount(Rows());
  WriteRows();
  JvStringgrid1->clearSelection();
  JvStringgrid1->setCurrentItem(nullptr);
  // With an empty script no row is selected, so Move, Insert and Delete stay disabled until the
  // user clicks the empty row.
  if (!script.Commands.empty()) SelectRow(0);
  EnableButtons();
  btnExecute->setText(FromMessage(kExecuteScript));
  const bool accepted = exec() == QDialog::Accepted;
  // This also drops FEditedCommand, which may point to a command that clearing FOwned destroys.
  HideEditors();
  // What "OK" did not hand to the script is discarded; the script's own commands stay its own.
  FRows.clear();
  FOwned.clear();
  JvStringgrid1->setRowCount(0);
  FScript = nullptr;
  FDevice = nullptr;
  FRouter = nullptr;
  return accepted;
}

// Gives null both for the empty row and for a row out of range, so handlers can pass FEditedRow
// while it is -1 and need only one test.
TIRScriptCommand* TfrmIRScripts::RowCommand(int row) const {
  return row >= 0 && row < Rows() ? FRows[static_cast<size_t>(row)] : nullptr;
}

void TfrmIRScripts::WriteRow(int row) {
  std::pair<std::string, std::string> texts;
  if (const TIRScriptCommand* command = RowCommand(row))
    texts = ScriptRowTexts(FIR.Library, Inputs ? Inputs() : nullptr, *command);
  for (int column : {kCommandColumn, kParametersColumn}) {
    const std::string& text = column == kCommandColumn ? texts.first : texts.second;
    QTableWidgetItem* item = JvStringgrid1->item(row, column);
    // Rows that are new in the grid have no items yet; they are made at the first write and reused
    // afterwards. A row without a command gets two empty texts.
    if (!item) {
      item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      JvStringgrid1->setItem(row, column, item);
    }
    item->setText(FromText(text));
  }
}

void TfrmIRScripts::WriteRows() {
  for (int row = 0; row < Rows(); ++row) WriteRow(row);
}

void TfrmIRScripts::HideEditors() {
  for (QWidget* editor :
       std::initializer_list<QWidget*>{cbCommands, btnSelectKey, edtWaitFor, sedtDelay})
    editor->hide();
  // The edited row is forgotten together with the editor, so a handler that still needs it must
  // copy FEditedRow before calling this.
  FEditedCommand = nullptr;
  FEditedRow = -1;
}

void TfrmIRScripts::ShowOver(QWidget* editor, int row, int column) {
  editor->setGeometry(JvStringgrid1->columnViewportPosition(column),
                      JvStringgrid1->rowViewportPosition(row), JvStringgrid1->columnWidth(column),
                      JvStringgrid1->rowHeight(row));
  editor->show();
  editor->raise();
  editor->setFocus();
  // Command and row are kept together so that the edit handlers can check that the row still holds
  // the command the editor was opened for.
  FEditedCommand = RowCommand(row);
  FEditedRow = row;
}

int TfrmIRScripts::SelectedRow() const {
  const auto rows = JvStringgrid1->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TfrmIRScripts::SelectRow(int row) {
  if (row < 0 || row >= Rows()) return;
  JvStringgrid1->setCurrentCell(row, kCommandColumn);
  JvStringgrid1->selectRow(row);
}

// With three commands there are four rows and `last` is 3: Move Up works on rows 1 and 2, Move
// Down on 0 and 1, Delete on 0 to 2 and Insert on all four. The click handlers test these enabled
// states as their own precondition, so a rule changed here changes the keyboard shortcuts too.
// btnExecute is left alone because it also stops the run.
void TfrmIRScripts::EnableButtons() {
  const int row = SelectedRow();
  const bool rowOps = row >= 0 && !FRunning;
  const int last = Rows() - 1;
  // The empty last row stays last: it neither moves nor has a command moved below it.
  btnMoveUp->setEnabled(rowOps && row >= 1 && row < last);
  btnMoveDown->setEnabled(rowOps && row < last - 1);
  btnInsert->setEnabled(rowOps);
  btnDelete->setEnabled(rowOps && row < last);
  Button3->setEnabled(!FRunning);
  Button4->setEnabled(!FRunning);
}

void TfrmIRScripts::SetModified() {
  FModified = true;
}

// Opens the editor that fits the clicked cell: the choice list in the command column, even on the
// empty row, and in the parameters column one that depends on the command's type. The test of
// FRunning matters because a run processes events, so clicks arrive in the middle of it.
void TfrmIRScripts::JvStringgrid1SelectCell(int row, int column) {
  if (FRunning || row < 0 || row >= Rows()) return;
  HideEditors();
  TIRScriptCommand* command = RowCommand(row);
  if (column == kCommandColumn) {
    {
      const QSignalBlocker quiet(cbCommands);
      // A wait for serial text gives -1, which leaves the box blank; picking any entry then
      // replaces that command.
      cbCommands->setCurrentIndex(ChoiceOf(command));
    }
    ShowOver(cbCommands, row, column);
    return;
  }
  if (!command) return;
  if (dynamic_cast<TIRScriptCommand_SendKey*>(command)) {
    ShowOver(btnSelectKey, row, column);
  } else if (auto* serial = dynamic_cast<TIRScriptCommand_SendSerial*>(command)) {
    // A serial command has a dialog of its own instead of an editor over the cell, so the edited
    // command is set and cleared around that call by hand.
    FEditedCommand = serial;
    FEditedRow = row;
    if (SerialCommand && FRouter && SerialCommand->Execute(*serial, *FRouter, FBay)) {
      WriteRow(row);
      SetModified();
    }
    FEditedCommand = nullptr;
    FEditedRow = -1;
  } else if (auto* wait = dynamic_cast<TIRScriptCommand_WaitFor*>(command)) {
    edtWaitFor->setText(FromText(wait->GetText()));
    ShowOver(edtWaitFor, row, column);
  } else if (auto* delay = dynamic_cast<TIRScriptCommand_Delay*>(command)) {
    {
      // setValue emits valueChanged for values set by code too, unlike textEdited of edtWaitFor. A
      // stored delay outside the spin box's range is shown clamped, and with the signal blocked
      // the command keeps its own value until the user changes it.
      const QSignalBlocker quiet(sedtDelay);
      sedtDelay->setValue(delay->Delay);
    }
    ShowOver(sedtDelay, row, column);
  }
}

// Inserts into FRows and the grid together, since the index of one is the row of the other. `at`
// may equal the number of rows, which appends.
void TfrmIRScripts::InsertEmptyRow(int at) {
  FRows.insert(FRows.begin() + at, nullptr);
  JvStringgrid1->insertRow(at);
  WriteRow(at);
}

// The replaced command goes when it was made here; one of the script's stays the script's until
// "OK" leaves it out.
void TfrmIRScripts::Replace(int row, std::unique_ptr<TIRScriptCommand> command) {
  TIRScriptCommand* old = FRows[static_cast<size_t>(row)];
  // The pointer must be read before the move below, which leaves `command` null. The row already
  // points to the new command when the old one is destroyed, so FRows holds no dangling pointer.
  FRows[static_cast<size_t>(row)] = command.get();
  FOwned.push_back(std::move(command));
  if (old) std::erase_if(FOwned, [old](const auto& owned) { return owned.get() == old; });
}

void TfrmIRScripts::cbCommandsChange(int index) {
  const int row = FEditedRow;
  if (row < 0 || row >= Rows() || FRunning) return;
  // Choosing a command on the empty row uses that row up, so a new one is appended first. With
  // three commands the edited row is 3: the grid grows from four rows to five, row 3 takes the
  // command and row 4 is the empty one.
  if (row == Rows() - 1) InsertEmptyRow(Rows());
  // activated also fires when the same entry is picked again; the command then stays, with its
  // parameters. The second test is for the empty row, which ChoiceOf reports as Send Key: without
  // it, picking Send Key there would create nothing.
  if (ChoiceOf(RowCommand(row)) != index || !RowCommand(row)) {
    if (index == kChoiceSendKey) {
      auto key = std::make_unique<TIRScriptCommand_SendKey>(-1);
      key->Device = FDevice;
      Replace(row, std::move(key));
    } else if (index == kChoiceSendSerial) {
      Replace(row, std::make_unique<TIRScriptCommand_SendSerial>());
    } else if (index == kChoiceDelay) {
      auto delay = std::make_unique<TIRScriptCommand_Delay>();
      delay->Delay = kNewDelayMs;
      Replace(row, std::move(delay));
    }
    SetModified();
  }
  HideEditors();
  WriteRow(row);
  SelectRow(row);
  EnableButtons();
}

// When the edited row holds no Send Key command the cast gives null, and the click does no more
// than hide the editor.
void TfrmIRScripts::btnSelectKeyClick() {
  const int row = FEditedRow;
  auto* key = dynamic_cast<TIRScriptCommand_SendKey*>(RowCommand(row));
  if (key && SelectKey && FRouter && SelectKey->Execute(*key, *FRouter, FBay)) {
    WriteRow(row);
    SetModified();
  }
  HideEditors();
}

void TfrmIRScripts::edtWaitForChange() {
  auto* wait = dynamic_cast<TIRScriptCommand_WaitFor*>(RowCommand(FEditedRow));
  if (!wait || wait != FEditedCommand) return;
  // Each keystroke goes straight into the command and the grid text; nothing is held back for OK.
  wait->SetText(ToTextOrMarked(edtWaitFor->text()));
  SetModified();
  WriteRow(FEditedRow);
}

void TfrmIRScripts::sedtDelayChange() {
  auto* delay = dynamic_cast<TIRScriptCommand_Delay*>(RowCommand(FEditedRow));
  if (!delay || delay != FEditedCommand) return;
  delay->Delay = sedtDelay->value();
  SetModified();
  WriteRow(FEditedRow);
}

// Only the pointers trade places, so ownership is not touched; the script gets the new order when
// Button3Click collects the rows. The selection follows the command, so pressing the button again
// moves it further.
void TfrmIRScripts::MoveRow(int from, int to) {
  std::swap(FRows[static_cast<size_t>(from)], FRows[static_cast<size_t>(to)]);
  WriteRow(from);
  WriteRow(to);
  SetModified();
  SelectRow(to);
  EnableButtons();
}

void TfrmIRScripts::btnMoveUpClick() {
  // Ctrl+Up in eventFilter calls this without going through the button, so the enabled state has
  // to be tested here. The other row handlers do the same.
  if (!btnMoveUp->isEnabled()) return;
  HideEditors();
  const int row = SelectedRow();
  MoveRow(row, row - 1);
}

void TfrmIRScripts::btnMoveDownClick() {
  if (!btnMoveDown->isEnabled()) return;
  HideEditors();
  const int row = SelectedRow();
  MoveRow(row, row + 1);
}

void TfrmIRScripts::btnInsertClick() {
  if (!btnInsert->isEnabled()) return;
  HideEditors();
  const int row = SelectedRow();
  // The empty row goes above the selected one and is selected in its place, ready for a command.
  // If it is left empty, OK skips it.
  InsertEmptyRow(row);
  SetModified();
  SelectRow(row);
  EnableButtons();
}

void TfrmIRScripts::btnDeleteClick() {
  if (!btnDelete->isEnabled()) return;
  HideEditors();
  const int row = SelectedRow();
  TIRScriptCommand* gone = FRows[static_cast<size_t>(row)];
  FRows.erase(FRows.begin() + row);
  // A command made here is destroyed now. One of the script's is not found in FOwned and merely
  // loses its row, so it lives on in the script until OK replaces the list.
  if (gone) std::erase_if(FOwned, [gone](const auto& owned) { return owned.get() == gone; });
  JvStringgrid1->removeRow(row);
  SetModified();
  // The row that moved up into the gap is selected; after the last command was deleted that is the
  // empty row.
  SelectRow(std::min(row, Rows() - 1));
  EnableButtons();
}

// The run is synchronous: PlayScriptCommands returns only when it is over. The second click
// therefore arrives from processEvents inside the first call, enters this method again and takes
// the branch that clears FRunning, which StopAsked then reports to the outer call.
void TfrmIRScripts::btnExecuteClick() {
  if (FRunning) {  // pressed again: the run stops before its next row
    FRunning = false;
    btnExecute->setText(FromMessage(kExecuteScript));
    FRunCursor.reset();
    return;
  }
  if (!FRouter) return;
  HideEditors();
  FRunning = true;
  btnExecute->setText(FromMessage(kStopExecution));
  FRunCursor.emplace();
  EnableButtons();
  // The closing empty row is left out, but empty rows further up stay in as null, so the index
  // handed to the callback is still the grid row.
  std::vector<const TIRScriptCommand*> commands(FRows.begin(), FRows.end() - 1);
  TFlowEvents events;
  events.StopAsked = [this] {
    // Events must be processed before the flag is read, since this is where a click on Stop
    // Execution gets through.
    QApplication::processEvents();
    return !FRunning;
  };
  PlayScriptCommands(*FRouter, FIR.Library, commands, FBay, events, [this](size_t row) {
    SelectRow(static_cast<int>(row));
    // The played row is painted at once, in red because FRunning is set, rather than when control
    // returns to the event loop.
    JvStringgrid1->viewport()->repaint();
    QApplication::processEvents();
  });
  FRunning = false;
  FRunCursor.reset();
  btnExecute->setText(FromMessage(kExecuteScript));
  EnableButtons();
  // The selection did not change, so nothing else would repaint the last played row from red to
  // blue.
  JvStringgrid1->viewport()->update();
}

void TfrmIRScripts::Button3Click() {
  if (FRunning || !FScript) return;
  std::vector<std::unique_ptr<TIRScriptCommand>> commands;
  for (TIRScriptCommand* command : FRows) {
    if (!command) continue;
    // Moves the command out of the list that owns it, or returns null when that list does not hold
    // it. Erasing the entry leaves no empty pointer behind in the source.
    const auto take = [command](auto& from) -> std::unique_ptr<TIRScriptCommand> {
      const auto it = std::find_if(from.begin(), from.end(),
                                   [command](const auto& held) { return held.get() == command; });
      if (it == from.end()) return nullptr;
      auto taken = std::move(*it);
      from.erase(it);
      return taken;
    };
    auto owned = take(FOwned);
    if (!owned) owned = take(FScript->Commands);
    if (owned) commands.push_back(std::move(owned));
  }
  // Destroys what is still in the old list, the commands that were deleted or replaced. If the
  // script held A and B, B was deleted and a new C was inserted on top, the rows are C, A and the
  // empty one: the script becomes C, A and B is freed here.
  FScript->Commands = std::move(commands);
  accept();
}

void TfrmIRScripts::Button4Click() {
  reject();
}

// Cancel, Escape and the window's close button all come here, while OK goes through accept and is
// not asked. Any answer but Yes keeps the window open.
void TfrmIRScripts::reject() {
  if (FRunning) return;  // stop the run first
  if (FModified &&
      FPrompts.Message(TMsgType::Warning, KEL_TR_NOOP("kel::Messages", "Are you sure?"),
                       kScriptCancelQuestion, TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
    return;
  QDialog::reject();
}

bool TfrmIRScripts::eventFilter(QObject* watched, QEvent* event) {
  if (watched == JvStringgrid1 && event->type() == QEvent::KeyPress && !FRunning) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    std::function<void()> action;
    if (ctrl && key->key() == Qt::Key_Up) action = [this] { btnMoveUpClick(); };
    if (ctrl && key->key() == Qt::Key_Down) action = [this] { btnMoveDownClick(); };
    if (key->key() == Qt::Key_Insert) action = [this] { btnInsertClick(); };
    if (key->key() == Qt::Key_Delete) action = [this] { btnDeleteClick(); };
    if (action) {
      Guarded(FPrompts, kApplicationTitle, action);
      // The key is consumed even when the button was disabled and the handler did nothing, so the
      // table does not also move its current cell on Ctrl+Up or Ctrl+Down.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kel
