// The master source table and router data dialogs against the in-process simulator: the tables
// each router takes, the outcome told and the flags, the dialog painting with its buttons
// disabled while it sends, and a picture half-way.
#include "ui/transfers/TfrmLoadVOKData.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <utility>
#include <vector>

#include "TransferDialogFixture.h"
#include "flows/SystemTransfers.h"
#include "ui/transfers/TfrmLoadRouterData.h"

namespace kel {
namespace {

// What the dialog looked like each time it was painted during a download.
class TPaintWatch : public QObject {
 public:
  // Filters only the events sent to the dialog itself, not those of its child widgets. The watch
  // has to be destroyed before the dialog or along with it, as it keeps a reference; Qt drops the
  // filter when the watch goes.
  explicit TPaintWatch(TTransferDialog& dialog) : FDialog(dialog) {
    dialog.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // A value above 0 means that the download has made progress. Paints of the freshly opened
    // dialog, whose buttons are rightly enabled, are left out this way.
    if (event->type() == QEvent::Paint && FDialog.ProgressBar1->value() > 0) {
      ++Paints;
      if (FDialog.btnStart->isEnabled() || FDialog.btnClose->isEnabled()) ++PaintsWithButtons;
    }
    // False passes the event on, so the dialog is still painted.
    return false;
  }
  int Paints = 0;
  int PaintsWithButtons = 0;

 private:
  TTransferDialog& FDialog;
};

// Begin starts a simulator, builds the tables from a changed model and raises the three change
// flags. Download then presses the start button of whichever dialog it is given. The tests check
// the load commands the simulator saw, the bytes it holds and which flags were cleared.
class LoadVOKDataTest : public test::TransferDialogTest {
 protected:
  // Can be called again within a test: the simulator's list of commands starts empty each time,
  // which the loops over several cases rely on.
  void Begin(const std::string& routerVersion = {}) {
    kelsim::TSimOptions options;
    options.RouterVersion = routerVersion;
    Start(options);
    // The model has to be changed before the two Build calls below, which write its contents into
    // FImage. The downloads send that image and are not given the model.
    FModel.FInputs[0]->Name = "TURNTABLE";
    FModel.FControllers[0]->Bass = 40;
    FModel.BuildControllerTables(FImage);
    FModel.BuildRouterOptionsTable(FImage);
    // With the three flags raised, a test can tell those a download clears from those it must
    // leave alone.
    FState.SourceTableChanged = FState.RouterOptionsChanged = FState.ControllersChanged = true;
  }
  // The dialog opened for `version`, "Start Download" pressed; `during` runs on the GUI's timer
  // while the download goes on.
  int Download(TUploadDialog& dialog, const std::function<int()>& execute) {
    TModalDriver driver;
    // The plan uses the dialog's own object name, so one helper serves both dialogs. There is no
    // click on "Close": these dialogs close themselves after a success and after a failure.
    driver.Plan(dialog.objectName().toStdString(), [&](QWidget*) { dialog.btnStart->click(); });
    const int result = execute();
    EXPECT_TRUE(driver.Unexpected().empty());
    return result;
  }
  std::vector<std::string> Loads() const {
    std::vector<std::string> loads;
    // Keeps the commands of exactly three characters that begin with "~L", such as "~LA", in the
    // order they were sent.
    for (const auto& c : FSim->CommandsSeen())
      if (c.size() == 3 && c.starts_with("~L")) loads.push_back(c);
    return loads;
  }
  bool SimHolds(uint16_t address, const uint8_t* table, size_t size) const {
    // Reads as many bytes as the table has, so a difference at any place in the table is found.
    const auto memory = FSim->Router().ReadMemory(address, size);
    return std::equal(memory.begin(), memory.end(), table);
  }

