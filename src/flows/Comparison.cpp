/*
 * Turns two system models into a list of readable differences and moves the fields a configuration
 * file lacks from one model to another. The comparison pairs sources and controllers by identity,
 * then passes paired values to a collector, which appends a line only where they differ. A model
 * built from a file's text has to go through ApplyTableFields before the comparison if its
 * restrictions, sub-zone options, custom EQ and IR word are to count as the stored ones.
 * TableFieldsOf takes those fields as copies, so they do not depend on the model they came from.
 */
#include "flows/Comparison.h"

#include <algorithm>
#include <optional>

#include "base/Quoted.h"
#include "config/IniFile.h"
#include "model/IRModulation.h"

namespace kel {

namespace {

const char* const kZoneLetters = "ABCD";

std::string YesNo(bool value) {
  return value ? "yes" : "no";
}

std::string Db(double value) {
  return FormatIniFloat(value) + " dB";
}

// ZoneNumber counts from 1, hence the minus one for the letter. Identifiers 0 to 3 are the zones
// themselves; from 4 on they are sub-zones, which carry their zone's letter plus the suffix.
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
      // Only 1 to 4 have a letter, so 2 gives "Monitor of VOK B" while 7 gives "Monitor of VOK 7"
      // instead of reading past the letters.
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

// The first match wins. A router input matches on its kind alone, whatever its number. `position`
// may be null and stays untouched when nothing matches, so callers must test the result before
// using it.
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

// Holds a reference to the caller's vector, which must outlive the collector. Lines keep the order
// of the calls.
class TCollector {
 public:
  explicit TCollector(std::vector<TDifference>& into) : FInto(into) {}

