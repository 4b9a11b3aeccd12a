// The IR module window against the in-process simulator: the first opening's data source, the
// rows, the defaults with and without their question, files, the device hook, clearing learned
// keys, closing with unsaved changes, the icon errors, and pictures.
#include "ui/ir/TfrmIRMain.h"

#include <sys/stat.h>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <fstream>

#include "IRWindowFixture.h"
#include "flows/IRTransfers.h"
#include "ir/IRDeviceEdit.h"
#include "ir/IRTableFixture.h"
#include "sim/SimRAX.h"
#include "ui/ir/TfrmIRDesign.h"
#include "ui/ir/TfrmIconErrors.h"
#include "ui/ir/TfrmReadRAXData.h"

namespace kel {
namespace {

using R = TMsgResult;

// Reads the window's rows back as plain lists, so that a test can compare all nine at once. Row
// and slot share an index: 0 to 7 are the input module's inputs 1 to 8, and 8 is the router's own
// input.
class IRMainTest : public test::IRWindowTest {
 protected:
  void SetUp() override { StartIR(); }
  QStringList DeviceLabels() {
    QStringList labels;
    for (auto* label : Window().lblDevName) labels << label->text();
    return labels;
  }
  QStringList InputLabels() {
    QStringList labels;
    for (auto* label : Window().lblInputName) labels << label->text();
    return labels;
  }
  // isEnabled() is a bool, so each enabled button adds 1 to the count.
  int EnabledDesignButtons() {
    int count = 0;
    for (auto* button : Window().btnDesign) count += button->isEnabled();
    return count;
  }
  // Lists the captions in the order shown. File dialogs are recorded here together with the
  // message boxes, so one comparison covers both.
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& s : FPrompts.Shown()) captions.push_back(s.caption);
    return captions;
  }
  // Nine library and user devices: the richly configured set, with the one left at its defaults
  // given a library code too.
  void DefineNineDevices() {
    // Changes the slots only, not the window. Call RefreshDeviceRows() afterwards, or the labels
    // and the Design buttons keep their former state.
    irtest::MakeNineDevices(FIR.IRDevices);
    FIR.IRDevices[3]->CodeIndex = 5;
    FIR.IRDevices[3]->Description = "Satellite Receiver";
    FIR.IRDevices[7]->Description = "Window Blinds";
  }
};

TEST_F(IRMainTest, FirstOpeningWithDefaultsGivesNineUndefinedDevicesWithoutAQuestion) {
  // Named before the window opens, since the row labels include the input's name.
  FModel.FInputs[0]->Name = "CD PLAYER";
  OpenWith([this](TfrmIRMain& w) {
    EXPECT_EQ(w.windowTitle(), "RAX-232 Configuration");
    EXPECT_EQ(w.lblVersion->text(), "Firmware Version: 1.07");
    EXPECT_EQ(DeviceLabels(), QStringList(9, "Undefined Device"));
    EXPECT_EQ(EnabledDesignButtons(), 0);
    // The rows' controls by their names.
    EXPECT_EQ(FindControl<QPushButton>(w, "btnSel1"), w.btnDefine[0]);
    // The control names do not follow the row order: btnSel1 is row 0, Button16 is row 8 and
    // lblDevName8 is also row 8. A row cannot be worked out from the number in a name.
    EXPECT_EQ(FindControl<QPushButton>(w, "Button16"), w.btnDefine[8]);
    EXPECT_EQ(FindControl<QPushButton>(w, "btnDesignRouter"), w.btnDesign[8]);
    EXPECT_EQ(FindControl<QLabel>(w, "lblInputNameRouter"), w.lblInputName[8]);
    EXPECT_EQ(FindControl<QLabel>(w, "lblDevName8"), w.lblDevName[8]);
    EXPECT_TRUE(w.rbLoadDefaults->isChecked());
    EXPECT_TRUE(w.rbSaveFile->isChecked());
    SaveScreenshot(&w, "TfrmIRMain-Defaults.png");
  });
  EXPECT_TRUE(FPrompts.Shown().empty()) << FPrompts.Shown().front().text;
  ASSERT_EQ(FIR.IRDevices.size(), 9u);
  // The inputs by slot: the input module's inputs 1..8 and the router's local input, named.
  const QStringList inputs = InputLabels();
  // The expected text is built through DeviceInput, from the slot's source to its input, so the
  // test does not depend on the names the model starts with.
  EXPECT_EQ(inputs[0], QString::fromStdString(
                           "Input 1 (" +
                           DeviceInput(TIRDevice(IRSlotSource(0)), FModel.FInputs)->Name + "):"));
  EXPECT_EQ(inputs[8],
            QString::fromStdString(
                "Local: (" + DeviceInput(TIRDevice(IRSlotSource(8)), FModel.FInputs)->Name + "):"));
  EXPECT_EQ(FDriver.Seen(), (std::vector<std::string>{"frmRAXSelectDataSource", "frmIRMain"}));

  // The data source is asked only the first time; the slots stay.
  FIR.IRDevices[2]->Description = "Kept";
  OpenWith([this](TfrmIRMain&) { EXPECT_EQ(DeviceLabels()[2], "Kept"); });
  // Two forms were seen in the first opening. The second adds only frmIRMain, which makes three; a
  // repeated source question would make four.
  EXPECT_EQ(FDriver.Seen().size(), 3u);
}

