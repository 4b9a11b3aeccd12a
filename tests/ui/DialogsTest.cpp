// The small dialogs of the shell, driven on the offscreen platform: the connection choices, the
// port choice, the status log, the router firmware dialog against a scripted flash loader, the
// Qt prompts and the drawn artwork.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/AppState.h"
#include "router/RouterInterface.h"
#include "support/FakeSerialTree.h"
#include "support/FlashPeer.h"
#include "support/ScriptedPrompts.h"
#include "support/SyntheticFirmware.h"
#include "ui/common/Artwork.h"
#include "ui/common/QtPrompts.h"
#include "ui/shell/TfrmConnectChoices.h"
#include "ui/shell/TfrmSelectPort.h"
#include "ui/shell/TfrmStatusMessageLog.h"
#include "ui/transfers/TfrmLoadRouterFirmware.h"

namespace kel {
namespace {

// Most tests here drive a dialog that blocks in its own modal loop. A test builds a TModalScript
// first and then makes the blocking call; the closure runs inside that loop, presses widgets and
// stores what it sees in captured locals, which are checked once the call returns. In the router
// firmware tests the dialog talks to a TRouterInterface whose writes reach a TFlashPeer and are
// answered on the same thread, so a whole download ends within the click on btnStart. Messages
// there go to TScriptedPrompts, so they open no box. The log, filter and artwork tests call their
// subjects directly.
constexpr int kPatienceMs = 10000;  // a modal dialog still open by then is closed by force

template <typename T>
T* Find(const QWidget& parent, const char* name) {
  // The search covers nested children and needs both the type and the object name to match. A miss
  // is recorded with the name, but EXPECT_NE does not stop the test, so the caller still receives
  // null.
  T* w = parent.findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Runs `act` once the next modal loop has started (the dialog is showing by then). The guard
// closes whatever modal widget is still open after the patience, so a broken test fails rather
// than hangs.
class TModalScript {
 public:
  // The zero timer is queued here but can fire only when an event loop runs, so the script has to
  // be built before the blocking call and stay alive until it returns. It acts once, so each
  // opening needs a script of its own.
  explicit TModalScript(std::function<void()> act) {
    QTimer::singleShot(0, &context_, std::move(act));
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, &context_, [this] {
      // Closing the top modal widget can uncover another one below it, for example a file chooser
      // under its question, so the loop goes on until none is left.
      while (QWidget* w = QApplication::activeModalWidget()) {
        TimedOut = true;
        w->close();
        // A dialog may ignore close(), while done() ends its loop regardless of what its close or
        // reject handling decides.
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
        // If the same widget is still the active one, another round would change nothing and the
        // loop would never end.
        if (QApplication::activeModalWidget() == w) break;
      }
    });
    guard_.start(kPatienceMs);
  }
  bool TimedOut = false;

 private:
  // Both timers have this object as their context. When the script goes, a closure that has not
  // run yet is dropped, so it cannot touch captured locals of a test that has moved on.
  QObject context_;
  QTimer guard_;
};

// ---------------------------------------------------------------- connection choices

TEST(ConnectChoices, EachChoiceAndExitGiveTheirResult) {
  // One dialog serves all the cases, so each round also starts from whatever the previous one left
  // behind.
  TfrmConnectChoices dialog;
  struct Case {
    const char* checked;  // radio button to check, or nullptr
    const char* press;    // button to press, or nullptr to close by the window frame
    int result;
  };
  // Button1 returns the number of the checked choice, 1 to 5. Button2 and the window frame return
  // 100 whatever is checked: rb4 gives 4 with Button1 but 100 with Button2.
  const Case cases[] = {{"rb1", "Button1", 1}, {"rb2", "Button1", 2}, {"rb3", "Button1", 3},
                        {"rb4", "Button1", 4}, {"rb5", "Button1", 5}, {"rb4", "Button2", 100},
                        {"rb2", nullptr, 100}};
  for (const auto& c : cases) {
    TModalScript script([&] {
      Find<QRadioButton>(dialog, c.checked)->setChecked(true);
      if (c.press) {
        Find<QPushButton>(dialog, c.press)->click();
      } else {
        dialog.close();
      }
    });
    EXPECT_EQ(dialog.Execute("COM1"), c.result) << c.checked << " " << (c.press ? c.press : "");
    EXPECT_FALSE(script.TimedOut);
  }
  // The dialog is closed by now, so isVisible() would be false for all its children. isHidden()
  // tells that rb3 itself was hidden, although checking it from code above still gave 3.
  EXPECT_TRUE(dialog.rb3->isHidden());
}

// The second round is the one that proves the reset: the first leaves rb5 checked, and rb1 must be
// checked again when the dialog opens for the other port.
TEST(ConnectChoices, OpensWithRb1NamingThePortAndChecked) {
  TfrmConnectChoices dialog;
  const std::pair<QString, QString> cases[] = {
      {"COM1", "Connect to a router on serial port COM1."},
      {"/dev/ttyUSB0", "Connect to a router on serial port /dev/ttyUSB0."}};
  for (const auto& [port, caption] : cases) {
    QString shown;
    bool rb1Checked = false;
    TModalScript script([&] {
      shown = dialog.rb1->text();
      rb1Checked = dialog.rb1->isChecked();
      dialog.rb5->setChecked(true);  // left checked for the next opening
      dialog.Button2->click();
    });
    dialog.Execute(port);
    EXPECT_EQ(shown, caption);
    EXPECT_TRUE(rb1Checked) << port.toStdString();
  }
  EXPECT_EQ(dialog.windowTitle(), "Select Connection Method");
  EXPECT_TRUE(dialog.Button1->isDefault());
}

TEST(ConnectChoices, OkWithNothingCheckedKeepsTheDialogOpen) {
  TfrmConnectChoices dialog;
  bool stillOpen = false;
  TModalScript script([&] {
    for (auto* rb : {dialog.rb1, dialog.rb2, dialog.rb3, dialog.rb4, dialog.rb5}) {
      // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so
      // exclusivity is lifted while the button is cleared and restored for the choice made further
      // down.
      rb->setAutoExclusive(false);
      rb->setChecked(false);
      rb->setAutoExclusive(true);
    }
    dialog.Button1->click();
    // Visibility has to be read between the two clicks, because after Execute returns the dialog
    // is closed in either case. The second click, with rb2 checked, then ends the loop normally
    // with 2.
    stillOpen = dialog.isVisible();
    dialog.rb2->setChecked(true);
    dialog.Button1->click();
  });
  EXPECT_EQ(dialog.Execute("COM1"), 2);
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(script.TimedOut);
}

// ---------------------------------------------------------------- port choice

class SelectPortTest : public ::testing::Test {
 protected:
  SelectPortTest() {
    // The tree mixes ports to offer with entries to leave out: the list test expects neither ttyS4
    // nor null, and expects ttyUSB0 twice, once under its stable name and once under its own.
    for (const char* name : {"ttyS3", "ttyS12"}) tree_.Port(name, "serial8250", 4);
    tree_.Port("ttyS4", "serial8250", 0);  // no UART at this slot
    tree_.Port("ttyUSB0", "ftdi_sio");
    tree_.StableName("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
    tree_.Node("null");
    dialog_.SetDeviceFolder(tree_.DevDir());
  }
  std::string Dev(const char* name) const { return tree_.Dev(name); }
  QStringList Entries() const {
    QStringList items;
    for (int i = 0; i < dialog_.cbDevice->count(); ++i) items << dialog_.cbDevice->itemText(i);
    return items;
  }

  test::TFakeSerialTree tree_;
  TfrmSelectPort dialog_;
};

// The port number goes in and comes out through the same reference, so the rounds chain: 4 becomes
// 14, then 24, then 34. Each opening must show the number the previous closing stored, even after
// Escape or the frame.
TEST_F(SelectPortTest, SpinValueIsKeptHoweverTheDialogCloses) {
  const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> closings = {
      {"OK", [](QDialog& d) { d.findChild<QPushButton*>("Button1")->click(); }},
      {"frame", [](QDialog& d) { d.close(); }},
      {"escape", [](QDialog& d) { d.reject(); }}};
  int port = 4;
  for (const auto& [how, close] : closings) {
    std::string device;
    int shown = 0;
    TModalScript script([&] {
      shown = dialog_.SpinEdit1->value();
      dialog_.SpinEdit1->setValue(port + 10);
      close(dialog_);
    });
    // Execute overwrites port, so the number the spin box should have opened with is saved first.
    const int before = port;
    dialog_.Execute(port, device);
    EXPECT_EQ(shown, before) << how;
    EXPECT_EQ(port, before + 10) << how;
    EXPECT_EQ(device, "") << how;
    EXPECT_FALSE(script.TimedOut);
  }
}

TEST_F(SelectPortTest, OffersTheDevicesFoundAndTheExtraOneAndReturnsTheChoice) {
  dialog_.SetExtraDevice("/dev/pts/9");
  int port = 3;
  std::string device;
  QStringList entries;
  TModalScript script([&] {
    // The list is read while the dialog is open, so it is what the user would be offered at that
    // moment, with the extra device included.
    entries = Entries();
    dialog_.cbDevice->setCurrentIndex(dialog_.cbDevice->findText("/dev/pts/9"));
    dialog_.Button1->click();
  });
  dialog_.Execute(port, device);
  // The first entry stands for the COM number and is not a device. The ports follow in numeric
  // order, ttyS3 before ttyS12, where a plain text sort would swap them, and the extra device
  // comes last.
  EXPECT_EQ(entries, (QStringList{"COM port number", QString::fromStdString(Dev("ttyS3")),
                                  QString::fromStdString(Dev("ttyS12")),
                                  QString::fromStdString(Dev(
                                      "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")),
                                  QString::fromStdString(Dev("ttyUSB0")), "/dev/pts/9"}));
  EXPECT_EQ(device, "/dev/pts/9");
  EXPECT_EQ(port, 3);
}

// Going back to the first entry clears the device even though the dialog is closed by its frame
// and not with OK. The number 12 survives, although its spin box was disabled on opening.
TEST_F(SelectPortTest, CurrentDeviceIsPreselectedAndTheFirstEntryMeansTheNumber) {
  int port = 12;
  std::string device = Dev("ttyUSB0");
  QString preselected;
  bool spinEnabled = true;
  TModalScript script([&] {
    preselected = dialog_.cbDevice->currentText();
    spinEnabled = dialog_.SpinEdit1->isEnabled();
    dialog_.cbDevice->setCurrentIndex(0);
    dialog_.close();
  });
  dialog_.Execute(port, device);
  EXPECT_EQ(preselected.toStdString(), Dev("ttyUSB0"));
  EXPECT_FALSE(spinEnabled);  // a device is chosen: the number does not count
  EXPECT_EQ(device, "");
  EXPECT_EQ(port, 12);
}

// ---------------------------------------------------------------- status message log

QString Text(const QString& line) {
  // The first colon followed by a space ends the time stamp, as the colons inside a time have no
  // space after them: "10:15:30: one" gives "one". A line without a stamp would lose its first
  // character, since indexOf gives -1 and the cut starts at 1.
  return line.mid(line.indexOf(": ") + 2);
}

TEST(StatusMessageLog, NewestFirstWithTheLocaleTime) {
  TfrmStatusMessageLog log;
  log.AddMessage("Retrieving status of controllers.");
  log.AddMessage("Retrieving version info from controllers.");
  const QStringList lines = log.Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(Text(lines[0]), "Retrieving version info from controllers.");
  EXPECT_EQ(Text(lines[1]), "Retrieving status of controllers.");
  const QString stamp = lines[0].left(lines[0].indexOf(": "));
  // The stamp is parsed back with the format the log itself reports, so the check holds in
  // whatever locale the test runs.
  EXPECT_TRUE(QLocale().toTime(stamp, TfrmStatusMessageLog::TimeFormat(QLocale())).isValid())
      << stamp.toStdString();
}

TEST(StatusMessageLog, KeepsTheTwoHundredNewestLines) {
  TfrmStatusMessageLog log;
  for (int i = 1; i <= 250; ++i) log.AddMessage(QString("message %1").arg(i));
  QStringList lines = log.Lines();
  // Of 250 messages the newest 200 stay, which are numbers 250 down to 51.
  ASSERT_EQ(lines.size(), 200);
  EXPECT_EQ(Text(lines.front()), "message 250");
  EXPECT_EQ(Text(lines.back()), "message 51");
  // A text of several lines cannot push the log past the cap.
  log.AddMessage("first\nsecond\nthird");
  lines = log.Lines();
  ASSERT_EQ(lines.size(), 200);
  // The three new lines leave room for 197 old ones, 250 down to 54. Only the first line of a text
  // carries a time stamp, so the third is compared whole and not through Text().
  EXPECT_EQ(Text(lines[0]), "first");
  EXPECT_EQ(lines[2], "third");
  EXPECT_EQ(Text(lines.back()), "message 54");
}

TEST(StatusMessageLog, ClearEmptiesAndCloseHides) {
  TfrmStatusMessageLog log;
  log.show();
  log.AddMessage("one");
  log.AddMessage("two");
  Find<QPushButton>(log, "Button2")->click();
  EXPECT_TRUE(log.Lines().isEmpty());
  log.AddMessage("three");
  ASSERT_EQ(log.Lines().size(), 1);
  EXPECT_EQ(Text(log.Lines()[0]), "three");
  Find<QPushButton>(log, "Button1")->click();
  EXPECT_FALSE(log.isVisible());
  EXPECT_EQ(log.Lines().size(), 1);  // closing keeps the log
  EXPECT_TRUE(Find<QPlainTextEdit>(log, "Memo1")->isReadOnly());
}

// The box starts out checked while the window does not yet stay on top. The first click therefore
// only unchecks it and changes no flag; the second is the first to set the flag, and the third
// takes it away again.
TEST(StatusMessageLog, StaysOnTopFollowsTheBoxFromItsFirstClick) {
  TfrmStatusMessageLog log;
  log.show();
  auto* box = Find<QCheckBox>(log, "CheckBox1");
  const auto onTop = [&] { return log.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
  EXPECT_TRUE(box->isChecked());
  EXPECT_FALSE(onTop());
  box->click();
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(onTop());
  box->click();
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(onTop());
  EXPECT_TRUE(log.isVisible());  // changing the flags must not leave the window hidden
  box->click();
  EXPECT_FALSE(onTop());
  EXPECT_TRUE(log.isVisible());
}

TEST(StatusMessageLog, TimeFormatDropsTheTimeZone) {
  const std::pair<const char*, QString> cases[] = {
      {"en_US", "h:mm:ss AP"},
      {"de_DE", "HH:mm:ss"},
      {"zh_CN", "HH:mm:ss"},                // zone first
      {"fr_CA", "HH 'h' mm 'min' ss 's'"},  // quoted letters stay
      {"bg_BG", "H:mm:ss 'ч'."}};
  for (const auto& [name, format] : cases) {
    const QLocale locale(name);
    // Locale data differs between Qt installations. Where the long format has no zone letter there
    // is nothing to drop, so the expected format would prove nothing and the locale is passed
    // over.
    if (!locale.timeFormat(QLocale::LongFormat).contains('t')) continue;
    EXPECT_EQ(TfrmStatusMessageLog::TimeFormat(locale), format) << name;
  }
}

// ---------------------------------------------------------------- router firmware

class RouterFirmwareDialogTest : public ::testing::Test {
 protected:
  RouterFirmwareDialogTest() {
    // The dialog's request to end the application is only counted here, so the test run goes on
    // and can check how often it came.
    dialog_.OnTerminate = [this] { ++terminated_; };
    state_.ProgramFolder = dir_.Path();
  }

  // By default the file has no first image and a second one of 700 bytes, which needs two sectors
  // of 512 bytes.
  std::string Qrf(const std::string& name, const std::vector<uint8_t>& comm = {},
                  const std::vector<uint8_t>& primary = SyntheticImage(700)) {
    return dir_.Write(name, QRFFile(comm, primary));
  }

  struct TRun {
    int result = -1;
    bool openAfterStart = false;
    bool timedOut = false;
  };
  // Opens the dialog for the versions, starts a download of `file` and closes the dialog with
  // "Close" when the download left it open.
  TRun Download(const std::string& primary, const std::string& comm, const std::string& file) {
    TRun run;
    TModalScript script([&] {
      dialog_.Edit1->setText(QString::fromStdString(file));
      dialog_.btnStart->click();
      // The click returns only when the download has ended, so visibility now tells whether the
      // dialog closed itself. If it did not, the script has to press Close, or Execute would wait
      // until the guard steps in.
      run.openAfterStart = dialog_.isVisible();
      if (run.openAfterStart) dialog_.btnClose->click();
    });
    run.result = dialog_.Execute(router_, primary, comm);
    run.timedOut = script.TimedOut;
    return run;
  }
  // The type and caption of each recorded prompt are checked in passing, so a test that compares
  // texts also checks that the messages were plain and carried the program's caption.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& s : prompts_.Shown()) {
      EXPECT_EQ(s.type, TMsgType::Plain);
      EXPECT_EQ(s.caption, "KEL Config");
      texts.push_back(s.text);
    }
    return texts;
  }

