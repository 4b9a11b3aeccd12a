#include "config/SystemConfigFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>

#include "base/Quoted.h"
#include "base/TextEncoding.h"
#include "model/ModelError.h"

namespace kel {

namespace {

// Indexed by the value of TInputKind in both directions, so the order must follow the enum, and a
// new kind needs its text at its own position.
constexpr const char* kKindTexts[] = {"GENERIC", "NIV", "VOK", "EXPANSION", "ROUTER"};
// Written for a kind that has no text, and read for a missing name. It is not among kKindTexts, so
// a source section without KIND fails the lookup and is skipped.
constexpr const char* kUnknown = "UNKNOWN";
constexpr const char* kRestrictKeys[4] = {"VOKARESTRICT", "VOKBRESTRICT", "VOKCRESTRICT",
                                          "VOKDRESTRICT"};
// Runs parallel to kRestrictKeys: one index gives a controller and the key of its restriction.
constexpr TVOKID kMainControllers[4] = {TVOKID::VOKA, TVOKID::VOKB, TVOKID::VOKC, TVOKID::VOKD};

// The model refused the NUMBER of `section`: the same error, saying where the file has it.
[[noreturn]] void ThrowAtNumber(const TIniFile& ini, const std::string& section,
                                const EModelError& e) {
  const int line = ini.KeyLine(section, "NUMBER");
  throw EModelError(std::string(e.what()) + " Section " + Quoted(section) +
                    (line > 0 ? ", line " + std::to_string(line) + ": " +
                                    Quoted("NUMBER=" + ini.ReadString(section, "NUMBER", "")) + "."
                              : " has no " + Quoted("NUMBER") + " line."));
}

// A name as the file holds it: 8-bit text, or UTF-8 from an older build, converted.
std::string ReadName(const TIniFile& ini, const std::string& section) {
  return TextFromStoredBytes(ini.ReadString(section, "NAME", kUnknown));
}

const char* KindText(TInputKind kind) {
  // As size_t a negative value turns into a very large one, so the single comparison below covers
  // both ends of the table.
  const auto k = static_cast<size_t>(kind);
  return k < std::size(kKindTexts) ? kKindTexts[k] : kUnknown;
}

// The kind whose text equals `text` exactly (with case); false for any other text.
bool KindFromText(const std::string& text, TInputKind& kind) {
  for (size_t k = 0; k < std::size(kKindTexts); ++k) {
    if (text == kKindTexts[k]) {
      kind = static_cast<TInputKind>(k);
      return true;
    }
  }
  return false;
}

// A trim beyond the range of a single cannot be held by the model: taken as no number.
float ReadTrim(const TIniFile& ini, const std::string& section) {
  float trim = 0;
  return DoubleToSingle(ini.ReadFloat(section, "TRIM", 0), trim) ? trim : 0;
}

void WriteSource(TIniFile& ini, const std::string& section, const TInput& input) {
  ini.WriteString(section, "KIND", KindText(input.Kind));
  ini.WriteInteger(section, "NUMBER", input.Number);
  ini.WriteBool(section, "ACTIVE", input.Active);
  ini.WriteString(section, "NAME", input.Name);
  ini.WriteString(section, "CONNECTIONNAME", input.ConnectionName);
  ini.WriteString(section, "TRIM", FormatIniSingle(input.Trim));
  // An inactive input reads back barred from every zone, whatever its keys say: written so, the
  // file says what it loads as, and a file read from a router and written back stays the same.
  for (int z = 0; z < 4; ++z)
    ini.WriteBool(section, kRestrictKeys[z],
                  !input.Active || input.Restrict.Contains(kMainControllers[z]));
}

// The input a SOURCE section describes, or nullptr (with the reason) when it is skipped.
std::unique_ptr<TInput> ReadSource(const TIniFile& ini, const std::string& section,
                                   std::string& warning) {
  const std::string kindText = ini.ReadString(section, "KIND", kUnknown);
  TInputKind kind = ikGeneric;
  if (!KindFromText(kindText, kind)) {
    warning = "Unrecognized kind " + Quoted(kindText) + " in file. Section ignored.";
    return nullptr;
  }
  const int32_t number = ini.ReadInteger(section, "NUMBER", -1);
  if (number == -1) {
    warning = "Bad or missing " + Quoted("NUMBER") + " field in section " + Quoted(section) + ".";
    return nullptr;
  }

  std::unique_ptr<TInput> input;
  switch (kind) {
    case ikGeneric:
      input = std::make_unique<TInput>();
      input->Number = number;
      break;
    case ikNIV:
      input = std::make_unique<TNIVInput>(number);  // may raise "Invalid input number."
      break;
    case ikVOK:
      input = std::make_unique<TVOKInput>(number);
      break;
    case ikExpansion:
      warning = "Un-recognized " + Quoted("KIND") + " field in section " + Quoted(section) + ".";
      return nullptr;
    case ikRouter:
      // A plain input standing for the local input; its number stays 0 whatever the file says.
      input = std::make_unique<TInput>();
      input->Kind = ikRouter;
      input->SourceCode = TSourceCode::LocalInput;
      break;
  }

  input->Active = ini.ReadBool(section, "ACTIVE", true);
  if (!input->Active)
    input->Restrict =
        TVOKS{kMainControllers[0], kMainControllers[1], kMainControllers[2], kMainControllers[3]};
  input->Name = ReadName(ini, section);
  input->ConnectionName = ini.ReadString(section, "CONNECTIONNAME", kUnknown);
  input->Trim = ReadTrim(ini, section);
  for (int z = 0; z < 4; ++z)
    if (ini.ReadBool(section, kRestrictKeys[z], false))
      input->Restrict.Include(kMainControllers[z]);
  return input;
}

void WriteController(TIniFile& ini, const std::string& section, const TVOK& c) {
  // Deny-pages and monitor keys are left out for a sub-zone, which matches ReadControllers: it
  // does not look for them in a C30 section.
  const bool subZone = c.IsSubZone();
  ini.WriteInteger(section, "NUMBER", c.Number);
  // The file holds the opposite of the field: DenyMenu true is written as 0, and
  // ReadControllerSettings turns it round again.
  ini.WriteBool(section, "ALLOWMENU", !c.DenyMenu);
  if (!subZone) {
    ini.WriteBool(section, "DENYPAGES", c.DenyPages);
    ini.WriteBool(section, "ALLOWMONITOR", c.AllowMonitor);
  }
  ini.WriteInteger(section, "PAGELEVEL", c.PageLevel);
  ini.WriteInteger(section, "BASSLEVEL", c.Bass);
  ini.WriteInteger(section, "TREBLELEVEL", c.Treble);
  ini.WriteInteger(section, "BALANCE", c.Balance);
  ini.WriteInteger(section, "EQ", c.EQ);
  ini.WriteString(section, "NAME", c.Name);
}

// The keys both kinds of controller section carry.
void ReadControllerSettings(const TIniFile& ini, const std::string& section, TVOK& c) {
  // A missing ALLOWMENU reads as true and so leaves DenyMenu false.
  c.DenyMenu = !ini.ReadBool(section, "ALLOWMENU", true);
  c.PageLevel = ini.ReadInteger(section, "PAGELEVEL", 0);
  c.EQ = ini.ReadInteger(section, "EQ", kEQOff);
  c.Bass = ini.ReadInteger(section, "BASSLEVEL", kToneDefault);
  c.Treble = ini.ReadInteger(section, "TREBLELEVEL", kToneDefault);
  c.Balance = ini.ReadInteger(section, "BALANCE", kToneDefault);
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------------------

void WriteSources(TIniFile& ini, const TSystemModel& model) {
  // The number in the section name is the position in the list, not the input's Number, so the
  // names stay distinct even if two inputs share a Number.
  for (size_t k = 0; k < model.FInputs.size(); ++k)
    WriteSource(ini, "SOURCE" + std::to_string(k), *model.FInputs[k]);
}

void WriteControllers(TIniFile& ini, const TSystemModel& model) {
  for (size_t k = 0; k < model.FControllers.size(); ++k) {
    const TVOK& c = *model.FControllers[k];
    // k counts both kinds together: a main controller at 0 and a sub-zone at 1 give CONTROL0 and
    // C301. The digits after the prefix carry no meaning for the reader.
    WriteController(ini, (c.IsSubZone() ? "C30" : "CONTROL") + std::to_string(k), c);
  }
}

void WriteRouterOptions(TIniFile& ini, const TSystemModel& model) {
  ini.WriteBool("ROUTER", "ROUTEPAGES", model.RoutePages);
  ini.WriteBool("ROUTER", "RECEIVEPAGES", model.ReceivePages);
}

namespace {

void WriteSystem(TIniFile& ini, const TSystemModel& model, TSCFWriteOrder order) {
  if (order == TSCFWriteOrder::RouterOptionsFirst) WriteRouterOptions(ini, model);
  WriteSources(ini, model);
  WriteControllers(ini, model);
  if (order == TSCFWriteOrder::SourcesFirst) WriteRouterOptions(ini, model);
}

}  // namespace

void SaveSystemConfigFile(const std::string& fileName, const TSystemModel& model,
                          TSCFWriteOrder order) {
  TIniFile ini(fileName, TIniFile::TOpen::Replace);
  WriteSystem(ini, model, order);
  ini.Save();
}

std::string SystemConfigFileText(const TSystemModel& model, TSCFWriteOrder order) {
  TIniFile ini("", TIniFile::TOpen::Replace);  // never saved: only its text is taken
  WriteSystem(ini, model, order);
  return ini.Text();
}

// ---- Reading ------------------------------------------------------------------------------------

void ReadSources(const TIniFile& ini, TSystemModel& model, std::vector<std::string>* warnings) {
  model.FInputs.clear();
  for (const std::string& section : ini.ReadSections()) {
    if (!section.starts_with("SOURCE")) continue;  // with case: "source1" is no input
    std::string warning;
    std::unique_ptr<TInput> input;
    try {
      input = ReadSource(ini, section, warning);
    } catch (const EModelError& e) {
      ThrowAtNumber(ini, section, e);
    }
    if (input)
      model.FInputs.push_back(std::move(input));
    else if (warnings)
      warnings->push_back(warning);
  }
}

void ReadControllers(const TIniFile& ini, TSystemModel& model) {
  model.FControllers.clear();
  // Each controller's table is built from one controller of the list: a second section for the
  // same controller would write over the first one's settings.
  std::string sectionOf[kControllerCount];
  auto claim = [&sectionOf](const TVOK& c, const std::string& section) {
    std::string& owner = sectionOf[Ord(c.ID)];
    if (!owner.empty())
      throw EModelError("Sections " + Quoted(owner) + " and " + Quoted(section) +
                        " describe the same controller.");
    owner = section;
  };
  for (const std::string& section : ini.ReadSections()) {
    const int32_t number = ini.ReadInteger(section, "NUMBER", -1);
    if (section.starts_with("CONTROL")) {
      std::unique_ptr<TVOK> vok;
      try {
        vok = std::make_unique<TVOK>(number);  // may raise "Invalid VOK Controller Number."
      } catch (const EModelError& e) {
        ThrowAtNumber(ini, section, e);
      }
      claim(*vok, section);
      vok->Name = ReadName(ini, section);
      vok->AllowMonitor = ini.ReadBool(section, "ALLOWMONITOR", true);
      vok->DenyPages = ini.ReadBool(section, "DENYPAGES", true);
      ReadControllerSettings(ini, section, *vok);
      model.FControllers.push_back(std::move(vok));
    } else if (section.starts_with("C30")) {
      // Number 0 would leave the sub-zone with VOK A's identity, and so with VOK A's table.
      if (number == 0)
        throw EModelError("Bad " + Quoted("NUMBER") + " field in section " + Quoted(section) +
                          ": a sub-zone belongs to controller 1 to 4.");
      // Repeat IR, options and deny-pages are not in the file: the constructor's values stay.
      std::unique_ptr<TVOK30> subZone;
      try {
        subZone = std::make_unique<TVOK30>(number);
      } catch (const EModelError& e) {
        ThrowAtNumber(ini, section, e);
      }
      claim(*subZone, section);
      subZone->Name = ReadName(ini, section);
      ReadControllerSettings(ini, section, *subZone);
      model.FControllers.push_back(std::move(subZone));
    }
  }
  SetConnected(model.FControllers, model.FConnectedSet);
}

void ReadRouterOptions(const TIniFile& ini, TSystemModel& model) {
  // A file without a ROUTER section turns both options on.
  model.RoutePages = ini.ReadBool("ROUTER", "ROUTEPAGES", true);
  model.ReceivePages = ini.ReadBool("ROUTER", "RECEIVEPAGES", true);
  // The file has no key for this, so reading sets it to 0 whatever the model held before.
  model.State.IRModulation = 0;
}

namespace {

// The keys a saved file always writes in a section, by the section's name.
std::vector<std::string_view> KeysOf(std::string_view section) {
  if (section.starts_with("SOURCE"))
    return {"KIND", "NUMBER",       "ACTIVE",       "NAME",         "CONNECTIONNAME",
            "TRIM", "VOKARESTRICT", "VOKBRESTRICT", "VOKCRESTRICT", "VOKDRESTRICT"};
  if (section.starts_with("CONTROL"))
    return {"NUMBER",    "ALLOWMENU",   "DENYPAGES", "ALLOWMONITOR", "PAGELEVEL",
            "BASSLEVEL", "TREBLELEVEL", "BALANCE",   "EQ",           "NAME"};
  if (section.starts_with("C30"))
    return {"NUMBER",      "ALLOWMENU", "PAGELEVEL", "BASSLEVEL",
            "TREBLELEVEL", "BALANCE",   "EQ",        "NAME"};
  if (section == "ROUTER") return {"ROUTEPAGES", "RECEIVEPAGES"};
  return {};
}

}  // namespace

std::vector<std::string> SystemConfigFileProblems(const TIniFile& ini) {
  std::vector<std::string> problems;
  const std::vector<std::string> sections = ini.ReadSections();
  const auto any = [&](auto&& test) { return std::any_of(sections.begin(), sections.end(), test); };
  if (!any([](const std::string& s) { return s.starts_with("SOURCE"); }))
    problems.push_back("The file holds no SOURCE section: it has no master source table.");
  if (!any([](const std::string& s) { return s.starts_with("CONTROL") || s.starts_with("C30"); }))
    problems.push_back(
        "The file holds no controller section (CONTROL or C30): it has no controller settings.");
  if (!ini.SectionExists("ROUTER"))
    problems.push_back("The file holds no ROUTER section: it has no page options.");
  if (!sections.empty()) {
    const std::string& last = sections.back();
    std::string missing;
    for (const std::string_view key : KeysOf(last))
      if (!ini.ValueExists(last, key)) missing += (missing.empty() ? "" : ", ") + std::string(key);
    if (!missing.empty())
      problems.push_back("The section " + Quoted(last) + " ends without " + missing +
                         ": the file was cut short there.");
  }
  return problems;
}

}  // namespace kel