// Devices read from the module come with the icon set the designer offers, as the defaults do.
TEST_F(IRMainTest, AModuleReadGivesTheDesignerItsIcons) {
  // The icon set must be missing at the start, or the checks below could pass on icons that the
  // module read did not bring.
  ASSERT_FALSE(FIR.IRIconSet);
  PlanSource("rbModule");
  FDriver.Plan("frmReadRAXData", [this](QWidget*) { FDialogs->frmReadRAXData->btnStart->click(); });
  size_t offered = 0;
  PlanWindow([&](TfrmIRMain&) {
    ASSERT_TRUE(FIR.IRIconSet);
    // The designer's steps are planned from inside the window's steps, just before ExecuteForSlot
    // opens it on slot 0.
    FDriver.Plan("frmIRDesign", [&](QWidget* designer) {
      // Kept in a variable outside the steps, so it can be compared with the icon set after both
      // forms have closed.
      offered = FDialogs->frmIRDesign->ImageList1().size();
      SaveScreenshot(designer, "TfrmIRDesign-after-module-read.png");
      FDialogs->frmIRDesign->btnCancel->click();
    });
    FDialogs->frmIRDesign->ExecuteForSlot(*FRouter, 0, 1);
  });
  Open();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_FALSE(FIR.IRIconSet->Icons.empty());
  EXPECT_EQ(offered, FIR.IRIconSet->Icons.size());
}

TEST_F(IRMainTest, ClosingTheSourceQuestionLeavesTheSlotsEmptyAndTheButtonsOff) {
  // Closing the question without a choice loads nothing, so IRDevices stays empty instead of
  // getting nine default devices.
  FDriver.Plan("frmRAXSelectDataSource", [](QWidget* d) { d->close(); });
  PlanWindow([this](TfrmIRMain& w) {
    // An empty slot shows kNoDevice, whereas a slot holding a default device shows "Undefined
    // Device". The two states must stay distinct.
    EXPECT_EQ(DeviceLabels(), QStringList(9, TfrmIRMain::kNoDevice));
    EXPECT_FALSE(w.btnDefine[0]->isEnabled());
    EXPECT_EQ(EnabledDesignButtons(), 0);
    // Without a device there is no input to look up, so the label is only "Input 1:" with no name
    // in brackets.
    EXPECT_EQ(InputLabels()[0], "Input 1:");
    EXPECT_EQ(InputLabels()[8], "Local:");
    // Saving nothing is nothing.
    w.btnSave->click();
  });
  Open();
  EXPECT_TRUE(FIR.IRDevices.empty());
  // Also covers the click on Save: with no devices it opens no file dialog, and closing afterwards
  // asks nothing.
  EXPECT_TRUE(FPrompts.Shown().empty());
}

