// Choosing the serial port for connecting: a COM number, or a serial device of this machine.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>
#include <string>
#include <vector>

#include "serial/PortName.h"
#include "serial/SerialPorts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTimer;

namespace kel {

class TfrmSelectPort : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSelectPort(QWidget* parent = nullptr);

  // A device offered besides those found (the --port argument); empty for none.
  void SetExtraDevice(const std::string& path);
  // Where the devices are looked for ("/dev"); the kernel's view of them is the "sys" folder
  // beside it.
  void SetDeviceFolder(const std::string& folder);

  // Looks for ports again and shows any change, keeping the choice or the text being typed. The
  // dialog does so every kRefreshMs while it is open, so an adapter plugged in shows up.
  void RefreshDevices();
  static constexpr int kRefreshMs = 1000;

  // Shows the current choice; however the dialog closes, `port` becomes the chosen or typed
  // device, or the spin box's COM number when none is. The spin box keeps its number while a
  // device is chosen.
  void Execute(TPortName& port);

  QLabel* Label1;  // "Select the serial port used for connecting"
  QLabel* Label2;  // "your KEL Router:"
  QLabel* Label3;  // "COM Port Number:"
  QSpinBox* SpinEdit1;
  QLabel* lblComDevice;  // the device the COM number stands for: "= /dev/ttyS0"
  QLabel* lblDevice;
  QComboBox* cbDevice;  // entry 0: the COM number; then device paths; a path may be typed
  QLabel* lblPortInfo;  // what the chosen port is: maker, model, serial number, the console
  QPushButton* Button1;

  static constexpr const char* kComNumberEntry = KEL_TR_NOOP("kel::Messages", "COM port number");

 private:
  void FillDevices(const std::string& selected, std::vector<TSerialPort> found);
  void ShowPortInfo();
  // The device chosen or typed; empty when the COM number counts.
  std::string TypedDevice() const;
  void ShowComDevice(int comPort);

  std::string FExtraDevice;
  std::string FDeviceFolder = "/dev";
  std::vector<TSerialPort> FFound;  // as last looked for
  QStandardItemModel* FModel;       // path, and what the port is, in a second column
  QTimer* FRefresh;
};

}  // namespace kel
