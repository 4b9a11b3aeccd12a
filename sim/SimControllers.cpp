#include "sim/SimControllers.h"

#include <cstdio>
#include <stdexcept>

namespace kelsim {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string Hex2(uint8_t b) {
  return {kHex[b >> 4], kHex[b & 15]};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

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

std::array<TSimController, 4> DefaultControllers(uint8_t connected, uint8_t subZones) {
  std::array<TSimController, 4> c;
  // Zone B runs older standard-memory firmware (its table allows monitoring the pre-2.05 way).
  c[1].Version = "1.98";
  c[1].HardwareCode = 0x00;
  c[1].SubZoneNumber = 118;
  c[0].Live = {3, 0x00000001u | 0x01000000u, 26, 28, 24, 3, 32};  // volume control on the keypad
  c[1].Live = {2, 0, 24, 24, 24, 1, 18};
  c[2].Live = {5, 16, 24, 20, 24, 0, 0};           // muted
  c[3].Live = {9, 2048u | 2u, 24, 24, 30, 3, 25};  // asleep, denies pages
  for (int z = 0; z < 4; ++z) {
    c[z].Connected = (connected >> z & 1) != 0;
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
  b[17] = static_cast<uint8_t>(c.Live.EQ << 6 | c.Live.Volume);
  b[20] = 'J';
  b[21] = 'Q';
  b[22] = c.SubZone ? c.SubZoneNumber : 0;
  return b;
}

TSimControllers::TSimControllers(int routerKind, std::array<TSimController, 4> controllers)
    : kind_(routerKind) {
  if (routerKind != 1 && routerKind != 2) throw std::invalid_argument("router kind must be 1 or 2");
  for (int z = 0; z < 4; ++z) SetController(z, std::move(controllers[z]));
}

TSimController TSimControllers::Controller(int zone) const {
  CheckZone(zone);
  std::lock_guard lk(mu_);
  return zones_[zone];
}

void TSimControllers::SetController(int zone, TSimController c) {
  CheckZone(zone);
  if (!ValidVersion(c.Version)) throw std::invalid_argument("controller version must be d.dd");
  const auto& l = c.Live;
  if (l.Treble > 48 || l.Bass > 48 || l.Balance > 48 || l.EQ > 3 || l.Volume > 63)
    throw std::invalid_argument("controller live state out of range");
  std::lock_guard lk(mu_);
  zones_[zone] = std::move(c);
}

std::string TSimControllers::ConnectFlags() const {
  std::lock_guard lk(mu_);
  std::string flags;
  for (const auto& c : zones_) flags += c.Connected ? '1' : '0';
  if (kind_ == 2)
    for (const auto& c : zones_) flags += c.Connected && c.SubZone ? '1' : '0';
  return flags;
}

TSimOutcome TSimControllers::Handle(std::string_view command, std::vector<TSimReply>& replies) {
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
  static constexpr TQuery kQueries[] = {
      {"~F#Z", 'S'}, {"~FZ", 'Z'}, {"~FD", 'D'}, {"~FQ", 'Q'}, {"~FK", 'K'}};
  for (const auto& q : kQueries) {
    if (!command.starts_with(q.Prefix)) continue;
    if (q.Kind == 'S' && kind_ != 2) return {};  // an older router has no status blocks
    const int zone = ZoneOf(command, q.Prefix.size());
    if (zone < 0) return Malformed("controller query needs one zone digit 1 to 4");
    std::lock_guard lk(mu_);
    const TSimController& c = zones_[zone];
    if (!c.Connected) return {TSimVerdict::Handled, {}};
    const std::string n(1, static_cast<char>('1' + zone));
    std::string line;
    switch (q.Kind) {
      case 'S': {
        line = "#ZS" + n + " ";
        for (uint8_t b : StatusBlock(zone, c)) line += Hex2(b);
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

}  // namespace kelsim
