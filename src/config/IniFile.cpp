/*
 * Parses INI text into sections of lines, answers lookups on them and turns them back into text.
 * Each line keeps its raw text beside the trimmed key and value, so Text() gives untouched lines
 * back as they were read, while an edit replaces, inserts or erases a single line. Reads and
 * writes both find their place through FindSection and FindKey, which settle on the first match.
 * Typed reads parse the stored value and fall back to the default when it does not parse. Changes
 * stay in memory until Save or SaveAs.
 */
#include "config/IniFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "base/InputFile.h"
#include "base/ReplaceFile.h"
#include "base/SplitFields.h"
#include "base/TextCase.h"

namespace kel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Names and values lose the spaces and tabs around them, nothing else.
std::string_view Trim(std::string_view s) {
  return TrimChars(s, " \t");
}

// A line break in a name or value would start a line of its own in the file.
std::string OneLine(std::string_view text) {
  std::string s(text);
  std::replace_if(
      s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return s;
}

[[noreturn]] void RaiseSystemError(int error) {
  throw EIniFileError(std::strerror(error));
}

}  // namespace

// ---- Value texts --------------------------------------------------------------------------------

bool ParseIniInteger(std::string_view text, int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A bare "0x" is too short for this branch and fails the digit test below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    // Leading zeros count towards the eight digits, so 0x000000001 is refused although its value
    // is small.
    if (text.size() > 8) return false;
    uint32_t bits = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // Hexadecimal text gives the 32 bits as they are: 0xFFFFFFFF is -1.
    const uint32_t result = negative ? 0u - bits : bits;
    value = static_cast<int32_t>(result);
    return true;
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsAsciiDigit)) return false;
  int64_t magnitude = 0;
  for (char c : text) {
    magnitude = magnitude * 10 + (c - '0');
    // One past the largest value is let through because -2147483648 needs that magnitude. Leaving
    // as soon as the limit is passed also keeps a long run of digits from overflowing the 64-bit
    // sum.
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  // Without a minus sign, 2147483648 gets through the loop and is refused here.
  if (signedValue > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(signedValue);
  return true;
}

namespace {

// The shortest %g-style text of at most 15 significant digits that `readsBack` accepts; 15 digits
// when none does.
template <typename Accept>
std::string ShortestText(double value, Accept readsBack) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  std::string text;
  // 0.25 gives "0.2" with one digit, which reads back differently, then "0.25" with two, which is
  // accepted. One third is never matched and leaves with its 15-digit text.
  for (int digits = 1; digits <= 15; ++digits) {
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    text.assign(buffer, ec == std::errc() ? end : buffer);
    double back = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
    if (parsed.ec == std::errc() && readsBack(back)) break;
  }
  return text;  // to_chars writes a point in every locale
}

}  // namespace

std::string FormatIniFloat(double value) {
  return ShortestText(value, [value](double back) { return back == value; });
}

std::string FormatIniSingle(float value) {
  // Checked along the path a reader takes: text to double, double to single.
  return ShortestText(value, [value](double back) {
    float single = 0;
    // For 0.1f the text "0.1" reads as a double other than the one 0.1f widens to, yet both round
    // to the same single, so one digit is enough.
    return DoubleToSingle(back, single) && single == value;
  });
}

bool DoubleToSingle(double value, float& single) {
  // Below half a unit past the largest single, a double rounds to a finite single.
  constexpr double kRoundsToInfinity = 0x1.ffffffp127;
  // The comparison is strict because the halfway value itself rounds to infinity. On refusal
  // `single` keeps its old value.
  if (!(std::fabs(value) < kRoundsToInfinity)) return false;  // NaN fails here too
  single = static_cast<float>(value);
  return true;
}

// Copies the accepted characters into `canonical` while checking them, since from_chars takes no
// leading plus and no decimal comma, and would accept "inf" and "nan". "+,5e3" becomes "0.50e3"
// and reads as 500. `value` is set only on success.
bool ParseIniFloat(std::string_view text, double& value) {
  // Check the shape first, then hand from_chars a text with a point.
  std::string canonical;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') canonical += '-';
    ++i;
  }
  canonical += '0';  // so that ".5" and "5." both read
  int digits = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++digits) canonical += text[i];
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    canonical += '.';
    for (++i; i < text.size() && IsAsciiDigit(text[i]); ++i, ++digits) canonical += text[i];
    canonical += '0';
  }
  // Counts digits of the input on both sides of the separator, not the zeros added here, so "."
  // and "-" are refused.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    canonical += 'e';
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) canonical += text[i++];
    int exponentDigits = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++exponentDigits) canonical += text[i];
    if (exponentDigits == 0) return false;
  }
  // One separator has been consumed at most, so "1,000.5" stops at the point and is refused here.
  if (i != text.size()) return false;
  double result = 0;
  const char* last = canonical.data() + canonical.size();
  const auto [end, ec] = std::from_chars(canonical.data(), last, result);
  if (ec != std::errc() || end != last) return false;  // out_of_range: beyond what a double holds
  value = result;
  return true;
}

