// Custom equalisation curves (usually one per loudspeaker model), loaded at start-up from
// CUSTOMEQ.TXT in the program's folder and chosen per main zone.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace kel {

inline constexpr int kCustomEQCoefficients = 70;  // two blocks of seven rows of five
inline constexpr int kCustomEQRowValues = 5;
inline constexpr int kCustomEQBlockRows = 7;

class TCustomEQItem {
 public:
  std::array<int32_t, kCustomEQCoefficients> Coefficients{};  // block 1, then block 2
  uint16_t Identifier = 0;  // finds the curve again when a router is read; 0 built in
  std::string Manufacturer;
  std::string Name;
  std::string Description;
};

using TCustomEQList = std::vector<std::unique_ptr<TCustomEQItem>>;

// The built-in first item of every list: "No Equalization".
std::unique_ptr<TCustomEQItem> NoEqualizationItem();

// Reads the file into `list`: nullptr first; EModelError "Could not find file: <path>." when the
// file is missing, or the input reader's reason when it cannot be read (the list stays nullptr).
// Otherwise the list is created with the built-in item and the file's entries are appended. A
// damaged file raises an EModelError that names the file, where it went wrong and why: an empty
// file, a line holding a control byte (binary data, UTF-16), a coefficient row that is not five
// hexadecimal values (which is also how a cut last entry or lines that are not entries show);
// the entries before the fault stay in the list. A file of comments alone holds no curves and is
// no fault.
void LoadCustomEQList(const std::string& fileName, std::unique_ptr<TCustomEQList>& list);

// The entries of an open file appended to `list` (no built-in item); raises the bare reason
// ("Bad number of coefficients in file.", EConvertError for a value that is not hexadecimal).
void ReadCustomEQEntries(std::istream& in, TCustomEQList& list);

// The first item with the identifier, or nullptr.
const TCustomEQItem* FindCustomEQ(const TCustomEQList* list, uint16_t identifier);

}  // namespace kel