TEST_F(IRMainTest, LoadingDefaultsAsksAndNoChangesNothing) {
  OpenWith([this](TfrmIRMain& w) {
    FIR.IRDevices[4]->Description = "Edited";
    FIR.IRDevices[4]->UserDefined = true;
    w.RefreshDeviceRows();
    // The answer is queued before the click, because the question is asked and answered while
    // click() is still running.
    FPrompts.Answer(R::No);
    w.btnLoad->click();
    EXPECT_EQ(DeviceLabels()[4], "Edited");
    FPrompts.Answer(R::Yes);
    w.btnLoad->click();
    EXPECT_EQ(DeviceLabels()[4], "Undefined Device");
  });
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  for (const auto& shown : FPrompts.Shown()) {
    EXPECT_EQ(shown.caption, "Are you sure?");
    EXPECT_EQ(shown.text,
              "Restoring system defaults for the RAX-232 module will overwrite any changes you "
              "have made. Are you sure you want to continue?");
    // No is the default button, so pressing Enter by habit does not throw the edits away.
    EXPECT_EQ(shown.buttons, TMsgButtons::YesNoDefaultNo);
  }
  EXPECT_FALSE(FIR.IRDevices[4]->UserDefined);
}

TEST_F(IRMainTest, SavedToAFileAndLoadedBackAfterTheSlotsChanged) {
  const std::string file = DataFile("Den");  // the extension is added
  std::string saved;
  OpenWith([&](TfrmIRMain& w) {
    DefineNineDevices();
    w.RefreshDeviceRows();
    // Set by hand, because DefineNineDevices writes to the slots directly. Without it the check
    // after the save could pass even if saving never cleared the flag.
    FIR.IRConfigModified = true;
    FPrompts.AnswerFile(file);
    w.btnSave->click();
    EXPECT_FALSE(FIR.IRConfigModified);
    // Taken after the save, not before it: saving assigns action codes, so an earlier dump would
    // differ from what the file gives back.
    saved = irtest::Dump(FIR.IRDevices, FModel.FInputs);

    FPrompts.Answer(R::Yes);
    w.btnLoad->click();  // defaults
    // Proves that the slots really were replaced, so the names seen after the next load can only
    // come from the file.
    EXPECT_EQ(DeviceLabels(), QStringList(9, "Undefined Device"));

    w.rbLoadFile->setChecked(true);
    FPrompts.AnswerFile(file + ".MCF");
    w.btnLoad->click();
    EXPECT_EQ(DeviceLabels()[0], "Living Room TV");
    EXPECT_EQ(DeviceLabels()[3], "Satellite Receiver");
  });
  // One save writes two files beside each other, the module's ".MCF" and the controllers' ".RCF".
  EXPECT_TRUE(std::filesystem::exists(file + ".MCF"));
  EXPECT_TRUE(std::filesystem::exists(file + ".RCF"));
  // Closing after the save asked nothing: only the defaults' question was shown.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Save Module Configuration", "Are you sure?",
                                                  "Open Module Configuration"}));
  // Action codes were assigned on saving; everything else the file carries came back.
  EXPECT_EQ(irtest::Dump(FIR.IRDevices, FModel.FInputs), saved);
}

// A name typed with the controller file's extension keeps the module file as ".MCF" beside it.
TEST_F(IRMainTest, SavedUnderTheControllerFilesNameLoadsBackFromTheModuleFile) {
  const std::string file = DataFile("Den");
  OpenWith([&](TfrmIRMain& w) {
    DefineNineDevices();
    w.RefreshDeviceRows();
    FPrompts.AnswerFile(file + ".RCF");
    w.btnSave->click();
    FPrompts.Answer(R::Yes);
    w.btnLoad->click();  // defaults
    w.rbLoadFile->setChecked(true);
    FPrompts.AnswerFile(file + ".MCF");
    w.btnLoad->click();
    EXPECT_EQ(DeviceLabels()[0], "Living Room TV");
  });
  // The size tells the two kinds of file apart. A module file is 28688 bytes long, so 12288 shows
  // that the module's data was not written under this name.
  EXPECT_EQ(std::filesystem::file_size(file + ".RCF"), 12288u);  // the controllers' IR data
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Save Module Configuration", "Are you sure?",
                                                  "Open Module Configuration"}));
}