  TfrmLoadVOKData FDialog{FPrompts, FState};
};

TEST_F(LoadVOKDataTest, SubZoneTablesGoOnlyToRoutersFrom160) {
  // The two versions lie on either side of the limit. The older router gets four controller tables
  // and the options, five in all; the newer one gets the four sub-zone tables as well, sent before
  // the options.
  const struct {
    const char* Version;
    std::vector<std::string> Loads;
  } cases[] = {
      {"HQ 1.5.9", {"~LA", "~LB", "~LC", "~LD", "~LR"}},
      {"HQ 1.6.0", {"~LA", "~LB", "~LC", "~LD", "~LE", "~LF", "~LG", "~LH", "~LR"}},
  };
  for (const auto& c : cases) {
    Begin(c.Version);
    // The version is given twice: to the simulator by Begin and to the dialog here. Both have to
    // agree for the case to mean anything.
    const int result =
        Download(FDialog, [&] { return FDialog.Execute(*FRouter, FImage, c.Version); });
    EXPECT_EQ(result, QDialog::Accepted) << c.Version;
    EXPECT_EQ(Loads(), c.Loads) << c.Version;
    ASSERT_TRUE(FDialog.Outcome() && FDialog.Outcome()->Ok) << c.Version;
  }
}

TEST_F(LoadVOKDataTest, SuccessIsToldClearsTheTwoFlagsAndTheRouterHoldsTheTables) {
  Begin();
  TPaintWatch watch(FDialog);
  Download(FDialog, [&] { return FDialog.Execute(*FRouter, FImage, "HQ 2.0.3"); });

  // Stops the test unless there is exactly one prompt, because the next lines read the first.
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].text, "The Master Source Table was saved successfully.");
  EXPECT_EQ(FPrompts.Shown()[0].caption, "KEL Config");
  EXPECT_FALSE(FState.SourceTableChanged);
  EXPECT_FALSE(FState.RouterOptionsChanged);
  EXPECT_TRUE(FState.ControllersChanged) << "the controllers have not been sent anything";
  // Looks at one table of each kind: the first controller's, the last sub-zone's and the router
  // options.
  EXPECT_TRUE(SimHolds(kVOKTableAddress[0], FImage.VOKTable[0].data(), kVOKTableSize));
  EXPECT_TRUE(SimHolds(kSubZoneTableAddress[3], FImage.SubZoneTable[3].data(), kSubZoneTableSize));
  EXPECT_TRUE(
      SimHolds(kRouterOptionsAddress, FImage.RouterOptionsTable.data(), kRouterOptionsTableSize));
  // It kept painting while it sent, never with a button to press.
  EXPECT_GT(watch.Paints, 0);
  EXPECT_EQ(watch.PaintsWithButtons, 0);
}

// Under the bar: the whole operation's share (five tables, a fifth each), rising with each
// table's progress and never back, then the time it took; a picture half-way.
TEST_F(LoadVOKDataTest, UnderTheBarTheWholeOperationsShareAndItsTimes) {
  Begin();
  std::vector<std::pair<std::string, std::string>> seen;  // activity, times
  bool pictured = false;
  QTimer sample;
  // An interval of 0 fires each time Qt's event loop has nothing else to do. It gets its turns
  // during the download because the dialog keeps handling events while it sends.
  sample.setInterval(0);
  QObject::connect(&sample, &QTimer::timeout, [&] {
    const std::pair<std::string, std::string> now{FDialog.lblActivity->text().toStdString(),
                                                  FDialog.lblProgressTimes->text().toStdString()};
    // Stores a sample only when one of the two texts has changed, so the list is the history of
    // what the user could read.
    if (seen.empty() || seen.back() != now) seen.push_back(now);
    // The picture is taken once, during the fourth table and with the bar at half or more.
    if (!pictured && now.first == "Sending Controller D Data..." &&
        FDialog.ProgressBar1->value() >= 50) {
      pictured = true;
      SaveScreenshot(&FDialog, "TfrmLoadVOKData-progress.png");
    }
  });
  sample.start();
  // Version 1.5.9 is below the limit for sub-zone tables, so five tables are sent and each makes
  // up 100 / 5 = 20 percent of the whole.
  Download(FDialog, [&] { return FDialog.Execute(*FRouter, FImage, "HQ 1.5.9"); });
  sample.stop();

  ASSERT_TRUE(FDialog.Outcome() && FDialog.Outcome()->Ok);
  // std::stoi reads the digits at the front, so "40% of the whole, ..." gives 40. The search comes
  // first because stoi throws on a text that does not begin with a number; such texts give -1 and
  // are skipped.
  const auto wholeOf = [](const std::string& times) {
    return times.find("% of the whole") == std::string::npos ? -1 : std::stoi(times);
  };
  int last = 0;
  std::map<std::string, std::pair<int, int>> range;  // per table: the least and most shown
  for (const auto& [activity, times] : seen) {
    const int whole = wholeOf(times);
    if (whole < 0) continue;
    // An equal value is allowed, since the time in the text can change while the share stands
    // still. A lower value means the bar's share went back.
    EXPECT_GE(whole, last) << times;
    last = whole;
    // The shares never fall, so the first one seen for a table is its least and the latest one its
    // most.
    if (!range.count(activity)) range[activity] = {whole, whole};
    range[activity].second = whole;
  }
  // Neighbouring ranges share their limit: the third table may show 40 to 60, and the fourth may
  // begin at 60.
  const std::pair<int, int> want[] = {{0, 20}, {20, 40}, {40, 60}, {60, 80}, {80, 100}};
  const char* tables[] = {"Sending Controller A Data...", "Sending Controller B Data...",
                          "Sending Controller C Data...", "Sending Controller D Data...",
                          "Sending Master Source Data..."};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(range.count(tables[i])) << tables[i];
    EXPECT_GE(range[tables[i]].first, want[i].first) << tables[i];
    EXPECT_LE(range[tables[i]].second, want[i].second) << tables[i];
    // Strictly greater: a share that jumped only from table to table would stay inside its range
    // but fail here.
    EXPECT_GT(range[tables[i]].second, range[tables[i]].first) << tables[i] << " moves";
  }
  // Done: the share and the time it took, nothing left to wait for.
  const std::string end = FDialog.lblProgressTimes->text().toStdString();
  EXPECT_TRUE(end.starts_with("100% of the whole, 0:")) << end;
  EXPECT_TRUE(end.ends_with(" elapsed")) << end;
}

