/*
 * Turns traffic records into the lines of a log and reads such lines back. Writing and reading
 * share one table of kinds, so a kind's name and the form of its data agree in both directions. A
 * reader splits the text at each LF, passes over comment lines and takes every other line apart in
 * order: time, kind, then either counted hex bytes or an escaped text. The first line that does
 * not parse ends the reading with a reason, and the records before it are kept. Nothing is shared
 * between calls, and the file itself is neither opened nor written here.
 */
#include "router/TrafficLogFormat.h"

#include <charconv>

#include "base/Hex.h"

namespace kel {

namespace {

struct TKindName {
  TTrafficKind Kind;
  std::string_view Name;
  bool Bytes;  // carries a count and hex bytes rather than a text
};

// The entry for Note must stay at index 6, because KindOf falls back on that position.
constexpr TKindName kKinds[] = {
    {TTrafficKind::Sent, "tx", true},          {TTrafficKind::Received, "rx", true},
    {TTrafficKind::Operation, "op", false},    {TTrafficKind::Status, "status", false},
    {TTrafficKind::Timeout, "timeout", false}, {TTrafficKind::LineLost, "lost", false},
    {TTrafficKind::Note, "note", false},       {TTrafficKind::End, "end", false},
};

// A record's byte count cannot exceed what its line can hold; this bounds it before that is known.
constexpr size_t kMaxRecordBytes = size_t{1} << 24;
// Twelve digits keep the sum in ParseSeconds within int64_t: 999,999,999,999 seconds is just under
// 10^18 microseconds, and the type holds about 9.2 * 10^18.
constexpr size_t kMaxSecondsDigits = 12;

bool Printable(unsigned char c) {
  return c >= 0x20 && c <= 0x7E;
}

const TKindName* KindByName(std::string_view name) {
  for (const auto& k : kKinds)
    if (k.Name == name) return &k;
  return nullptr;
}

const TKindName& KindOf(TTrafficKind kind) {
  for (const auto& k : kKinds)
    if (k.Kind == kind) return k;
  return kKinds[6];  // a note: never reached for a valid kind
}

// Escaping LF keeps a text on its one line, and escaping the backslash itself means that a
// backslash in a log can only open a \xNN, which UnescapeText relies on. Blanks stay as they are.
std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (Printable(c) && c != '\\')
      out += ch;
    else
      out += "\\x" + HexByte(c);
  }
  return out;
}

// Strict inverse of EscapeText. On false, `out` still holds what was decoded before the bad byte.
bool UnescapeText(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!Printable(c)) return false;
    if (c != '\\') {
      out += text[i];
      continue;
    }
    // An escape takes four characters, and the length is tested before the three after the
    // backslash are looked at. A text ending in "\x4" is refused here.
    if (i + 4 > text.size() || text[i + 1] != 'x') return false;
    const int hi = UpperHexDigitValue(text[i + 2]);
    const int lo = UpperHexDigitValue(text[i + 3]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    // Three here and one from the loop step over the whole escape.
    i += 3;
  }
  return true;
}

// "  12.345678" -> micros; the seconds have one to twelve digits and exactly six decimals.
bool ParseSeconds(std::string_view text, int64_t& micros) {
  const size_t point = text.find('.');
  if (point == std::string_view::npos || point == 0 || point > kMaxSecondsDigits) return false;
  if (text.size() - point - 1 != 6) return false;
  int64_t whole = 0, fraction = 0;
  const std::string_view w = text.substr(0, point), f = text.substr(point + 1);
  // Both parts must be checked for digits first: from_chars would take a leading minus and would
  // stop at a stray character without an error. With the lengths bounded too, the conversions
  // below cannot fail, so their results are not looked at.
  for (const char c : w)
    if (c < '0' || c > '9') return false;
  for (const char c : f)
    if (c < '0' || c > '9') return false;
  std::from_chars(w.data(), w.data() + w.size(), whole);
  std::from_chars(f.data(), f.data() + f.size(), fraction);
  // "12.345678" gives 12 * 1,000,000 + 345,678 = 12,345,678.
  micros = whole * 1'000'000 + fraction;
  return true;
}

// "3 7E 56 0D | ~V." -> the bytes; false when the count and the bytes do not agree.
bool ParseBytes(std::string_view rest, std::string& bytes, std::string& why) {
  const size_t blank = rest.find(' ');
  const std::string_view countText = rest.substr(0, blank);
  size_t count = 0;
  const auto [end, ec] =
      std::from_chars(countText.data(), countText.data() + countText.size(), count);
  // Comparing `end` refuses a count with something attached, such as "3x", which from_chars alone
  // would read as 3. The upper bound also keeps the 3 * count below from overflowing.
  if (ec != std::errc() || end != countText.data() + countText.size() || count == 0 ||
      count > kMaxRecordBytes) {
    why = "no byte count";
    return false;
  }
  // Each byte takes three characters ("7E "); a count the line cannot hold is refused before
  // anything is reserved for it.
  if (blank == std::string_view::npos || rest.size() - blank < 3 * count) {
    why = "fewer bytes than its count of " + std::to_string(count);
    return false;
  }
  bytes.clear();
  bytes.reserve(count);
  // `at` is the first digit of a byte and moves by three: two digits and the blank after them.
  size_t at = blank + 1;
  for (size_t k = 0; k < count; ++k, at += 3) {
    if (at + 2 > rest.size()) {
      why = "fewer bytes than its count of " + std::to_string(count);
      return false;
    }
    const int hi = UpperHexDigitValue(rest[at]);
    const int lo = UpperHexDigitValue(rest[at + 1]);
    // The last byte may end the line, as the text column is optional.
    const bool separated = at + 2 == rest.size() || rest[at + 2] == ' ';
    if (hi < 0 || lo < 0 || !separated) {
      why = "byte " + std::to_string(k + 1) + " is not two hex digits";
      return false;
    }
    bytes += static_cast<char>(hi * 16 + lo);
  }
  // What follows the bytes is their text column, or nothing.
  const std::string_view tail = at - 1 < rest.size() ? rest.substr(at - 1) : std::string_view();
  // The tail begins at the blank after the last byte, so " | ~V." passes, while a further " 0D"
  // means that the count was too small. The text column is not compared with the bytes.
  if (!tail.empty() && !tail.starts_with(" | ")) {
    why = "more bytes than its count of " + std::to_string(count);
    return false;
  }
  return true;
}