TEST_F(IRMainTest, AFileThatIsNotAModuleConfigurationChangesNothingAndIsTold) {
  const std::string file = DataFile("short.MCF");
  std::ofstream(file) << "not a configuration";
  OpenWith([&](TfrmIRMain& w) {
    // A marker in one slot: if the load touched the slots before rejecting the file, this
    // description would be gone.
    FIR.IRDevices[1]->Description = "Kept";
    w.rbLoadFile->setChecked(true);
    FPrompts.AnswerFile(file);
    w.btnLoad->click();
    EXPECT_EQ(DeviceLabels()[1], "Kept");
  });
  ASSERT_FALSE(FPrompts.Shown().empty());
  // The message says why: "not a configuration" is 19 bytes, not a module file's 28,688.
  EXPECT_EQ(FPrompts.Shown().back().text,
            NotAModuleFileText(file) +
                " It is 19 bytes long; a module configuration file holds exactly 28688 bytes.");
}

TEST_F(IRMainTest, DefineDeviceOpensTheHookForItsSlotAndAnAcceptedChangeIsAskedAboutOnClosing) {
  std::vector<int> asked;
  // Stands in for the definition dialog. It gets the slot number, changes the device itself and
  // returns true for an accepted change; the window then refreshes the row and counts the
  // configuration as modified.
  Window().DefineDevice = [&](int slot) {
    asked.push_back(slot);
    // Giving the device a library code is what turns on its Design button. Code 0 is a valid code,
    // so it must not be taken for "none".
    FIR.IRDevices[slot]->CodeIndex = 0;
    FIR.IRDevices[slot]->Description = "Hall TV";
    return true;
  };
  OpenWith([&](TfrmIRMain& w) {
    w.btnDefine[4]->click();  // slot 4
    EXPECT_EQ(DeviceLabels()[4], "Hall TV");
    EXPECT_TRUE(w.btnDesign[4]->isEnabled());
    // Counted before the router's device is defined, so slot 4 is the only one with a Design
    // button.
    EXPECT_EQ(EnabledDesignButtons(), 1);
    w.btnDefine[8]->click();  // the router input
    FPrompts.Answer(R::No);
    // Button21 closes the window. With unsaved changes it asks first, and only Yes lets the window
    // go, so two clicks lead to two questions.
    w.Button21->click();
    EXPECT_TRUE(w.isVisible());  // No keeps the window open
    FPrompts.Answer(R::Yes);
    w.Button21->click();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(asked, (std::vector<int>{4, 8}));
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[0].text,
            "You have made changes to this RAX-232 configuration but have not saved them to a "
            "file or to the RAX-232 module. Are you sure you want to exit, discarding all "
            "changes?");
  // Slots 0 to 7 are shown counted from one, so slot 7 is "Input 8". Slot 8 has no number and is
  // named as the router's input.
  EXPECT_EQ(DefineDeviceCaption(0), "Define Device on Input 1");
  EXPECT_EQ(DefineDeviceCaption(7), "Define Device on Input 8");
  EXPECT_EQ(DefineDeviceCaption(8), "Define Device on Router Input");
  // The next opening starts unmodified and keeps the device.
  OpenWith([&](TfrmIRMain&) { EXPECT_EQ(DeviceLabels()[4], "Hall TV"); });
  // Still two questions after a second opening and closing: the changes given up earlier no longer
  // count as unsaved, although the device itself is still in its slot.
  EXPECT_EQ(FPrompts.Shown().size(), 2u);
}

TEST_F(IRMainTest, WithoutHooksDefineAndDesignDoNothing) {
  OpenWith([&](TfrmIRMain& w) {
    // The device is marked and the row refreshed before the clicks, because click() on a disabled
    // button does nothing and would say nothing about the missing hook.
    FIR.IRDevices[0]->UserDefined = true;
    w.RefreshDeviceRows();
    w.btnDefine[0]->click();
    w.btnDesign[0]->click();
  });
  EXPECT_TRUE(FPrompts.Shown().empty());
  EXPECT_FALSE(FIR.IRConfigModified);
}

TEST_F(IRMainTest, ClearAllLearnedKeysAsksThenClearsTheModulesKeysButNotTheDevices) {
  // The simulated module must start with keys in it, or finding none at the end would prove
  // nothing.
  ASSERT_FALSE(FSim->Bays().RAX(1)->LearnedKeys().empty());
  OpenWith([&](TfrmIRMain& w) {
    // This key belongs to the device in the configuration, not to the module's memory. Clearing
    // the module must leave it alone.
    irtest::AddLearnedKey(*FIR.IRDevices[0], 5, "KEEP");
    FPrompts.Answer(R::No);
    w.Button1->click();
    EXPECT_FALSE(FSim->Bays().RAX(1)->LearnedKeys().empty());
    FPrompts.Answer(R::Yes);
    w.Button1->click();
  });
  EXPECT_TRUE(FSim->Bays().RAX(1)->LearnedKeys().empty());
  EXPECT_EQ(FIR.IRDevices[0]->LearnedKeys.size(), 1u);
  // The three are the question answered No, the same question answered Yes, and the report of
  // success. The entry at index 1 is therefore the second question.
  ASSERT_EQ(FPrompts.Shown().size(), 3u);
  EXPECT_EQ(FPrompts.Shown()[1].caption, "Are you sure?");
  EXPECT_EQ(FPrompts.Shown()[1].type, TMsgType::Confirmation);
  EXPECT_EQ(FPrompts.Shown()[1].text,
            "This will erase all learned keys from the RAX-232 module. There is no way to undo "
            "this operation once it is complete. Are you sure you want to continue?");
  EXPECT_EQ(FPrompts.Shown()[2].text, "RAX-232 Memory Cleared Successfully.");
}

TEST_F(IRMainTest, AClearTheModuleDoesNotConfirmIsToldAsAFailure) {
  OpenWith([&](TfrmIRMain& w) {
    FSim->Faults().DropNext(10);  // the module and the retry
    FPrompts.Answer(R::Yes);
    w.Button1->click();
  });
  // The question and one error. The retry is not announced separately, and no success message may
  // follow.
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[1].type, TMsgType::Error);
  // Only the opening sentence is fixed here. The whole text is printed if the check fails.
  EXPECT_TRUE(FPrompts.Shown()[1].text.starts_with(
      "The RAX-232 module did not confirm that its learned keys were erased."))
      << FPrompts.Shown()[1].text;
}

