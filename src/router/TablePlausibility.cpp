/*
 * Checks the raw bytes of a controller table or the router options table against the values the
 * builder can write, and returns one line of text per doubtful field. The two public functions
 * walk their table by fixed offsets and pass names, bounded words, source codes and gains to the
 * small helpers below, which append to the same findings list. Nothing is changed or repaired
 * here. No length is passed in, so the caller must hand over a buffer of the table's full size.
 */
#include "router/TablePlausibility.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Hex.h"
#include "base/TextCase.h"
#include "router/RouterImage.h"

namespace kel {

namespace {

constexpr int kMinTrimDb = -30;
constexpr int kMaxTrimDb = 6;
constexpr uint32_t kRestrictionBits = 0x0F;  // VOKA..VOKD
constexpr uint16_t kPageOptionBits = 0x03;
constexpr uint32_t kSubZoneOptionBits = 0x01 | 0x02 | 0x04 | 0x20;
constexpr uint16_t kErasedWord = 0xFFFF;
constexpr uint8_t kErasedByteValue = 0xFF;
constexpr int kMinPageDb = -30;  // the page levels the table builder writes
constexpr int kMaxPageDb = 12;

std::string Code(uint16_t code) {
  return "0x" + HexWord(code);
}

// True for n = 0, which CheckName relies on when a name fills its whole field.
bool AllZero(const uint8_t* p, int n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// A code the table builder writes: the table code of a source that an input of the model has
// (the NIV inputs, the router's local input, the four monitor inputs), or such a source's own
// value below 0x4000 as older tables hold it.
bool KnownSourceCode(uint16_t code) {
  // The bound on the small values keeps the cast inside the enumeration; anything between
  // MonitorMode and 0x4000 becomes Invalid and fails below.
  const TSourceCode s =
      code >= 0x4000 ? TableCodeToSource(code)
                     : (code <= Ord(TSourceCode::MonitorMode) ? static_cast<TSourceCode>(code)
                                                              : TSourceCode::Invalid);
  const int n = Ord(s);
  // Both ranges rest on the order of TSourceCode: ordinals 1 to 9 and 18 to 21 pass, while
  // Invalid, Exp1 to Exp8 and MonitorMode do not.
  return (n >= Ord(TSourceCode::Input1A) && n <= Ord(TSourceCode::LocalInput)) ||
         (n >= Ord(TSourceCode::MonitorA) && n <= Ord(TSourceCode::MonitorD));
}

// A name field: at most `maxChars` characters the controllers can show, zero-terminated, zeros
// after it. `upperOnly`: the controllers' source lists, which hold names in upper case.
void CheckName(const std::string& what, const uint8_t* field, int size, int maxChars,
               bool upperOnly, TTableFindings& findings) {
  // Without a zero in the field, end is the field's end and length equals size, so a maxChars
  // below size also catches a missing terminator.
  const auto* end = std::find(field, field + size, uint8_t{0});
  const int length = static_cast<int>(end - field);
  if (length > maxChars) {
    findings.push_back(what + ": name longer than " + std::to_string(maxChars) + " characters");
    return;
  }
  for (const uint8_t* p = field; p < end; ++p) {
    if (!IsControllerDisplayable(*p) || (upperOnly && *p >= 'a' && *p <= 'z')) {
      // Only the first bad byte is reported, and the tail is then left unchecked: one finding is
      // enough to make the table doubtful.
      findings.push_back(what + ": name byte " + PrefixedHexByte(*p));
      return;
    }
  }
  if (!AllZero(end, size - length)) findings.push_back(what + ": bytes after the name's end");
}

// The value is unsigned, so one upper limit is enough: a stored -1 reads as 65535 and is reported.
void CheckWord(const std::string& what, uint16_t value, uint16_t max, TTableFindings& findings) {
  if (value > max)
    findings.push_back(what + " " + std::to_string(value) + " (0 to " + std::to_string(max) + ")");
}

// Compares for equality with the gain of each whole decibel from -30 to 12, so a value lying
// between two steps is unknown too.
bool KnownGain(uint32_t gain) {
  for (int db = kMinPageDb; db <= kMaxPageDb; ++db)
    if (gain == static_cast<uint32_t>(DbToGain(db))) return true;
  return false;
}

}  // namespace

TTableFindings ControllerTableFindings(int id, const uint8_t* table) {
  TTableFindings findings;
  const bool subZone = id >= 4;
  const int size = subZone ? kSubZoneTableSize : kVOKTableSize;
  // This must come before the field checks: in an erased table every word reads 0xFFFF and would
  // be reported.
  if (std::all_of(table, table + size, [](uint8_t b) { return b == kErasedByteValue; }))
    return findings;

  const uint16_t count = GetU16(table + kOffsetSourceCount);
  CheckWord("source count", count, kMaxControllerSources, findings);
  // The loop runs to the fixed maximum and not to count, so a corrupt count cannot lead it past
  // the source list.
  for (int k = 1; k <= kMaxControllerSources; ++k) {
    const uint8_t* entry = table + kOffsetFirstSourceCode + kSourceEntryStride * (k - 1);
    const std::string what = "source entry " + std::to_string(k);
    // With a count of 2, entries 3 and up must be zero in both code and name.
    if (k > count) {
      if (!AllZero(entry, kSourceEntryStride))
        findings.push_back(what + ": past the count, not empty");
      continue;
    }
    const uint16_t code = GetU16(entry);
    if (!KnownSourceCode(code)) findings.push_back(what + ": code " + Code(code));
    // The name follows the two-byte code. It is checked even when the code was unknown, so one
    // entry can give two findings.
    CheckName(what, entry + 2, kSourceNameFieldSize, kSourceNameMaxChars, true, findings);
  }
  for (int e = 0; e < 3; ++e)
    CheckName("EQ preset " + std::to_string(e + 1), table + kOffsetEQName1 + e * kEQNameFieldSize,
              kEQNameFieldSize, kEQNameFieldSize - 1, false, findings);
  CheckWord("bass", GetU16(table + kOffsetBass), kToneMax, findings);
  CheckWord("treble", GetU16(table + kOffsetTreble), kToneMax, findings);
  CheckWord("balance", GetU16(table + kOffsetBalance), kToneMax, findings);
  // The highest value allowed is the one that stands for no position.
  CheckWord("EQ position", GetU16(table + kOffsetEQPosition), kEQPositionNone, findings);
  // One offset, two meanings: a 0 or 1 flag in a sub-zone table, and in a main table 0 or one of
  // two monitoring values.
  const uint16_t word460 = GetU16(table + kOffsetAllowMonitor);
  if (subZone) {
    CheckWord("repeat IR", word460, 1, findings);
  } else if (word460 != 0 && word460 != kAllowMonitorOld && word460 != kAllowMonitorNew) {
    findings.push_back("allow monitoring " + std::to_string(word460));
  }
  CheckWord("deny pages", GetU16(table + kOffsetDenyPages), 1, findings);
  CheckWord("deny menu", GetU16(table + kOffsetDenyMenu), 1, findings);
  const uint32_t gain = GetU32(table + kOffsetPageGain);
  if (!KnownGain(gain)) findings.push_back("page level gain " + std::to_string(gain));
  if (subZone) {
    const uint32_t options = GetU32(table + kOffsetSubZoneOptions);
    // The text shows the low byte only, hence the suffix: 0x127 has a low byte of 0x27, all
    // permitted bits, and is reported for bit 8 alone.
    if ((options & ~kSubZoneOptionBits) != 0)
      findings.push_back("options " + PrefixedHexByte(static_cast<uint8_t>(options)) +
                         (options > 0xFF ? " and higher bits" : ""));
    CheckName("sub-zone", table + kOffsetSubZoneName, kSubZoneNameFieldSize, kSubZoneNameMaxChars,
              false, findings);
  }
  return findings;
}

TTableFindings RouterOptionsFindings(const uint8_t* table) {
  TTableFindings findings;
  // Without the signature the other offsets mean nothing, so this is the single finding.
  if (table[kOffsetOptionsSignature] != 'Q' || table[kOffsetOptionsSignature + 1] != 'J') {
    findings.push_back("no signature");
    return findings;
  }
  const uint16_t pageOptions = GetU16(table + kOffsetPageOptions);
  if ((pageOptions & ~kPageOptionBits) != 0)
    findings.push_back("page options " + std::to_string(pageOptions));
  const uint16_t format = GetU16(table + kOffsetOptionsFormat);
  if (format != kOptionsFormat) findings.push_back("format word " + std::to_string(format));

  std::vector<uint16_t> codes;
  bool ended = false;
  for (int k = 0; k < kMasterSourceCount; ++k) {
    const uint8_t* entry = table + kOffsetMasterSources + k * kMasterSourceEntrySize;
    // Restrictions lie in an array of their own, four bytes per source, matched to the entry by
    // index k.
    const uint32_t restriction = GetU32(table + kOffsetSourceRestrictions + 4 * k);
    const std::string what = "source " + std::to_string(k + 1);
    const uint16_t code = GetU16(entry + kMasterSourceCodeOffset);
    if (code == 0) {
      // An entry the builder left empty; the ones after it are empty too.
      ended = true;
      // The restriction is tested separately because it is not part of the entry's bytes.
      if (!AllZero(entry, kMasterSourceEntrySize) || restriction != 0)
        findings.push_back(what + ": no code, not empty");
      continue;
    }
    // ended is never cleared, so each coded entry after the first gap gets this finding.
    if (ended) findings.push_back(what + ": after an empty entry");
    if (!KnownSourceCode(code)) {
      findings.push_back(what + ": code " + Code(code));
    } else if (std::find(codes.begin(), codes.end(), code) != codes.end()) {
      // Reached only for known codes; a repeated unknown code is reported as unknown each time.
      findings.push_back(what + ": code " + Code(code) + " twice");
    }
    codes.push_back(code);
    CheckName(what, entry + kMasterSourceNameOffset, kMasterSourceNameFieldSize,
              kMasterSourceNameMaxChars, false, findings);
    const uint8_t active = entry[kMasterSourceActiveOffset];
    if (active > 1) findings.push_back(what + ": active " + std::to_string(active));
    // Read as a signed byte: 0xE2 is -30 and passes, 0x07 is above the limit of 6.
    const int trim = GetI8(entry + kMasterSourceTrimOffset);
    if (trim < kMinTrimDb || trim > kMaxTrimDb)
      findings.push_back(what + ": trim " + std::to_string(trim) + " dB");
    if ((restriction & ~kRestrictionBits) != 0)
      findings.push_back(what + ": restriction bits " + std::to_string(restriction));
  }
  for (int j = 0; j < kCustomEQBlockCount; ++j) {
    const uint8_t* block = table + kOffsetCustomEQBlocks + j * kCustomEQBlockSize;
    const uint16_t marker = GetU16(block + kCustomEQMarkerOffset);
    const std::string what = std::string("custom EQ of VOK ") + static_cast<char>('A' + j);
    // A block is either unused and zero throughout, or carries the assigned marker; the rest of an
    // assigned block is not examined.
    if (marker == 0) {
      if (!AllZero(block, kCustomEQBlockSize)) findings.push_back(what + ": none, not empty");
    } else if (marker != kCustomEQAssigned) {
      findings.push_back(what + ": marker " + std::to_string(marker));
    }
  }
  // Only the erased value is doubtful here; any other word passes.
  if (GetU16(table + kOffsetIRModulation) == kErasedWord) findings.push_back("IR modulation word");
  return findings;
}

}  // namespace kel
