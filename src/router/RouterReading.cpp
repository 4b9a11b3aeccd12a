// Reading router memory into the image.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/Hex.h"
#include "router/RouterReading.h"
#include "router/TablePlausibility.h"

namespace kel {

namespace {
constexpr size_t kFindingsShown = 3;  // in the status text; all are kept
}  // namespace

// Reads router memory as hex text and stores the decoded bytes in the in-memory tables. The table
// readers go through ReadRouterMemory, which splits a request into pieces of at most kMaxReadPiece
// bytes and has one request outstanding at a time. DecodeMemoryReply turns each reply into bytes
// by way of HexPairToByte, and a piece reaches the caller's buffer only once it has decoded.
bool HexPairToByte(const char* chars, uint8_t& byte) {
  const int hi = UpperHexDigitValue(chars[0]);
  if (hi < 0) return false;  // the second character is not looked at
  const int lo = UpperHexDigitValue(chars[1]);
  if (lo < 0) return false;
  byte = static_cast<uint8_t>(hi * 16 + lo);
  return true;
}

bool DecodeMemoryReply(std::string_view text, uint8_t* buffer, int count) {
  if (count <= 0) return true;
  // Each byte is a separator (not examined) followed by two digits, and nothing may stand after
  // the last pair: a cut reply lacks pairs or ends in half of one, a disturbed one has a stray
  // character somewhere. Checked whole before a byte is stored.
  constexpr size_t kPairWidth = 3;
  const size_t pairs = text.size() / kPairWidth;
  if (text.size() % kPairWidth != 0 || pairs < static_cast<size_t>(count)) return false;
  uint8_t byte = 0;
  for (size_t p = 0; p < pairs; ++p)
    if (!HexPairToByte(text.data() + p * kPairWidth + 1, byte)) return false;
  for (int k = 0; k < count; ++k)
    HexPairToByte(text.data() + static_cast<size_t>(k) * kPairWidth + 1, buffer[k]);
  return true;
}

bool TRouterReading::ReadRouterMemory(uint8_t* buffer, int count, uint16_t address) {
  uint8_t piece[kMaxReadPiece];
  int malformed = 0;
  while (count > 0) {
    const int n = std::min(count, kMaxReadPiece);
    FChannel.AwaitLateReplies();
    BeginCommand(pcRouterMemory);
    SendCommand("~R" + HexWord(address) + " " + std::to_string(n) + "\r");
    if (!WaitForReply(pcRouterMemory)) {
      FChannel.ExpectLateReply();
      ReportStatus("Unable to read memory from main processor.");
      return false;
    }
    if (!DecodeMemoryReply(ReplyText(), piece, n)) {
      FChannel.ExpectLateReply();
      if (++malformed >= kMemoryReadAttempts) {
        ReportStatus(kMalformedRouterMemory);
        return false;
      }
      ReportStatus("Malformed reply from main processor. Retrying, #" + std::to_string(malformed));
      continue;
    }
    malformed = 0;  // the attempts are each request's own
    std::memcpy(buffer, piece, static_cast<size_t>(n));
    buffer += n;
    address = static_cast<uint16_t>(address + n);
    count -= n;
  }
  return true;
}

bool TRouterReading::ReadControllerTable(TRouterImage& image, int zone) {
  static constexpr const char* kStatus[4] = {"Reading VOK A Table.", "Reading VOK B Table",
                                             "Reading VOK C Table", "Reading VOK D Table"};
  ReportStatus(kStatus[zone]);
  const bool read =
      ReadCheckedTable(std::string("VOK ") + static_cast<char>('A' + zone) + " Table",
                       image.VOKTable[zone].data(), kVOKTableSize, kVOKTableAddress[zone],
                       [zone](const uint8_t* t) { return ControllerTableFindings(zone, t); });
  TRouterImage::CheckControllerDefaults(image.VOKTable[zone].data());
  return read;
}

void TRouterReading::ReadControllerTables(TRouterImage& image) {
  for (int z = 0; z < 4; ++z) ReadControllerTable(image, z);
}

bool TRouterReading::ReadSubZoneTable(TRouterImage& image, int zone) {
  ReportStatus(std::string("Reading VOK ") + static_cast<char>('A' + zone) + " Expansion Table");
  const bool read = ReadCheckedTable(
      std::string("VOK ") + static_cast<char>('A' + zone) + " Expansion Table",
      image.SubZoneTable[zone].data(), kSubZoneTableSize, kSubZoneTableAddress[zone],
      [zone](const uint8_t* t) { return ControllerTableFindings(zone + 4, t); });
  TRouterImage::CheckControllerDefaults(image.SubZoneTable[zone].data());
  return read;
}

void TRouterReading::ReadSubZoneTables(TRouterImage& image) {
  for (int z = 0; z < 4; ++z) ReadSubZoneTable(image, z);
}

bool TRouterReading::ReadRouterOptionsTable(TRouterImage& image) {
  ReportStatus("Reading Master Source Table");
  return ReadCheckedTable("Master Source Table", image.RouterOptionsTable.data(),
                          kRouterOptionsTableSize, kRouterOptionsAddress, RouterOptionsFindings);
}

bool TRouterReading::ReadCheckedTable(
    const std::string& name, uint8_t* table, int size, uint16_t address,
    const std::function<std::vector<std::string>(const uint8_t*)>& check) {
  if (!ReadRouterMemory(table, size, address)) return false;
  std::vector<std::string> findings = check(table);
  if (findings.empty() && !VerifyTableReads) return true;
  // In doubt: read again until two reads agree. A garbled reply does not come back the same at
  // the same place, so what reads alike twice is what the router holds; the two need not be in a
  // row (a garble in the second of three reads leaves the first and the third alike).
  std::vector<std::vector<uint8_t>> earlier{{table, table + size}};
  for (int reads = 2; reads <= kTableReadsInDoubt; ++reads) {
    if (!ReadRouterMemory(table, size, address)) return false;
    if (std::any_of(earlier.begin(), earlier.end(),
                    [&](const auto& e) { return std::equal(e.begin(), e.end(), table); })) {
      findings = check(table);
      if (!findings.empty()) {
        std::string text = name + " holds what this program never writes (";
        for (size_t i = 0; i < findings.size() && i < kFindingsShown; ++i)
          text += (i ? "; " : "") + findings[i];
        if (findings.size() > kFindingsShown) text += "; ...";
        ReportStatus(text + "); it read the same twice and is kept as read.");
        for (auto& f : findings) FTableFindings.push_back(name + ": " + f);
      }
      return true;
    }
    earlier.emplace_back(table, table + size);
  }
  ReportStatus(name + " read differently each time (" + std::to_string(kTableReadsInDoubt) +
               " reads): replies are being damaged on the line.");
  return false;
}

}  // namespace kel