// ---- Loading and saving -------------------------------------------------------------------------

TIniFile::TIniFile(std::string fileName, TOpen mode) : FFileName(std::move(fileName)) {
  if (mode == TOpen::Replace) return;
  struct stat info {};
  // Only a missing file counts as empty; after any other stat error the read below is still tried,
  // so that an unreadable file is not mistaken for an empty one.
  if (::stat(FFileName.c_str(), &info) != 0 && errno == ENOENT) return;  // no file: no sections
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadInputFile(FFileName, kTextFileLimit);
  } catch (const EMappingError& e) {
    // Callers are promised EIniFileError for a file that cannot be read, so the reader's own
    // exception type is translated.
    throw EIniFileError(e.what());
  }
  SetText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TIniFile::Save() {
  ReplaceFileAtomically(FFileName, Text());
}

void TIniFile::SaveAs(const std::string& fileName) {
  ReplaceFileAtomically(fileName, Text());
  // Set last: when the write throws, the object stays bound to its former file.
  FFileName = fileName;
}

void ReplaceFileAtomically(const std::string& fileName, std::string_view text) {
  if (const int error = ReplaceFileContents(fileName, text); error != 0) RaiseSystemError(error);
}

// ---- Text ---------------------------------------------------------------------------------------

void TIniFile::SetText(std::string_view text) {
  Clear();
  // Editors that save UTF-8 may put a byte-order mark first; it would hide the first section.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  size_t pos = 0;
  // A line end at the very end of the text starts no further line. Otherwise each load and save
  // would add a blank line to the file.
  while (pos < text.size()) {
    const size_t end = text.find_first_of("\r\n", pos);
    const std::string_view raw =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // CR LF is stepped over as one line end; taken singly, its two characters would put a blank
    // line after every line.
    if (end == std::string_view::npos)
      pos = text.size();
    else
      pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);

    const std::string_view line = Trim(raw);
    if (!line.empty() && line.front() == '[') {
      const std::string_view inside = line.substr(1);
      const size_t close = inside.find(']');
      // Without a closing bracket `close` is npos and the rest of the line is the name, so "[abc"
      // opens section "abc". Text after the bracket stays in the header but not in the name.
      FSections.push_back({std::string(Trim(inside.substr(0, close))), std::string(raw), {}});
      continue;
    }
    TLine entry{std::string(raw), {}, {}};
    // The first equals sign divides the line: "a=b=c" has key "a" and value "b=c".
    const size_t equals = line.find('=');
    // A commented-out "; key=value" must not be found as a key. Such lines are stored with an
    // empty Key, so saving still writes them.
    const bool comment = !line.empty() && (line.front() == ';' || line.front() == '#');
    if (!comment && equals != std::string_view::npos) {
      entry.Key = std::string(Trim(line.substr(0, equals)));
      if (!entry.Key.empty()) entry.Value = std::string(Trim(line.substr(equals + 1)));
    }
    (FSections.empty() ? FPreamble : FSections.back().Lines).push_back(std::move(entry));
  }
}

std::string TIniFile::Text() const {
  std::string out;
  auto put = [&out](const std::string& line) {
    out += line;
    out += kLineEnd;
  };
  for (const TLine& line : FPreamble) put(line.Text);
  for (const TSection& section : FSections) {
    put(section.Header);
    for (const TLine& line : section.Lines) put(line.Text);
  }
  return out;
}

// FFileName is kept, so a Save after Clear writes an empty file.
void TIniFile::Clear() {
  FPreamble.clear();
  FSections.clear();
}

// ---- Lookup -------------------------------------------------------------------------------------

TIniFile::TSection* TIniFile::FindSection(std::string_view name) {
  // Casting const away is allowed because this overload runs on a non-const object.
  return const_cast<TSection*>(std::as_const(*this).FindSection(name));
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view name) const {
  // Stored names were trimmed on the way in, so the name asked for has to be trimmed as well to
  // match.
  name = Trim(name);
  for (const TSection& section : FSections)
    if (SameTextIgnoringCase(section.Name, name)) return &section;
  return nullptr;
}

