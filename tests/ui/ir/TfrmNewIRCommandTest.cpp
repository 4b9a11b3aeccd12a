// The command dialog: the key list of a device (library keys, then its learned keys in green),
// single key or script, the label in upper case, the action code on Ctrl-click.
#include "ui/ir/TfrmNewIRCommand.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "IRDialogFixture.h"
#include "ui/ir/TfrmIRScripts.h"

namespace kel {
namespace {

// A left click on the dialog itself with these keys held.
void Click(QWidget& widget, Qt::KeyboardModifiers keys) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, keys);
  QApplication::sendEvent(&widget, &press);
}

class NewIRCommandTest : public IRDialogTest {
 protected:
  TfrmNewIRCommand& Form() { return *FDialogs.frmNewIRCommand; }
  void Learn(TIRDevice& device, const char* name, int id) {
    device.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
    device.LearnedKeys.back()->Name = name;
    device.LearnedKeys.back()->ID = id;
  }
  static QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
  }
};

TEST_F(NewIRCommandTest, AUserDefinedDeviceListsOnlyItsLearnedKeys) {
  TIRDevice& device = Slot(3);
  device.UserDefined = true;
  device.Description = "Projector";
  Learn(device, "LAMP ON", 1);
  Learn(device, "LAMP OFF", 2);
  TIRCommand command;
  command.LabelText = "LAMP";
  command.ActionCode = 4711;
  Act("frmNewIRCommand", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "New Command");
    EXPECT_EQ(Form().lblDescription->text(), "Projector");
    EXPECT_EQ(Items(*Form().cbKey), (QStringList{"LEARNED: LAMP ON", "LEARNED: LAMP OFF"}));
    EXPECT_EQ(Form().cbKey->itemData(1, Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    EXPECT_EQ(Form().cbKey->currentIndex(), 0);
    EXPECT_TRUE(Form().rbSendSingle->isChecked());
    EXPECT_TRUE(Form().cbKey->isEnabled());
    EXPECT_FALSE(Form().btnScript->isEnabled());
    EXPECT_TRUE(Form().lblNoKeys->isHidden());
    EXPECT_EQ(Form().edtLabel->text(), "LAMP");
    EXPECT_EQ(Form().edtLabel->maxLength(), 8);
    // Ctrl-click shows the action code; a plain click does not.
    Click(dialog, Qt::NoModifier);
    EXPECT_TRUE(Form().lblActionCode->isHidden());
    Click(dialog, Qt::ControlModifier);
    EXPECT_FALSE(Form().lblActionCode->isHidden());
    EXPECT_EQ(Form().lblActionCode->text(), "Action Code: 4711");
    Form().cbKey->setCurrentIndex(1);
    Form().edtLabel->setText("lamp off");  // cut to eight characters as typed
    SaveScreenshot(&dialog);
    Form().btnOK->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, device, kBay, command));
  EXPECT_FALSE(command.PlayScript);
  EXPECT_TRUE(command.Learned);
  EXPECT_EQ(command.KeyIndex, 1);
  EXPECT_EQ(command.LabelText, "LAMP OFF");

  // Opened again it shows that key; the action code is hidden until asked for.
  Act("frmNewIRCommand", [&](QDialog&) {
    EXPECT_EQ(Form().cbKey->currentIndex(), 1);
    EXPECT_TRUE(Form().lblActionCode->isHidden());
    Form().edtLabel->setText("other");
    Form().btnCancel->click();
  });
  EXPECT_FALSE(Form().Execute(*FRouter, device, kBay, command));
  EXPECT_EQ(command.LabelText, "LAMP OFF");
}

TEST_F(NewIRCommandTest, ALibraryDeviceListsLibraryKeysBeforeLearnedOnes) {
  TIRDevice& device = Slot(0);
  device.CodeIndex = FIr.Library.FindDeviceCode("06", "Optivane", "6351");
  ASSERT_GE(device.CodeIndex, 0);
  Learn(device, "EJECT", 1);
  TIRCommand command;
  command.Learned = true;
  command.KeyIndex = 0;
  Act("frmNewIRCommand", [&](QDialog&) {
    const int keys = FIr.Library.KeyCodeCount();
    ASSERT_EQ(Form().cbKey->count(), keys + 1);
    EXPECT_EQ(Form().cbKey->itemText(0).toStdString(), FIr.Library.KeyListText(0, "06"));
    EXPECT_EQ(Form().cbKey->currentIndex(), keys);  // the learned key, after the offset
    Form().cbKey->setCurrentIndex(2);
    Form().btnOK->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, device, kBay, command));
  EXPECT_FALSE(command.Learned);
  EXPECT_EQ(command.KeyIndex, 2);
}

TEST_F(NewIRCommandTest, PlayScriptDropsTheKeyAndOpensTheEditor) {
  TIRDevice& device = Slot(1);
  device.UserDefined = true;  // without learned keys: nothing to choose
  TIRCommand command;
  command.Learned = true;
  command.KeyIndex = 0;
  Act("frmNewIRCommand", [&](QDialog&) {
    EXPECT_TRUE(Form().cbKey->isHidden());
    EXPECT_TRUE(Form().lblSelectCode->isHidden());
    EXPECT_FALSE(Form().lblNoKeys->isHidden());
    SaveScreenshot(&Form(), "TfrmNewIRCommand-nokeys.png");
    Form().rbPlayScript->click();
    EXPECT_FALSE(Form().cbKey->isEnabled());
    EXPECT_TRUE(Form().btnScript->isEnabled());
    // The editor's "OK" gives the script a delay, which stays even though this dialog is
    // cancelled afterwards.
    Act("frmIRScripts", [&](QDialog&) {
      TfrmIRScripts& editor = *FDialogs.frmIRScripts;
      editor.JvStringgrid1SelectCell(0, 0);
      editor.cbCommandsChange(2);
      editor.Button3->click();
    });
    Form().btnScript->click();
    Form().btnOK->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, device, kBay, command));
  EXPECT_TRUE(command.PlayScript);
  EXPECT_FALSE(command.Learned);
  EXPECT_EQ(command.KeyIndex, -1);
  ASSERT_EQ(command.Script.Commands.size(), 1u);
  EXPECT_NE(dynamic_cast<TIRScriptCommand_Delay*>(command.Script.Commands[0].get()), nullptr);

  Act("frmNewIRCommand", [&](QDialog&) {
    EXPECT_TRUE(Form().rbPlayScript->isChecked());
    EXPECT_FALSE(Form().cbKey->isEnabled());
    Form().btnCancel->click();
  });
  EXPECT_FALSE(Form().Execute(*FRouter, device, kBay, command));
}

}  // namespace
}  // namespace kel