TEST_F(LoadVOKDataTest, AFailedTableStopsTheSaveQuotesTheStatusAndKeepsTheFlags) {
  Begin();
  // Controller B's table never has its checksum confirmed.
  QTimer breaker;
  breaker.setInterval(0);
  // The fault is set only once the label names B's table, so A's table is written in full first.
  // The timer then stops itself, as the fault needs to be set only once.
  QObject::connect(&breaker, &QTimer::timeout, [&] {
    if (FDialog.lblActivity->text() != "Sending Controller B Data...") return;
    kelsim::TSimFlashFaults faults;
    faults.Drop = kelsim::TSimFlashReply::Checksum;
    FSim->FlashLoader().SetFaults(faults);
    breaker.stop();
  });
  breaker.start();

  const int result =
      Download(FDialog, [&] { return FDialog.Execute(*FRouter, FImage, "HQ 2.0.3"); });

  // The failed save still closes this dialog with Accepted. Callers have to look at Outcome,
  // checked below, to tell it from a success.
  EXPECT_EQ(result, QDialog::Accepted);
  // Nothing follows "~LB": the remaining seven of the nine tables are not attempted after a
  // failure.
  EXPECT_EQ(Loads(), (std::vector<std::string>{"~LA", "~LB"}));
  // The text sorts the nine tables into three groups: A's was written, B's was interrupted and the
  // other seven were not begun. The status is taken from the channel, so the test does not depend
  // on its wording.
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "An error was encountered when saving the master source table. It may "
                         "be necessary to power cycle the KEL router and re-start this "
                         "application. The error message was \"" +
                         FRouter->Channel().LastStatus() +
                         "\".\nWritten (the router confirmed each sector), not verified by "
                         "reading back: VOK A Source Table.\nInterrupted while being written: "
                         "VOK B Source Table.\nNot written: VOK C Source Table, VOK D Source "
                         "Table, VOK A Expansion Device Source Table, VOK B Expansion Device "
                         "Source Table, VOK C Expansion Device Source Table, VOK D Expansion "
                         "Device Source Table, Router Options Table.\nThe router may now hold "
                         "partly written tables."});
  // An empty status would also match the text above, with nothing between the quotation marks, so
  // it is ruled out here.
  EXPECT_FALSE(FRouter->Channel().LastStatus().empty());
  ASSERT_TRUE(FDialog.Outcome());
  EXPECT_FALSE(FDialog.Outcome()->Ok);
  // The router holds only part of the new data, so both flags must stay raised for the save to be
  // offered again.
  EXPECT_TRUE(FState.SourceTableChanged && FState.RouterOptionsChanged);
  // The dialog as it stood when the failure was told: failed, not a full bar.
  EXPECT_EQ(FDialog.ProgressBar1->format(), "Failed");
  EXPECT_EQ(FDialog.ProgressBar1->value(), 0);
  EXPECT_EQ(FDialog.lblActivity->text(), "Failed: Sending Controller B Data...");
  EXPECT_TRUE(FDialog.lblProgressTimes->text().startsWith("Not finished, "))
      << FDialog.lblProgressTimes->text().toStdString();
  SaveScreenshot(&FDialog, "TfrmLoadVOKData-failed.png");
  // Opened again, it starts afresh.
  TModalDriver driver;
  // The failed state was still on the dialog after it closed. Execute has to clear it, or the next
  // session would open showing "Failed".
  driver.Plan("frmLoadVOKData", [&](QWidget*) {
    EXPECT_EQ(FDialog.ProgressBar1->format(), "%p%");
    EXPECT_TRUE(FDialog.lblActivity->text().isEmpty());
    FDialog.btnClose->click();
  });
  EXPECT_EQ(FDialog.Execute(*FRouter, FImage, "HQ 2.0.3"), QDialog::Rejected);
}

