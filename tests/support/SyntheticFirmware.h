// Firmware files built by the tests: a header and an image of a recognisable byte pattern.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "firmware/FirmwareFiles.h"

namespace kel {

// Image byte i of a synthetic image: never 0x88 or 0xFF, so pad and blank bytes stand out.
inline uint8_t ImageByte(int i, int seed = 0) {
  return static_cast<uint8_t>((i * 31 + seed * 7 + i / 251) % 0x80);
}

inline std::vector<uint8_t> SyntheticImage(int length, int seed = 0) {
  std::vector<uint8_t> image(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) image[static_cast<size_t>(i)] = ImageByte(i, seed);
  return image;
}

// A module firmware or FPGA file; `cut` bytes are missing from the end of the file.
inline std::vector<uint8_t> ModuleFile(uint16_t moduleType, const std::vector<uint8_t>& image,
                                       uint16_t version = kFirmwareFormatVersion, size_t cut = 0) {
  std::vector<uint8_t> bytes(kModuleHeaderSize + image.size(), 0);
  PutU16(bytes.data() + 0, kFirmwareTag);
  PutU16(bytes.data() + 2, moduleType);
  PutU16(bytes.data() + 4, version);
  PutU16(bytes.data() + 6, image.empty() ? 0 : static_cast<uint16_t>(kModuleHeaderSize));
  PutU16(bytes.data() + 8, static_cast<uint16_t>(image.size()));
  std::copy(image.begin(), image.end(), bytes.begin() + kModuleHeaderSize);
  bytes.resize(bytes.size() - cut);
  return bytes;
}

// A router firmware file; an empty image is absent (offset 0).
inline std::vector<uint8_t> QRFFile(const std::vector<uint8_t>& comm,
                                    const std::vector<uint8_t>& primary) {
  std::vector<uint8_t> bytes(kQRFHeaderSize, 0);
  PutU16(bytes.data() + 0, kFirmwareTag);
  PutU16(bytes.data() + 2, kFirmwareFormatVersion);
  const size_t commAt = kQRFHeaderSize;
  const size_t primaryAt = commAt + comm.size();
  PutU16(bytes.data() + 4, comm.empty() ? 0 : static_cast<uint16_t>(commAt));
  PutU16(bytes.data() + 6, static_cast<uint16_t>(comm.size()));
  PutU16(bytes.data() + 8, primary.empty() ? 0 : static_cast<uint16_t>(primaryAt));
  PutU16(bytes.data() + 10, static_cast<uint16_t>(primary.size()));
  bytes.insert(bytes.end(), comm.begin(), comm.end());
  bytes.insert(bytes.end(), primary.begin(), primary.end());
  return bytes;
}

// A scratch directory removed with the object.
class TScratchDir {
 public:
  TScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kel-firmware-XXXXXX").string();
    FPath = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = FPath + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace kel
