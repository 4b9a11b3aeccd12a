// The custom EQ list reader on arbitrary bytes: it may refuse the text with a model error, but
// never read or write outside its data, and whatever it keeps must be whole entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "base/SplitFields.h"
#include "model/CustomEQ.h"
#include "model/ModelError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  kel::TCustomEQList list;
  try {
    kel::ReadCustomEQEntries(in, list);
  } catch (const kel::EModelError&) {
  }
  // Every kept entry took 18 data lines.
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (list.size() * 18 > lines) std::abort();
  for (const auto& item : list) {
    if (!item) std::abort();
  }

  // Splitting: fields are non-empty, hold no separator and come from the line.
  std::istringstream again(text);
  for (std::string line; std::getline(again, line);) {
    size_t total = 0;
    for (const auto& field : kel::SplitFields(line, ',')) {
      if (field.empty() || field.find(',') != std::string::npos) std::abort();
      total += field.size();
    }
    if (total > line.size()) std::abort();
  }
  return 0;
}
