/*
 * Scores how alike two systems look and picks the known site a connected one matches, if one
 * stands out. MatchFingerprint runs FingerprintSimilarity on each candidate with a non-empty
 * fingerprint; that counts agreeing positions with Compare and weighs them through Share. Text and
 * FromText turn a fingerprint into keyed lines and back. No state is kept between calls.
 */
#include "sites/Fingerprint.h"

#include <algorithm>
#include <sstream>

#include "base/SplitFields.h"
#include "base/TextCase.h"

namespace kel {

namespace {

std::string Normal(const std::string& text) {
  return AsciiUpperText(TrimBlanks(text));
}

// Agreeing positions and positions either side has, over one list.
void Compare(const std::vector<std::string>& a, const std::vector<std::string>& b, int& agree,
             int& total) {
  // The longer list sets the range, so an entry only one side has counts against the match: {"TV",
  // "CD"} and {"tv"} add 1 to agree and 2 to total. Both counts are added to, not reset, so
  // several lists can share one ratio.
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string x = i < a.size() ? Normal(a[i]) : std::string();
    const std::string y = i < b.size() ? Normal(b[i]) : std::string();
    if (x.empty() && y.empty()) continue;
    ++total;
    agree += x == y ? 1 : 0;
  }
}

// An entry without a slash, such as "none", is its own type.
std::string TypeOf(const std::string& module) {
  return module.substr(0, module.find('/'));
}

// Two blank lists count as full agreement, which also avoids dividing by zero.
double Share(int agree, int total) {
  return total == 0 ? 1.0 : static_cast<double>(agree) / total;
}

// A tab or line break inside a name would break the one-line-per-item form FromText reads.
std::string Field(std::string text) {
  for (char& ch : text)
    if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
  return text;
}

}  // namespace

bool TSiteFingerprint::Empty() const {
  return Inputs.empty() && Controllers.empty() && Modules.empty() && Firmware.empty();
}

std::string TSiteFingerprint::Text() const {
  std::string text;
  const auto add = [&](char key, const std::vector<std::string>& list) {
    for (const auto& item : list) text += std::string(1, key) + "\t" + Field(item) + "\n";
  };
  add('I', Inputs);
  add('C', Controllers);
  add('M', Modules);
  add('F', Firmware);
  return text;
}

TSiteFingerprint TSiteFingerprint::FromText(const std::string& text) {
  TSiteFingerprint f;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // An empty value ("M\t", size 2) is kept, because dropping it would shift the later items to
    // other positions.
    if (line.size() < 2 || line[1] != '\t') continue;
    const std::string value = line.substr(2);
    switch (line[0]) {
      case 'I':
        f.Inputs.push_back(value);
        break;
      case 'C':
        f.Controllers.push_back(value);
        break;
      case 'M':
        f.Modules.push_back(value);
        break;
      case 'F':
        f.Firmware.push_back(value);
        break;
      default:
        break;
    }
  }
  return f;
}

double FingerprintSimilarity(const TSiteFingerprint& a, const TSiteFingerprint& b) {
  int agree = 0, total = 0;
  Compare(a.Inputs, b.Inputs, agree, total);
  Compare(a.Controllers, b.Controllers, agree, total);
  Compare(a.Modules, b.Modules, agree, total);
  const double names = Share(agree, total);

  std::vector<std::string> typesA, typesB;
  for (const auto& m : a.Modules) typesA.push_back(TypeOf(m));
  for (const auto& m : b.Modules) typesB.push_back(TypeOf(m));
  int typeAgree = 0, typeTotal = 0;
  Compare(typesA, typesB, typeAgree, typeTotal);

  int fwAgree = 0, fwTotal = 0;
  Compare(a.Firmware, b.Firmware, fwAgree, fwTotal);
  // With 9 of 10 names, all types and 1 of 2 firmware versions agreeing: 0.72 + 0.1 + 0.05 = 0.87.
  return 0.8 * names + 0.1 * Share(typeAgree, typeTotal) + 0.1 * Share(fwAgree, fwTotal);
}

TFingerprintMatch MatchFingerprint(const std::vector<TFingerprintCandidate>& known,
                                   const TSiteFingerprint& seen) {
  TFingerprintMatch match;
  double second = 0;
  std::optional<long long> best;
  for (const auto& c : known) {
    if (c.Fingerprint.Empty()) continue;
    const double score = FingerprintSimilarity(c.Fingerprint, seen);
    // The old best becomes the runner-up. A later equal score lands in the other branch and makes
    // the lead 0.
    if (!best || score > match.Score) {
      second = best ? match.Score : 0;
      match.Score = score;
      best = c.Id;
    } else if (score > second) {
      second = score;
    }
  }
  if (!best || match.Score < kSiteMatchThreshold) return match;
  // The runner-up need not reach the threshold itself: 0.75 against 0.68 leads by 0.07 and is
  // ambiguous.
  if (match.Score - second < kSiteMatchLead) {
    match.Ambiguous = true;
    return match;
  }
  match.Id = best;
  return match;
}

}  // namespace kel
