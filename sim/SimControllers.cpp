/*
 * Simulates the four zone controllers behind the router, each with a possible sub-zone controller:
 * it answers queries about them and takes in the firmware, IR data and settings meant for them.
 * Handle receives the commands and tries HandleUpdate first, then the block transfer, then the
 * queries. Raw data takes a second path: "~Fx" names the target, "~p" the length, and Pass eats
 * the bytes until EndPass books their sum. Controllers count 0 to 7, where 4 to 7 are the sub-zone
 * controllers of zones 0 to 3. FLock guards the state both paths share.
 */
#include "sim/SimControllers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "sim/SimLiveControl.h"
#include "sim/SimRouter.h"
#include "sim/SimRouterMemory.h"

namespace kelsim {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string Hex2(uint8_t b) {
  return {kHex[b >> 4], kHex[b & 15]};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// StatusBlock picks characters 0, 2 and 3 out of the version without looking at its length, so the
// form is enforced before a controller is stored.
bool ValidVersion(const std::string& v) {
  return v.size() == 4 && IsDigit(v[0]) && v[1] == '.' && IsDigit(v[2]) && IsDigit(v[3]);
}

void CheckZone(int zone) {
  if (zone < 0 || zone > 3) throw std::out_of_range("controller zone must be 0 to 3");
}

TSimOutcome Malformed(std::string why) {
  return {TSimVerdict::Malformed, std::move(why)};
}

// "~Fx" + one zone digit 1..4 and nothing else; -1 when it is not that.
int ZoneOf(std::string_view command, size_t prefixLength) {
  if (command.size() != prefixLength + 1) return -1;
  const char d = command[prefixLength];
  return d >= '1' && d <= '4' ? d - '1' : -1;
}

}  // namespace

// Under FLock: the controller as its status block shows it, the router's live controls applied.
TSimController TSimControllers::LiveView(int zone, const TSimController& c) const {
  // Works on a copy, so the router's live controls show in the reply without changing the stored
  // state. The router is called with FLock held, so any lock the router takes comes after FLock.
  TSimController shown = c;
  if (FRouter) shown.Live = ApplyLiveControls(zone, c.Live, FRouter->LiveControls());
  return shown;
}

std::array<TSimController, 4> DefaultControllers(uint8_t connected, uint8_t subZones) {
  std::array<TSimController, 4> c;
  // Zone B runs older standard-memory firmware (its table allows monitoring the pre-2.05 way).
  c[1].Version = "1.98";
  // A low half-byte other than 1 gives this zone the small firmware size, 15360 bytes, when
  // HandleUpdate enters mode F.
  c[1].HardwareCode = 0x00;
  c[1].SubZoneNumber = 118;
  c[0].Live = {3, 0x00000001u | 0x01000000u, 26, 28, 24, 3, 32};  // volume control on the keypad
  c[1].Live = {2, 0, 24, 24, 24, 1, 18};
  c[2].Live = {5, 16, 24, 20, 24, 0, 0};           // muted
  c[3].Live = {9, 2048u | 2u, 24, 24, 30, 3, 25};  // asleep, denies pages
  for (int z = 0; z < 4; ++z) {
    c[z].Connected = (connected >> z & 1) != 0;
    // A sub-zone controller needs its zone controller: with connected 3 and subZones 6, zones A
    // and B are connected, and only B gets one.
    c[z].SubZone = c[z].Connected && (subZones >> z & 1) != 0;
  }
  return c;
}

std::array<uint8_t, kStatusBlockSize> StatusBlock(int zone, const TSimController& c) {
  std::array<uint8_t, kStatusBlockSize> b{};
  b[0] = static_cast<uint8_t>(zone + 1);
  b[1] = c.Live.Source;
  b[2] = '@';
  for (int i = 0; i < 4; ++i) b[3 + i] = static_cast<uint8_t>(c.Live.Flags >> (8 * i));
  b[7] = static_cast<uint8_t>(c.Version[0]);
  b[8] = static_cast<uint8_t>(c.Version[2]);
  b[9] = static_cast<uint8_t>(c.Version[3]);
  b[14] = c.Live.Treble;
  b[15] = c.Live.Bass;
  b[16] = c.Live.Balance;
  // EQ takes the top two bits and volume the lower six, so EQ 3 with volume 32 gives 0xE0.
  // SetController's limits of 3 and 63 keep the stored values from running into each other.
  b[17] = static_cast<uint8_t>(c.Live.EQ << 6 | c.Live.Volume);
  b[20] = 'J';
  b[21] = 'Q';
  b[22] = c.SubZone ? c.SubZoneNumber : 0;
  return b;
}

TSimControllers::TSimControllers(int routerKind, std::array<TSimController, 4> controllers)
    : FKind(routerKind) {
  if (routerKind != 1 && routerKind != 2) throw std::invalid_argument("router kind must be 1 or 2");
  for (int z = 0; z < 4; ++z) SetController(z, std::move(controllers[z]));
}

TSimController TSimControllers::Controller(int zone) const {
  CheckZone(zone);
  std::lock_guard lk(FLock);
  return FZones[zone];
}

// Everything is checked before the lock and the assignment, so a refused controller leaves the old
// one in place. An accepted one replaces the whole entry, its mode and checksum registers
// included, while a transfer recorded in FUpdates stays as it was.
void TSimControllers::SetController(int zone, TSimController c) {
  CheckZone(zone);
  if (!ValidVersion(c.Version)) throw std::invalid_argument("controller version must be d.dd");
  const auto& l = c.Live;
  if (l.Treble > 48 || l.Bass > 48 || l.Balance > 48 || l.EQ > 3 || l.Volume > 63)
    throw std::invalid_argument("controller live state out of range");
  std::lock_guard lk(FLock);
  FZones[zone] = std::move(c);
}

std::string TSimControllers::ConnectFlags() const {
  std::lock_guard lk(FLock);
  std::string flags;
  for (const auto& c : FZones) flags += c.Connected ? '1' : '0';
  // Kind 2 adds four flags for the sub-zone controllers: all zones connected and sub-zones on A, B
  // and D read "11111101", where kind 1 says "1111".
  if (FKind == 2)
    for (const auto& c : FZones) flags += c.Connected && c.SubZone ? '1' : '0';
  return flags;
}

TSimOutcome TSimControllers::Handle(std::string_view command, std::vector<TSimReply>& replies) {
  if (TSimOutcome o = HandleUpdate(command, replies); o.Verdict != TSimVerdict::NotMine) return o;
  if (command.starts_with("~F#F")) return HandleBlock(command, replies);
  if (command == "~FC") {
    replies.push_back({">CS " + ConnectFlags()});
    return {TSimVerdict::Handled, {}};
  }
  if (command.starts_with("~FC")) return Malformed("connect status query with extra characters");

  // Per-controller queries: the prefix, the reply's prefix letter, and whether this router
  // kind knows the command at all.
  struct TQuery {
    std::string_view Prefix;
    char Kind;
  };
  // Case tells these from the update commands: "~FQ1" reads a mode register, "~Fq1E" erases a
  // sector.
  static constexpr TQuery kQueries[] = {
      {"~F#Z", 'S'}, {"~FZ", 'Z'}, {"~FD", 'D'}, {"~FQ", 'Q'}, {"~FK", 'K'}};
  for (const auto& q : kQueries) {
    if (!command.starts_with(q.Prefix)) continue;
    if (q.Kind == 'S' && FKind != 2) return {};  // an older router has no status blocks
    const int zone = ZoneOf(command, q.Prefix.size());
    if (zone < 0) return Malformed("controller query needs one zone digit 1 to 4");
    std::lock_guard lk(FLock);
    const TSimController& c = FZones[zone];
    // A controller that is not there stays silent: the command counts as handled and no reply is
    // queued.
    if (!c.Connected) return {TSimVerdict::Handled, {}};
    const std::string n(1, static_cast<char>('1' + zone));
    std::string line;
    switch (q.Kind) {
      case 'S': {
        line = "#ZS" + n + " ";
        for (uint8_t b : StatusBlock(zone, LiveView(zone, c))) line += Hex2(b);
        break;
      }
      case 'Z':
        line = ">Z" + n + " " + c.Version + " " + Hex2(c.HardwareCode);
        break;
      case 'D':
        line = ">D" + n + " " + Hex2(c.SubZone ? c.SubZoneNumber : 0);
        break;
      case 'Q': {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(c.ModeRegister));
        line = ">Q" + n + " " + hex;
        break;
      }
      case 'K':
        line = ">K" + n + " " + Hex2(c.ChecksumRegister);
        break;
    }
    replies.push_back({std::move(line)});
    return {TSimVerdict::Handled, {}};
  }
  return {};
}

