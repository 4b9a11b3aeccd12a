#include "model/CustomEQ.h"

#include <cerrno>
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
// stand; past the end every line is empty.
class TDataLines {
 public:
  explicit TDataLines(std::istream& in) : in_(in) {}

  // False (and an empty line) at the end of the file.
  bool Next(std::string& line) {
    while (std::getline(in_, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // files written on Windows
      if (!line.empty() && line.front() == ';') continue;
      return true;
    }
    line.clear();
    return false;
  }

 private:
  std::istream& in_;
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

void ReadCustomEQEntries(std::istream& in, TCustomEQList& list) {
  TDataLines lines(in);
  std::string line;
  while (lines.Next(line)) {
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
  std::istringstream in(text);
  list = std::make_unique<TCustomEQList>();
  list->push_back(NoEqualizationItem());
  ReadCustomEQEntries(in, *list);
}

const TCustomEQItem* FindCustomEQ(const TCustomEQList* list, uint16_t identifier) {
  if (!list) return nullptr;
  for (const auto& item : *list) {
    if (item && item->Identifier == identifier) return item.get();
  }
  return nullptr;
}

}  // namespace kel