TEST_F(IRMainTest, IconsThatDoNotLoadAreListedWhenTheDefaultsLoad) {
  const auto icons = std::filesystem::path(FDir.Path()) / "Icons";
  std::filesystem::remove_all(icons);  // this test's own icons in place of the shipped ones
  std::filesystem::create_directories(icons);
  // The only flaw is the height, 20 instead of 16. The file is a valid bitmap otherwise, so it is
  // refused for its size and not as damaged.
  QImage tall(16, 20, QImage::Format_RGB32);
  tall.fill(Qt::white);
  ASSERT_TRUE(tall.save(QString::fromStdString((icons / "TALL.BMP").string()), "BMP"));
  QImage good(16, 16, QImage::Format_RGB32);
  good.fill(Qt::white);
  ASSERT_TRUE(good.save(QString::fromStdString((icons / "GOOD.BMP").string()), "BMP"));

  // Everything is planned before Open(), because the source question, the error list and the
  // window all appear within that one call.
  PlanSource("rbDefaults");
  FDriver.Plan("frmIconErrors", [this](QWidget* d) {
    auto& errors = *FDialogs->frmIconErrors;
    EXPECT_EQ(errors.windowTitle(), "RAX-232 Icon Load Errors");
    EXPECT_EQ(errors.Label3->text().toStdString(), FIR.IconDirectory);
    EXPECT_EQ(errors.ListBox1->count(), 1);
    EXPECT_TRUE(errors.ListBox1->item(0)->text().contains("TALL.BMP"));
    SaveScreenshot(d);
    errors.Button1->click();
  });
  PlanWindow([](TfrmIRMain&) {});
  Open();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  // The error list comes after the source is chosen and before the window appears, so the user
  // learns of missing icons before working with the set.
  EXPECT_EQ(FDriver.Seen(),
            (std::vector<std::string>{"frmRAXSelectDataSource", "frmIconErrors", "frmIRMain"}));
  ASSERT_TRUE(FIR.IRIconSet);
  EXPECT_EQ(FIR.IRIconSet->Icons.size(), 1u);
}