  static constexpr const char* kSuccess =
      "New firmware has been successfully downloaded to the router. This application will now "
      "close. For the router to recognize the new firmware, you must power cycle the KEL system.";
  static constexpr const char* kEarlier =
      "The firmware you are attempting to load is an earlier version than your current firmware, "
      "and cannot be re-loaded into the router.";

  // Members are built from the top down and destroyed in reverse. The router needs its timing and
  // pump, the peer hooks itself into the router, and the dialog uses the prompts and the state, so
  // each is declared after what it depends on.
  TScratchDir dir_;
  TBlockingPump pump_;
  // Waits shrink to a thousandth, so a time-out of 2000 ms passes in 2 ms and tests of a silent
  // loader stay quick.
  TScaledTiming timing_{0.001};
  TRouterInterface router_{timing_, pump_};
  TFlashPeer peer_{router_};
  TScriptedPrompts prompts_;
  TAppState state_;
  TfrmLoadRouterFirmware dialog_{prompts_, state_};
  int terminated_ = 0;
};

TEST_F(RouterFirmwareDialogTest, MissingFileIsNamedAndNothingIsSent) {
  const std::string file = dir_.Path() + "/QRF_2-0-5.QRF";
  const TRun run = Download("HQ 2.0.3", "2.0.1", file);
  EXPECT_TRUE(run.openAfterStart);
  // The Close button gives Accepted as well, even when nothing was loaded. The result does not
  // tell success from failure; the messages and terminated_ do.
  EXPECT_EQ(run.result, QDialog::Accepted);
  EXPECT_EQ(Texts(), std::vector<std::string>{"The file \"" + file +
                                              "\" does not exists. Select a new filename and "
                                              "try again."});
  EXPECT_TRUE(peer_.Tokens.empty());
  EXPECT_EQ(terminated_, 0);
  // A folder is not a firmware file either.
  prompts_ = {};
  EXPECT_TRUE(Download("HQ 2.0.3", "2.0.1", dir_.Path()).openAfterStart);
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(peer_.Tokens.empty());
}

TEST_F(RouterFirmwareDialogTest, EarlierChainFirmwareIsRefusedOncePastTheSequence) {
  struct Case {
    const char* primary;
    const char* comm;
    const char* file;
    bool refused;
  };
  // In both refused rows the two installed versions are later than the file. In the fourth row the
  // first is later (2.0.3) but the second equals the file (1.0.4), and the load goes ahead.
  const Case cases[] = {
      {"HQ 1.0.7", "1.0.6", "QRF_1-0-4.QRF", true},  {"HQ 2.0.3", "2.0.1", "QRF_1-0-6A.QRF", true},
      {"1.0.6B", "1.0.6", "QRF_1-0-6.QRF", false},   {"HQ 2.0.3", "1.0.4", "QRF_1-0-4.QRF", false},
      {"HQ 1.0.3", "1.0.3", "QRF_1-0-4.QRF", false}, {"HQ 2.0.3", "2.0.1", "QRF_2-0-5.QRF", false},
  };
  for (const auto& c : cases) {
    prompts_ = {};
    // Building a peer takes over the router's callbacks, so each case starts with empty records
    // and reply counts. The callbacks point into this object, so the router must not write after
    // it is gone until another peer is connected.
    TFlashPeer peer(router_);
    terminated_ = 0;
    const TRun run = Download(c.primary, c.comm, Qrf(c.file));
    const std::string what = std::string(c.primary) + " / " + c.comm + " " + c.file;
    EXPECT_FALSE(run.timedOut) << what;
    if (c.refused) {
      EXPECT_EQ(Texts(), std::vector<std::string>{kEarlier}) << what;
      EXPECT_TRUE(peer.Tokens.empty()) << what;
      EXPECT_TRUE(run.openAfterStart) << what;
      EXPECT_EQ(terminated_, 0) << what;
    } else {
      EXPECT_EQ(Texts(), std::vector<std::string>{kSuccess}) << what;
      EXPECT_FALSE(peer.Tokens.empty()) << what;
      EXPECT_FALSE(run.openAfterStart) << what;
      EXPECT_EQ(terminated_, 1) << what;
    }
  }
}

TEST_F(RouterFirmwareDialogTest, SuccessInformsTerminatesAndClosesWithProgressShown) {
  // Both images are present here, so the download covers the two parts of the file: 768 and 1000
  // bytes, two sectors each.
  const TRun run = Download("HQ 2.0.3", "2.0.1",
                            Qrf("QRF_2-0-5.QRF", SyntheticImage(768, 1), SyntheticImage(1000, 2)));
  EXPECT_EQ(Texts(), std::vector<std::string>{kSuccess});
  EXPECT_EQ(terminated_, 1);
  EXPECT_FALSE(run.openAfterStart);
  EXPECT_EQ(run.result, QDialog::Accepted);
  EXPECT_EQ(peer_.Tokens.front(), "~FLM\r");
  EXPECT_EQ(peer_.Tokens.back(), "D");
  // The router's progress went to the bar (it runs past 100 on pad bytes), not to the handler
  // that was assigned before, which has it back now.
  EXPECT_EQ(dialog_.ProgressBar1->value(), 100);
  EXPECT_TRUE(peer_.Progress.empty());
  router_.OnFlashProgress(42);
  EXPECT_EQ(peer_.Progress, std::vector<int>{42});
}

TEST_F(RouterFirmwareDialogTest, LegacyLayoutFlagsReachTheLoader) {
  // 1,280-byte images take three sectors each, or two when the second half of every sector after
  // the first is skipped.
  struct Case {
    bool part1, part2;
    long commSectors, primarySectors;
  };
  const Case cases[] = {
      {false, false, 3, 3}, {true, false, 2, 3}, {false, true, 3, 2}, {true, true, 2, 2}};
  const std::string file = Qrf("QRF_1-0-6B.QRF", SyntheticImage(1280, 1), SyntheticImage(1280, 2));
  for (const auto& c : cases) {
    // The dialog was built before these flags are set, so the test also shows that they are read
    // from the shared state for each download and not kept from construction.
    state_.LegacyLayoutPart1 = c.part1;
    state_.LegacyLayoutPart2 = c.part2;
    TFlashPeer peer(router_);
    Download("HQ 1.0.4", "1.0.4", file);
    // This token splits the record in two: sectors sent before it belong to the first image and
    // those after it to the second. Without it both counts would be meaningless, hence the ASSERT.
    const auto primaryStart = std::find(peer.Tokens.begin(), peer.Tokens.end(), "~LM\r");
    ASSERT_NE(primaryStart, peer.Tokens.end());
    EXPECT_EQ(std::count(peer.Tokens.begin(), primaryStart, "S"), c.commSectors)
        << c.part1 << c.part2;
    EXPECT_EQ(std::count(primaryStart, peer.Tokens.end(), "S"), c.primarySectors)
        << c.part1 << c.part2;
  }
}

TEST_F(RouterFirmwareDialogTest, FailureLeavesTheDialogOpenWithoutABox) {
  peer_.SilentAt[TFlashPeer::kDone] = 1;  // the loader never confirms the end
  std::vector<bool> buttonsDuringLoad;
  std::vector<bool> visibleAfterReject;
  // The checksum hook runs after each sector, in the middle of the load and on the dialog's own
  // thread, which gives the test a place to look at the dialog while it is busy. It returns the
  // true sum so that the transfer carries on.
  peer_.Checksum = [&](int, int sum) {
    buttonsDuringLoad.push_back(dialog_.btnStart->isEnabled() || dialog_.btnClose->isEnabled());
    dialog_.reject();  // Escape or the window frame while the load runs
    visibleAfterReject.push_back(dialog_.isVisible());
    return sum;
  };
  bool startEnabledAfter = false;
  TModalScript script([&] {
    dialog_.Edit1->setText(QString::fromStdString(Qrf("QRF_2-0-5.QRF")));
    dialog_.btnStart->click();
    startEnabledAfter = dialog_.btnStart->isEnabled() && dialog_.btnClose->isEnabled();
    EXPECT_TRUE(dialog_.isVisible());
    dialog_.btnClose->click();
  });
  EXPECT_EQ(dialog_.Execute(router_, "HQ 2.0.3", "2.0.1"), QDialog::Accepted);
  EXPECT_FALSE(script.TimedOut);
  EXPECT_TRUE(prompts_.Shown().empty());
  EXPECT_EQ(terminated_, 0);
  EXPECT_EQ(router_.LastStatus(), "Failed to exit flash mode.");
  EXPECT_TRUE(startEnabledAfter);
  // With no sector sent both lists would be empty and the two comparisons below would pass without
  // having checked anything.
  ASSERT_FALSE(buttonsDuringLoad.empty());
  EXPECT_EQ(buttonsDuringLoad, std::vector<bool>(buttonsDuringLoad.size(), false));
  EXPECT_EQ(visibleAfterReject, std::vector<bool>(visibleAfterReject.size(), true));
}

TEST_F(RouterFirmwareDialogTest, BrowseFillsTheFileBoxUnlessCancelled) {
  // The answers are used in order, first a path and then a cancelled chooser. They return at once,
  // so the button can be clicked without opening the dialog.
  prompts_.AnswerFile(dir_.Path() + "/QRF_2-0-5.QRF");
  prompts_.AnswerFile(std::nullopt);
  dialog_.btnBrowse->click();
  EXPECT_EQ(dialog_.Edit1->text().toStdString(), dir_.Path() + "/QRF_2-0-5.QRF");
  dialog_.btnBrowse->click();
  EXPECT_EQ(dialog_.Edit1->text().toStdString(), dir_.Path() + "/QRF_2-0-5.QRF");
  ASSERT_EQ(prompts_.Shown().size(), 2u);
  EXPECT_EQ(prompts_.Shown()[0].caption, "Select Controller Firmware File");
}

// ---------------------------------------------------------------- Qt prompts

TEST(QtPrompts, MessageBoxShowsTheTypeAndMapsTheButtons) {
  struct Case {
    TMsgType type;
    TMsgButtons buttons;
    QMessageBox::StandardButton press;  // NoButton: closed with Escape
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons shown;
    TMsgResult result;
  };
  using B = QMessageBox;
  // The NoButton rows fix what Escape means for each set of buttons: OK when that is the only one,
  // No for Yes and No, and Cancel where there is a Cancel button.
  const Case cases[] = {
      {TMsgType::Plain, TMsgButtons::OK, B::Ok, B::NoIcon, B::Ok, TMsgResult::OK},
      {TMsgType::Information, TMsgButtons::OK, B::NoButton, B::Information, B::Ok, TMsgResult::OK},
      {TMsgType::Warning, TMsgButtons::YesNo, B::Yes, B::Warning, B::Yes | B::No, TMsgResult::Yes},
      {TMsgType::Warning, TMsgButtons::YesNo, B::NoButton, B::Warning, B::Yes | B::No,
       TMsgResult::No},
      {TMsgType::Confirmation, TMsgButtons::YesNoCancel, B::No, B::Question,
       B::Yes | B::No | B::Cancel, TMsgResult::No},
      {TMsgType::Confirmation, TMsgButtons::YesNoCancel, B::NoButton, B::Question,
       B::Yes | B::No | B::Cancel, TMsgResult::Cancel},
      {TMsgType::Error, TMsgButtons::OKCancel, B::Cancel, B::Critical, B::Ok | B::Cancel,
       TMsgResult::Cancel},
  };
  TQtPrompts prompts;
  for (const auto& c : cases) {
    QMessageBox::Icon icon{};
    QMessageBox::StandardButtons shown;
    QString title, text;
    TModalScript script([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A failed ASSERT leaves only this closure, not the test. Whatever modal widget is open then
      // stays until the guard closes it, and TimedOut reports that.
      ASSERT_NE(box, nullptr);
      icon = box->icon();
      shown = box->standardButtons();
      title = box->windowTitle();
      text = box->text();
      if (c.press == B::NoButton) {
        box->reject();
      } else {
        box->button(c.press)->click();
      }
    });
    const TMsgResult result =
        prompts.Message(c.type, "No Response", "Router not connected.", c.buttons);
    EXPECT_FALSE(script.TimedOut);
    EXPECT_EQ(result, c.result) << static_cast<int>(c.type) << " " << static_cast<int>(c.press);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(title, "No Response");
    EXPECT_EQ(text, "Router not connected.");
  }
}

TEST(QtPrompts, FiltersInQtForm) {
  // Fields alternate between label and patterns. Patterns are added to a label that has none, and
  // semicolons become spaces, as Qt wants them. In the fourth row the second field brings its own
  // parentheses, so it counts as another label and not as patterns.
  const std::pair<const char*, QStringList> cases[] = {
      {"SCF Files (*.SCF)|*.SCF", {"SCF Files (*.SCF)"}},
      {"QRF Firmware Files|*.QRF", {"QRF Firmware Files (*.QRF)"}},
      {"Bitmaps|*.bmp;*.BMP|All files (*.*)|*.*", {"Bitmaps (*.bmp *.BMP)", "All files (*.*)"}},
      {"Label (*.a)|Label 2 (*.b;*.c)", {"Label (*.a)", "Label 2 (*.b *.c)"}},
      {"*.MCF", {"*.MCF"}},
      {"", {}}};
  for (const auto& [filter, want] : cases)
    EXPECT_EQ(TQtPrompts::NameFilters(filter), want) << filter;
  // Only a filter with a single pattern gives a suffix. With two patterns there is no one
  // extension to add, even if they differ only in case.
  EXPECT_EQ(TQtPrompts::DefaultSuffix({"SCF Files (*.SCF)"}), "SCF");
  EXPECT_EQ(TQtPrompts::DefaultSuffix({"Bitmaps (*.bmp *.BMP)"}), "");
}

TEST(QtPrompts, SaveAddsTheExtensionAndAsksBeforeOverwriting) {
  TScratchDir dir;
  TQtPrompts prompts;
  const auto dialogNow = [] {
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  };
  const auto typeAndAccept = [&](const QString& name) {
    auto* d = dialogNow();
    ASSERT_NE(d, nullptr);
    d->selectFile(name);
    // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual, so
    // it still runs the file dialog's own version with its suffix and overwrite handling.
    static_cast<QDialog*>(d)->accept();  // as the Save button does
  };
  {
    TModalScript script([&] { typeAndAccept("plan"); });
    const auto name =
        prompts.SaveFileName("Select new SCF file name", "SCF Files (*.SCF)|*.SCF", dir.Path());
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, dir.Path() + "/plan.SCF");
  }
  // The chooser returned a name without creating a file, so the file is written here to give the
  // second save something to overwrite.
  dir.Write("plan.SCF", {1});
  {
    bool asked = false;
    bool chooserStillOpen = false;
    TModalScript script([&] {
      // The overwrite question is a box of its own, shown from within accept().
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        asked = box != nullptr && box->text().contains("plan.SCF");
        if (box) box->reject();  // No
      });
      // This call blocks in the overwrite question until the timer queued above answers it, so the
      // timer has to come first. After the No it returns with the chooser still open, and
      // rejecting that is what yields nullopt.
      typeAndAccept("plan.SCF");
      chooserStillOpen = dialogNow() != nullptr;
      if (auto* d = dialogNow()) d->reject();
    });
    EXPECT_EQ(
        prompts.SaveFileName("Select new SCF file name", "SCF Files (*.SCF)|*.SCF", dir.Path()),
        std::nullopt);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(chooserStillOpen);
    EXPECT_FALSE(script.TimedOut);
  }
}

// ---------------------------------------------------------------- artwork

TEST(Artwork, PicturesHaveTheirPlacesSizesAndDifferByPageAndState) {
  EXPECT_EQ(Artwork::LeftColumnTop().size(), QSize(105, 94));
  EXPECT_EQ(Artwork::Banner().size(), QSize(527, 60));
  EXPECT_EQ(Artwork::Welcome().size(), QSize(360, 180));
  EXPECT_FALSE(Artwork::WindowIcon().isNull());
  // Five pages in two states give ten pictures, and the loops below compare all 45 pairs. They are
  // kept as QImage because QPixmap has no comparison of its own.
  std::vector<QImage> icons;
  for (int tag = 2; tag <= 6; ++tag) {
    for (bool pressed : {false, true}) {
      const QPixmap pm = Artwork::PageIcon(tag, pressed);
      EXPECT_EQ(pm.size(), QSize(105, 76)) << tag;
      icons.push_back(pm.toImage());
    }
  }
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j) EXPECT_NE(icons[i], icons[j]) << i << " " << j;
}

}  // namespace
}  // namespace kel