namespace {

constexpr size_t kSector = 512;
constexpr int kIRDataKind = 0x20;

bool ParseHex(std::string_view text, int& value) {
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char c : text) {
    // strchr also finds the terminating zero of kHex, hence the separate test for c; without it a
    // zero byte would count as 16.
    const char* at = std::strchr(kHex, c);
    if (c == 0 || at == nullptr) return false;
    value = value * 16 + static_cast<int>(at - kHex);
  }
  return true;
}

bool ParseDecimal(std::string_view text, size_t& value) {
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

}  // namespace

// Keeps the pointer without owning the router, which has to stay alive for as long as it is
// attached. Null is allowed: status blocks then show the stored live state, and settings updates
// are accepted without effect.
void TSimControllers::AttachRouter(const TSimRouter* router) {
  std::lock_guard lk(FLock);
  FRouter = router;
}

TSimUpdate TSimControllers::Update(int controller) const {
  if (controller < 0 || controller > 7) throw std::out_of_range("controller must be 0 to 7");
  std::lock_guard lk(FLock);
  return FUpdates[static_cast<size_t>(controller)];
}

void TSimControllers::SetProgressStep(std::chrono::milliseconds step) {
  std::lock_guard lk(FLock);
  FProgressStep = step;
}

std::vector<std::string> TSimControllers::TakeErrors() {
  std::lock_guard lk(FLock);
  return std::exchange(FErrors, {});
}

