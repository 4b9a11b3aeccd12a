// Choosing the serial port: the COM number and the devices found in a scratch folder.
#include "ui/shell/TfrmSelectPort.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UiTestUtil.h"
#include "support/FakeSerialTree.h"
#include "support/ModalDriver.h"

namespace kel {
namespace {

class SelectPortTest : public ::testing::Test {
 protected:
  SelectPortTest() {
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
  TModalDriver driver_;
};

TEST_F(SelectPortTest, SpinValueIsKeptHoweverTheDialogCloses) {
  const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> closings = {
      {"OK", [](QDialog& d) { d.findChild<QPushButton*>("Button1")->click(); }},
      {"frame", [](QDialog& d) { d.close(); }},
      {"escape", [](QDialog& d) { d.reject(); }}};
  TPortName port = TPortName::Com(4);
  for (const auto& [how, close] : closings) {
    int shown = 0;
    driver_.Plan("frmSelectPort", [&](QWidget*) {
      shown = dialog_.SpinEdit1->value();
      dialog_.SpinEdit1->setValue(port.ComNumber() + 10);
      close(dialog_);
    });
    const int before = port.ComNumber();
    dialog_.Execute(port);
    EXPECT_EQ(shown, before) << how;
    EXPECT_EQ(port.ComNumber(), before + 10) << how;
    EXPECT_EQ(port.Device(), "") << how;
  }
  EXPECT_TRUE(driver_.Unexpected().empty());
}

TEST_F(SelectPortTest, OffersTheDevicesFoundAndTheExtraOneAndReturnsTheChoice) {
  dialog_.SetExtraDevice("/dev/pts/9");
  TPortName port = TPortName::Com(3);
  QStringList entries;
  driver_.Plan("frmSelectPort", [&](QWidget*) {
    entries = Entries();
    dialog_.cbDevice->setCurrentIndex(dialog_.cbDevice->findText("/dev/pts/9"));
    dialog_.Button1->click();
  });
  dialog_.Execute(port);
  EXPECT_EQ(entries, (QStringList{"COM port number", QString::fromStdString(Dev("ttyS3")),
                                  QString::fromStdString(Dev("ttyS12")),
                                  QString::fromStdString(Dev(
                                      "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")),
                                  QString::fromStdString(Dev("ttyUSB0")), "/dev/pts/9"}));
  EXPECT_EQ(port, TPortName::Device("/dev/pts/9"));
  EXPECT_EQ(dialog_.SpinEdit1->value(), 3) << "the number is kept for when it counts again";
}

TEST_F(SelectPortTest, CurrentDeviceIsPreselectedAndTheFirstEntryMeansTheNumber) {
  dialog_.SpinEdit1->setValue(12);  // as the last choice of a number left it
  TPortName port = TPortName::Device(Dev("ttyUSB0"));
  QString preselected;
  bool spinEnabled = true;
  driver_.Plan("frmSelectPort", [&](QWidget*) {
    preselected = dialog_.cbDevice->currentText();
    spinEnabled = dialog_.SpinEdit1->isEnabled();
    dialog_.cbDevice->setCurrentIndex(0);
    dialog_.close();
  });
  dialog_.Execute(port);
  EXPECT_EQ(preselected.toStdString(), Dev("ttyUSB0"));
  EXPECT_FALSE(spinEnabled);  // a device is chosen: the number does not count
  EXPECT_EQ(port.Device(), "");
  EXPECT_EQ(port, TPortName::Com(12));
}

// A device the list cannot show (a link made for an adapter, a pseudo-terminal) is typed.
TEST_F(SelectPortTest, ATypedDevicePathIsTaken) {
  TPortName port = TPortName::Com(2);
  bool spinEnabled = true;
  driver_.Plan("frmSelectPort", [&](QWidget*) {
    dialog_.cbDevice->setEditText("  /tmp/ttyKEL9 ");
    spinEnabled = dialog_.SpinEdit1->isEnabled();
    dialog_.Button1->click();
  });
  dialog_.Execute(port);
  EXPECT_TRUE(driver_.Unexpected().empty());
  EXPECT_EQ(port.Device(), "/tmp/ttyKEL9");
  EXPECT_FALSE(spinEnabled);
  EXPECT_EQ(dialog_.SpinEdit1->value(), 2);
}

TEST_F(SelectPortTest, ShowsTheDeviceEachComNumberStandsFor) {
  const struct {
    int Port;
    const char* Shown;
  } cases[] = {{1, "= /dev/ttyS0"}, {4, "= /dev/ttyS3"}, {255, "= /dev/ttyS254"}};
  for (const auto& c : cases) {
    dialog_.SpinEdit1->setValue(c.Port);
    EXPECT_EQ(dialog_.lblComDevice->text().toStdString(), c.Shown) << c.Port;
  }
  TPortName port = TPortName::Com(1);
  driver_.Plan("frmSelectPort", [&](QWidget*) {
    dialog_.SpinEdit1->setValue(7);
    dialog_.Button1->click();
  });
  dialog_.Execute(port);
  EXPECT_EQ(dialog_.lblComDevice->text(), "= /dev/ttyS6");
}

}  // namespace
}  // namespace kel