// One damaged icon leaves out that icon, not the set; a damaged page bitmap leaves the set too.
// Each is listed (the page bitmap first) and logged.
TEST_F(IRMainTest, ADamagedIconOrPageBitmapLeavesOutOnlyItselfAndIsListedAndLogged) {
  const auto icons = std::filesystem::path(FDir.Path()) / "Icons";
  std::filesystem::remove_all(icons);  // this test's own icons in place of the shipped ones
  std::filesystem::create_directories(icons);
  QImage good(16, 16, QImage::Format_RGB32);
  good.fill(Qt::white);
  // The damaged B.BMP falls between these names, so C and D show that loading goes on after a
  // failure and not merely that A was read before it.
  for (const char* name : {"A.BMP", "C.BMP", "D.BMP"})
    ASSERT_TRUE(good.save(QString::fromStdString((icons / name).string()), "BMP"));
  const std::string damaged = (icons / "B.BMP").string();
  // Begins with the "BM" mark of a bitmap, so a check of the first two bytes accepts it. At 2 + 40
  // = 42 bytes it is too short even for the usual 54 bytes of headers.
  std::ofstream(damaged, std::ios::binary) << "BM" << std::string(40, '\x7F');
  const std::string page = (std::filesystem::path(FDir.Path()) / "pageleft.bmp").string();
  // mkfifo fails if the name already exists, so the page bitmap has to go first.
  std::filesystem::remove(page);
  // Opening a FIFO for reading normally waits until something opens it for writing, which nobody
  // does here. The loader has to look at the kind of file before it opens it.
  ASSERT_EQ(::mkfifo(page.c_str(), 0600), 0);  // would hang a plain read
  std::vector<std::string> logged;
  // The hook is set before Open(), since the errors are logged while the defaults load. It holds a
  // reference to the list, which must outlive the opening.
  Window().StatusLog = [&logged](const std::string& text) { logged.push_back(text); };

  PlanSource("rbDefaults");
  std::vector<std::string> listed;
  FDriver.Plan("frmIconErrors", [&](QWidget* d) {
    auto& errors = *FDialogs->frmIconErrors;
    for (int i = 0; i < errors.ListBox1->count(); ++i)
      listed.push_back(errors.ListBox1->item(i)->text().toStdString());
    SaveScreenshot(d, "TfrmIconErrors-damaged.png");
    errors.Button1->click();
  });
  PlanWindow([](TfrmIRMain&) {});
  Open();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  const std::vector<std::string> want{
      "The file \"" + page + "\" cannot be read: it is a FIFO (named pipe), not a regular file.",
      "The specified file, \"" + damaged +
          "\" could not be opened. It is either not a BMP file or has been corrupted."};
  // The dialog and the log must carry the same texts in the same order, so both are compared with
  // one list.
  EXPECT_EQ(listed, want);
  EXPECT_EQ(logged, want);
  ASSERT_TRUE(FIR.IRIconSet);
  // A, C and D remain. Neither the damaged icon nor the unreadable page bitmap costs the set any
  // of its good icons.
  EXPECT_EQ(FIR.IRIconSet->Icons.size(), 3u);
}

TEST_F(IRMainTest, PictureWithNineDefinedDevices) {
  // Names the eight inputs of the input module only. The router's input keeps the name it had.
  for (int i = 0; i < 8; ++i) FModel.FInputs[i]->Name = "INPUT " + std::to_string(i + 1);
  OpenWith([&](TfrmIRMain& w) {
    DefineNineDevices();
    w.RefreshDeviceRows();
    // Design needs a device with a library code or one the user defined. All nine slots hold one
    // or the other, so every button is on.
    EXPECT_EQ(EnabledDesignButtons(), 9);
    EXPECT_EQ(DeviceLabels()[2], "DVD Player in the Home Cinema!");
    SaveScreenshot(&w);
  });
}

}  // namespace
}  // namespace kel