// Drops what is under way: update modes, half-filled memory, armed passes and received blocks.
// What a finished transfer brought (Firmware, IRData, VolumeTable, Settings) stays, as do the
// counters and the faults that were set.
void TSimControllers::PowerCycle() {
  std::lock_guard lk(FLock);
  for (auto& u : FUpdates) {
    u.Mode = 0;
    u.Memory.clear();
    u.SectorOpen = u.SectorFilled = u.JustMoved = false;
  }
  FActive.fill(-1);
  FSettingsArmed.fill(false);
  for (auto& z : FZones) z.ModeRegister = z.ChecksumRegister = 0;
  FPassTarget = FPassZone = -1;
  FPassKind = 0;
  FPassArmed = FPassFresh = FPassData = false;
  FPassLeft = FPassDone = FPassExcess = 0;
  FPassSum = 0;
  FBlocks.clear();
  FBlockAnnounced = false;
}

void TSimControllers::SetUpdateFaults(TSimUpdateFaults faults) {
  std::lock_guard lk(FLock);
  FFaults = faults;
}

bool TSimControllers::PassActive() const {
  std::lock_guard lk(FLock);
  return FPassLeft > 0;
}

// Takes at most the bytes the pass still owes and returns how many it used; the rest belongs to
// the caller. With 512 left and 600 offered it returns 512. Call it while PassActive is true: with
// nothing left it would go straight to EndPass again.
size_t TSimControllers::Pass(const uint8_t* data, size_t len) {
  std::lock_guard lk(FLock);
  size_t used = 0;
  // Entry 0 merely gives the reference something to bind to when there is no target; the loop
  // skips such bytes before it uses u.
  TSimUpdate& u = FUpdates[static_cast<size_t>(FPassTarget < 0 ? 0 : FPassTarget)];
  while (used < len && FPassLeft > 0) {
    const uint8_t b = data[used++];
    --FPassLeft;
    if (FPassTarget < 0) continue;  // nobody listens: the bytes are lost
    if (FPassKind == '5') {
      FPassSum += b;
      // A sector takes 512 bytes; what a pass brings beyond them is dropped.
      if (FPassDone < kSector) {
        // Sector 2 starts at byte 1024. Growing with 0xFF makes bytes that were skipped look
        // erased.
        const size_t at = static_cast<size_t>(u.Sector) * kSector + FPassDone;
        if (u.Memory.size() < at + 1) u.Memory.resize(at + 1, 0xFF);
        u.Memory[at] = b;
      }
    } else if (u.Memory.size() < FZones[static_cast<size_t>(FPassZone)].ModeRegister) {
      FPassSum += b;
      u.Memory.push_back(b);
    } else {
      ++FPassExcess;  // the stream has all the controller asked for: it takes no more
    }
    ++FPassDone;
  }
  if (FPassLeft == 0) EndPass();
  return used;
}