int TIniFile::KeyLine(std::string_view section, std::string_view key) const {
  const TSection* found = FindSection(section);
  const TLine* line = found ? FindKey(*found, key) : nullptr;
  if (!line) return 0;
  int number = static_cast<int>(FPreamble.size());
  for (const TSection& s : FSections) {
    ++number;  // the header
    // Compares addresses, not names, so the loop has to run over references into FSections.
    if (&s == found) return number + 1 + static_cast<int>(line - s.Lines.data());
    number += static_cast<int>(s.Lines.size());
  }
  return 0;
}

const TIniFile::TLine* TIniFile::FindKey(const TSection& section, std::string_view key) {
  key = Trim(key);
  // Comments and blank lines carry an empty Key; an empty search would match the first of them.
  if (key.empty()) return nullptr;
  for (const TLine& line : section.Lines)
    if (SameTextIgnoringCase(line.Key, key)) return &line;
  return nullptr;
}

bool TIniFile::SectionExists(std::string_view section) const {
  return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const TSection* s = FindSection(section);
  // A key with an empty value ("key=") counts as present.
  return s != nullptr && FindKey(*s, key) != nullptr;
}

// A second section or key of the same name can never be looked up, so each name is listed once.
std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const TSection& section : FSections)
    if (FindSection(section.Name) == &section) names.push_back(section.Name);
  return names;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  // Keys under a later section of the same name are not listed, as no lookup reaches them.
  const TSection* s = FindSection(section);
  if (s == nullptr) return keys;
  for (const TLine& line : s->Lines)
    if (!line.Key.empty() && FindKey(*s, line.Key) == &line) keys.push_back(line.Key);
  return keys;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  const TSection* s = FindSection(section);
  const TLine* line = s ? FindKey(*s, key) : nullptr;
  // An empty value is returned as it is; the default stands in only for a missing key. The numeric
  // reads differ, because empty text does not parse and gives the default.
  return line ? line->Value : std::string(defaultValue);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                              int32_t defaultValue) const {
  const TSection* s = FindSection(section);
  const TLine* line = s ? FindKey(*s, key) : nullptr;
  int32_t value = 0;
  return (line && ParseIniInteger(line->Value, value)) ? value : defaultValue;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // Any nonzero integer is true. A word such as "true" is no integer, so it gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key,
                           double defaultValue) const {
  const TSection* s = FindSection(section);
  const TLine* line = s ? FindKey(*s, key) : nullptr;
  double value = 0;
  return (line && ParseIniFloat(line->Value, value)) ? value : defaultValue;
}

// ---- Changes ------------------------------------------------------------------------------------

TIniFile::TSection& TIniFile::SectionForWriting(std::string_view name) {
  if (TSection* s = FindSection(name)) return *s;
  const std::string trimmed = OneLine(Trim(name));
  FSections.push_back({trimmed, "[" + trimmed + "]", {}});
  // The reference points into FSections and holds only until a section is next added or erased.
  return FSections.back();
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name = OneLine(Trim(key));
  const std::string text = OneLine(Trim(value));
  // Leaving before SectionForWriting also means that a refused key creates no empty section.
  if (name.empty()) return;  // a line "=value" holds no key and could not be read back
  TSection& s = SectionForWriting(section);
  TLine line{name + "=" + text, name, text};
  if (const TLine* existing = FindKey(s, name)) {
    // The new line takes the old one's place in the file; the old spacing and the old case of the
    // key are lost.
    s.Lines[static_cast<size_t>(existing - s.Lines.data())] = std::move(line);
    return;
  }
  // After the section's last non-blank line, so blank lines before the next section stay there.
  auto last = std::find_if(s.Lines.rbegin(), s.Lines.rend(),
                           [](const TLine& l) { return !Trim(l.Text).empty(); });
  // base() of a reverse iterator points just behind the line found: after "a=1" and one blank
  // line, the insertion is at index 1. With no such line it is the start, directly below the
  // header.
  s.Lines.insert(last.base(), std::move(line));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FormatIniFloat(value));
}

void TIniFile::EraseSection(std::string_view section) {
  // Only the first match goes; a second section of the same name then becomes the one lookups
  // find.
  if (const TSection* s = FindSection(section))
    FSections.erase(FSections.begin() + (s - FSections.data()));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  TSection* s = FindSection(section);
  if (s == nullptr) return;
  // A later duplicate of the key, if there is one, becomes visible once this line is gone.
  if (const TLine* line = FindKey(*s, key))
    s->Lines.erase(s->Lines.begin() + (line - s->Lines.data()));
}

}  // namespace kel
