#include "line/Line.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "line/PortEnd.h"

namespace kel {

TLine::TLine(TRouterInterface& router) : FRouter(router) {
  FRouter.OnProtocolWrite = [this](const char* data, int count) { Write(data, count); };
}

TLine::~TLine() {
  Release();
  if (FTrafficLog) FRouter.SetTrafficLog(nullptr);
}

bool TLine::OpenPort(const std::string& name, const TSerialTimeouts& timeouts) {
  if (FEnd && (FPortName != name || !FEnd->Alive())) Release();
  if (FEnd) return false;
  FRouter.LineOpened();
  auto port = std::make_unique<TPortEnd>(name, timeouts);
  Wire(*port);
  const std::string note = port->Port()->LockNote();
  FEnd = std::move(port);
  FPortName = name;
  if (!note.empty() && !FLockNoteTold) {
    FLockNoteTold = true;
    FRouter.Channel().ReportStatus(note);
  }
  return true;
}

void TLine::Attach(std::unique_ptr<TLineEnd> end) {
  Release();
  FRouter.LineOpened();
  Wire(*end);
  FEnd = std::move(end);
}

void TLine::Wire(TLineEnd& end) {
  end.SetCharDelay(ScaledDelay(FRouter.Timing(), FCharDelay));
  // On the end's thread: the router's wait fails now; how the loss is told is the front end's.
  end.SetOnData(
      [this](const uint8_t* data, int count) { FRouter.ProcessReceivedData(data, count); });
  end.SetOnLineLost([this](const std::string& text) {
    FRouter.LineLost(text);
    if (OnLineLost) OnLineLost();
  });
}

void TLine::Release() {
  FEnd.reset();  // a port's reader stops here, before anything it feeds can go
  FPortName.clear();
}

bool TLine::ReleaseIfLost() {
  // An end whose reader has ended is dead (unplugged, closed under us): the next open makes a new
  // one instead of writing into it.
  if (!FEnd || (FEnd->Alive() && !FRouter.LineIsLost())) return false;
  Release();
  return true;
}

void TLine::Write(const char* data, int count) {
  if (!FBoundToFile && FEnd) FEnd->Write(data, count);
}

int TLine::ScaledDelay(const TTiming& timing, int milliseconds) {
  if (milliseconds <= 0) return 0;
  const std::chrono::duration<double, std::milli> scaled = timing.Length(milliseconds);
  return static_cast<int>(std::lround(scaled.count()));
}

void TLine::SetCharDelay(int milliseconds) {
  FCharDelay = milliseconds;
  if (FEnd) FEnd->SetCharDelay(ScaledDelay(FRouter.Timing(), milliseconds));
}

void TLine::RecordTraffic(std::shared_ptr<TTrafficLog> log) {
  FTrafficLog = std::move(log);
  FRouter.SetTrafficLog(FTrafficLog);
}

void TLine::StartTrafficLog(const std::string& fileName, const std::string& program) {
  StopTrafficLog();
  RecordTraffic(std::make_shared<TTrafficLog>(fileName, program));
}

std::shared_ptr<TTrafficLog> TLine::StopTrafficLog() {
  if (!FTrafficLog) return nullptr;
  FRouter.SetTrafficLog(nullptr);
  std::shared_ptr<TTrafficLog> log = std::move(FTrafficLog);
  log->Close();
  return log;
}

}  // namespace kel
