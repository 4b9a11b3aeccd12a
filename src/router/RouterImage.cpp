/*
 * Keeps the router's configuration tables as raw byte arrays and reads or writes their fields in
 * place at fixed offsets, so the upload code can send the same bytes unchanged. Field access goes
 * through a lookup that turns an id or index into a pointer, or null when it is out of range;
 * setters then do nothing and getters return zero, false or empty text. Ids 0 to 3 select the VOK
 * tables and higher ones the sub-zone tables, which differ in size. The free functions at the end
 * convert source codes and gains and decode a status block held by the caller.
 */
#include "router/RouterImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/Bytes.h"
#include "base/TextCase.h"

namespace kel {

// The field tables must tile each block exactly; a slip here would shift every field after it.
static_assert(kOffsetFirstSourceCode + kSourceEntryStride * kMaxControllerSources ==
              kOffsetEQName1);
// The page gain is the last field, four bytes wide, so this also fixes the table's length.
static_assert(kOffsetPageGain + 4 == kVOKTableSize);
static_assert(kOffsetSubZoneName + kSubZoneNameFieldSize == kSubZoneTableSize);
static_assert(kOffsetMasterSources + kMasterSourceEntrySize * kMasterSourceCount ==
              kOffsetSourceRestrictions);
static_assert(kOffsetSourceRestrictions + 4 * kMasterSourceCount == kOffsetCustomEQBlocks);
static_assert(kCustomEQWordsOffset + 4 * kCustomEQWordCount == kCustomEQBlockSize);
static_assert(kOffsetCustomEQBlocks + kCustomEQBlockSize * kCustomEQBlockCount ==
              kOffsetIRModulation);
static_assert(kOffsetIRModulation + 2 == kRouterOptionsTableSize);
// The regions of the RAX image may have gaps between them but must not overlap, hence <= here.
// Only the script region has to end exactly at the image's end.
static_assert(RAXOffset(kRAXSourceLookupAddress) +
                  kRAXSourceLookupEntries * kRAXSourceLookupEntrySize <=
              RAXOffset(kRAXIconTableAddress));
static_assert(RAXOffset(kRAXIconTableAddress) + kRAXIconEntries * kRAXIconEntrySize <=
              RAXOffset(kRAXStringTableAddress));
static_assert(RAXOffset(kRAXStringTableAddress) + kRAXStringEntries * kRAXStringEntrySize <=
              RAXOffset(kRAXLearnedKeyAddress));
static_assert(RAXOffset(kRAXLearnedKeyAddress) + kRAXLearnedKeyEntries * kRAXLearnedKeyEntrySize <=
              RAXOffset(kRAXScriptAddress));
static_assert(RAXOffset(kRAXScriptAddress) + kRAXScriptSize == kRAXImageSize);

namespace {

constexpr int kMinPageDb = -30;
constexpr int kMaxPageDb = 12;
// A gain of 1.0, or 0 dB, in fixed point with 16 fraction bits.
constexpr int32_t kUnityGain = 65536;
// Equals DbToGain(-6): 65536 * 0.501187 = 32845.8, rounded up. GetPageGainDb therefore reads it
// back as -6.
constexpr uint32_t kDefaultPageGain = 32846;  // -6 dB

void WriteDefaultEQNames(uint8_t* table) {
  const int offsets[3] = {kOffsetEQName1, kOffsetEQName2, kOffsetEQName3};
  for (int i = 0; i < 3; ++i) {
    PutFixedText(table + offsets[i], kEQNameFieldSize, kDefaultEQNames[i], kEQNameFieldSize - 1);
  }
}

// Callers subtract 4 to index SubZoneTable and skip the null check on ControllerTable, so this
// range must agree with the one tested there.
bool IsSubZoneId(int id) {
  return id >= 4 && id < kControllerCount;
}

}  // namespace

TRouterImage::TRouterImage() {
  for (auto& table : VOKTable) WriteDefaultEQNames(table.data());
}

uint8_t* TRouterImage::ControllerTable(int id) {
  // The cast is sound because this overload runs only on a non-const object; the range checks stay
  // in one place, the const overload.
  return const_cast<uint8_t*>(std::as_const(*this).ControllerTable(id));
}

const uint8_t* TRouterImage::ControllerTable(int id) const {
  if (id >= 0 && id < 4) return VOKTable[id].data();
  if (IsSubZoneId(id)) return SubZoneTable[id - 4].data();
  return nullptr;
}

// Must follow the same id ranges as ControllerTable: a size of 0 goes with a null table, which
// makes the bounds checks on words fail for an unknown id.
int TRouterImage::ControllerTableSize(int id) {
  if (id >= 0 && id < 4) return kVOKTableSize;
  if (IsSubZoneId(id)) return kSubZoneTableSize;
  return 0;
}

void TRouterImage::ClearControllerTable(int id) {
  uint8_t* table = ControllerTable(id);
  if (!table) return;
  std::memset(table, 0, ControllerTableSize(id));
  // The names lie inside the area just zeroed, so they are written last; a cleared table is not
  // all zeros.
  WriteDefaultEQNames(table);
}

char* TRouterImage::SetControllerSource(int id, int k, const std::string& name,
                                        TSourceCode source) {
  uint8_t* table = ControllerTable(id);
  // k counts from 1 here, unlike the master source functions, which count from 0.
  if (!table || k < 1 || k > kMaxControllerSources) return nullptr;
  // Code and name share one stride, so the same distance reaches both fields of source k: none for
  // k = 1, two strides for k = 3.
  const int entry = kSourceEntryStride * (k - 1);
  PutU16(table + kOffsetFirstSourceCode + entry, SourceToTableCode(source));
  const std::string upper = AsciiUpperText(name.substr(0, kSourceNameMaxChars));
  uint8_t* field = table + kOffsetFirstSourceName + entry;
  PutFixedText(field, kSourceNameFieldSize, upper, kSourceNameMaxChars);
  // Points into the table itself, so the text changes with the next write to this source and must
  // not be freed.
  return reinterpret_cast<char*>(field);
}

// The gain is returned even when the id has no table and nothing was stored. A level outside -30
// to +12 dB is stored as unity gain.
int32_t TRouterImage::SetPageGain(int id, int db) {
  const int32_t gain = DbToGain(db);
  if (uint8_t* table = ControllerTable(id)) {
    PutU32(table + kOffsetPageGain, static_cast<uint32_t>(gain));
  }
  return gain;
}

int TRouterImage::GetPageGainDb(int id) const {
  const uint8_t* table = ControllerTable(id);
  if (!table) return 0;
  const uint32_t gain = GetU32(table + kOffsetPageGain);
  // Gains rise with the level, so the first one not below the stored value is the nearest level at
  // or above it. 40000 lies between -5 dB (36854) and -4 dB (41350) and gives -4; a zeroed field
  // gives -30.
  for (int d = kMinPageDb; d <= kMaxPageDb; ++d) {
    if (gain <= static_cast<uint32_t>(DbToGain(d))) return d;
  }
  return 0;  // louder than +12 dB: not a level the table builder writes
}

uint16_t TRouterImage::GetControllerWord(int id, int offset) const {
  const uint8_t* table = ControllerTable(id);
  // A word takes two bytes, so the last valid offset is the table size minus 2. A bad one reads as
  // 0, which a caller can't tell from a stored 0.
  if (!table || offset < 0 || offset + 2 > ControllerTableSize(id)) return 0;
  return GetU16(table + offset);
}

void TRouterImage::SetControllerWord(int id, int offset, uint16_t value) {
  uint8_t* table = ControllerTable(id);
  if (!table || offset < 0 || offset + 2 > ControllerTableSize(id)) return;
  PutU16(table + offset, value);
}

uint32_t TRouterImage::GetSubZoneOptions(int id) const {
  return IsSubZoneId(id) ? GetU32(ControllerTable(id) + kOffsetSubZoneOptions) : 0;
}

void TRouterImage::SetSubZoneOptions(int id, uint32_t flags) {
  if (IsSubZoneId(id)) PutU32(ControllerTable(id) + kOffsetSubZoneOptions, flags);
}

std::string TRouterImage::GetSubZoneName(int id) const {
  if (!IsSubZoneId(id)) return {};
  return GetFixedText(ControllerTable(id) + kOffsetSubZoneName, kSubZoneNameFieldSize);
}

void TRouterImage::SetSubZoneName(int id, const std::string& name) {
  if (!IsSubZoneId(id)) return;
  PutFixedText(ControllerTable(id) + kOffsetSubZoneName, kSubZoneNameFieldSize, name,
               kSubZoneNameMaxChars);
}

bool TRouterImage::CheckControllerDefaults(uint8_t* table) {
  if (!table) return false;
  // Only upper limits are tested. One field beyond its limit resets all four and the page gain as
  // well, although the gain itself is not examined.
  const bool outOfRange =
      GetU16(table + kOffsetBass) > kToneMax || GetU16(table + kOffsetTreble) > kToneMax ||
      GetU16(table + kOffsetBalance) > kToneMax || GetU16(table + kOffsetEQPosition) > 3;
  if (!outOfRange) return false;
  PutU16(table + kOffsetBass, kToneFlat);
  PutU16(table + kOffsetTreble, kToneFlat);
  PutU16(table + kOffsetBalance, kToneFlat);
  PutU16(table + kOffsetEQPosition, kEQPositionNone);
  PutU32(table + kOffsetPageGain, kDefaultPageGain);
  return true;
}

// ---- Router options table ----------------------------------------------------------------------

void TRouterImage::ClearRouterOptionsTable() {
  // Wipes the signature too, so SetOptionsSignature has to be called again after this.
  RouterOptionsTable.fill(0);
}

void TRouterImage::SetOptionsSignature() {
  RouterOptionsTable[kOffsetOptionsSignature] = kOptionsSignature[0];
  RouterOptionsTable[kOffsetOptionsSignature + 1] = kOptionsSignature[1];
}

bool TRouterImage::HasOptionsSignature() const {
  return RouterOptionsTable[kOffsetOptionsSignature] == kOptionsSignature[0] &&
         RouterOptionsTable[kOffsetOptionsSignature + 1] == kOptionsSignature[1];
}

void TRouterImage::SetRouterPageOptions(uint16_t word) {
  PutU16(RouterOptionsTable.data() + kOffsetPageOptions, word);
}

uint16_t TRouterImage::GetRouterPageOptions() const {
  return GetU16(RouterOptionsTable.data() + kOffsetPageOptions);
}

void TRouterImage::SetOptionsFormat(uint16_t word) {
  PutU16(RouterOptionsTable.data() + kOffsetOptionsFormat, word);
}

uint16_t TRouterImage::GetOptionsFormat() const {
  return GetU16(RouterOptionsTable.data() + kOffsetOptionsFormat);
}

uint8_t* TRouterImage::MasterSourceEntry(int k) {
  return const_cast<uint8_t*>(std::as_const(*this).MasterSourceEntry(k));
}

const uint8_t* TRouterImage::MasterSourceEntry(int k) const {
  if (k < 0 || k >= kMasterSourceCount) return nullptr;
  return RouterOptionsTable.data() + kOffsetMasterSources + kMasterSourceEntrySize * k;
}

void TRouterImage::SetMasterSourceCode(int k, uint16_t code) {
  if (uint8_t* e = MasterSourceEntry(k)) PutU16(e + kMasterSourceCodeOffset, code);
}

uint16_t TRouterImage::GetMasterSourceCode(int k) const {
  const uint8_t* e = MasterSourceEntry(k);
  return e ? GetU16(e + kMasterSourceCodeOffset) : 0;
}

void TRouterImage::SetMasterSourceName(int k, const std::string& name) {
  if (uint8_t* e = MasterSourceEntry(k)) {
    PutFixedText(e + kMasterSourceNameOffset, kMasterSourceNameFieldSize, name,
                 kMasterSourceNameMaxChars);
  }
}

std::string TRouterImage::GetMasterSourceName(int k) const {
  const uint8_t* e = MasterSourceEntry(k);
  return e ? GetFixedText(e + kMasterSourceNameOffset, kMasterSourceNameFieldSize) : std::string();
}

void TRouterImage::SetMasterSourceActive(int k, bool active) {
  if (uint8_t* e = MasterSourceEntry(k)) e[kMasterSourceActiveOffset] = active ? 1 : 0;
}

bool TRouterImage::IsMasterSourceActive(int k) const {
  const uint8_t* e = MasterSourceEntry(k);
  // Exactly 1 counts as active; another non-zero byte, such as 255, reads as inactive.
  return e && e[kMasterSourceActiveOffset] == 1;
}

void TRouterImage::SetMasterSourceTrim(int k, int db) {
  if (uint8_t* e = MasterSourceEntry(k)) {
    // Clamped before narrowing: 200 is stored as 127, where a bare cast would turn it into -56.
    PutI8(e + kMasterSourceTrimOffset, static_cast<int8_t>(std::clamp(db, -128, 127)));
  }
}

int TRouterImage::GetMasterSourceTrim(int k) const {
  const uint8_t* e = MasterSourceEntry(k);
  return e ? GetI8(e + kMasterSourceTrimOffset) : 0;
}

void TRouterImage::SetSourceRestriction(int k, uint32_t mask) {
  if (k < 0 || k >= kMasterSourceCount) return;
  // The masks form an array of their own behind the source entries, four bytes each, under the
  // same index k.
  PutU32(RouterOptionsTable.data() + kOffsetSourceRestrictions + 4 * k, mask);
}

uint32_t TRouterImage::GetSourceRestriction(int k) const {
  if (k < 0 || k >= kMasterSourceCount) return 0;
  return GetU32(RouterOptionsTable.data() + kOffsetSourceRestrictions + 4 * k);
}

uint8_t* TRouterImage::CustomEQBlock(int j) {
  return const_cast<uint8_t*>(std::as_const(*this).CustomEQBlock(j));
}

const uint8_t* TRouterImage::CustomEQBlock(int j) const {
  if (j < 0 || j >= kCustomEQBlockCount) return nullptr;
  return RouterOptionsTable.data() + kOffsetCustomEQBlocks + kCustomEQBlockSize * j;
}

void TRouterImage::SetCustomEQBlock(int j, uint16_t marker, uint16_t eqId,
                                    std::span<const uint32_t> words) {
  uint8_t* block = CustomEQBlock(j);
  if (!block) return;
  PutU16(block + kCustomEQMarkerOffset, marker);
  PutU16(block + kCustomEQIdOffset, eqId);
  for (int i = 0; i < kCustomEQWordCount; ++i) {
    // Missing words are written as zeros so that nothing of an earlier block survives; surplus
    // words are ignored.
    const uint32_t w = static_cast<size_t>(i) < words.size() ? words[i] : 0;
    PutU32(block + kCustomEQWordsOffset + 4 * i, w);
  }
}

uint16_t TRouterImage::GetCustomEQMarker(int j) const {
  const uint8_t* block = CustomEQBlock(j);
  return block ? GetU16(block + kCustomEQMarkerOffset) : 0;
}

uint16_t TRouterImage::GetCustomEQId(int j) const {
  const uint8_t* block = CustomEQBlock(j);
  return block ? GetU16(block + kCustomEQIdOffset) : 0;
}

uint32_t TRouterImage::GetCustomEQWord(int j, int i) const {
  const uint8_t* block = CustomEQBlock(j);
  if (!block || i < 0 || i >= kCustomEQWordCount) return 0;
  return GetU32(block + kCustomEQWordsOffset + 4 * i);
}

void TRouterImage::SetIRModulation(uint16_t word) {
  PutU16(RouterOptionsTable.data() + kOffsetIRModulation, word);
}

uint16_t TRouterImage::GetIRModulation() const {
  return GetU16(RouterOptionsTable.data() + kOffsetIRModulation);
}

// ---- Free functions ----------------------------------------------------------------------------

uint16_t SourceToTableCode(TSourceCode source) {
  // Only the low seven bits are kept, so an ordinal of 0x85 gives 0x4005. Ordinary codes end at
  // 0x407F and cannot collide with 0x40FF.
  const int n = Ord(source) & 0x7F;
  if (n == Ord(TSourceCode::MonitorMode)) return 0x40FF;
  return static_cast<uint16_t>(0x4000 + n);
}

TSourceCode TableCodeToSource(uint16_t code) {
  if (code == 0x40FF) return TSourceCode::MonitorMode;
  // The bare base value 0x4000 lies outside the range and decodes as Invalid, as does a code above
  // MonitorD.
  if (code >= 0x4001 && code <= 0x4000 + Ord(TSourceCode::MonitorD)) {
    return static_cast<TSourceCode>(code - 0x4000);
  }
  return TSourceCode::Invalid;
}

int32_t DbToGain(int db) {
  if (db < kMinPageDb || db > kMaxPageDb) return kUnityGain;
  // Divides by 20 because this is an amplitude ratio: -20 dB gives 65536 * 0.1 = 6553.6, stored as
  // 6554.
  return static_cast<int32_t>(std::lround(kUnityGain * std::pow(10.0, db / 20.0)));
}

// Reads up to byte 22, so the block needs at least 23 bytes. The markers are not checked here;
// IsValidStatusBlock does that. A null block gives a default state.
TVOKState DecodeVOKState(const uint8_t* block) {
  TVOKState s;
  if (!block) return s;
  s.Source = block[1];
  s.Flags = GetU32(block + 3);
  // Three characters become a version text: '1', '2' and '3' give "1.23".
  s.Version = {static_cast<char>(block[7]), '.', static_cast<char>(block[8]),
               static_cast<char>(block[9])};
  s.Treble = block[14];
  s.Bass = block[15];
  s.Balance = block[16];
  // One byte carries two values, the EQ position in the top two bits and the volume in the lower
  // six: 0xC5 is EQ 3, volume 5.
  s.EQ = block[17] >> 6;
  s.Volume = block[17] & 0x3F;
  s.SubZoneVersion = block[22];
  return s;
}

bool IsValidStatusBlock(const uint8_t* block) {
  // The null test comes first and guards the reads behind it, which need at least 22 bytes.
  return block && block[2] == '@' && block[20] == 'J' && block[21] == 'Q';
}

}  // namespace kel