// Under FLock: the pass is complete; the controller's checksum register holds its byte sum.
void TSimControllers::EndPass() {
  if (FPassTarget < 0 || FPassZone < 0) return;
  TSimUpdate& u = FUpdates[static_cast<size_t>(FPassTarget)];
  unsigned sum = FPassSum % 256;
  if (FPassKind == '5') {
    if (!FPassData) return;  // recovery filler: the register keeps what it had
    ++u.SectorsWritten;
    u.SectorOpen = false;
    u.SectorFilled = true;
    u.JustMoved = false;
    // The fault counts sectors from 1. Adding 1 before the modulo turns a sum of 255 into 0, so
    // the register is wrong in each case.
    if (FFaults.WrongChecksumSector == u.Sector + 1 && FFaults.WrongChecksumTimes > 0) {
      --FFaults.WrongChecksumTimes;
      sum = (sum + 1) % 256;
    }
  } else {
    if (FPassExcess > 0)
      FErrors.push_back("stream to controller " + std::to_string(FPassTarget + 1) + " ran " +
                        std::to_string(FPassExcess) + " bytes past the " +
                        std::to_string(u.Memory.size()) + " it asked for");
    // A stream is complete with its pass and is committed here, whereas a transfer by sectors
    // waits for "D".
    Commit(u);
    FPassArmed = false;
  }
  // Zone and sub-zone controller share the zone's one register, so this replaces the
  // acknowledgement letter that stood there.
  FZones[static_cast<size_t>(FPassZone)].ChecksumRegister = static_cast<uint8_t>(sum);
}

// Under FLock: a transfer ended; what it brought becomes the controller's.
void TSimControllers::Commit(TSimUpdate& u) {
  switch (u.Mode) {
    case 'A':
      u.VolumeTable.assign(
          u.Memory.begin(),
          u.Memory.begin() + static_cast<std::ptrdiff_t>(std::min(u.Memory.size(), kSector)));
      break;
    case 'X':
      u.IRData = u.Memory;
      break;
    case 'F':
      u.Firmware = u.Memory;
      break;
    default:
      break;
  }
  // With the mode cleared, a "D" that follows a finished stream commits nothing a second time.
  u.Mode = 0;
}

