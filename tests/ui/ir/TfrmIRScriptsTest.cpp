// The script editor: the grid's rows and texts, the in-place editors, the row operations and
// their keys, OK and Cancel, and the test run through the simulated RAX-232 with its stop.
#include "ui/ir/TfrmIRScripts.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "IRDialogFixture.h"
#include "ui/ir/TfrmEnterScriptSerialCommand.h"
#include "ui/ir/TfrmSelectScriptKey.h"

namespace kel {
namespace {

class IRScriptsDialogTest : public IRDialogTest {
 protected:
  void SetUp() override {
    IRDialogTest::SetUp();
    CreateDefaultInputs(FInputs);
    Form().Inputs = [this]() -> const TInputList* { return &FInputs; };
    TIRDevice& tuner = Slot(2);
    tuner.UserDefined = true;
    tuner.Description = "Tuner";
    for (auto [id, name] : {std::pair{1, "TUNER POWER"}, std::pair{2, "PRESET 1"}}) {
      tuner.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
      tuner.LearnedKeys.back()->ID = id;  // the simulated module holds keys 1 and 2
      tuner.LearnedKeys.back()->Name = name;
    }
  }
  TfrmIRScripts& Form() { return *FDialogs.frmIRScripts; }
  TIRDevice& Tuner() { return Slot(2); }
  QString Cell(int row, int column) {
    const QTableWidgetItem* item = Form().JvStringgrid1->item(row, column);
    return item ? item->text() : QString("<none>");
  }
  QStringList Column(int column) {
    QStringList texts;
    for (int row = 0; row < Form().JvStringgrid1->rowCount(); ++row) texts << Cell(row, column);
    return texts;
  }
  void Choose(int row, int choice) {
    Form().JvStringgrid1SelectCell(row, 0);
    ASSERT_FALSE(Form().cbCommands->isHidden());
    emit Form().cbCommands->activated(choice);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(Form().JvStringgrid1, &press);
  }
  TIRScriptCommand_SendKey* LearnedKey(int index) {
    auto* key = new TIRScriptCommand_SendKey(index);
    key->Learned = true;
    key->Device = &Tuner();
    FScript.Commands.emplace_back(key);
    return key;
  }
  TIRScriptCommand_Delay* Delay(int ms) {
    auto* delay = new TIRScriptCommand_Delay;
    delay->Delay = ms;
    FScript.Commands.emplace_back(delay);
    return delay;
  }
  TIRScriptCommand_SendSerial* Serial(const char* text) {
    auto* serial = new TIRScriptCommand_SendSerial;
    serial->SetText(text);
    serial->Flags = kSerialTermCR;
    FScript.Commands.emplace_back(serial);
    return serial;
  }

  TInputList FInputs;
  TIRScript FScript;
};

TEST_F(IRScriptsDialogTest, ANewScriptGrowsARowForEachCommandChosen) {
  Act("frmIRScripts", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "RAX-232 Script Editor");
    QTableWidget& grid = *Form().JvStringgrid1;
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Command");
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Parameters");
    EXPECT_EQ(grid.columnWidth(0), 150);
    EXPECT_EQ(grid.rowHeight(0), 23);
    EXPECT_EQ(grid.rowCount(), 1);  // the empty row under the header
    EXPECT_TRUE(Form().cbCommands->isHidden());
    EXPECT_EQ(Form().cbCommands->count(), 3);
    EXPECT_FALSE(Form().btnMoveUp->isEnabled());  // no row selected yet
    EXPECT_FALSE(Form().btnDelete->isEnabled());

    Choose(0, 2);  // "Delay"
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(Column(0), (QStringList{"Delay", ""}));
    EXPECT_EQ(Column(1), (QStringList{"1000 ms", ""}));
    EXPECT_TRUE(Form().cbCommands->isHidden());
    EXPECT_TRUE(Form().Modified());
    // The delay's value in place.
    Form().JvStringgrid1SelectCell(0, 1);
    ASSERT_FALSE(Form().sedtDelay->isHidden());
    EXPECT_EQ(Form().sedtDelay->maximum(), 60000);
    Form().sedtDelay->setValue(2500);
    EXPECT_EQ(Cell(0, 1), "2500 ms");

    Choose(1, 0);  // "Send Key" on the empty last row: a key of this device, none chosen yet
    EXPECT_EQ(Column(0), (QStringList{"Delay", "Send Key", ""}));
    EXPECT_EQ(Cell(1, 1), "Click to select key.");
    Form().JvStringgrid1SelectCell(1, 1);
    EXPECT_FALSE(Form().btnSelectKey->isHidden());
    Act("frmSelectScriptKey", [&](QDialog&) {
      auto& chooser = *FDialogs.frmSelectScriptKey;
      EXPECT_EQ(chooser.SelectedDevice(), &Tuner());
      chooser.lbKeyCodes->setCurrentRow(1);
      chooser.btnOK->click();
    });
    Form().btnSelectKey->click();
    EXPECT_EQ(Cell(1, 1), "INPUT THREE (Tuner) PRESET 1");
    EXPECT_TRUE(Form().btnSelectKey->isHidden());

    Choose(2, 1);  // "Send Serial String"; its parameters open the serial text dialog
    Act("frmEnterScriptSerialCommand", [&](QDialog&) {
      FDialogs.frmEnterScriptSerialCommand->edtCommand->setText("PWR ON");
      FDialogs.frmEnterScriptSerialCommand->btnOK->click();
    });
    Form().JvStringgrid1SelectCell(2, 1);
    EXPECT_EQ(Column(1), (QStringList{"2500 ms", "INPUT THREE (Tuner) PRESET 1", "PWR ON", ""}));
    SaveScreenshot(&dialog);
    Form().Button3->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, Tuner(), kBay, FScript));
  ASSERT_EQ(FScript.Commands.size(), 3u);
  auto* delay = dynamic_cast<TIRScriptCommand_Delay*>(FScript.Commands[0].get());
  auto* key = dynamic_cast<TIRScriptCommand_SendKey*>(FScript.Commands[1].get());
  auto* serial = dynamic_cast<TIRScriptCommand_SendSerial*>(FScript.Commands[2].get());
  ASSERT_TRUE(delay && key && serial);
  EXPECT_EQ(delay->Delay, 2500);
  EXPECT_TRUE(key->Learned);
  EXPECT_EQ(key->KeyIndex, 1);
  EXPECT_EQ(key->Device, &Tuner());
  EXPECT_EQ(serial->GetText(), "PWR ON");
}

