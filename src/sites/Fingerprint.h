// What a system shows of itself on connect, to tell one home from another. The router reports no
// serial number and most homes run the same firmware, so the names the installer gave (inputs,
// controllers, the modules in the bays) carry the weight; firmware versions only break a tie.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kel {

struct TSiteFingerprint {
  std::vector<std::string> Inputs;       // names in the master source table's order
  std::vector<std::string> Controllers;  // names, controller A, A-Sub, B, ...
  std::vector<std::string> Modules;      // per bay: "type/name", "none" for an empty bay
  std::vector<std::string> Firmware;     // router, communications processor, controllers, modules

  bool Empty() const;
  // One line per field ("I\tname", "C\t…", "M\t…", "F\t…"), as the book keeps it.
  std::string Text() const;
  static TSiteFingerprint FromText(const std::string& text);
};

// How much two fingerprints agree, 0..1: 0.8 for the names (inputs, controllers and modules,
// position by position, blanks and case ignored), 0.1 for the module types and 0.1 for the
// firmware versions.
double FingerprintSimilarity(const TSiteFingerprint& a, const TSiteFingerprint& b);

// A known system is one whose best similarity reaches kSiteMatchThreshold and leads the second
// best by kSiteMatchLead; anything less is left to the installer.
inline constexpr double kSiteMatchThreshold = 0.7;
inline constexpr double kSiteMatchLead = 0.1;

struct TFingerprintCandidate {
  long long Id = 0;
  TSiteFingerprint Fingerprint;
};

struct TFingerprintMatch {
  std::optional<long long> Id;  // the site matched, when one is clearly it
  double Score = 0;             // the best similarity
  bool Ambiguous = false;       // two sites or more were alike enough: the installer chooses
};

TFingerprintMatch MatchFingerprint(const std::vector<TFingerprintCandidate>& known,
                                   const TSiteFingerprint& seen);

}  // namespace kel