// Update modes "~Fn" + direction + mode, sector commands "~Fqn" + letter, data announcements
// "~Fx" + 1/2/3/5, pass counts "~p" + count and settings "~SA".."~SH".
TSimOutcome TSimControllers::HandleUpdate(std::string_view command, std::vector<TSimReply>&) {
  const size_t n = command.size();
  // "~Fn" + direction + mode letter.
  if (n >= 4 && command.starts_with("~F") && command[2] >= '1' && command[2] <= '4' &&
      std::string_view("<>{}").find(command[3]) != std::string_view::npos) {
    const std::string_view mode = command.substr(4);
    const char dir = command[3];
    // The length test comes first, as mode may be empty in "~F1>". The direction also picks the
    // target: ">" and "}" address the zone controller, "<" and "{" its sub-zone controller.
    const bool valid =
        mode.size() == 1 &&
        ((dir == '>' && std::string_view("CXF").find(mode[0]) != std::string_view::npos) ||
         (dir == '<' && mode[0] == 'C') ||
         ((dir == '}' || dir == '{') &&
          std::string_view("AXF").find(mode[0]) != std::string_view::npos));
    if (!valid) return Malformed("update mode needs >C, >X, >F, <C, or } / { with A, X or F");
    const int zone = command[2] - '1';
    std::lock_guard lk(FLock);
    TSimController& c = FZones[static_cast<size_t>(zone)];
    const bool sub = dir == '<' || dir == '{';
    if (!c.Connected || (sub && !c.SubZone)) return {TSimVerdict::Handled, {}};
    const int controller = zone + (sub ? 4 : 0);
    TSimUpdate& u = FUpdates[static_cast<size_t>(controller)];
    u.Mode = mode[0];
    u.Streamed = dir == '>' && mode[0] != 'C';
    u.Sector = 0;
    u.Memory.clear();
    u.SectorOpen = u.SectorFilled = u.JustMoved = false;
    // One slot per zone: entering a mode for the sub-zone controller takes the place of the zone
    // controller's, and the sector commands then go to the new one.
    FActive[static_cast<size_t>(zone)] = controller;
    FSettingsArmed[static_cast<size_t>(zone)] = false;
    uint32_t size = 0;
    switch (mode[0]) {
      case 'C':
        size = 512;
        break;
      case 'A':
        size = 128;
        break;
      case 'X':
        size = 12288;
        break;
      case 'F':
        // Sub-zone controllers count as large whatever the zone's hardware code is. The sizes are
        // 79 and 30 sectors of 512 bytes.
        size = (sub || (c.HardwareCode & 0x0F) == 1) ? 40448 : 15360;
        break;
    }
    // The sender can learn the outcome by asking "~FQ": a firmware mode on small hardware reads
    // "3C00", a refused one "0".
    c.ModeRegister = FFaults.RefuseModes ? 0 : size;
    return {TSimVerdict::Handled, {}};
  }
  // "~Fqn" + sector letter.
  if (command.starts_with("~Fq")) {
    if (n != 5 || command[3] < '1' || command[3] > '4' ||
        std::string_view("FEND").find(command[4]) == std::string_view::npos)
      return Malformed("sector command needs a zone digit and F, E, N or D");
    const int zone = command[3] - '1';
    const char letter = command[4];
    std::lock_guard lk(FLock);
    TSimController& c = FZones[static_cast<size_t>(zone)];
    const int controller = FActive[static_cast<size_t>(zone)];
    if (!c.Connected || controller < 0) return {TSimVerdict::Handled, {}};
    TSimUpdate& u = FUpdates[static_cast<size_t>(controller)];
    // Commands out of order are refused like a malformed one: not taken, not acknowledged.
    if (letter == 'E' && u.SectorFilled)
      return Malformed("\"E\" on sector " + std::to_string(u.Sector + 1) + ", which holds data");
    if (letter == 'N' && u.JustMoved)
      return Malformed("a second \"N\" without \"F\" or \"E\" between");
    switch (letter) {
      case 'F':
        u.SectorOpen = true;
        u.JustMoved = false;
        break;
      case 'E':
        u.SectorOpen = false;
        u.JustMoved = false;
        // Grows the memory first so that the fill has a whole sector to write on: for Sector 1 up
        // to 1024 bytes, then 512 to 1023 become 0xFF.
        u.Memory.resize(std::max(u.Memory.size(), static_cast<size_t>(u.Sector + 1) * kSector),
                        0xFF);
        std::fill_n(u.Memory.begin() + static_cast<std::ptrdiff_t>(u.Sector * kSector), kSector,
                    0xFF);
        ++u.SectorsErased;
        break;
      case 'N':
        ++u.Sector;
        u.SectorOpen = u.SectorFilled = false;
        u.JustMoved = true;
        break;
      case 'D':
        Commit(u);
        FActive[static_cast<size_t>(zone)] = -1;
        // Otherwise a later "~p" would still be taken as data for this controller.
        if (FPassZone == zone) FPassArmed = false;
        break;
      default:
        break;
    }
    // The letter itself is the acknowledgement: after "E" the query "~FK1" answers ">K1 45". The
    // fault holds back just that, since the step has been carried out by now.
    if (FFaults.WithholdAck == letter && FFaults.WithholdAckTimes > 0)
      --FFaults.WithholdAckTimes;
    else
      c.ChecksumRegister = static_cast<uint8_t>(letter);
    return {TSimVerdict::Handled, {}};
  }
  // "~Fx" + 1 (settings follow), 2 / 3 (a stream follows), 5 (a sector follows).
  if (n == 4 && command.starts_with("~F") && command[2] >= 'a' && command[2] <= 'd' &&
      std::string_view("1235").find(command[3]) != std::string_view::npos) {
    const int zone = command[2] - 'a';
    std::lock_guard lk(FLock);
    const int controller = FActive[static_cast<size_t>(zone)];
    if (command[3] == '1') {
      FSettingsArmed[static_cast<size_t>(zone)] =
          controller >= 0 && FUpdates[static_cast<size_t>(controller)].Mode == 'C';
      return {TSimVerdict::Handled, {}};
    }
    FPassZone = zone;
    FPassTarget = controller;  // -1: the bytes will go nowhere
    FPassKind = command[3];
    FPassArmed = true;
    // Marks the next "~p" as the sector's data; a further "~p" without a new announcement finds it
    // false, and EndPass leaves the register alone.
    FPassFresh = true;
    return {TSimVerdict::Handled, {}};
  }
  // "~p" + count: the router's pass-through, when a controller transfer is under way.
  if (command.starts_with("~p")) {
    std::lock_guard lk(FLock);
    if (!FPassArmed) return {};
    size_t count = 0;
    if (!ParseDecimal(command.substr(2), count) || count == 0)
      return Malformed("pass count needs 1 to 6 digits");
    FPassLeft = count;
    FPassDone = FPassExcess = 0;
    FPassData = std::exchange(FPassFresh, false);
    FPassSum = 0;
    if (FPassData && FPassKind == '5' && FPassTarget >= 0 &&
        !FUpdates[static_cast<size_t>(FPassTarget)].SectorOpen) {
      // Sector data the controller did not open a sector for: it takes none of it.
      FErrors.push_back("sector data for controller " + std::to_string(FPassTarget + 1) +
                        " without \"F\": " + std::to_string(count) + " bytes ignored");
      // The target is dropped but the count stays, so Pass still swallows these bytes and the line
      // is in step for the next command.
      FPassTarget = -1;
    }
    return {TSimVerdict::Handled, {}};
  }
  // "~S" + settings letter A..H.
  if (command.starts_with("~S")) {
    if (n != 3 || command[2] < 'A' || command[2] > 'H')
      return Malformed("settings update needs one letter A to H");
    const int controller = command[2] - 'A';
    const int zone = controller % 4;
    const bool sub = controller >= 4;
    std::lock_guard lk(FLock);
    const TSimController& c = FZones[static_cast<size_t>(zone)];
    if (!c.Connected || (sub && !c.SubZone) || FRouter == nullptr)
      return {TSimVerdict::Handled, {}};
    // The older router only relays settings to a controller waiting for them.
    if (FKind == 1 && (!FSettingsArmed[static_cast<size_t>(zone)] ||
                       FActive[static_cast<size_t>(zone)] != controller))
      return {TSimVerdict::Handled, {}};
    TSimUpdate& u = FUpdates[static_cast<size_t>(controller)];
    u.Settings =
        sub ? FRouter->ReadMemory(kSubZoneTableAddress[static_cast<size_t>(zone)],
                                  kSubZoneTableSize)
            : FRouter->ReadMemory(kVOKTableAddress[static_cast<size_t>(zone)], kVOKTableSize);
    ++u.SettingsUpdates;
    // On kind 1 one arming covers one update; the next "~S" needs mode C and "~Fx1" again.
    if (FKind == 1) {
      u.Mode = 0;
      FSettingsArmed[static_cast<size_t>(zone)] = false;
    }
    return {TSimVerdict::Handled, {}};
  }
  return {};
}

