// The main window. For now it connects to a router on a serial port and shows what the router
// reports about itself; the pages of the full window build on this.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "router/RouterInterface.h"
#include "router/Services.h"
#include "serial/TkxSerial.h"
#include "ui/QtEventPump.h"

class QLabel;

namespace kel {

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Opens the port ("COMn" or a device path) and asks the router for its versions. True when the
  // router answered; a port that cannot be opened or a silent router is shown in the window.
  bool ConnectToRouter(const QString& port);

  TRouterInterface& Router() { return *FRouter; }
  bool Connected() const { return FConnected; }

 private:
  void SerialData(const uint8_t* data, int count);
  void StatusMessage(const std::string& msg);
  void SetConnectedPanel(const QString& text, bool connected);

  TRealTiming FTiming;
  TQtEventPump FPump;
  std::unique_ptr<TRouterInterface> FRouter;
  std::unique_ptr<TkxSerial> FSerial;
  bool FConnected = false;

  QLabel* lblRouterVersion;
  QLabel* lblCommVersion;
  QLabel* lblPort;
  QLabel* FPanel0;
  QLabel* FPanel1;
};

}  // namespace kel
