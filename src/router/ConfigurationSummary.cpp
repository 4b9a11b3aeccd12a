// The configuration summary: a plain-text report of what the image holds, for the installer's
// records.
#include "router/ConfigurationSummary.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "base/Bytes.h"
#include "base/Hex.h"
#include "base/ReplaceFile.h"

namespace kel {

namespace {

constexpr std::string_view kEOL = "\r\n";
constexpr int kSummaryMasterSources = 9;  // the report lists entries 0..8 only

// A name field as it is stored, zero bytes shown as spaces, so every name takes its full width.
std::string NameField(const uint8_t* field, size_t size) {
  std::string text(reinterpret_cast<const char*>(field), size);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

class TReport {
 public:
  void Line(std::string_view text = {}) {
    FOut.append(text);
    FOut.append(kEOL);
  }
  void YesNo(std::string_view label, bool yes) { Line(std::string(label) + (yes ? "YES" : "NO")); }
  std::string Take() { return std::move(FOut); }

 private:
  std::string FOut;
};

std::string SummaryText(const TRouterImage& image, const std::string& generatedOn) {
  TReport r;
  r.Line("KEL SYSTEM CONFIGURATION SUMMARY");
  r.Line("GENERATED ON " + generatedOn);
  r.Line();
  r.Line("ROUTER PAGE SETTINGS:");
  const uint16_t pageOptions = image.GetRouterPageOptions();
  r.YesNo("     ROUTE PAGES: ", (pageOptions & kPageOptionRouteOut) != 0);
  r.YesNo("     RECEIVE PAGES: ", (pageOptions & kPageOptionReceive) != 0);
  r.Line();

  r.Line("MASTER SOURCE TABLE:");
  for (int k = 0; k < kSummaryMasterSources; ++k) {
    const uint8_t* entry =
        image.RouterOptionsTable.data() + kOffsetMasterSources + k * kMasterSourceEntrySize;
    r.Line("     " + NameField(entry + kMasterSourceNameOffset, kMasterSourceNameFieldSize) +
           (image.IsMasterSourceActive(k) ? "   ACTIVE: YES" : "   ACTIVE: NO ") +
           "   TRIM: " + std::to_string(image.GetMasterSourceTrim(k)));
  }
  r.Line();

  for (int id = 0; id < 4; ++id) {
    const uint8_t* table = image.VOKTable[static_cast<size_t>(id)].data();
    auto word = [&](int offset) { return std::to_string(GetU16(table + offset)); };
    r.Line(std::string("VOK ") + static_cast<char>('A' + id) + " CONFIGURATION");
    r.Line("     DEFAULT BASS POSITION (0-48): " + word(kOffsetBass));
    r.Line("     DEFAULT TREBLE POSITION (0-48): " + word(kOffsetTreble));
    r.Line("     DEFAULT BALANCE POSITION (0-48): " + word(kOffsetBalance));
    r.Line("     DEFAULT EQ POSITION (0-3): " + word(kOffsetEQPosition));
    // The "no" line is written with a semicolon, as the report always has been.
    r.Line(GetU16(table + kOffsetAllowMonitor) != 0 ? "     ALLOW MONITORING: YES"
                                                    : "     ALLOW MONITORING; NO");
    r.YesNo("     DENY PAGES: ", GetU16(table + kOffsetDenyPages) != 0);
    r.YesNo("     DENY MENU ACCESS: ", GetU16(table + kOffsetDenyMenu) != 0);
    r.Line();
    const uint16_t count = GetU16(table + kOffsetSourceCount);
    r.Line("     AVAILABLE SOURCES: " + std::to_string(count));
    const int listed = std::min<int>(count, kMaxControllerSources);  // an erased table says 65535
    for (int k = 0; k < listed; ++k) {
      const uint8_t* entry = table + kOffsetFirstSourceCode + k * kSourceEntryStride;
      r.Line("          " + NameField(entry + 2, kSourceNameFieldSize) + " (" +
             HexWord(GetU16(entry)) + ")");
    }
    r.Line();
  }
  return r.Take();
}

// The local date and time the way the user's locale writes a short date and a long time.
std::string NowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream out;
  try {
    out.imbue(std::locale(""));
  } catch (const std::runtime_error&) {
    // An unknown locale in the environment: the classic one still dates the report.
  }
  out << std::put_time(&local, "%x %X");
  return out.str();
}

}  // namespace

void WriteConfigurationSummary(const TRouterImage& image, const std::string& fileName) {
  WriteConfigurationSummary(image, fileName, NowText());
}

void WriteConfigurationSummary(const TRouterImage& image, const std::string& fileName,
                               const std::string& generatedOn) {
  // Written beside the old report and renamed over it, so a failure leaves the old one whole.
  if (const int error = ReplaceFileContents(fileName, SummaryText(image, generatedOn)); error != 0)
    throw std::system_error(error, std::generic_category(), "Cannot write \"" + fileName + "\"");
}

}  // namespace kel
