#include "model/CustomEQ.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>

#include "base/Hex.h"
#include "base/InputFile.h"
#include "base/SplitFields.h"
#include "base/TextCase.h"
#include "model/ModelError.h"

namespace kel {

namespace {

constexpr uint64_t kCustomEQFileLimit = kTextFileLimit;

// Hands out the data lines of the file: comment lines (";" first) are skipped wherever they
// stand; past the end every line is empty. Counts the file's lines, so a fault can say where.
class TDataLines {
 public:
  explicit TDataLines(std::istream& in) : FIn(in) {}

  // False (and an empty line) at the end of the file.
  bool Next(std::string& line) {
    while (std::getline(FIn, line)) {
      ++FNumber;
      if (!line.empty() && line.back() == '\r') line.pop_back();  // files written on Windows
      CheckText(line);
      if (!line.empty() && line.front() == ';') continue;
      return true;
    }
    line.clear();
    FAtEnd = true;
    return false;
  }
  int Number() const { return FNumber; }
  bool AtEnd() const { return FAtEnd; }

 private:
  // A text file of curves holds no NUL or other control bytes (tabs aside): a line that does
  // is binary data or another encoding (UTF-16), never a curve.
  void CheckText(const std::string& line) const {
    for (unsigned char c : line) {
      if (c < 0x20 && c != '\t') {
        char shown[8];
        std::snprintf(shown, sizeof shown, "0x%02X", c);
        throw EModelError(std::string("it holds the byte ") + shown +
                          ", which no text file holds (binary data, or not 8-bit text).");
      }
    }
  }

  std::istream& FIn;
  int FNumber = 0;
  bool FAtEnd = false;
};

// Decimal whole number with optional sign; blanks around it are ignored. Anything else -1.
int32_t IdentifierValue(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return -1;
  int64_t value = 0;
  for (char c : text) {
    if (!IsAsciiDigit(c)) return -1;
    value = value * 10 + (c - '0');
    if (value > int64_t{1} << 31) return -1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return -1;
  return static_cast<int32_t>(value);
}

// Hexadecimal digits without prefix, at most a 32-bit value (leading zeros allowed).
int32_t HexValue(const std::string& piece) {
  uint64_t value = 0;
  bool ok = !piece.empty();
  for (char c : piece) {
    const int digit = HexDigitValue(c);
    if (digit < 0) {
      ok = false;
      break;
    }
    value = value * 16 + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFu) {
      ok = false;
      break;
    }
  }
  if (!ok) {
    constexpr size_t kShown = 64;  // keep a message about garbage readable
    const std::string shown = piece.size() > kShown ? piece.substr(0, kShown) + "..." : piece;
    throw EConvertError("'" + shown + "' is not a valid integer value");
  }
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

std::unique_ptr<TCustomEQItem> NoEqualizationItem() {
  auto item = std::make_unique<TCustomEQItem>();
  item->Identifier = 0;
  item->Name = "No Equalization";
  item->Description = "Apply no custom equaliation to this zone.";
  item->Manufacturer = "Generic";
  return item;
}

namespace {

// Where reading stopped, for the message of a damaged file.
struct TReadPosition {
  int Line = 0;        // the file's line (1-based, comments counted)
  int Entry = 0;       // the curve being read (1-based), 0 before the first
  std::string Name;    // its name line
  bool AtEnd = false;  // the file ended inside it
};

void ReadEntries(std::istream& in, TCustomEQList& list, TReadPosition& at) {
  TDataLines lines(in);
  std::string line;
  try {
    while (lines.Next(line)) {
      ++at.Entry;
      at.Name = line;
      auto item = std::make_unique<TCustomEQItem>();
      item->Name = line;
      lines.Next(item->Manufacturer);
      lines.Next(item->Description);
      lines.Next(line);
      item->Identifier = static_cast<uint16_t>(IdentifierValue(line));
      size_t next = 0;
      for (int row = 0; row < 2 * kCustomEQBlockRows; ++row) {
        lines.Next(line);
        const auto pieces = SplitFields(line, ',');
        if (pieces.size() != kCustomEQRowValues)
          throw EModelError("Bad number of coefficients in file.");
        for (const auto& piece : pieces) item->Coefficients[next++] = HexValue(piece);
      }
      list.push_back(std::move(item));
    }
  } catch (const EModelError&) {
    at.Line = lines.Number();
    at.AtEnd = lines.AtEnd();
    throw;
  }
}

// "…" of a name line, kept readable when it is garbage.
std::string ShownName(const std::string& name) {
  constexpr size_t kShown = 40;
  return "\"" + (name.size() > kShown ? name.substr(0, kShown) + "..." : name) + "\"";
}

}  // namespace

void ReadCustomEQEntries(std::istream& in, TCustomEQList& list) {
  TReadPosition at;
  ReadEntries(in, list, at);
}

void LoadCustomEQList(const std::string& fileName, std::unique_ptr<TCustomEQList>& list) {
  list.reset();
  std::string text;
  try {
    text = ReadInputText(fileName, kCustomEQFileLimit);
  } catch (const EInputFileError& e) {
    if (e.Fault() == TInputFault::Missing)
      throw EModelError("Could not find file: " + fileName + ".");
    throw EModelError(e.what());
  }
  const std::string damaged = "The custom EQ list \"" + fileName + "\" ";
  list = std::make_unique<TCustomEQList>();
  list->push_back(NoEqualizationItem());
  if (text.empty()) throw EModelError(damaged + "is empty: it holds no curves.");
  std::istringstream in(text);
  TReadPosition at;
  try {
    ReadEntries(in, *list, at);
  } catch (const EModelError& e) {
    // The curves before the fault stay; the message says where the file went wrong.
    std::string where = "is damaged at line " + std::to_string(std::max(at.Line, 1));
    if (at.AtEnd) where = "ends inside its last curve";
    if (at.Entry > 0)
      where += " (curve " + std::to_string(at.Entry) + ", " + ShownName(at.Name) + ")";
    const size_t kept = list->size() - 1;
    throw EModelError(damaged + where + ": " + e.what() +
                      " Curves read before it: " + std::to_string(kept) + ".");
  }
}

const TCustomEQItem* FindCustomEQ(const TCustomEQList* list, uint16_t identifier) {
  if (!list) return nullptr;
  for (const auto& item : *list) {
    if (item && item->Identifier == identifier) return item.get();
  }
  return nullptr;
}

}  // namespace kel