// On false, `why` holds the reason without a line number, which ReadTrafficLog adds, and `record`
// may be partly filled.
bool ParseRecord(std::string_view line, TTrafficRecord& record, std::string& why) {
  // Skips the blanks that right-align the time.
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    why = "an empty line";
    return false;
  }
  line.remove_prefix(start);
  const size_t blank = line.find(' ');
  if (!ParseSeconds(line.substr(0, blank), record.Micros)) {
    why = "no time";
    return false;
  }
  // Tested after the time, so a line holding only a valid time is reported as lacking its kind,
  // not its time.
  if (blank == std::string_view::npos) {
    why = "no kind";
    return false;
  }
  std::string_view rest = line.substr(blank + 1);
  const size_t kindEnd = rest.find(' ');
  const TKindName* kind = KindByName(rest.substr(0, kindEnd));
  if (!kind) {
    why = "an unknown kind";
    return false;
  }
  record.Kind = kind->Kind;
  // Nothing after the kind is a valid empty text, as in a plain "end"; for tx and rx it fails in
  // ParseBytes for want of a count.
  rest = kindEnd == std::string_view::npos ? std::string_view() : rest.substr(kindEnd + 1);
  if (kind->Bytes) return ParseBytes(rest, record.Data, why);
  if (!UnescapeText(rest, record.Data)) {
    why = "a text with a raw or badly escaped byte";
    return false;
  }
  return true;
}

}  // namespace

std::string TrafficSeconds(int64_t micros) {
  // A negative time would put a minus sign into the line, which ParseSeconds refuses.
  if (micros < 0) micros = 0;
  std::string fraction = std::to_string(micros % 1'000'000);
  // The zeros restore the places to_string drops: 12,000,140 leaves the fraction "140", which
  // becomes "12.000140".
  return std::to_string(micros / 1'000'000) + "." + std::string(6 - fraction.size(), '0') +
         fraction;
}

// Both texts are escaped so that an LF in them cannot end the comment and start a line that would
// be read as a record.
std::string TrafficLogHeader(std::string_view program, std::string_view started) {
  return std::string(kTrafficLogFirstLine) + "\n# program: " + EscapeText(program) +
         "\n# started: " + EscapeText(started) +
         "\n# seconds since the start, kind, then for tx/rx: count, bytes in hex | as text\n";
}

std::string FormatTrafficRecord(const TTrafficRecord& record) {
  std::string seconds = TrafficSeconds(record.Micros);
  constexpr size_t kWidth = 12;  // right-aligned up to a day and more
  // "12.345678" has nine characters and gets three blanks; a time longer than the width is written
  // in full.
  std::string line(seconds.size() < kWidth ? kWidth - seconds.size() : 0, ' ');
  line += seconds;
  line += ' ';
  const TKindName& kind = KindOf(record.Kind);
  line += kind.Name;
  if (!kind.Bytes) {
    if (!record.Data.empty()) line += ' ' + EscapeText(record.Data);
    line += '\n';
    return line;
  }
  line += ' ' + std::to_string(record.Data.size());
  // Each byte takes four characters, three in the hex column and one in the text column; the last
  // 4 are " | " and the LF.
  line.reserve(line.size() + record.Data.size() * 4 + 4);
  for (const char c : record.Data) {
    line += ' ';
    line += HexByte(static_cast<uint8_t>(c));
  }
  line += " | ";
  for (const char c : record.Data) line += Printable(static_cast<unsigned char>(c)) ? c : '.';
  line += '\n';
  return line;
}

TTrafficLogRead ReadTrafficLog(std::string_view text) {
  TTrafficLogRead read;
  size_t lineNumber = 0;
  size_t at = 0;
  while (at < text.size()) {
    ++lineNumber;
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {  // no LF: the writer was stopped in the middle of it
      read.Cut = true;
      read.CutLine = lineNumber;
      break;
    }
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (lineNumber == 1) {
      // The match is exact: a CR before the LF is enough to refuse the log.
      if (line != kTrafficLogFirstLine) {
        read.Error = "line 1: not a KEL line traffic log";
        read.ErrorLine = 1;
        break;
      }
      continue;
    }
    if (line.starts_with('#')) continue;
    TTrafficRecord record;
    std::string why;
    if (!ParseRecord(line, record, why)) {
      read.Error = "line " + std::to_string(lineNumber) + ": " + why;
      read.ErrorLine = lineNumber;
      break;
    }
    read.Records.push_back(std::move(record));
    // Kept in step with Records, one entry for each.
    read.LineNumbers.push_back(lineNumber);
  }
  // An empty text, or one that stops within its first line, never showed the format's name, so it
  // counts as no log at all and not as one cut short.
  if (lineNumber == 0 || (lineNumber == 1 && read.Cut)) {
    read.Error = "not a KEL line traffic log";
    read.ErrorLine = 1;
    read.Cut = false;
  }
  return read;
}

}  // namespace kel
