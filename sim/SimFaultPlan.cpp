/*
 * Turns fault rules from their text form into TSimFaultRule and back. Reading splits the text at
 * "@": the left half gives the kind and its amount, the right half the place, and the first half
 * that fails puts its reason in the caller's error text and ends the parse. Writing uses the same
 * table of kinds, so a name changed there changes in both directions. Nothing is kept between
 * calls.
 */
#include "sim/SimFaultPlan.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kelsim {

namespace {

// One hour. Both limits are spelled out again in ParseKind's error texts, so change them together.
constexpr int kMaxLateMs = 3600000;
constexpr int kMaxNoise = 10000;

// Succeeds only if the number fills the whole text: from_chars takes no leading space or "+", and
// p must reach the end, so "20x" fails. The range is checked after the store, so a failed call may
// leave an out-of-range number in value; ParseFaultRule discards the rule then.
template <typename T>
bool ParseWhole(std::string_view text, T low, T high, T& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc{} && p == end && value >= low && value <= high;
}

struct TKindName {
  const char* Name;
  TSimFaultKind Kind;
  bool TakesAmount;
};

constexpr TKindName kKinds[] = {
    {"drop", TSimFaultKind::Drop, false},     {"late", TSimFaultKind::Late, true},
    {"cut", TSimFaultKind::Cut, false},       {"garble", TSimFaultKind::Garble, false},
    {"noise", TSimFaultKind::Noise, true},    {"ptt", TSimFaultKind::PTT, false},
    {"hangup", TSimFaultKind::Hangup, false}, {"powercycle", TSimFaultKind::PowerCycle, false},
};

bool ParseKind(std::string_view text, TSimFaultRule& rule, std::string& error) {
  const size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  for (const auto& k : kKinds) {
    if (name != k.Name) continue;
    rule.Kind = k.Kind;
    if (!k.TakesAmount) {
      if (colon != std::string_view::npos) {
        error = std::string(k.Name) + " takes no value";
        return false;
      }
      return true;
    }
    // Without a colon the amount is empty, which ParseWhole refuses, so a bare "late" gets the
    // same error as "late:x".
    const std::string_view amount =
        colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (k.Kind == TSimFaultKind::Late && !ParseWhole(amount, 1, kMaxLateMs, rule.Amount)) {
      error = "late needs milliseconds, e.g. late:6000 (1 to 3600000)";
      return false;
    }
    if (k.Kind == TSimFaultKind::Noise && !ParseWhole(amount, 1, kMaxNoise, rule.Amount)) {
      error = "noise needs a count of bytes, e.g. noise:20 (1 to 10000)";
      return false;
    }
    return true;
  }
  error = "unknown fault \"" + std::string(name) +
          "\" (drop, late:MS, cut, garble, noise:K, ptt, hangup, powercycle)";
  return false;
}

bool ParseWhere(std::string_view text, TSimFaultRule& rule, std::string& error) {
  if (text.starts_with("random:")) {
    rule.Where = TSimFaultRule::TWhere::Random;
    // strtod needs a terminated string, hence the copy. It also reads "nan", which would pass both
    // range comparisons, so isfinite has to catch it.
    const std::string p(text.substr(7));
    char* end = nullptr;
    const double value = p.empty() ? 0 : std::strtod(p.c_str(), &end);
    if (p.empty() || end != p.c_str() + p.size() || !std::isfinite(value) || value <= 0 ||
        value > 1) {
      error = "random needs a probability above 0 and at most 1, e.g. random:0.01";
      return false;
    }
    rule.Probability = value;
    return true;
  }
  if (text.starts_with("~")) {
    rule.Where = TSimFaultRule::TWhere::Prefix;
    // The last "#" splits, because a command may hold one itself: "~F#Z1#3" gives prefix "~F#Z1"
    // and number 3.
    const size_t hash = text.rfind('#');
    if (hash == std::string_view::npos || hash == 0) {
      error = "a command prefix needs the reply's number after it, e.g. ~RC8#3";
      return false;
    }
    rule.Prefix = std::string(text.substr(0, hash));
    if (rule.Prefix.find_first_of("\r\n") != std::string::npos) {
      error = "a command prefix holds no line end";
      return false;
    }
    if (!ParseWhole(text.substr(hash + 1), 1LL, 1000000000LL, rule.Number)) {
      error = "the reply's number after \"#\" must be 1 or more";
      return false;
    }
    return true;
  }
  rule.Where = TSimFaultRule::TWhere::Reply;
  if (!ParseWhole(text, 1LL, 1000000000LL, rule.Number)) {
    error = "a fault's place is a reply number (1 or more), ~PREFIX#K or random:P";
    return false;
  }
  return true;
}

}  // namespace

std::optional<TSimFaultRule> ParseFaultRule(std::string_view text, std::string& error) {
  // The first "@" splits: no kind contains one, while a command prefix may.
  const size_t at = text.find('@');
  if (at == std::string_view::npos) {
    error = "a fault is KIND@WHERE, e.g. drop@5, cut@~RC8#3 or garble@random:0.01";
    return std::nullopt;
  }
  TSimFaultRule rule;
  if (!ParseKind(text.substr(0, at), rule, error)) return std::nullopt;
  if (!ParseWhere(text.substr(at + 1), rule, error)) return std::nullopt;
  return rule;
}

std::string FaultKindText(const TSimFaultRule& rule) {
  for (const auto& k : kKinds) {
    if (k.Kind != rule.Kind) continue;
    std::string text = k.Name;
    if (k.TakesAmount) text += ":" + std::to_string(rule.Amount);
    return text;
  }
  // Reached only for a kind that has no row in kKinds.
  return "?";
}

std::string FaultRuleText(const TSimFaultRule& rule) {
  std::string text = FaultKindText(rule) + "@";
  switch (rule.Where) {
    case TSimFaultRule::TWhere::Reply:
      return text + std::to_string(rule.Number);
    case TSimFaultRule::TWhere::Prefix:
      return text + rule.Prefix + "#" + std::to_string(rule.Number);
    case TSimFaultRule::TWhere::Random: {
      char p[32];
      // %g keeps six significant digits, so 0.12345678 is written as 0.123457.
      std::snprintf(p, sizeof p, "%g", rule.Probability);
      return text + "random:" + p;
    }
  }
  return text;
}

}  // namespace kelsim
