#include "ui/shell/TfrmSelectPort.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "serial/SerialPorts.h"
#include "ui/common/DialogKit.h"

namespace kel {

TfrmSelectPort::TfrmSelectPort(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSelectPort");
  setWindowTitle("Select Serial Port");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = NewNamed<QLabel>(this, "Label1", "Select the serial port used for connecting");
  Label2 = NewNamed<QLabel>(this, "Label2", "your KEL Router:");
  Label3 = NewNamed<QLabel>(this, "Label3", "COM Port Number:");
  SpinEdit1 = NewNamed<QSpinBox>(this, "SpinEdit1");
  SpinEdit1->setRange(1, 255);
  SpinEdit1->setValue(1);
  lblDevice = NewNamed<QLabel>(this, "lblDevice", "Device:");
  cbDevice = NewNamed<QComboBox>(this, "cbDevice");
  cbDevice->setMinimumContentsLength(18);
  cbDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Label3->setBuddy(SpinEdit1);
  lblDevice->setBuddy(cbDevice);
  Button1 = NewNamed<QPushButton>(this, "Button1", "OK");
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  // The number counts only while the first entry is chosen.
  connect(cbDevice, &QComboBox::currentIndexChanged, this,
          [this](int index) { SpinEdit1->setEnabled(index <= 0); });

  auto* fields = new QGridLayout;
  fields->setContentsMargins(12, 8, 0, 8);
  fields->addWidget(lblDevice, 0, 0);
  fields->addWidget(cbDevice, 0, 1);
  fields->addWidget(Label3, 1, 0);
  fields->addWidget(SpinEdit1, 1, 1, Qt::AlignLeft);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(2);
  layout->addWidget(Label1);
  layout->addWidget(Label2);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmSelectPort::SetExtraDevice(const std::string& path) {
  FExtraDevice = path;
}

void TfrmSelectPort::SetDeviceFolder(const std::string& folder) {
  FDeviceFolder = folder;
}

void TfrmSelectPort::FillDevices(const std::string& selected) {
  std::vector<std::string> devices = ListSerialDevices(FDeviceFolder);
  // The extra device and the current choice stay offered even when they are not found (a
  // pseudo-terminal, an adapter unplugged for a moment).
  for (const std::string& path : {FExtraDevice, selected}) {
    if (!path.empty() && std::find(devices.begin(), devices.end(), path) == devices.end())
      devices.push_back(path);
  }
  cbDevice->clear();
  cbDevice->addItem("COM port number");
  for (const auto& d : devices) cbDevice->addItem(QString::fromStdString(d));
  const int index = selected.empty() ? 0 : cbDevice->findText(QString::fromStdString(selected));
  cbDevice->setCurrentIndex(index < 0 ? 0 : index);
  SpinEdit1->setEnabled(cbDevice->currentIndex() == 0);
}

void TfrmSelectPort::Execute(int& comPort, std::string& devicePath) {
  SpinEdit1->setValue(comPort);
  FillDevices(devicePath);
  exec();
  comPort = SpinEdit1->value();
  devicePath = cbDevice->currentIndex() > 0 ? cbDevice->currentText().toStdString() : "";
}

}  // namespace kel
