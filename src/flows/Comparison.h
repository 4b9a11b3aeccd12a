// Two configurations side by side, field by field, in an installer's words: what a write would
// change in the system, or what differs between two saved files. Only what a configuration file
// carries is compared (sources, controllers, the page options), so a file and a router compare
// fairly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/SystemModel.h"

namespace kel {

struct TDifference {
  std::string Where;  // "Source 1 \"INPUT ONE\"", "Controller VOK A", "Router"
  std::string What;   // "name \"INPUT ONE\" -> \"VINYL\""
};

// "Where: What", the form both front ends list.
std::string DifferenceLine(const TDifference& difference);

// From `before` to `after`. Sources are matched by what they are (module input n, controller n's
// monitor, the router input), not by position, so a moved source shows as a new position rather
// than as every name changing; controllers are matched by their identifier. Empty when equal.
std::vector<TDifference> CompareConfigurations(const TSystemModel& before,
                                               const TSystemModel& after);

// What a write sends that a configuration file does not carry, so that a review of a write
// compares it too: each source's restrictions as they stand (a file bars an inactive source from
// every zone), each sub-zone's deny-pages, repeat-IR and option bits, each zone's custom EQ curve
// (a copy) and the IR modulation word.
struct TTableFields {
  struct TSource {
    TInputKind Kind = ikGeneric;
    int Number = 0;
    TVOKS Restrict;
  };
  struct TSubZone {
    TVOKID ID = TVOKID::VOKAE;
    bool DenyPages = false;
    bool RepeatIR = true;
    uint32_t Options = 0;
  };
  std::vector<TSource> Sources;
  std::vector<TSubZone> SubZones;
  std::array<std::optional<TCustomEQItem>, 4> CustomEQ;
  uint16_t IRModulation = 0;
};

TTableFields TableFieldsOf(const TSystemModel& model);
// Onto a model read from a configuration file's text: what matches (a source by what it is, a
// sub-zone by its identifier) takes the fields. The model's custom EQ then points into `fields`,
// which must outlive its use.
void ApplyTableFields(const TTableFields& fields, TSystemModel& model);

}  // namespace kel
