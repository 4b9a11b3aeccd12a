// Names as installers type them, letters beyond ASCII included, through every layer that holds
// them: the input, controller and device dialogs, the router's tables written and read back, the
// configuration file, the module's files and the configuration check. Every layer holds the same
// characters, one byte each, in the 8-bit text.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <sstream>

#include "IRWindowFixture.h"
#include "base/InputFile.h"
#include "base/TextCase.h"
#include "base/TextEncoding.h"
#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "flows/ConfigurationCheck.h"
#include "flows/IRTransfers.h"
#include "flows/SourceEdits.h"
#include "flows/SystemConnect.h"
#include "flows/SystemTransfers.h"
#include "ir/IRFiles.h"
#include "ui/common/WindowText.h"
#include "ui/ir/TfrmIRTest.h"
#include "ui/shell/TForm2.h"
#include "ui/shell/TfrmControllerConfig.h"

namespace kel::test {
namespace {

struct TNameCase {
  const char* Typed;  // UTF-8, as the keyboard gives it
  std::string Text;   // the 8-bit text every layer holds
  bool Undisplayable;
  bool TooLong;  // over the 14 characters a controller's source list shows
};

const TNameCase kNames[] = {
    {"K\u00fcche",
     "K\xFC"
     "che",
     true, false},
    {"Caf\u00e9 Room DVD1", "Caf\xE9 Room DVD1", true, false},   // 14 characters, 15 bytes of UTF-8
    {"SALLE \u00c0 MANGER", "SALLE \xC0 MANGER", true, false},   // 14
    {"Caf\u00e9 Room DVD12", "Caf\xE9 Room DVD12", true, true},  // 15
    {"MEDIA ROOM DVD", "MEDIA ROOM DVD", false, false},          // 14, nothing to ask
    {"DVD#1", "DVD#1", true, false},
};

class TypedNamesTest : public IRWindowTest {
 protected:
  void SetUp() override {
    StartIR();
    LoadLibrary();
    CreateDefaultIRDevices(FIR.IRDevices);
  }
  std::string FileBytes(const std::string& name) { return ReadInputText(name, kTextFileLimit); }
  static void Load(const std::string& file, TSystemModel& model) {
    const TIniFile ini(file);
    ReadSources(ini, model);
    ReadControllers(ini, model);
  }
  static bool Holds(const std::string& bytes, const std::string& text) {
    return bytes.find(text) != std::string::npos;
  }
};

TEST_F(TypedNamesTest, EveryLayerHoldsTheSameCharacters) {
  for (const TNameCase& c : kNames) {
    SCOPED_TRACE(c.Typed);
    const QString typed = QString::fromUtf8(c.Typed);
    ASSERT_EQ(c.Text.size(), static_cast<size_t>(typed.size()));  // one byte a character
    FPrompts.Clear();

    // The input dialog: the questions the characters and the length call for, then stored.
    TInput& input = *FModel.FInputs[0];
    const int questions = int{c.Undisplayable} + int{c.TooLong};
    for (int i = 0; i < questions; ++i) FPrompts.Answer(TMsgResult::Yes);
    FDriver.Plan("Form2", [&](QWidget*) {
      FDialogs->Form2->edtName->setText(typed);
      FDialogs->Form2->btnSave->click();
    });
    EXPECT_EQ(FDialogs->Form2->Execute(input, FModel.FInputs), QDialog::Accepted);
    EXPECT_EQ(input.Name, c.Text);
    std::vector<std::string> captions;
    for (const auto& shown : FPrompts.Shown()) captions.push_back(shown.caption);
    std::vector<std::string> expected;
    if (c.Undisplayable) expected.push_back("Invalid Characters");
    if (c.TooLong) expected.push_back("Source Name too Long");
    EXPECT_EQ(captions, expected);
    // The question names the name and its characters as typed.
    if (c.Undisplayable) {
      EXPECT_TRUE(FromMessage(FPrompts.Shown()[0].text).contains("\"" + typed + "\""))
          << FPrompts.Shown()[0].text;
    }
    // Shown again as typed.
    FDriver.Plan("Form2", [&](QWidget*) {
      EXPECT_EQ(FDialogs->Form2->edtName->text(), typed);
      FDialogs->Form2->Button2->click();
    });
    FDialogs->Form2->Execute(input, FModel.FInputs);

    // The controller dialog, on the sub-zone whose name the router's table holds.
    TVOK& sub = Controller(TVOKID::VOKAE);
    if (c.Undisplayable) FPrompts.Answer(TMsgResult::Yes);
    FPrompts.Answer(TMsgResult::Yes);  // the same name as the input: a duplicate
    FDriver.Plan("frmControllerConfig", [&](QWidget*) {
      FDialogs->frmControllerConfig->edtName->setText(typed);
      FDialogs->frmControllerConfig->Button3->click();
    });
    EXPECT_EQ(FDialogs->frmControllerConfig->Execute(sub, FModel.FInputs, *FRouter),
              QDialog::Accepted);
    EXPECT_EQ(sub.Name, c.Text);

    // The device dialog's description.
    FDriver.Plan("frmIRTest", [&](QWidget*) {
      FDialogs->frmIRTest->edtDescription->setText(typed);
      FDialogs->frmIRTest->btnOK->click();
    });
    EXPECT_TRUE(FDialogs->frmIRTest->ExecuteForSlot(*FRouter, FIR, 0, 1));
    ASSERT_TRUE(FIR.IRDevices[0]);
    EXPECT_EQ(FIR.IRDevices[0]->Description, c.Text);
    EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();

    // Written to the router and read back: the table holds the 8-bit bytes.
    TRouterImage image;
    FModel.BuildControllerTables(image);
    FModel.BuildRouterOptionsTable(image);
    EXPECT_EQ(image.GetMasterSourceName(0), c.Text);
    ASSERT_TRUE(SendMasterSourceTable(*FRouter, image, "HQ 2.0.3", FState, {}).Ok);
    image.ClearRouterOptionsTable();
    ASSERT_TRUE(ReadSystemTables(*FRouter, image, "HQ 2.0.3", {}).Ok);
    TAppState readState;
    TSystemModel read(readState);
    read.LoadInputsFromRouter(image);
    read.LoadControllersFromRouter(image, 203);
    EXPECT_EQ(read.FInputs[0]->Name, c.Text);
    EXPECT_EQ(FindController(read.FControllers, TVOKID::VOKAE)->Name, c.Text);

    // The configuration file: the bytes of the 8-bit text, and the same name read back.
    const std::string scf = DataFile("names.SCF");
    SaveSystemConfigFile(scf, FModel, TSCFWriteOrder::SourcesFirst);
    EXPECT_TRUE(Holds(FileBytes(scf), "NAME=" + c.Text + "\r\n") ||
                Holds(FileBytes(scf), "NAME=" + c.Text + "\n"));
    TAppState loadedState;
    TSystemModel loaded(loadedState);
    Load(scf, loaded);
    EXPECT_EQ(loaded.FInputs[0]->Name, c.Text);
    EXPECT_EQ(FindController(loaded.FControllers, TVOKID::VOKAE)->Name, c.Text);

    // The module's files: the description's bytes in the .MCF, the same description loaded.
    const std::string mcf = DataFile("names.MCF");
    ASSERT_TRUE(
        SaveIRConfigurationFiles(image, FIR.IRDevices, FModel.FInputs, FIR.Library, mcf).Ok);
    const auto bytes = ReadInputFile(mcf, kModuleFileLimit);
    EXPECT_TRUE(Holds(std::string(bytes.begin(), bytes.end()), c.Text));
    TIRDeviceList devices;
    int maxID = 0;
    ASSERT_TRUE(
        LoadIRConfigurationFile(image, FModel.FInputs, FIR.Library, devices, maxID, mcf, {}).Ok);
    ASSERT_TRUE(devices[0]);
    EXPECT_EQ(devices[0]->Description, c.Text);
    EXPECT_TRUE(std::filesystem::exists(DataFile("names.RCF")));

    // The check counts the same characters and names those the controllers cannot show.
    std::string problems;
    for (const auto& f : CheckConfiguration(loaded))
      if (f.Where.starts_with("Source 1 ")) problems += FindingLine(f) + "\n";
    EXPECT_EQ(Holds(problems, "cannot display: "), c.Undisplayable) << problems;
    if (c.Undisplayable) {
      EXPECT_TRUE(
          Holds(problems, "cannot display: " + UndisplayableCharacters(c.Text).substr(
                                                   0, UndisplayableCharacters(c.Text).size() - 1)))
          << problems;
    }
    EXPECT_EQ(Holds(problems, "longer than the 14 characters"), c.TooLong) << problems;
  }
}

// A character the 8-bit text has no place for is refused where it was typed, and named.
TEST_F(TypedNamesTest, CharactersWithoutAPlaceAreRefusedInTheDialogs) {
  const QString typed = QString::fromUtf8("Salle \u0141\u00f3d\u017a \u65e5");  // Polish, Japanese
  TInput& input = *FModel.FInputs[0];
  const std::string before = input.Name;
  FDriver.Plan("Form2", [&](QWidget* dialog) {
    FDialogs->Form2->edtName->setText(typed);
    FDialogs->Form2->btnSave->click();
    EXPECT_TRUE(dialog->isVisible());  // left open to mend the name
    SaveScreenshot(dialog, "TForm2-refused.png");
    FDialogs->Form2->Button2->click();
  });
  FPrompts.Answer(TMsgResult::Yes);  // Cancel's question
  FDialogs->Form2->Execute(input, FModel.FInputs);
  EXPECT_EQ(input.Name, before);
  ASSERT_GE(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Invalid Characters");
  EXPECT_EQ(FromMessage(FPrompts.Shown()[0].text),
            "The source name \"" + typed +
                "\" contains characters that the system cannot store: \u0141 \u017a \u65e5. "
                "Please type it without them.");

  FPrompts.Clear();
  FDriver.Plan("frmIRTest", [&](QWidget* dialog) {
    FDialogs->frmIRTest->edtDescription->setText(typed);
    FDialogs->frmIRTest->btnOK->click();
    EXPECT_TRUE(dialog->isVisible());
    FDialogs->frmIRTest->Button2->click();
  });
  EXPECT_FALSE(FDialogs->frmIRTest->ExecuteForSlot(*FRouter, FIR, 0, 1));
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_TRUE(FPrompts.Shown()[0].text.starts_with("The device description \""));

  FPrompts.Clear();
  TVOK& vok = Controller(TVOKID::VOKAE);
  const std::string name = vok.Name;
  FDriver.Plan("frmControllerConfig", [&](QWidget* dialog) {
    FDialogs->frmControllerConfig->edtName->setText(typed);
    FDialogs->frmControllerConfig->Button3->click();
    EXPECT_TRUE(dialog->isVisible());
    dynamic_cast<QDialog*>(dialog)->reject();
  });
  FDialogs->frmControllerConfig->Execute(vok, FModel.FInputs, *FRouter);
  EXPECT_EQ(vok.Name, name);
  ASSERT_GE(FPrompts.Shown().size(), 1u);
  EXPECT_TRUE(FPrompts.Shown()[0].text.starts_with("The controller name \""));
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
}

// A maker's name in Latin-1 (8-bit) in the code list: the dialog shows it and OK keeps the code.
TEST_F(TypedNamesTest, ALatinOneMakerInTheCodeListKeepsItsCode) {
  std::istringstream list("DVD,Lumi\xE8re,0123,0124\n");
  FIR.Library.LoadDeviceCodes(list);
  FDriver.Plan("frmIRTest", [&](QWidget*) {
    TfrmIRTest& f = *FDialogs->frmIRTest;
    f.cbDeviceType->setCurrentIndex(f.cbDeviceType->findText("DVD"));
    const int row = f.cbManufacturer->findText(QString::fromUtf8("Lumi\u00e8re"));
    ASSERT_GE(row, 0);
    f.cbManufacturer->setCurrentIndex(row);
    f.cbDeviceCode->setCurrentIndex(f.cbDeviceCode->findText("0124"));
    EXPECT_EQ(f.edtDescription->text(), QString::fromUtf8("DVD: Lumi\u00e8re"));
    f.btnOK->click();
  });
  EXPECT_TRUE(FDialogs->frmIRTest->ExecuteForSlot(*FRouter, FIR, 0, 1));
  ASSERT_TRUE(FIR.IRDevices[0]);
  EXPECT_EQ(FIR.IRDevices[0]->CodeIndex, FIR.Library.FindDeviceCode("06", "Lumi\xE8re", "0124"));
  EXPECT_GE(FIR.IRDevices[0]->CodeIndex, 0);
  EXPECT_EQ(FIR.IRDevices[0]->Description, "DVD: Lumi\xE8re");
}

// Files of older builds held names in UTF-8: they read without loss.
TEST_F(TypedNamesTest, AnOlderBuildsUtf8NamesReadWithoutLoss) {
  const std::string scf = DataFile("old.SCF");
  SaveSystemConfigFile(scf, FModel, TSCFWriteOrder::SourcesFirst);
  TIniFile ini(scf);
  ini.WriteString("SOURCE0", "NAME", "K\u00fcche");
  ini.WriteString("SOURCE1", "NAME", "\u65e5\u672c");  // no place in the 8-bit text: kept as is
  ini.SaveAs(scf);
  TAppState state;
  TSystemModel loaded(state);
  Load(scf, loaded);
  EXPECT_EQ(loaded.FInputs[0]->Name,
            "K\xFC"
            "che");
  EXPECT_EQ(loaded.FInputs[1]->Name, "\u65e5\u672c");

  std::istringstream list(
      "\xEF\xBB\xBF"
      "DVD,Lumi\u00e8re,0123\n");  // a code list saved as UTF-8
  FIR.Library.LoadDeviceCodes(list);
  ASSERT_EQ(FIR.Library.DeviceCodeCount(), 1);
  EXPECT_EQ(FIR.Library.DeviceCodes[0].Manufacturer, "Lumi\xE8re");
}

}  // namespace
}  // namespace kel::test