TEST_F(IRScriptsDialogTest, RowOperationsAndTheirKeys) {
  TIRScriptCommand_SendKey* power = LearnedKey(0);
  TIRScriptCommand_Delay* delay = Delay(700);
  TIRScriptCommand_SendSerial* serial = Serial("VOL 20");
  Act("frmIRScripts", [&](QDialog&) {
    QTableWidget& grid = *Form().JvStringgrid1;
    EXPECT_EQ(Column(0), (QStringList{"Send Key", "Delay", "Send Serial String", ""}));
    EXPECT_EQ(Column(1), (QStringList{"INPUT THREE (Tuner) TUNER POWER", "700 ms", "VOL 20", ""}));
    EXPECT_EQ(grid.currentRow(), 0);  // the first command is selected

    // "Send Key" on a send key keeps it and its key.
    Choose(0, 0);
    EXPECT_EQ(Form().RowCommand(0), power);
    EXPECT_EQ(power->KeyIndex, 0);
    EXPECT_FALSE(Form().Modified());

    // Nothing moves above the first row, nor deletes the empty last one.
    EXPECT_FALSE(Form().btnMoveUp->isEnabled());
    Form().btnMoveUpClick();
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Form().RowCommand(0), power);
    grid.selectRow(3);
    EXPECT_FALSE(Form().btnDelete->isEnabled());
    EXPECT_FALSE(Form().btnMoveUp->isEnabled());  // the empty row stays last
    Form().btnDeleteClick();
    Key(Qt::Key_Delete);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_FALSE(Form().Modified());

    // Ctrl+Down and "Move Up" move the selected row and keep it selected.
    grid.selectRow(0);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Column(0), (QStringList{"Delay", "Send Key", "Send Serial String", ""}));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_FALSE(Form().btnMoveDown->isEnabled() && grid.currentRow() == 2);
    grid.selectRow(2);
    EXPECT_FALSE(Form().btnMoveDown->isEnabled());  // not below the empty row
    Form().btnMoveUp->click();
    EXPECT_EQ(Column(0), (QStringList{"Delay", "Send Serial String", "Send Key", ""}));
    // Insert (the key) puts an empty row before the selected one; Delete removes a row.
    Key(Qt::Key_Insert);
    EXPECT_EQ(Column(0), (QStringList{"Delay", "", "Send Serial String", "Send Key", ""}));
    EXPECT_EQ(grid.currentRow(), 1);
    grid.selectRow(0);
    Form().btnDelete->click();
    EXPECT_EQ(Column(0), (QStringList{"", "Send Serial String", "Send Key", ""}));
    EXPECT_TRUE(Form().Modified());

    // Cancel asks; No stays, Yes leaves the script as it was.
    FPrompts.Answer(TMsgResult::No);
    Form().Button4->click();
    EXPECT_TRUE(Form().isVisible());
    FPrompts.Answer(TMsgResult::Yes);
    Form().Button4->click();
  });
  EXPECT_FALSE(Form().Execute(*FRouter, Tuner(), kBay, FScript));
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Are you sure?");
  EXPECT_EQ(FPrompts.Shown()[0].text, kScriptCancelQuestion);
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Warning);
  ASSERT_EQ(FScript.Commands.size(), 3u);
  EXPECT_EQ(FScript.Commands[0].get(), power);
  EXPECT_EQ(FScript.Commands[1].get(), delay);
  EXPECT_EQ(FScript.Commands[2].get(), serial);

  // The same edits with "OK": the rows in order, empty rows dropped, the deleted delay gone.
  Act("frmIRScripts", [&](QDialog&) {
    Form().JvStringgrid1->selectRow(1);
    Form().btnDelete->click();
    EXPECT_EQ(Column(0), (QStringList{"Send Key", "Send Serial String", ""}));
    Form().JvStringgrid1->selectRow(1);
    Form().btnMoveUp->click();
    EXPECT_EQ(Column(0), (QStringList{"Send Serial String", "Send Key", ""}));
    Form().btnInsert->click();
    EXPECT_EQ(Column(0), (QStringList{"", "Send Serial String", "Send Key", ""}));
    Form().Button3->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, Tuner(), kBay, FScript));
  ASSERT_EQ(FScript.Commands.size(), 2u);
  EXPECT_EQ(FScript.Commands[0].get(), serial);
  EXPECT_EQ(FScript.Commands[1].get(), power);

  // Unchanged, Cancel closes without a question.
  Act("frmIRScripts", [&](QDialog&) { Form().Button4->click(); });
  EXPECT_FALSE(Form().Execute(*FRouter, Tuner(), kBay, FScript));
  EXPECT_EQ(FPrompts.Shown().size(), 2u);
}

