/*
 * Converts the editable model to and from the router memory image and fills the model's lists of
 * inputs, controllers and modules. Loading replaces what the model held; building leaves the model
 * alone and writes to the image passed in. The order of FInputs ties the parts together: it
 * becomes the order of the master source table and, filtered by ControllerSources, of each
 * controller's source list. Curves are looked up by identifier in State.CustomEQList, so that list
 * has to be filled before LoadCustomEQFromRouter runs and has to outlive the pointers kept in
 * FCustomEQ.
 */
#include "model/SystemModel.h"

#include <climits>
#include <cmath>

#include "base/SplitFields.h"
#include "base/TextCase.h"
#include "base/TextEncoding.h"
#include "router/VersionNumbers.h"

namespace kel {

namespace {

constexpr int kSubZoneFirmware = 160;         // router firmware with sub-zone controllers
constexpr int kMonitorWordFirmware = 205;     // controller firmware that takes monitoring word 3
constexpr uint32_t kMaxSubZoneOptions = 128;  // above: not a value the tool writes
constexpr int kIdentifyAttempts = 2;          // a silent bay is asked once more

// The caller owns the result. The ordinal itself is passed as the NIV input number, so the enum's
// values from Input1A to Input4B must stay within the 0..8 that TNIVInput accepts.
TInput* CreateInputFor(TSourceCode code) {
  const int ord = Ord(code);
  if (ord >= Ord(TSourceCode::Input1A) && ord <= Ord(TSourceCode::Input4B))
    return new TNIVInput(ord);
  if (code == TSourceCode::LocalInput) return new TRouterInput();
  // Monitor codes are rebased to controller numbers 1..4: MonitorA gives 1, MonitorD gives 4.
  if (ord >= Ord(TSourceCode::MonitorA) && ord <= Ord(TSourceCode::MonitorD))
    return new TVOKInput(ord - Ord(TSourceCode::MonitorA) + 1);
  // Codes that no input class covers, Invalid among them, end here and the loader skips their
  // entry.
  return nullptr;
}

// The source code a master source entry holds: a table code (0x4000 and up) or, in older
// tables, the ordinal itself in the low byte.
TSourceCode EntrySource(uint16_t code) {
  if (code >= 0x4000) return TableCodeToSource(code);
  // The high byte is dropped: 0x0103 reads as ordinal 3. The check against the last enumerator
  // keeps the cast below from producing a value the enum does not have.
  const int ord = code & 0xFF;
  if (ord > Ord(TSourceCode::MonitorMode)) return TSourceCode::Invalid;
  return static_cast<TSourceCode>(ord);
}

uint16_t Flag(bool on) {
  return on ? 1 : 0;
}

// Positions are counted from 1, so after the loop the last position is also the number of sources,
// 0 when the controller may select none.
void WriteSourceList(TRouterImage& image, TVOKID id, const TInputList& inputs) {
  const auto sources = ControllerSources(id, inputs);
  int position = 0;
  for (const TInput* input : sources)
    image.SetControllerSource(Ord(id), ++position, input->Name, input->SourceCode);
  image.SetControllerWord(Ord(id), kOffsetSourceCount, static_cast<uint16_t>(position));
}

// Settings that main and sub-zone controllers keep at the same offsets. Call it after
// ClearControllerTable, which would wipe them.
void WriteCommonSettings(TRouterImage& image, const TVOK& c) {
  const int id = Ord(c.ID);
  image.SetControllerWord(id, kOffsetDenyPages, Flag(c.DenyPages));
  image.SetControllerWord(id, kOffsetDenyMenu, Flag(c.DenyMenu));
  image.SetControllerWord(id, kOffsetBass, static_cast<uint16_t>(c.Bass));
  image.SetControllerWord(id, kOffsetTreble, static_cast<uint16_t>(c.Treble));
  image.SetControllerWord(id, kOffsetBalance, static_cast<uint16_t>(c.Balance));
  image.SetControllerWord(id, kOffsetEQPosition, static_cast<uint16_t>(c.EQ));
}

}  // namespace

std::vector<const TInput*> ControllerSources(TVOKID id, const TInputList& inputs) {
  // A sub-zone has no restrictions of its own; it follows those of its main controller.
  const TVOKID main = MainControllerOf(id);
  std::vector<const TInput*> list;
  for (const auto& input : inputs) {
    // Inputs beyond the limit are left out without a message, so the order of FInputs decides
    // which ones survive.
    if (list.size() == static_cast<size_t>(kMaxControllerSources)) break;
    if (!input->Active || input->Restrict.Contains(main)) continue;
    const auto* vok = dynamic_cast<const TVOKInput*>(input.get());
    if (vok && vok->Controller == main) continue;
    list.push_back(input.get());
  }
  return list;
}

// Examples: 2.5 gives 2, 3.5 gives 4, 200 gives 127. NaN and the limits are dealt with before the
// cast because converting NaN or an out-of-range float to int is undefined.
int TrimToTableDb(float trim) {
  if (std::isnan(trim)) return 0;
  if (trim <= static_cast<float>(INT8_MIN)) return INT8_MIN;
  if (trim >= static_cast<float>(INT8_MAX)) return INT8_MAX;
  // The default rounding mode rounds halves to even, as the file's trims expect.
  return static_cast<int>(std::nearbyint(trim));
}

void TSystemModel::CreateDefaultModel() {
  CreateDefaultInputs(FInputs);
  FControllers.clear();
  FConnectedSet = {};
  CreateDefaultControllers(FControllers, FConnectedSet);
  // Needs both lists filled: names and monitoring permission are taken from the VOK inputs created
  // above.
  CopyInputsToControllers(FControllers, FInputs);
  FCustomEQ.fill(nullptr);
  FModules.clear();
}

void TSystemModel::LoadInputsFromRouter(const TRouterImage& image) {
  FInputs.clear();
  for (int k = 0; k < kMasterSourceCount; ++k) {
    const TSourceCode code = EntrySource(image.GetMasterSourceCode(k));
    bool seen = false;
    for (const auto& input : FInputs) seen = seen || input->SourceCode == code;
    if (seen) continue;  // the first entry of a code wins
    std::unique_ptr<TInput> input(CreateInputFor(code));
    // A skipped entry leaves no gap, so an input's index in FInputs can be lower than k, and
    // BuildRouterOptionsTable later writes the inputs closed up.
    if (!input) continue;
    // A table an older build wrote may hold the name in UTF-8.
    input->Name = TextFromStoredBytes(TrimBlanks(image.GetMasterSourceName(k)));
    input->Active = image.IsMasterSourceActive(k);
    input->Trim = static_cast<float>(image.GetMasterSourceTrim(k));
    // Bit z bars main controller z: a mask of 5 (bits 0 and 2) keeps zones A and C from selecting
    // this source.
    const uint32_t mask = image.GetSourceRestriction(k);
    for (int z = 0; z < 4; ++z) {
      if (mask & (1u << z)) input->Restrict.Include(static_cast<TVOKID>(z));
    }
    FInputs.push_back(std::move(input));
  }
}

void TSystemModel::LoadControllersFromRouter(const TRouterImage& image, int routerFirmwareNumber) {
  FControllers.clear();
  for (int n = 1; n <= 4; ++n) {
    auto vok = std::make_unique<TVOK>(n);
    const int id = Ord(vok->ID);
    vok->PageLevel = image.GetPageGainDb(id);
    vok->DenyPages = image.GetControllerWord(id, kOffsetDenyPages) == 1;
    const uint16_t monitor = image.GetControllerWord(id, kOffsetAllowMonitor);
    // Either of the two words means permission; which one is written back depends on the
    // controller's firmware, see BuildControllerTables.
    vok->AllowMonitor = monitor == kAllowMonitorOld || monitor == kAllowMonitorNew;
    vok->DenyMenu = image.GetControllerWord(id, kOffsetDenyMenu) == 1;
    vok->Bass = image.GetControllerWord(id, kOffsetBass);
    vok->Treble = image.GetControllerWord(id, kOffsetTreble);
    vok->Balance = image.GetControllerWord(id, kOffsetBalance);
    vok->EQ = image.GetControllerWord(id, kOffsetEQPosition);
    FControllers.push_back(std::move(vok));

    // With older router firmware the list holds the four main controllers alone; otherwise each
    // main controller is followed directly by its sub-zone.
    if (routerFirmwareNumber < kSubZoneFirmware) continue;
    auto sub = std::make_unique<TVOK30>(n);
    const int sid = Ord(sub->ID);
    // A stored word above its limit is replaced: tone and balance become flat, the EQ position
    // becomes none.
    auto tone = [&](int offset, int limit, int fallback) {
      const int v = image.GetControllerWord(sid, offset);
      return v > limit ? fallback : v;
    };
    sub->PageLevel = image.GetPageGainDb(sid);
    sub->DenyPages = image.GetControllerWord(sid, kOffsetDenyPages) == 1;
    sub->RepeatIR = image.GetControllerWord(sid, kOffsetRepeatIR) != 0;
    sub->DenyMenu = image.GetControllerWord(sid, kOffsetDenyMenu) == 1;
    sub->Bass = tone(kOffsetBass, kToneMax, kToneFlat);
    sub->Treble = tone(kOffsetTreble, kToneMax, kToneFlat);
    sub->Balance = tone(kOffsetBalance, kToneMax, kToneFlat);
    sub->EQ = tone(kOffsetEQPosition, kEQPositionNone, kEQPositionNone);
    const uint32_t options = image.GetSubZoneOptions(sid);
    sub->Options = options > kMaxSubZoneOptions ? kDefaultSubZoneOptions : options;
    // Sub-zone ordinals follow the four main ones, hence the minus 4 for the table row. A first
    // byte of 0 or above 128 is not taken as the start of a name, and the sub-zone keeps the name
    // its constructor gave it.
    const uint8_t first = image.SubZoneTable[sid - 4][kOffsetSubZoneName];
    if (first >= 1 && first <= 128) sub->Name = TextFromStoredBytes(image.GetSubZoneName(sid));
    FControllers.push_back(std::move(sub));
  }
  // The controllers are new objects, so the connected set known from before is applied to them
  // again.
  SetConnected(FControllers, FConnectedSet);
}

void TSystemModel::LoadCustomEQFromRouter(const TRouterImage& image) {
  for (int j = 0; j < kCustomEQBlockCount; ++j) {
    const uint16_t id = image.GetCustomEQId(j);
    // Identifier 0 belongs to the built-in item, so a block holding it counts as unassigned even
    // when its marker is set.
    const bool assigned = image.GetCustomEQMarker(j) == kCustomEQAssigned && id != 0;
    // The item found by identifier supplies the coefficients; the block's copy is not read.
    FCustomEQ[j] = assigned ? FindCustomEQ(State.CustomEQList.get(), id) : nullptr;
  }
}

void TSystemModel::LoadRouterOptionsFromRouter(const TRouterImage& image) {
  const uint16_t page = image.GetRouterPageOptions();
  RoutePages = (page & kPageOptionRouteOut) != 0;
  ReceivePages = (page & kPageOptionReceive) != 0;
  State.IRModulation = image.GetIRModulation();
}

void TSystemModel::BuildRouterOptionsTable(TRouterImage& image) const {
  // Entries and EQ blocks without an item are not written below, so old contents have to be
  // cleared first.
  image.ClearRouterOptionsTable();
  image.SetRouterPageOptions(static_cast<uint16_t>((RoutePages ? kPageOptionRouteOut : 0) |
                                                   (ReceivePages ? kPageOptionReceive : 0)));
  image.SetOptionsFormat(kOptionsFormat);
  image.SetOptionsSignature();
  for (size_t k = 0; k < FInputs.size() && k < static_cast<size_t>(kMasterSourceCount); ++k) {
    const TInput& input = *FInputs[k];
    const int entry = static_cast<int>(k);
    // The source is written as a table code even when EntrySource had read it as a plain ordinal.
    image.SetMasterSourceCode(entry, SourceToTableCode(input.SourceCode));
    image.SetMasterSourceName(entry, input.Name);
    image.SetMasterSourceActive(entry, input.Active);
    image.SetMasterSourceTrim(entry, TrimToTableDb(input.Trim));
    uint32_t mask = 0;
    for (int z = 0; z < 4; ++z) {
      if (input.Restrict.Contains(static_cast<TVOKID>(z))) mask |= 1u << z;
    }
    image.SetSourceRestriction(entry, mask);
  }
  for (int j = 0; j < kCustomEQBlockCount; ++j) {
    const TCustomEQItem* item = FCustomEQ[j];
    if (!item) continue;
    std::array<uint32_t, kCustomEQCoefficients> words;
    // The cast keeps the bit pattern of negative coefficients: -1 is stored as 0xFFFFFFFF.
    for (int i = 0; i < kCustomEQCoefficients; ++i)
      words[i] = static_cast<uint32_t>(item->Coefficients[i]);
    image.SetCustomEQBlock(j, kCustomEQAssigned, item->Identifier, words);
  }
  image.SetIRModulation(State.IRModulation);
}

void TSystemModel::BuildControllerTables(TRouterImage& image) const {
  for (const auto& controller : FControllers) {
    const TVOK& c = *controller;
    const int id = Ord(c.ID);
    image.ClearControllerTable(id);
    image.SetPageGain(id, c.PageLevel);
    // The two kinds differ here: a sub-zone stores its IR, option and name settings, a main
    // controller its monitoring word, which stays 0 when monitoring is not allowed.
    if (const auto* sub = dynamic_cast<const TVOK30*>(&c)) {
      image.SetControllerWord(id, kOffsetRepeatIR, Flag(sub->RepeatIR));
      WriteCommonSettings(image, c);
      image.SetSubZoneOptions(id, sub->Options);
      image.SetSubZoneName(id, sub->Name);
    } else {
      uint16_t monitor = 0;
      if (c.AllowMonitor) {
        // Controllers report "2.05" or "2.05 01": the version number rule, not a whole number.
        monitor = VersionToNumber(c.Version) >= kMonitorWordFirmware ? kAllowMonitorNew
                                                                     : kAllowMonitorOld;
      }
      image.SetControllerWord(id, kOffsetAllowMonitor, monitor);
      WriteCommonSettings(image, c);
    }
    WriteSourceList(image, c.ID, FInputs);
  }
}

void TSystemModel::ReadExpansionModules(const TModuleIdentify& identify, TUserPrompts& prompts) {
  FModules.clear();
  for (int bay = 1; bay <= 4; ++bay) {
    auto module = std::make_unique<TExpansionModule>(bay);
    std::string typeCode;
    std::string version;
    // Starts as the module's "N/A", which a silent bay leaves in place.
    std::string name = module->ModuleName;
    for (int attempt = 0; attempt < kIdentifyAttempts; ++attempt) {
      identify(bay, typeCode, version, name);
      if (!typeCode.empty()) break;
    }
    module->Version = version;
    module->ModuleName = name;
    // A silent bay stays mtNone without a message. An unrecognised module is reported but still
    // added, so the list has one entry per bay, in bay order.
    if (!typeCode.empty() && !module->Identify(typeCode))
      prompts.Message(TMsgType::Plain, kApplicationTitle, UnsupportedModuleText(bay));
    FModules.push_back(std::move(module));
  }
}

void TSystemModel::CreateOfflineModules() {
  FModules.clear();
  auto module = std::make_unique<TExpansionModule>(1);
  // Goes through the same Identify as a live reply, so that type and type name are set together.
  module->Identify("RAX");
  FModules.push_back(std::move(module));
}

}  // namespace kel
