// Sending a controller command file: the list of controllers, one controller with its sub-zone,
// all of them with a refusal, and the checks made before anything is sent.
#include "ui/ir/TfrmFlashRAXVOK.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <chrono>

#include "IRWindowFixture.h"
#include "flows/ControllerUpdates.h"
#include "support/SyntheticFirmware.h"
#include "ui/transfers/TfrmFlashWarning.h"

namespace kel {
namespace {

// Runs the dialog that sends a command file to the house's controllers, with the simulator
// recording what reaches each of them. Begin builds the house and the file and must come first in
// a test; the clicks for the dialog, and for the precautions warning that Start opens on top of
// it, are then planned before Execute, which returns only once the dialog has closed. Afterwards
// Received lists the controllers that got data and FPrompts holds the messages shown.
class FlashRAXVOKTest : public test::IRWindowTest {
 protected:
  // Each mask has one bit per controller letter, with bit 0 for A: 0x01 for both gives controller
  // A and its sub-zone A-Sub and nothing else.
  void Begin(uint8_t controllers = kelsim::kDefaultControllerMask,
             uint8_t subZones = kelsim::kDefaultSubZoneMask) {
    kelsim::TSimOptions options;
    options.RouterKind = 2;
    options.Controllers = controllers;
    options.SubZones = subZones;
    StartIR(options);
    FSim->Controllers().SetProgressStep(std::chrono::milliseconds(1));
    FFile = FDir.Write("AUTO_GEN_CUR.RCF", SyntheticImage(TControllerFirmware::kIRDataSize));
  }
  TfrmFlashRAXVOK& Dialog() { return *FDialogs->frmFlashRAXVOK; }
  QStringList Entries() {
    QStringList entries;
    for (int i = 0; i < Dialog().cbController->count(); ++i)
      entries << Dialog().cbController->itemText(i);
    return entries;
  }
  // The entry chosen, the file given and the precautions confirmed (when `confirm`).
  void PlanSend(int entry, const std::string& file, bool confirm = true) {
    FDriver.Plan("frmFlashRAXVOK", [this, entry, file](QWidget*) {
      Dialog().cbController->setCurrentIndex(entry);
      Dialog().Edit1->setText(QString::fromStdString(file));
      Dialog().btnStart->click();
      // A completed send closes the dialog by itself; after a cancelled warning it is still open
      // and has to be closed here, or Execute would not return.
      if (Dialog().isVisible()) Dialog().btnClose->click();
    });
    FDriver.Plan("frmFlashWarning", [this, confirm](QWidget*) {
      if (confirm)
        FDialogs->frmFlashWarning->Button1->click();
      else
        FDialogs->frmFlashWarning->Cancel->click();
    });
  }
  int Execute() { return Dialog().Execute(*FRouter, FModel.FControllers); }
  // A controller counts as reached when the simulator holds command data for it. The names come in
  // TVOKID order, the main controllers before the sub-zones, whatever order the sending took.
  std::vector<std::string> Received() const {
    std::vector<std::string> names;
    for (int i = 0; i < kControllerCount; ++i)
      if (!FSim->Controllers().Update(i).IRData.empty())
        names.push_back(test::ZoneLabel(static_cast<TVOKID>(i)));
    return names;
  }
  std::string FFile;
};

TEST_F(FlashRAXVOKTest, AllConnectedControllersComeFirstAndARefusedOneIsPassedOver) {
  Begin();
  // Only controller B itself is refused; its sub-zone is a target of its own and still gets the
  // data, so the list below has B-Sub but no B.
  Controller(TVOKID::VOKB).NeedsReboot = true;
  FDriver.Plan("frmFlashRAXVOK", [this](QWidget*) {
    EXPECT_EQ(Dialog().windowTitle(), "Send RAX Command Data to VOK");
    EXPECT_EQ(Dialog().Label1->text(), "VOK Command Data File (*.RCF)");
    const QStringList entries = Entries();
    // One entry for all plus one for each of the four main controllers; a sub-zone gets no entry
    // of its own but shares that of its controller.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0], "All connected controllers.");
    EXPECT_EQ(entries[1].toStdString(),
              ControllerEntryText(FModel.FControllers, Controller(TVOKID::VOKA)));
    EXPECT_EQ(Dialog().cbController->currentIndex(), 0);
    Dialog().Edit1->setText(QString::fromStdString(FFile));
    SaveScreenshot(&Dialog());
    Dialog().btnStart->click();
  });
  FDriver.Plan("frmFlashWarning",
               [this](QWidget*) { FDialogs->frmFlashWarning->Button1->click(); });
  EXPECT_EQ(Execute(), QDialog::Accepted);
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(Received(), (std::vector<std::string>{"A", "C", "D", "A-Sub", "B-Sub", "D-Sub"}));
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[0].text, NeedsRebootRefusal(Controller(TVOKID::VOKB).Name));
  EXPECT_EQ(FPrompts.Shown()[1].caption, "Updates Complete");
  EXPECT_EQ(FPrompts.Shown()[1].type, TMsgType::Information);
  EXPECT_EQ(FPrompts.Shown()[1].text, kControllerUpdatesComplete);
  EXPECT_EQ(Dialog().ProgressBar1->value(), 0);
  EXPECT_TRUE(Dialog().lblWhichVOK->text().isEmpty());
}

TEST_F(FlashRAXVOKTest, OneControllerWithItsSubZoneIsASingleEntry) {
  Begin(0x01, 0x01);
  // With a single controller there is no entry for all, so index 0 is controller A together with
  // its sub-zone.
  PlanSend(0, FFile);
  EXPECT_EQ(Execute(), QDialog::Accepted);
  EXPECT_EQ(Received(), (std::vector<std::string>{"A", "A-Sub"}));
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Update Completed");
  EXPECT_EQ(FPrompts.Shown()[0].text, "Controller updates completed. ");
}

TEST_F(FlashRAXVOKTest, TheEntryTextForOneControllerAndItsSubZone) {
  Begin(0x01, 0x01);
  FDriver.Plan("frmFlashRAXVOK", [this](QWidget*) {
    EXPECT_EQ(
        Entries(),
        QStringList{QString::fromStdString("VOK A- " + Controller(TVOKID::VOKA).Name +
                                           ", and SUBZONE-" + Controller(TVOKID::VOKAE).Name)});
    Dialog().btnClose->click();
  });
  // Closing without sending also returns Accepted, so this result alone does not tell whether
  // anything was sent.
  EXPECT_EQ(Execute(), QDialog::Accepted);
}

TEST_F(FlashRAXVOKTest, AMissingFileOrAnUnconfirmedWarningSendsNothing) {
  Begin();
  const std::string missing = FDir.Path() + "/NONE.RCF";
  FDriver.Plan("frmFlashRAXVOK", [this, missing](QWidget*) {
    Dialog().Edit1->setText(QString::fromStdString(missing));
    // This first Start stops at the missing file, before the warning. Only one warning is planned,
    // so it is left for the second Start, where the file exists.
    Dialog().btnStart->click();
    Dialog().Edit1->setText(QString::fromStdString(FFile));
    Dialog().btnStart->click();  // the warning, cancelled
    EXPECT_TRUE(Dialog().isVisible());
    Dialog().btnClose->click();
  });
  FDriver.Plan("frmFlashWarning", [this](QWidget*) { FDialogs->frmFlashWarning->Cancel->click(); });
  Execute();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].text, "The file \"" + missing +
                                          "\" does not exists. Select a new filename and try "
                                          "again.");
  EXPECT_TRUE(Received().empty());
}

