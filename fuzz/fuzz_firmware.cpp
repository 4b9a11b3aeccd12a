// Firmware headers from arbitrary bytes: every reader either refuses the file with one of its
// three exceptions or describes images that lie wholly inside it; every image byte is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "firmware/FirmwareFiles.h"

namespace {

// Aborts unless the image is empty or wholly inside the file's bytes; reads all of it.
unsigned CheckImage(std::span<const uint8_t> image, const uint8_t* base, size_t size) {
  if (image.empty()) return 0;
  if (image.data() < base || image.data() + image.size() > base + size) std::abort();
  unsigned sum = 0;
  for (uint8_t b : image) sum += b;
  return sum;
}

template <typename TFile>
void OpenModule(const std::vector<uint8_t>& bytes) {
  try {
    TFile file{std::vector<uint8_t>(bytes)};
    const size_t want = file.Data() ? static_cast<size_t>(file.DataLength()) : 0;
    if (file.Image().size() != want) std::abort();
    volatile unsigned sum = CheckImage(file.Image(), file.Base(), file.FileSize());
    (void)sum;
  } catch (const kel::EBadFormat&) {
  } catch (const kel::EBadVersion&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  OpenModule<kel::TModuleFirmwareFile>(bytes);
  OpenModule<kel::TRAXFirmwareFile>(bytes);
  OpenModule<kel::TXilinxFirmwareFile>(bytes);
  try {
    kel::TQRFFirmwareFile qrf{std::vector<uint8_t>(bytes)};
    volatile unsigned sum = CheckImage(qrf.CommControllerImage(), qrf.Base(), qrf.FileSize()) +
                            CheckImage(qrf.PrimaryControllerImage(), qrf.Base(), qrf.FileSize());
    (void)sum;
    if (qrf.TotalLength() != qrf.CommControllerLength() + qrf.PrimaryControllerLength())
      std::abort();
  } catch (const kel::EBadFormat&) {
  } catch (const kel::EBadVersion&) {
  }
  return 0;
}