// The newer router's block transfer: "~F" + text + two hex digits of the text's byte sum.
TSimOutcome TSimControllers::HandleBlock(std::string_view command,
                                         std::vector<TSimReply>& replies) {
  if (FKind != 2) return {};
  if (command.size() < 2 + 3 + 2) return Malformed("block command too short");
  // Cuts off "~F" and the two check digits. The text "#FE" sums to 35 + 70 + 69 = 174, so the full
  // command is "~F#FEAE".
  const std::string_view text = command.substr(2, command.size() - 4);
  int check = 0;
  if (!ParseHex(command.substr(command.size() - 2), check))
    return Malformed("block command needs two upper-case checksum digits");
  unsigned sum = 0;
  for (char c : text) sum += static_cast<uint8_t>(c);
  if (static_cast<int>(sum % 256) != check) return Malformed("block command checksum wrong");
  const std::string_view verb = text.substr(0, 3);
  const std::string_view args = text.substr(3);
  std::lock_guard lk(FLock);
  if (verb == "#FE") {
    if (!args.empty()) return Malformed("#FE takes no arguments");
    FBlocks.clear();
    FBlockAnnounced = false;
    return {TSimVerdict::Handled, {}};
  }
  if (verb == "#FI") {
    int kind = 0, mask = 0, lo = 0, hi = 0;
    if (args.size() != 8 || !ParseHex(args.substr(0, 2), kind) ||
        !ParseHex(args.substr(2, 2), mask) || !ParseHex(args.substr(4, 2), lo) ||
        !ParseHex(args.substr(6, 2), hi))
      return Malformed("#FI needs kind, mask and a block count, low byte first");
    FBlockKind = kind;
    FBlockMask = mask;
    // The count comes low byte first: "4002" means 64 + 256 * 2 = 576 blocks, 36864 bytes. A block
    // that is not sent stays 0xFF.
    FBlocks.assign(static_cast<size_t>(lo + 256 * hi) * 64, 0xFF);
    FBlockAnnounced = true;
    return {TSimVerdict::Handled, {}};
  }
  if (verb == "#FS") {
    int number = 0;
    // The block number has its high digits first, unlike the count in #FI.
    if (args.size() != 4 + 128 || !ParseHex(args.substr(0, 4), number))
      return Malformed("#FS needs a block number and 64 bytes");
    const size_t at = static_cast<size_t>(number) * 64;
    const std::chrono::milliseconds after =
        number == FFaults.DelayBlock ? FFaults.DelayBlockBy : std::chrono::milliseconds(0);
    // Numbers run from 0, so of 576 blocks the last is 575; 576 would end at 36928, past the
    // buffer, and gets "#FF".
    if (!FBlockAnnounced || at + 64 > FBlocks.size() || number == FFaults.RejectBlock) {
      replies.push_back({"#FF", after});
      return {TSimVerdict::Handled, {}};
    }
    for (size_t i = 0; i < 64; ++i) {
      int b = 0;
      if (!ParseHex(args.substr(4 + 2 * i, 2), b)) return Malformed("#FS data is not hexadecimal");
      FBlocks[at + i] = static_cast<uint8_t>(b);
    }
    replies.push_back({"#FS", after});
    return {TSimVerdict::Handled, {}};
  }
  if (verb == "#FX") {
    if (!args.empty()) return Malformed("#FX takes no arguments");
    if (!FBlockAnnounced) return {TSimVerdict::Handled, {}};
    const bool ir = FBlockKind == kIRDataKind;
    // Bit c stands for controller c: mask 0x11 reaches zone A's controller and its sub-zone
    // controller, and those not connected are passed over.
    for (int c = 0; c < 8; ++c) {
      if ((FBlockMask >> c & 1) == 0) continue;
      const TSimController& z = FZones[static_cast<size_t>(c % 4)];
      if (!z.Connected || (c >= 4 && !z.SubZone)) continue;
      (ir ? FUpdates[static_cast<size_t>(c)].IRData : FUpdates[static_cast<size_t>(c)].Firmware) =
          FBlocks;
    }
    FBlockAnnounced = false;
    if (!FFaults.SilentProgress) {
      // IR data counts its 23 steps one by one; firmware reports every sixth of its 78.
      const int last = ir ? 23 : 78;
      const int step = ir ? 1 : 6;
      int k = 1;
      // Firmware gives 13 replies, "#pPG6" to "#pPG78", the kth due after k steps of
      // FProgressStep.
      for (int s = step; s <= last; s += step, ++k)
        replies.push_back({"#pPG" + std::to_string(s), FProgressStep * k});
    }
    return {TSimVerdict::Handled, {}};
  }
  return Malformed("unknown block command");
}

}  // namespace kelsim