// With nothing typed the box shows only its hint: "Start Download" says which file is missing,
// without an empty name in quotes, and sends nothing.
TEST_F(FlashRAXVOKTest, NoFileNameTypedIsToldAndSendsNothing) {
  Begin();
  for (const char* typed : {"", "   "}) {
    SCOPED_TRACE(std::string("\"") + typed + "\"");
    // The prompts pile up over both passes, so each pass counts from where it began.
    const size_t shown = FPrompts.Shown().size();
    FDriver.Plan("frmFlashRAXVOK", [this, typed](QWidget*) {
      Dialog().Edit1->setText(typed);
      if (!*typed) SaveScreenshot(&Dialog(), "TfrmFlashRAXVOK-nofile.png");
      EXPECT_EQ(Dialog().Edit1->placeholderText(), "Enter filename or click 'Browse'...");
      Dialog().btnStart->click();
      EXPECT_TRUE(Dialog().isVisible());
      Dialog().btnClose->click();
    });
    Execute();
    // No answer is planned for the warning here, so if Start got as far as opening it, it would be
    // listed as unexpected.
    EXPECT_TRUE(FDriver.Unexpected().empty()) << "no warning shown";
    ASSERT_EQ(FPrompts.Shown().size(), shown + 1);
    EXPECT_EQ(FPrompts.Shown().back().text, TfrmFlashRAXVOK::kNoFileGiven);
    EXPECT_TRUE(Received().empty());
  }
}

}  // namespace
}  // namespace kel
