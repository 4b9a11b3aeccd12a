// Choosing the serial port: the COM number and the devices found in a scratch folder.
#include "ui/shell/TfrmSelectPort.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UiTestUtil.h"
#include "support/FakeSerialTree.h"
#include "support/ModalDriver.h"

namespace kel {
namespace {

// Tests the port dialog against a made-up device folder, so the ports of the machine running the
// tests play no part. The constructor fills FTree and points FDialog at it; each test that opens
// the dialog then plans its steps with FDriver and calls Execute, which runs them while the dialog
// is open and writes the choice back into the port passed in. That port is either a COM number
// from the spin box or a device path from the combo box, whose first entry stands for the number.
class SelectPortTest : public ::testing::Test {
 protected:
  SelectPortTest() {
    // 3 and 12 are picked for their order: sorted as text ttyS12 would come first, but the list is
    // expected to count.
    for (const char* name : {"ttyS3", "ttyS12"}) FTree.Port(name, "serial8250", 4);
    FTree.Port("ttyS4", "serial8250", 0);  // no UART at this slot
    FTree.Port("ttyUSB0", "ftdi_sio");
    // A second name for the same adapter; the list offers both this one and ttyUSB0.
    FTree.StableName("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
    // A device that is no serial port, there to be left out of the list.
    FTree.Node("null");
    FDialog.SetDeviceFolder(FTree.DevDir());
  }
  std::string Dev(const char* name) const { return FTree.Dev(name); }
  // Reads the list's own items only, so a text typed into the edit field is not among them.
  QStringList Entries() const {
    QStringList items;
    for (int i = 0; i < FDialog.cbDevice->count(); ++i) items << FDialog.cbDevice->itemText(i);
    return items;
  }

  // Declared before FDialog, so the folder is there before the dialog and is removed after it.
  test::TFakeSerialTree FTree;
  TfrmSelectPort FDialog;
  TModalDriver FDriver;
};

TEST_F(SelectPortTest, SpinValueIsKeptHoweverTheDialogCloses) {
  const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> closings = {
      {"OK", [](QDialog& d) { d.findChild<QPushButton*>("Button1")->click(); }},
      {"frame", [](QDialog& d) { d.close(); }},
      {"escape", [](QDialog& d) { d.reject(); }}};
  // Carried from one closing to the next: 4 becomes 14, then 24, then 34, and each run must open
  // with the number the last one left.
  TPortName port = TPortName::Com(4);
  for (const auto& [how, close] : closings) {
    int shown = 0;
    FDriver.Plan("frmSelectPort", [&](QWidget*) {
      shown = FDialog.SpinEdit1->value();
      FDialog.SpinEdit1->setValue(port.ComNumber() + 10);
      close(FDialog);
    });
    // Taken before Execute, which overwrites port.
    const int before = port.ComNumber();
    FDialog.Execute(port);
    EXPECT_EQ(shown, before) << how;
    EXPECT_EQ(port.ComNumber(), before + 10) << how;
    EXPECT_EQ(port.Device(), "") << how;
  }
  EXPECT_TRUE(FDriver.Unexpected().empty());
}

TEST_F(SelectPortTest, OffersTheDevicesFoundAndTheExtraOneAndReturnsTheChoice) {
  FDialog.SetExtraDevice("/dev/pts/9");
  TPortName port = TPortName::Com(3);
  QStringList entries;
  FDriver.Plan("frmSelectPort", [&](QWidget*) {
    entries = Entries();
    FDialog.cbDevice->setCurrentIndex(FDialog.cbDevice->findText("/dev/pts/9"));
    FDialog.Button1->click();
  });
  FDialog.Execute(port);
  // The number entry comes first and the extra device last. ttyS4, which has no UART, and null are
  // missing.
  EXPECT_EQ(entries, (QStringList{"COM port number", QString::fromStdString(Dev("ttyS3")),
                                  QString::fromStdString(Dev("ttyS12")),
                                  QString::fromStdString(Dev(
                                      "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")),
                                  QString::fromStdString(Dev("ttyUSB0")), "/dev/pts/9"}));
  EXPECT_EQ(port, TPortName::Device("/dev/pts/9"));
  EXPECT_EQ(FDialog.SpinEdit1->value(), 3) << "the number is kept for when it counts again";
}

TEST_F(SelectPortTest, CurrentDeviceIsPreselectedAndTheFirstEntryMeansTheNumber) {
  FDialog.SpinEdit1->setValue(12);  // as the last choice of a number left it
  TPortName port = TPortName::Device(Dev("ttyUSB0"));
  QString preselected;
  bool spinEnabled = true;
  FDriver.Plan("frmSelectPort", [&](QWidget*) {
    preselected = FDialog.cbDevice->currentText();
    spinEnabled = FDialog.SpinEdit1->isEnabled();
    // Going back to the first entry makes the number count again. Closing without OK still returns
    // this choice, with the 12 that the spin box kept.
    FDialog.cbDevice->setCurrentIndex(0);
    FDialog.close();
  });
  FDialog.Execute(port);
  EXPECT_EQ(preselected.toStdString(), Dev("ttyUSB0"));
  EXPECT_FALSE(spinEnabled);  // a device is chosen: the number does not count
  EXPECT_EQ(port.Device(), "");
  EXPECT_EQ(port, TPortName::Com(12));
}

// A device the list cannot show (a link made for an adapter, a pseudo-terminal) is typed.
TEST_F(SelectPortTest, ATypedDevicePathIsTaken) {
  TPortName port = TPortName::Com(2);
  bool spinEnabled = true;
  FDriver.Plan("frmSelectPort", [&](QWidget*) {
    // The path is not in the list, and the spaces around it must be gone from the result.
    FDialog.cbDevice->setEditText("  /tmp/ttyKEL9 ");
    // Read before OK: typing a path is enough to switch the number off.
    spinEnabled = FDialog.SpinEdit1->isEnabled();
    FDialog.Button1->click();
  });
  FDialog.Execute(port);
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(port.Device(), "/tmp/ttyKEL9");
  EXPECT_FALSE(spinEnabled);
  EXPECT_EQ(FDialog.SpinEdit1->value(), 2);
}

TEST_F(SelectPortTest, ShowsTheDeviceEachComNumberStandsFor) {
  // COM numbers count from one and the devices from zero, so COM 4 is ttyS3.
  const struct {
    int Port;
    const char* Shown;
  } cases[] = {{1, "= /dev/ttyS0"}, {4, "= /dev/ttyS3"}, {255, "= /dev/ttyS254"}};
  for (const auto& c : cases) {
    // The label follows the spin box even before the dialog has been opened.
    FDialog.SpinEdit1->setValue(c.Port);
    EXPECT_EQ(FDialog.lblComDevice->text().toStdString(), c.Shown) << c.Port;
  }
  TPortName port = TPortName::Com(1);
  FDriver.Plan("frmSelectPort", [&](QWidget*) {
    FDialog.SpinEdit1->setValue(7);
    FDialog.Button1->click();
  });
  FDialog.Execute(port);
  EXPECT_EQ(FDialog.lblComDevice->text(), "= /dev/ttyS6");
}

// What each port is: beside its path in the list, under the box for the one chosen; the console
// is marked.
TEST_F(SelectPortTest, TellsWhatEachPortIs) {
  test::TFakeSerialTree tree;
  tree.Port("ttyS0", "serial8250", 4);
  tree.UsbPort("ttyUSB0", "ftdi_sio", {"FTDI", "FT232R USB UART", "A50285BI"});
  tree.Console("tty0 ttyS0");
  // Replaces the folder set by the constructor, so only this test's two ports are listed.
  FDialog.SetDeviceFolder(tree.DevDir());
  TPortName port = TPortName::Device(tree.Dev("ttyUSB0"));
  QStringList about;
  QString shownFirst, shownThen, shownForNumber;
  FDriver.Plan("frmSelectPort", [&](QWidget* d) {
    const QAbstractItemModel* model = FDialog.cbDevice->model();
    // Column 1 of the model holds the description; the path that the box itself shows is in column
    // 0.
    for (int row = 0; row < model->rowCount(); ++row)
      about << model->index(row, 1).data().toString();
    shownFirst = FDialog.lblPortInfo->text();
    SaveScreenshot(d);
    // The list has its own window, which must be open for its picture to be taken.
    FDialog.cbDevice->showPopup();
    SaveScreenshot(FDialog.cbDevice->view()->window(), "TfrmSelectPort-list.png");
    FDialog.cbDevice->hidePopup();
    // Row 0 is the number, row 1 ttyS0 and row 2 ttyUSB0.
    FDialog.cbDevice->setCurrentIndex(1);
    shownThen = FDialog.lblPortInfo->text();
    FDialog.cbDevice->setCurrentIndex(0);
    shownForNumber = FDialog.lblPortInfo->text();
    FDialog.Button1->click();
  });
  FDialog.Execute(port);
  EXPECT_EQ(about, (QStringList{"", "built-in serial port, the system console",
                                "FTDI FT232R USB UART, serial number A50285BI"}));
  EXPECT_EQ(shownFirst, "FTDI FT232R USB UART, serial number A50285BI");
  EXPECT_EQ(shownThen, "built-in serial port, the system console");
  // A number has no description, so the text of the device chosen before must be cleared.
  EXPECT_EQ(shownForNumber, "");
  EXPECT_EQ(FDialog.cbDevice->itemData(2, Qt::ToolTipRole).toString(), shownFirst);
}

// Plugging in and pulling out: the list follows; the choice, or a text being typed, stays.
TEST_F(SelectPortTest, RefreshingFollowsAdaptersAndKeepsTheChoiceAndTheTypedText) {
  TPortName port = TPortName::Device(Dev("ttyS12"));
  FDriver.Plan("frmSelectPort", [&](QWidget*) {
    FTree.UsbPort("ttyACM0", "cdc_acm", {"Arduino", "Uno", "7543", "2341", "0043"});
    // Called directly, so the test need not wait for the dialog's own timer.
    FDialog.RefreshDevices();
    EXPECT_TRUE(Entries().contains(QString::fromStdString(Dev("ttyACM0"))));
    EXPECT_EQ(FDialog.cbDevice->currentText().toStdString(), Dev("ttyS12"));

    // Only part of a name: a refresh that rebuilt the edit field would destroy what the user is
    // typing.
    FDialog.cbDevice->setEditText("/dev/ttyUS");
    FTree.UsbPort("ttyACM1", "cdc_acm", {"Arduino", "Mega", "9", "2341", "0042"}, "usb1/1-3");
    FDialog.RefreshDevices();
    EXPECT_TRUE(Entries().contains(QString::fromStdString(Dev("ttyACM1"))));
    EXPECT_EQ(FDialog.cbDevice->currentText(), "/dev/ttyUS");
    EXPECT_FALSE(Entries().contains("/dev/ttyUS")) << "a half-typed name is no entry";

    // The chosen adapter pulled out stays offered, told as not found.
    FDialog.cbDevice->setCurrentIndex(
        FDialog.cbDevice->findText(QString::fromStdString(Dev("ttyACM1"))));
    // Takes the device away while it is the current choice, the case in which dropping its entry
    // would silently change the port.
    std::filesystem::remove(Dev("ttyACM1"));
    FDialog.RefreshDevices();
    EXPECT_EQ(FDialog.cbDevice->currentText().toStdString(), Dev("ttyACM1"));
    EXPECT_EQ(FDialog.lblPortInfo->text(), "not found on this machine now");
    FDialog.Button1->click();
  });
  FDialog.Execute(port);
  // A device that is gone is still returned if it was chosen.
  EXPECT_EQ(port, TPortName::Device(Dev("ttyACM1")));
}

// The dialog looks again by itself while it is open, at its real interval.
TEST_F(SelectPortTest, AnAdapterPluggedInWhileTheDialogIsOpenShowsUp) {
  TPortName port = TPortName::Com(1);
  const QString added = QString::fromStdString(Dev("ttyACM0"));
  bool shown = false;
  FDriver.Plan("frmSelectPort", [&](QWidget*) {
    // Added only once the dialog is open, so the first filling of the list cannot contain it.
    FTree.UsbPort("ttyACM0", "cdc_acm", {"Arduino", "Uno", "7543", "2341", "0043"});
    QElapsedTimer waited;
    waited.start();
    // Bounded so that a dialog that never looks again fails instead of hanging.
    while (!(shown = Entries().contains(added)) &&
           waited.elapsed() < 20 * TfrmSelectPort::kRefreshMs) {
      // This callback holds up the event loop, so the dialog's timer can fire only if events are
      // processed here.
      QCoreApplication::processEvents();
      QThread::msleep(10);
    }
    FDialog.Button1->click();
  });
  FDialog.Execute(port);
  EXPECT_TRUE(shown);
  EXPECT_EQ(port, TPortName::Com(1)) << "a new adapter does not change the choice";
}

}  // namespace
}  // namespace kel