  void Add(const std::string& where, const std::string& what) { FInto.push_back({where, what}); }
  // T is deduced from both values and from the formatter alike, so the three must agree exactly: a
  // field of another type needs its own formatter, not a conversion.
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
  // A source the other list lacks keeps -1 and uses up no rank. With A, B, C before and B, C
  // after, B and C rank 0 and 1 on both sides, so removing A reports no move for them.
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
    // Lines about a renamed source all stand under its old name; the "name" line tells the new
    // one.
    const std::string where = SourceWhere(b);
    // Leaving here also keeps `j` from being used below when no match has set it. Past this point
    // both ranks are 0 or more, as each source was found in the other list.
    if (!a) {
      out.Add(where, "removed from the master source table");
      continue;
    }
    // The ranks decide whether a source moved, but the text gives places in the full lists,
    // counted from 1: swapping the first two sources gives "position 1 -> 2" and "position 2 ->
    // 1".
    if (beforeRanks[i] != afterRanks[j])
      out.Add(where, "position " + Number(int(i) + 1) + " -> " + Number(int(j) + 1));
    out.Text(where, "name", b.Name, a->Name);
    out.Text(where, "connection name", b.ConnectionName, a->ConnectionName);
    out.Field(where, "active", b.Active, a->Active, &YesNo);
    if (b.Trim != a->Trim) out.Add(where, "trim " + Db(b.Trim) + " -> " + Db(a->Trim));
    // The table keeps an inactive source's restrictions too: they count again once it is active.
    if (b.Restrict != a->Restrict)
      out.Add(where,
              "zones that may not select it " + Zones(b.Restrict) + " -> " + Zones(a->Restrict));
  }
  // The loop above walks only `before`, so sources found only in `after` need this second pass.
  for (size_t j = 0; j < after.size(); ++j)
    if (!FindSource(before, *after[j], nullptr))
      out.Add(SourceWhere(*after[j]), "added at position " + Number(int(j) + 1));
}

std::string EQName(int eq) {
  static const char* const names[] = {"Rock", "Jazz", "Voice", "off"};
  return eq >= 0 && eq <= 3 ? names[eq] : std::to_string(eq);
}

// Page levels are int, and Field would not accept Db, which takes a double.
std::string PageLevel(int db) {
  return Db(db);
}

std::string Speakers(bool fourOhm) {
  return fourOhm ? "4 Ohm" : "8 Ohm";
}

// Each option bit in its own words; bits the tool has no name for still show, as a number.
void CompareSubZoneOptions(const std::string& where, uint32_t b, uint32_t a, TCollector& out) {
  const struct {
    uint32_t Bit;
    const char* Name;
  } named[] = {{kOptionLocalIR, "local IR"},
               {kOptionPeakProtection, "peak protection"},
               {kOptionAutoMellow, "auto mellow"}};
  // The speaker bit is known from the start because it gets its own wording below. The loop adds
  // the named bits, so an option added to the table leaves the "other option bits" by itself.
  uint32_t known = kOptionFourOhm;
  for (const auto& n : named) {
    known |= n.Bit;
    out.Field(where, n.Name, (b & n.Bit) != 0, (a & n.Bit) != 0, &YesNo);
  }
  out.Field(where, "speakers", (b & kOptionFourOhm) != 0, (a & kOptionFourOhm) != 0, &Speakers);
  if ((b & ~known) != (a & ~known))
    out.Add(where,
            "other option bits " + Number(int(b & ~known)) + " -> " + Number(int(a & ~known)));
}

void CompareController(const TVOK& b, const TVOK& a, TCollector& out) {
  const std::string where = "Controller " + ControllerName(b.ID);
  out.Text(where, "name", b.Name, a.Name);
  out.Field(where, "page level", b.PageLevel, a.PageLevel, &PageLevel);
  // The stored flags deny while the text says allowed, so both sides are inverted: DenyMenu going
  // from false to true reads "menu allowed yes -> no".
  out.Field(where, "menu allowed", !b.DenyMenu, !a.DenyMenu, &YesNo);
  out.Field(where, "pages allowed", !b.DenyPages, !a.DenyPages, &YesNo);
  if (!b.IsSubZone())
    out.Field(where, "monitoring allowed", b.AllowMonitor, a.AllowMonitor, &YesNo);
  // Repeat-IR and the option bits exist only on TVOK30, so they are compared only when both sides
  // are of that type.
  const auto* bSub = dynamic_cast<const TVOK30*>(&b);
  const auto* aSub = dynamic_cast<const TVOK30*>(&a);
  if (bSub && aSub) {
    out.Field(where, "repeat IR", bSub->RepeatIR, aSub->RepeatIR, &YesNo);
    CompareSubZoneOptions(where, bSub->Options, aSub->Options, out);
  }
  out.Field(where, "bass", b.Bass, a.Bass, &Number);
  out.Field(where, "treble", b.Treble, a.Treble, &Number);
  out.Field(where, "balance", b.Balance, a.Balance, &Number);
  out.Field(where, "EQ", b.EQ, a.EQ, &EQName);
}

void CompareControllers(const TControllerList& before, const TControllerList& after,
                        TCollector& out) {
  // Pairs are found by identifier, so controllers listed in another order give no difference.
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

std::string CustomEQName(const TCustomEQItem* item) {
  if (!item) return "none";
  std::string text =
      item->Manufacturer.empty() ? item->Name : item->Manufacturer + " " + item->Name;
  return Quoted(text) + " (" + Number(item->Identifier) + ")";
}

// The curve goes to the router by its identifier and its coefficients: either is a change.
bool SameCustomEQ(const TCustomEQItem* b, const TCustomEQItem* a) {
  // With a curve missing on either side, the two are the same only if both are missing. A changed
  // name or manufacturer alone is no difference.
  if (!b || !a) return b == a;
  return b->Identifier == a->Identifier && b->Coefficients == a->Coefficients;
}

void CompareCustomEQ(const TSystemModel& before, const TSystemModel& after, TCollector& out) {
  for (int z = 0; z < 4; ++z) {
    const TCustomEQItem* b = before.FCustomEQ[z];
    const TCustomEQItem* a = after.FCustomEQ[z];
    if (SameCustomEQ(b, a)) continue;
    const std::string where = "Controller " + ControllerName(static_cast<TVOKID>(z));
    // Equal texts here mean equal identifiers, so only the coefficients can differ; an arrow would
    // show the same text on both sides.
    if (CustomEQName(b) == CustomEQName(a))
      out.Add(where, "custom EQ " + CustomEQName(b) + ": other coefficients");
    else
      out.Add(where, "custom EQ " + CustomEQName(b) + " -> " + CustomEQName(a));
  }
}

// The raw word is shown beside the frequency, so two words that print the same kHz can still be
// told apart.
std::string Carrier(uint16_t word) {
  return FormatIniFloat(IRModulationHz(word) / 1000.0) + " kHz (word " + Number(word) + ")";
}

}  // namespace

std::string DifferenceLine(const TDifference& difference) {
  return difference.Where + ": " + difference.What;
}

TTableFields TableFieldsOf(const TSystemModel& model) {
  TTableFields fields;
  for (const auto& input : model.FInputs)
    fields.Sources.push_back({input->Kind, input->Number, input->Restrict});
  for (const auto& c : model.FControllers)
    if (const auto* sub = dynamic_cast<const TVOK30*>(c.get()))
      fields.SubZones.push_back({sub->ID, sub->DenyPages, sub->RepeatIR, sub->Options});
  // A zone without a curve leaves its entry empty, which ApplyTableFields turns back into a null
  // pointer.
  for (int z = 0; z < 4; ++z)
    if (model.FCustomEQ[z]) fields.CustomEQ[z] = *model.FCustomEQ[z];
  fields.IRModulation = model.State.IRModulation;
  return fields;
}

void ApplyTableFields(const TTableFields& fields, TSystemModel& model) {
  // Each stored entry sets at most the first matching source. Entries without a match are passed
  // over, and sources no entry names keep their restrictions.
  for (const auto& source : fields.Sources)
    for (auto& input : model.FInputs)
      if (input->Kind == source.Kind &&
          (source.Kind == ikRouter || input->Number == source.Number)) {
        input->Restrict = source.Restrict;
        break;
      }
  // An identifier the model lacks, or one whose controller is not a TVOK30, gives null and is
  // skipped.
  for (const auto& s : fields.SubZones)
    if (auto* sub = dynamic_cast<TVOK30*>(FindController(model.FControllers, s.ID))) {
      sub->DenyPages = s.DenyPages;
      sub->RepeatIR = s.RepeatIR;
      sub->Options = s.Options;
    }
  // Unlike the matched fields above, all four zones and the IR word are overwritten: an empty
  // entry removes the curve the model had.
  for (int z = 0; z < 4; ++z)
    model.FCustomEQ[z] = fields.CustomEQ[z] ? &*fields.CustomEQ[z] : nullptr;
  model.State.IRModulation = fields.IRModulation;
}

// Lines come out as sources, controllers, page routing, custom EQ and IR carrier, so custom EQ
// changes stand apart from the other lines of their controller. Swapping the arguments turns the
// arrows round and makes "added" into "removed".
std::vector<TDifference> CompareConfigurations(const TSystemModel& before,
                                               const TSystemModel& after) {
  std::vector<TDifference> differences;
  TCollector out(differences);
  CompareSources(before.FInputs, after.FInputs, out);
  CompareControllers(before.FControllers, after.FControllers, out);
  out.Field("Router", "route pages to other routers", before.RoutePages, after.RoutePages, &YesNo);
  out.Field("Router", "receive pages from other routers", before.ReceivePages, after.ReceivePages,
            &YesNo);
  CompareCustomEQ(before, after, out);
  out.Field("Router", "IR carrier", before.State.IRModulation, after.State.IRModulation, &Carrier);
  return differences;
}

}  // namespace kel