TEST_F(LoadVOKDataTest, CloseSendsNothingAndReopeningStartsAfresh) {
  Begin();
  TModalDriver driver;
  driver.Plan("frmLoadVOKData", [&](QWidget*) {
    EXPECT_TRUE(FDialog.btnStart->isEnabled());
    EXPECT_TRUE(FDialog.lblActivity->text().isEmpty());
    EXPECT_EQ(FDialog.ProgressBar1->value(), 0);
    FDialog.btnClose->click();
  });
  EXPECT_EQ(FDialog.Execute(*FRouter, FImage, "HQ 2.0.3"), QDialog::Rejected);
  EXPECT_TRUE(Loads().empty());
  // No download was started, so there is no outcome at all, which differs from an outcome that is
  // not Ok.
  EXPECT_FALSE(FDialog.Outcome());
  EXPECT_TRUE(FPrompts.Shown().empty());
  EXPECT_TRUE(FState.SourceTableChanged);
}

TEST_F(LoadVOKDataTest, PicturesBeforeAndHalfWay) {
  Begin();
  TModalDriver driver;
  bool halfWay = false;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const int value = FDialog.ProgressBar1->value();
    // Waits for the master source data and a bar between 35 and 65. The bar shows the current
    // table, so its value is the same for earlier tables and the label has to be checked too.
    if (halfWay || value < 35 || value > 65 || !FDialog.lblActivity->text().contains("Master"))
      return;
    halfWay = true;
    SaveScreenshot(&FDialog, "TfrmLoadVOKData-progress.png");
  });
  driver.Plan("frmLoadVOKData", [&](QWidget* d) {
    SaveScreenshot(d);
    // Started before the click, because the click does not return until the download is over.
    watch.start();
    FDialog.btnStart->click();
  });
  FDialog.Execute(*FRouter, FImage, "HQ 2.0.3");
  // Fails when no sample fell into the range, so a missing picture is noticed.
  EXPECT_TRUE(halfWay) << "no picture half-way through the master source data";
}

// --- The router data dialog ---

TEST_F(LoadVOKDataTest, RouterDataClearsOnlyItsFlagOrFailsWithCancel) {
  // The run without a fault comes first. Begin then starts a new simulator, so the second run
  // finds the flags raised and the command list empty again.
  for (const bool fails : {false, true}) {
    Begin();
    FPrompts = {};
    if (fails) {
      // Set after Begin, since the fault belongs to the simulator that Begin has just started.
      kelsim::TSimFlashFaults faults;
      faults.Drop = kelsim::TSimFlashReply::Checksum;
      FSim->FlashLoader().SetFaults(faults);
    }
    TfrmLoadRouterData dialog(FPrompts, FState);
    const int result = Download(dialog, [&] { return dialog.Execute(*FRouter, FImage); });
    // This dialog sends a single table, and a failed load is not begun a second time.
    EXPECT_EQ(Loads(), std::vector<std::string>{"~LR"});
    // A failure is told as one above the bar, and the bar does not stand full.
    EXPECT_EQ(dialog.lblActivity->text().toStdString(),
              std::string(fails ? "Failed: " : "") + "Sending Router Options...");
    EXPECT_EQ(dialog.ProgressBar1->format().toStdString(), fails ? "Failed" : "%p%");
    if (fails) {
      // Here a failure ends with Rejected, unlike the master source dialog, which ends with
      // Accepted either way.
      EXPECT_EQ(result, QDialog::Rejected);
      EXPECT_EQ(Texts(), std::vector<std::string>{"An error occured while writing to the settings "
                                                  "table. The error message was: \"" +
                                                  FRouter->Channel().LastStatus() + "\"."});
      EXPECT_TRUE(FState.RouterOptionsChanged);
    } else {
      EXPECT_EQ(result, QDialog::Accepted);
      EXPECT_EQ(Texts(), std::vector<std::string>{"Router data was saved successfully."});
      EXPECT_FALSE(FState.RouterOptionsChanged);
      EXPECT_TRUE(SimHolds(kRouterOptionsAddress, FImage.RouterOptionsTable.data(),
                           kRouterOptionsTableSize));
    }
    // Holds for both runs: this dialog sends only the router options, so the flags for the other
    // tables are not its to clear.
    EXPECT_TRUE(FState.SourceTableChanged && FState.ControllersChanged);
    if (!fails) {
      TModalDriver driver;
      driver.Plan("frmLoadRouterData", [&](QWidget* d) {
        SaveScreenshot(d);
        dialog.btnClose->click();
      });
      // Opened again after its success and closed without a start, the dialog gives Rejected and
      // not the result of the earlier session.
      EXPECT_EQ(dialog.Execute(*FRouter, FImage), QDialog::Rejected);
    }
  }
}

}  // namespace
}  // namespace kel