// A wait for serial text (read back from a module) cannot be chosen, but stays and is edited in
// place; choosing a kind for its row replaces it.
TEST_F(IRScriptsDialogTest, AWaitReadBackIsEditedInPlace) {
  auto* wait = new TIRScriptCommand_WaitFor;
  wait->SetText("READY");
  FScript.Commands.emplace_back(wait);
  Delay(100);
  Act("frmIRScripts", [&](QDialog&) {
    EXPECT_EQ(Column(0), (QStringList{"", "Delay", ""}));
    EXPECT_EQ(Column(1), (QStringList{"", "100 ms", ""}));
    Form().JvStringgrid1SelectCell(0, 0);
    EXPECT_EQ(Form().cbCommands->currentIndex(), -1);  // none of the three
    Form().JvStringgrid1SelectCell(0, 1);
    ASSERT_FALSE(Form().edtWaitFor->isHidden());
    EXPECT_TRUE(Form().cbCommands->isHidden());
    EXPECT_EQ(Form().EditedCommand(), wait);
    EXPECT_EQ(Form().edtWaitFor->text(), "READY");
    Form().edtWaitFor->setText("OK>");
    emit Form().edtWaitFor->textEdited("OK>");
    EXPECT_TRUE(Form().Modified());
    Form().Button3->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, Tuner(), kBay, FScript));
  ASSERT_EQ(FScript.Commands.size(), 2u);
  EXPECT_EQ(FScript.Commands[0].get(), wait);
  EXPECT_EQ(wait->GetText(), "OK>");

  Act("frmIRScripts", [&](QDialog&) {
    Choose(0, 1);
    EXPECT_EQ(Column(0), (QStringList{"Send Serial String", "Delay", ""}));
    Form().Button3->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, Tuner(), kBay, FScript));
  EXPECT_NE(dynamic_cast<TIRScriptCommand_SendSerial*>(FScript.Commands[0].get()), nullptr);
}

TEST_F(IRScriptsDialogTest, ATestRunPlaysTheRowsAndStopsWhenAsked) {
  Serial("PWR ON");
  Delay(300);
  LearnedKey(1);
  auto& rax = RAX();
  Act("frmIRScripts", [&](QDialog& dialog) {
    // The whole script, in row order; the button shows "Stop Execution" meanwhile.
    QStringList captions;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { captions << Form().btnExecute->text(); });
    watch.start(50);
    Form().btnExecute->click();
    watch.stop();
    EXPECT_TRUE(captions.contains("Stop Execution"));
    EXPECT_EQ(Form().btnExecute->text(), "Execute Script");
    EXPECT_FALSE(Form().Running());
    EXPECT_EQ(rax.SerialSent(), std::vector<std::string>{"PWR ON\r"});
    EXPECT_EQ(rax.Delays(), std::vector<int>{300});
    EXPECT_EQ(rax.IRSent().size(), 1u);
    EXPECT_EQ(Form().JvStringgrid1->currentRow(), 2);

    // Again, stopped once the first row went out: the picture shows the row red.
    bool stopped = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (stopped || !Form().Running() || rax.SerialSent().size() < 2) return;
      stopped = true;
      EXPECT_FALSE(Form().Button3->isEnabled());
      EXPECT_FALSE(Form().btnMoveDown->isEnabled());
      SaveScreenshot(&dialog, "TfrmIRScripts-running.png");
      Form().btnExecute->click();
      EXPECT_EQ(Form().btnExecute->text(), "Execute Script");
    });
    watch.start(20);
    Form().btnExecute->click();
    watch.stop();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(rax.SerialSent().size(), 2u);
    EXPECT_EQ(rax.Delays().size(), 1u);  // the delay after it never went out
    EXPECT_TRUE(Form().Button3->isEnabled());
    Form().Button4->click();
  });
  EXPECT_FALSE(Form().Execute(*FRouter, Tuner(), kBay, FScript));
}

}  // namespace
}  // namespace kel
