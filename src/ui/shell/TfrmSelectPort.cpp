/*
 * Lets the user pick a COM number or a serial device path. Execute fills the device box, runs the
 * dialog with a timer that looks for ports again, and turns the final text into the port. Entry 0
 * of the box stands for the COM number; TypedDevice returns an empty string for it, and that empty
 * string decides whether the spin box is enabled and which kind of port results. FModel feeds both
 * the box and the two-column popup, and FFound remembers the last search so that an unchanged
 * result disturbs nothing.
 */
#include "ui/shell/TfrmSelectPort.h"
#include "ui/common/WindowText.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "serial/SerialPorts.h"
#include "ui/common/DialogKit.h"

namespace kel {

TfrmSelectPort::TfrmSelectPort(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSelectPort");
  setWindowTitle(tr("Select Serial Port"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("Select the serial port used for connecting"));
  Label2 = NewNamed<QLabel>(this, "Label2", tr("your KEL Router:"));
  Label3 = NewNamed<QLabel>(this, "Label3", tr("COM Port Number:"));
  SpinEdit1 = NewNamed<QSpinBox>(this, "SpinEdit1");
  SpinEdit1->setRange(1, 255);
  SpinEdit1->setValue(1);
  lblComDevice = NewNamed<QLabel>(this, "lblComDevice");
  lblDevice = NewNamed<QLabel>(this, "lblDevice", tr("Device:"));
  cbDevice = NewNamed<QComboBox>(this, "cbDevice");
  // A device the list does not show (a pseudo-terminal, an adapter's link) can be typed.
  cbDevice->setEditable(true);
  // Without this, pressing Enter on a typed path would add it to the list as an entry of its own.
  cbDevice->setInsertPolicy(QComboBox::NoInsert);
  cbDevice->setMinimumContentsLength(18);
  cbDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The list shows what each port is beside its path; the box itself shows the path only.
  FModel = new QStandardItemModel(0, 2, this);
  cbDevice->setModel(FModel);
  auto* list = new QTableView;
  list->horizontalHeader()->hide();
  list->verticalHeader()->hide();
  list->setShowGrid(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setWordWrap(false);
  cbDevice->setView(list);
  lblPortInfo = NewNamed<QLabel>(this, "lblPortInfo");
  // Keeps a line free while there is nothing to tell, so that the dialog, which is fixed to its
  // layout's size, does not jump when the text comes and goes.
  lblPortInfo->setMinimumHeight(lblPortInfo->fontMetrics().height());
  Label3->setBuddy(SpinEdit1);
  lblDevice->setBuddy(cbDevice);
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("OK"));
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  // The number counts only while the first entry is chosen.
  connect(cbDevice, &QComboBox::editTextChanged, this, [this] {
    SpinEdit1->setEnabled(TypedDevice().empty());
    ShowPortInfo();
  });
  FRefresh = new QTimer(this);
  FRefresh->setInterval(kRefreshMs);
  connect(FRefresh, &QTimer::timeout, this, &TfrmSelectPort::RefreshDevices);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int n) { ShowComDevice(n); });
  // The value was set before the signal was connected, so the label needs this first call.
  ShowComDevice(SpinEdit1->value());

