#include "flows/Comparison.h"

#include <algorithm>
#include <optional>

#include "base/Quoted.h"
#include "config/IniFile.h"

namespace kel {

namespace {

const char* const kZoneLetters = "ABCD";

std::string YesNo(bool value) {
  return value ? "yes" : "no";
}

std::string Db(double value) {
  return FormatIniFloat(value) + " dB";
}

std::string ControllerName(TVOKID id) {
  const int zone = ZoneNumber(id);
  std::string text = "VOK ";
  text += kZoneLetters[zone - 1];
  if (Ord(id) >= 4) text += " sub-zone";
  return text;
}

// The zones that may not select a source, as letters ("B, D"), or "none".
std::string Zones(TVOKS set) {
  std::string text;
  for (int z = 0; z < 4; ++z) {
    if (!set.Contains(static_cast<TVOKID>(z))) continue;
    if (!text.empty()) text += ", ";
    text += kZoneLetters[z];
  }
  return text.empty() ? "none" : text;
}

// What a source is, independent of its name and position.
std::string SourceIdentity(const TInput& input) {
  switch (input.Kind) {
    case ikNIV:
      return "Input module input " + std::to_string(input.Number);
    case ikVOK:
      return std::string("Monitor of VOK ") + (input.Number >= 1 && input.Number <= 4
                                                   ? std::string(1, kZoneLetters[input.Number - 1])
                                                   : std::to_string(input.Number));
    case ikRouter:
      return "Router input";
    case ikExpansion:
      return "Expansion input " + std::to_string(input.Number);
    case ikGeneric:
      break;
  }
  return "Input " + std::to_string(input.Number);
}

std::string SourceWhere(const TInput& input) {
  return SourceIdentity(input) + " " + Quoted(input.Name);
}

const TInput* FindSource(const TInputList& inputs, const TInput& like, size_t* position) {
  for (size_t i = 0; i < inputs.size(); ++i) {
    const TInput& other = *inputs[i];
    if (other.Kind == like.Kind && (like.Kind == ikRouter || other.Number == like.Number)) {
      if (position) *position = i;
      return &other;
    }
  }
  return nullptr;
}

class TCollector {
 public:
  explicit TCollector(std::vector<TDifference>& into) : FInto(into) {}

  void Add(const std::string& where, const std::string& what) { FInto.push_back({where, what}); }
  template <typename T>
  void Field(const std::string& where, const char* name, const T& before, const T& after,
             std::string (*show)(T)) {
    if (before != after) Add(where, std::string(name) + " " + show(before) + " -> " + show(after));
  }
  void Text(const std::string& where, const char* name, const std::string& before,
            const std::string& after) {
    if (before != after)
      Add(where, std::string(name) + " " + Quoted(before) + " -> " + Quoted(after));
  }

 private:
  std::vector<TDifference>& FInto;
};

std::string Number(int value) {
  return std::to_string(value);
}

// The rank of each source among those both lists hold, in `list`'s order: a source added or
// removed elsewhere does not move the others.
std::vector<int> CommonRanks(const TInputList& list, const TInputList& other) {
  std::vector<int> ranks(list.size(), -1);
  int rank = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (FindSource(other, *list[i], nullptr)) ranks[i] = rank++;
  return ranks;
}

void CompareSources(const TInputList& before, const TInputList& after, TCollector& out) {
  const std::vector<int> beforeRanks = CommonRanks(before, after);
  const std::vector<int> afterRanks = CommonRanks(after, before);
  for (size_t i = 0; i < before.size(); ++i) {
    const TInput& b = *before[i];
    size_t j = 0;
    const TInput* a = FindSource(after, b, &j);
    const std::string where = SourceWhere(b);
    if (!a) {
      out.Add(where, "removed from the master source table");
      continue;
    }
    if (beforeRanks[i] != afterRanks[j])
      out.Add(where, "position " + Number(int(i) + 1) + " -> " + Number(int(j) + 1));
    out.Text(where, "name", b.Name, a->Name);
    out.Text(where, "connection name", b.ConnectionName, a->ConnectionName);
    out.Field(where, "active", b.Active, a->Active, &YesNo);
    if (b.Trim != a->Trim) out.Add(where, "trim " + Db(b.Trim) + " -> " + Db(a->Trim));
    // An inactive source is barred from every zone (a file reads it so): only an active one's
    // restrictions are the installer's.
    if (b.Active && a->Active && b.Restrict != a->Restrict)
      out.Add(where,
              "zones that may not select it " + Zones(b.Restrict) + " -> " + Zones(a->Restrict));
  }
  for (size_t j = 0; j < after.size(); ++j)
    if (!FindSource(before, *after[j], nullptr))
      out.Add(SourceWhere(*after[j]), "added at position " + Number(int(j) + 1));
}

std::string EQName(int eq) {
  static const char* const names[] = {"Rock", "Jazz", "Voice", "off"};
  return eq >= 0 && eq <= 3 ? names[eq] : std::to_string(eq);
}

std::string PageLevel(int db) {
  return Db(db);
}

void CompareController(const TVOK& b, const TVOK& a, TCollector& out) {
  const std::string where = "Controller " + ControllerName(b.ID);
  out.Text(where, "name", b.Name, a.Name);
  out.Field(where, "page level", b.PageLevel, a.PageLevel, &PageLevel);
  out.Field(where, "menu allowed", !b.DenyMenu, !a.DenyMenu, &YesNo);
  if (!b.IsSubZone()) {
    out.Field(where, "pages allowed", !b.DenyPages, !a.DenyPages, &YesNo);
    out.Field(where, "monitoring allowed", b.AllowMonitor, a.AllowMonitor, &YesNo);
  }
  out.Field(where, "bass", b.Bass, a.Bass, &Number);
  out.Field(where, "treble", b.Treble, a.Treble, &Number);
  out.Field(where, "balance", b.Balance, a.Balance, &Number);
  out.Field(where, "EQ", b.EQ, a.EQ, &EQName);
}

void CompareControllers(const TControllerList& before, const TControllerList& after,
                        TCollector& out) {
  for (const auto& b : before) {
    const TVOK* a = FindController(after, b->ID);
    if (!a)
      out.Add("Controller " + ControllerName(b->ID) + " " + Quoted(b->Name), "removed");
    else
      CompareController(*b, *a, out);
  }
  for (const auto& a : after)
    if (!FindController(before, a->ID))
      out.Add("Controller " + ControllerName(a->ID) + " " + Quoted(a->Name), "added");
}

}  // namespace

std::string DifferenceLine(const TDifference& difference) {
  return difference.Where + ": " + difference.What;
}

std::vector<TDifference> CompareConfigurations(const TSystemModel& before,
                                               const TSystemModel& after) {
  std::vector<TDifference> differences;
  TCollector out(differences);
  CompareSources(before.FInputs, after.FInputs, out);
  CompareControllers(before.FControllers, after.FControllers, out);
  out.Field("Router", "route pages to other routers", before.RoutePages, after.RoutePages, &YesNo);
  out.Field("Router", "receive pages from other routers", before.ReceivePages, after.ReceivePages,
            &YesNo);
  return differences;
}

}  // namespace kel
