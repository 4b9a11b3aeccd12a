// Version queries, identification, controller state and the router's live audio controls.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Hex.h"
#include "base/SplitFields.h"
#include "base/TextCase.h"
#include "router/CommandText.h"
#include "router/RouterStatus.h"
#include "router/SourceWords.h"

namespace kel {

namespace {

constexpr int kModuleIdTimeoutMs = 500;    // an empty bay must not hold up the connect sequence
constexpr int kFPGADoneTimeoutMs = 30000;  // programming the FPGA takes a while
// An identification short of type, name and version may have been cut on the line: it is asked
// again and believed once two replies in a row agree (a module that really says only that says
// it every time); this many attempts in all.
constexpr int kModuleIdAttempts = 3;

bool HasWholeIdentity(const std::string& text) {
  const std::vector<std::string> parts = SplitAtEvery(text, ',');
  return parts.size() >= 3 && !parts[0].empty();
}

// A controller command: prefix + the zone number 1..4 + CR. Ids past VOKDE get none.
std::string ControllerCommand(const char* prefix, TVOKID id) {
  if (Ord(id) >= kControllerCount) return {};
  return std::string(prefix) + static_cast<char>('0' + ZoneNumber(id)) + "\r";
}

}  // namespace

std::string TRouterStatus::ReadRouterVersion() {
  FChannel.AwaitLateReplies();
  BeginCommand(pcRouterVersion);
  SendCommand("~V\r");
  if (!WaitForReply(pcRouterVersion)) FChannel.ExpectLateReply();
  return ReplyText();
}

std::string TRouterStatus::ReadCommVersion() {
  FChannel.AwaitLateReplies();
  BeginCommand(pcCommVersion);
  SendCommand("~FV\r");
  if (!WaitForReply(pcCommVersion)) FChannel.ExpectLateReply();
  return ReplyText();
}

TVOKS TRouterStatus::ReadConnectStatus() {
  BeginCommand(pcConnectStatus);
  SendCommand("~FC\r");
  WaitForReply(pcConnectStatus);
  const std::string text = ReplyText();
  TVOKS connected;
  if (text.size() < 4) {
    ReportStatus("Incomplete VOK connect status reply.");
    return connected;
  }
  if (NewRouter()) {
    for (size_t i = 0; i < 8 && i < text.size(); ++i)
      if (text[i] == '1') connected.Include(static_cast<TVOKID>(i));
    return connected;
  }
  for (int i = 0; i < 4; ++i) {
    if (text[static_cast<size_t>(i)] != '1') continue;
    connected.Include(static_cast<TVOKID>(i));
    const int subZone = ReadSubZoneVersion(i);
    if (subZone != 0 && subZone != -1) connected.Include(static_cast<TVOKID>(i + 4));
  }
  return connected;
}

void TRouterStatus::ReadControllerStatusBlock(TVOKID id,
                                              std::array<uint8_t, kStatusBlockSize>& block) {
  block.fill(0);
  if (!NewRouter()) return;
  for (int attempt = 1; attempt <= kStatusBlockAttempts; ++attempt) {
    FChannel.AwaitLateReplies();
    BeginCommand(pcStatusBlock);
    if (const std::string c = ControllerCommand("~F#Z", id); !c.empty()) SendCommand(c);
    if (!WaitForReply(pcStatusBlock)) {
      FChannel.ExpectLateReply();
      return;  // a silent controller: zeros
    }
    const std::string text = ReplyText();
    // Two upper-case digits a byte, and nothing else: a block cut short or disturbed is asked
    // again rather than read with zeros where its digits were.
    if (text.size() == 2 * block.size() &&
        std::all_of(text.begin(), text.end(), [](char c) { return UpperHexDigitValue(c) >= 0; })) {
      for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(16 * UpperHexDigitValue(text[2 * i]) +
                                        UpperHexDigitValue(text[2 * i + 1]));
      return;
    }
    FChannel.ExpectLateReply();
  }
  ReportStatus(kIncompleteStatusBlock);
}

int TRouterStatus::ReadSubZoneVersion(int n) {
  if (NewRouter()) {
    std::array<uint8_t, kStatusBlockSize> block;
    const int ordinal = (n >= 0 && n <= 3) ? n : kControllerCount;  // no command for other N
    ReadControllerStatusBlock(static_cast<TVOKID>(ordinal), block);
    return DecodeVOKState(block.data()).SubZoneVersion;
  }
  BeginCommand(pcSubZoneVersion);
  if (n >= 0 && n <= 3) SendCommand("~FD" + std::to_string(n + 1) + "\r");
  WaitForReply(pcSubZoneVersion);
  return ReplyValue();
}

void TRouterStatus::ReadControllerVersion(TVOKID id, int& number, std::string& text) {
  const int ordinal = Ord(id);
  if (ordinal >= 4 && ordinal < kControllerCount) {
    const int v = ReadSubZoneVersion(ordinal - 4);
    if (v == 0 || v == -1) {
      text.clear();
      number = 1;
    } else {
      // A sub-zone reporting 118 is shown as 119.
      text = std::to_string(v == 118 ? 119 : v);
    }
    return;
  }
  if (NewRouter()) {
    std::array<uint8_t, kStatusBlockSize> block;
    ReadControllerStatusBlock(id, block);
    // A silent controller's zero block has no version characters to show.
    text = IsValidStatusBlock(block.data()) ? DecodeVOKState(block.data()).Version : std::string();
    return;
  }
  BeginCommand(pcControllerVersion);
  if (const std::string c = ControllerCommand("~FZ", id); !c.empty()) SendCommand(c);
  WaitForReply(pcControllerVersion);
  text = ReplyText();
  number = -1;
  const size_t space = text.find(' ');
  int32_t code = 0;
  if (space != std::string::npos && space + 2 < text.size() &&
      ParseReplyHex(std::string_view(text).substr(space + 1, 2), code))
    number = code;
}

int TRouterStatus::ReadControllerMode(TVOKID id) {
  BeginCommand(pcControllerMode);
  if (const std::string c = ControllerCommand("~FQ", id); !c.empty()) SendCommand(c);
  WaitForReply(pcControllerMode);
  return ReplyValue();
}

int TRouterStatus::ReadControllerChecksum(TVOKID id) {
  BeginCommand(pcChecksum);
  if (const std::string c = ControllerCommand("~FK", id); !c.empty()) SendCommand(c);
  WaitForReply(pcChecksum);
  return ReplyValue();
}

void TRouterStatus::IdentifyModule(int bay, std::string& typeCode, std::string& version,
                                   std::string& name) {
  std::string text;
  std::string previous;
  bool believed = false;
  for (int attempt = 0; attempt < kModuleIdAttempts && !believed; ++attempt) {
    BeginCommand(pcModuleId);
    if (const std::string prefix = BayPrefix(bay); !prefix.empty()) SendCommand(prefix + "V\r");
    if (!WaitForReply(pcModuleId, kModuleIdTimeoutMs)) {
      FModuleIdTimedOutBay = bay;
      FModuleIdTimedOutAt = FChannel.Timing().Now();
      FModuleIdTimedOutLine = FChannel.LineOpenings();
      text.clear();  // a silent bay
      believed = true;
      break;
    }
    // A time-out noted on an earlier line is nothing to wait for on this one.
    if (FModuleIdTimedOutLine != FChannel.LineOpenings()) FModuleIdTimedOutBay = 0;
    if (FModuleIdTimedOutBay != 0 && FModuleIdTimedOutBay != bay) {
      // Perhaps the other bay's late reply: once the window has passed, this bay is asked again
      // (the attempt not counted), and its answer cannot be anyone else's.
      FChannel.WaitOutLateReplies(FModuleIdTimedOutAt);
      FModuleIdTimedOutBay = 0;
      --attempt;
      continue;
    }
    text = ReplyText();
    believed = HasWholeIdentity(text) || (attempt > 0 && text == previous);
    previous = text;
  }
  if (!believed) {
    ReportStatus(kIncompleteModuleId);
    text.clear();
  }
  if (text.empty()) {
    typeCode.clear();
    version.clear();
    return;
  }
  const std::vector<std::string> parts = SplitAtEvery(text, ',');
  typeCode = parts[0];
  name = parts.size() > 1 ? parts[1] : std::string();
  version = parts.size() > 2 ? parts[2] : std::string();
  if (name.empty()) name = "Unrecognized Module";
  if (version.empty()) version = "Unknown Version";
}

bool TRouterStatus::ConfigureFPGA() {
  ReportStatus("Configuring FPGA...");
  bool ok = true;
  BeginCommand(pcFPGAStart, 0);
  SendCommand("~FXF\r");
  if (!WaitForReply(pcFPGAStart)) {
    ReportStatus("Unable to begin programming.");
    ok = false;
  }
  // The router may have started without saying so: its DONE is still worth waiting for.
  BeginCommand(pcFPGADone, 0);
  if (!WaitForReply(pcFPGADone, kFPGADoneTimeoutMs)) {
    ReportStatus("No reply after programming.");
    ok = false;
  }
  if (ok) ReportStatus("FPGA Successfully Programmed.");
  return ok;
}

void TRouterStatus::SelectDAP(TDAPID dap) {
  SendCommand("~" + std::to_string(Ord(dap) + 1) + "\r");
  FSelectedDAP = dap;
  if (OnSelectDAP) OnSelectDAP(dap);
}

void TRouterStatus::SendDAPModes() {
  for (int n = 0; n < 4; ++n) {
    const auto dap = static_cast<TDAPID>(n);
    SendCommand("~" + std::to_string(n + 1) + "\r");
    if (FMuteMode.Contains(dap))
      SendCommand("~M\r");
    else if (FPageMode.Contains(dap))
      SendCommand("~P\r");
    else
      SendCommand("~N\r");
  }
  SelectDAP(FSelectedDAP);
}

void TRouterStatus::SendSourceWord(char letter, uint16_t word) {
  SendCommand(std::string("~") + letter + HexWord(word, THexCase::Lower) + "\r");
}

void TRouterStatus::SetSourceA(TSourceCode source) {
  FSourceA = source;
  SendSourceWord('X', XSourceWord(FSourceA, FSourceB, FSourceC));
}

void TRouterStatus::SetSourceB(TSourceCode source) {
  FSourceB = source;
  SendSourceWord('X', XSourceWord(FSourceA, FSourceB, FSourceC));
}

void TRouterStatus::SetSourceC(TSourceCode source) {
  FSourceC = source;
  SendSourceWord('X', XSourceWord(FSourceA, FSourceB, FSourceC));
}

void TRouterStatus::SetSourceD(TSourceCode source) {
  FSourceD = source;
  SendSourceWord('Y', YSourceWord(FSourceD, FPageSource));
}

void TRouterStatus::SetPageSource(TPageCode page) {
  FPageSource = page;
  SendSourceWord('Y', YSourceWord(FSourceD, FPageSource));
}

void TRouterStatus::SetPageMode(TDAPS daps) {
  FPageMode = daps;
  SendDAPModes();
}

void TRouterStatus::SetMuteMode(TDAPS daps) {
  FMuteMode = daps;
  SendDAPModes();
}

}  // namespace kel