  auto* fields = new QGridLayout;
  fields->setContentsMargins(12, 8, 0, 8);
  fields->addWidget(lblDevice, 0, 0);
  fields->addWidget(cbDevice, 0, 1);
  fields->addWidget(lblPortInfo, 1, 1);
  fields->addWidget(Label3, 2, 0);
  auto* number = new QHBoxLayout;
  number->addWidget(SpinEdit1);
  number->addWidget(lblComDevice);
  number->addStretch();
  fields->addLayout(number, 2, 1);
  setTabOrder(cbDevice, SpinEdit1);  // the device box stands above the number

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

void TfrmSelectPort::FillDevices(const std::string& selected, std::vector<TSerialPort> found) {
  FFound = std::move(found);
  std::vector<std::pair<std::string, std::string>> rows;  // path, what it is
  for (const auto& port : FFound) rows.emplace_back(port.Path, PortAboutText(port));
  // The extra device and the current choice stay offered even when they are not found (a
  // pseudo-terminal, an adapter unplugged for a moment).
  for (const std::string& path : {FExtraDevice, selected}) {
    // The rows grow within the loop, so an extra device that is also the selected one is added on
    // the first pass, found on the second and listed once.
    const auto same = [&path](const auto& row) { return row.first == path; };
    if (!path.empty() && std::none_of(rows.begin(), rows.end(), same))
      rows.emplace_back(path, tr("not found on this machine now").toStdString());
  }
  FModel->removeRows(0, FModel->rowCount());
  FModel->appendRow({new QStandardItem(FromMessage(kComNumberEntry)), new QStandardItem});
  for (const auto& [path, about] : rows) {
    auto* what = new QStandardItem(QString::fromStdString(about));
    auto* item = new QStandardItem(QString::fromStdString(path));
    item->setToolTip(what->text());
    FModel->appendRow({item, what});
  }
  // An empty selection means the COM number, entry 0. The same entry is the fallback when the text
  // is not found.
  const int index = selected.empty() ? 0 : cbDevice->findText(QString::fromStdString(selected));
  cbDevice->setCurrentIndex(index < 0 ? 0 : index);
  auto* list = static_cast<QTableView*>(cbDevice->view());
  list->resizeColumnsToContents();
  // The popup would otherwise be as wide as the box and cut off the descriptions.
  list->setMinimumWidth(list->horizontalHeader()->length() + list->frameWidth() * 2);
  // Called directly because the box may end up with the same text as before, and then no
  // editTextChanged brings these two up to date.
  SpinEdit1->setEnabled(TypedDevice().empty());
  ShowPortInfo();
}

void TfrmSelectPort::RefreshDevices() {
  std::vector<TSerialPort> found = ListSerialPorts(FDeviceFolder);
  if (found == FFound) return;
  // A text being typed is no entry: it stays as it is while the entries change under it.
  const QString text = cbDevice->currentText();
  // In an editable box the current index can stay on an entry while other text is typed over it,
  // so the index alone does not prove a choice; its text must match too.
  const bool chosen =
      cbDevice->currentIndex() >= 0 && cbDevice->itemText(cbDevice->currentIndex()) == text;
  // A chosen device is passed on, so it stays listed and selected even if it has just been
  // unplugged. For typed text the box goes to entry 0 for a moment, and the next line puts the
  // text back.
  FillDevices(chosen ? TypedDevice() : "", std::move(found));
  if (!chosen) cbDevice->setEditText(text);
}

void TfrmSelectPort::ShowPortInfo() {
  const int row = cbDevice->findText(cbDevice->currentText());
  // Row 0 is the COM number entry and -1 is typed text that matches no entry; neither has a
  // description to show.
  lblPortInfo->setText(row > 0 ? FModel->item(row, 1)->text() : QString());
}

std::string TfrmSelectPort::TypedDevice() const {
  const QString text = cbDevice->currentText().trimmed();
  // The comparison is with the translated text, so entry 0 must be built by the same FromMessage
  // call. An empty box counts as the COM number too.
  return text == FromMessage(kComNumberEntry) ? "" : text.toStdString();
}

void TfrmSelectPort::ShowComDevice(int comPort) {
  lblComDevice->setText(QString::fromStdString("= " + TPortName::Com(comPort).DevicePath()));
}

void TfrmSelectPort::Execute(TPortName& port) {
  // For a device port the spin box is left alone, so it offers the number it last had.
  if (port.IsCom()) SpinEdit1->setValue(port.ComNumber());
  FillDevices(port.Device(), ListSerialPorts(FDeviceFolder));
  FRefresh->start();
  exec();
  FRefresh->stop();
  // The dialog is hidden by now but not destroyed, so its widgets still hold the choice.
  const std::string device = TypedDevice();
  port = device.empty() ? TPortName::Com(SpinEdit1->value()) : TPortName::Device(device);
}

}  // namespace kel
