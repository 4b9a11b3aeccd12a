// Readers of the firmware files that carry a header: router firmware (.QRF), router FPGA
// configuration (.FPW) and RAX-232 module firmware (.RAX). Each object holds the whole file in
// memory, checks the header on construction and exposes the images inside it. Offsets and lengths
// that reach past the end of the file are refused, so an image pointer always covers real bytes;
// so are an image inside the header, bytes after the last image and a router file without an
// image. EBadFormat's text then says what is wrong, as a sentence about "it" (the file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/InputFile.h"

namespace kel {

class EBadFormat : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A header whose fields do not fit the file: the text says what is wrong, for the user to read.
class EBadLayout : public EBadFormat {
 public:
  using EBadFormat::EBadFormat;
};

class EBadVersion : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr uint16_t kFirmwareTag = 0x4A51;  // "QJ"
inline constexpr uint16_t kFirmwareFormatVersion = 1;
inline constexpr uint16_t kModuleTypeRAX = 1;
inline constexpr uint16_t kModuleTypeXilinx = 128;
inline constexpr size_t kModuleHeaderSize = 14;
inline constexpr size_t kQRFHeaderSize = 16;
// The furthest byte a header can point to (a 16-bit offset plus a 16-bit length): no firmware file
// is read beyond it.
inline constexpr uint64_t kFirmwareFileLimit = 0xFFFF + 0xFFFF;

// Module firmware and FPGA configuration files: signature, module type, format version, image
// offset and length, four label characters.
class TModuleFirmwareFile {
 public:
  explicit TModuleFirmwareFile(std::vector<uint8_t> fileBytes);  // a file already read
  virtual ~TModuleFirmwareFile() = default;
  TModuleFirmwareFile(const TModuleFirmwareFile&) = delete;
  TModuleFirmwareFile& operator=(const TModuleFirmwareFile&) = delete;

  uint16_t Tag() const { return FTag; }
  uint16_t ModuleType() const { return FModuleType; }
  uint16_t Version() const { return FVersion; }
  // The image inside the file, or nullptr when the header's image offset is 0.
  const uint8_t* Data() const { return FData; }
  // The header's image length (the loaders' progress denominator), also when there is no image.
  int DataLength() const { return FDataLength; }
  // The image as a range: empty when there is none.
  std::span<const uint8_t> Image() const;
  // Start of the file's bytes (the mapped view) and their number.
  const uint8_t* Base() const { return FBytes.data(); }
  size_t FileSize() const { return FBytes.size(); }

 protected:
  // For a subclass: raises EBadFormat with `message` unless the module type is `required`.
  void RequireModuleType(uint16_t required, const char* message) const;

 private:
  std::vector<uint8_t> FBytes;
  uint16_t FTag = 0;
  uint16_t FModuleType = 0;
  uint16_t FVersion = 0;
  const uint8_t* FData = nullptr;
  uint16_t FDataLength = 0;
};

// RAX-232 module firmware: module type 1.
class TRAXFirmwareFile : public TModuleFirmwareFile {
 public:
  explicit TRAXFirmwareFile(const std::string& fileName);
  explicit TRAXFirmwareFile(std::vector<uint8_t> fileBytes);
};

// Router FPGA configuration: module type 128.
class TXilinxFirmwareFile : public TModuleFirmwareFile {
 public:
  explicit TXilinxFirmwareFile(const std::string& fileName);
  explicit TXilinxFirmwareFile(std::vector<uint8_t> fileBytes);
};

// Router firmware: the communication controller image and the primary controller image, either of
// which may be absent (offset 0).
class TQRFFirmwareFile {
 public:
  explicit TQRFFirmwareFile(const std::string& fileName);
  explicit TQRFFirmwareFile(std::vector<uint8_t> fileBytes);  // a file already read
  TQRFFirmwareFile(const TQRFFirmwareFile&) = delete;
  TQRFFirmwareFile& operator=(const TQRFFirmwareFile&) = delete;

  uint16_t Tag() const { return FTag; }
  uint16_t Version() const { return FVersion; }
  uint16_t CommControllerOffset() const { return FCommControllerOffset; }
  uint16_t CommControllerLength() const { return FCommControllerLength; }
  uint16_t PrimaryControllerOffset() const { return FPrimaryControllerOffset; }
  uint16_t PrimaryControllerLength() const { return FPrimaryControllerLength; }
  // Images inside the file, nullptr when the header's offset is 0.
  const uint8_t* CommController() const { return FCommController; }
  const uint8_t* PrimaryController() const { return FPrimaryController; }
  std::span<const uint8_t> CommControllerImage() const;     // empty when absent
  std::span<const uint8_t> PrimaryControllerImage() const;  // empty when absent
  uint16_t Reserved1() const { return FReserved1; }
  uint16_t Reserved2() const { return FReserved2; }
  // Both header lengths added: the router firmware loader's progress denominator.
  int TotalLength() const { return FCommControllerLength + FPrimaryControllerLength; }
  const uint8_t* Base() const { return FBytes.data(); }
  size_t FileSize() const { return FBytes.size(); }

 private:
  std::vector<uint8_t> FBytes;
  uint16_t FTag = 0;
  uint16_t FVersion = 0;
  uint16_t FCommControllerOffset = 0;
  uint16_t FCommControllerLength = 0;
  uint16_t FPrimaryControllerOffset = 0;
  uint16_t FPrimaryControllerLength = 0;
  const uint8_t* FCommController = nullptr;
  const uint8_t* FPrimaryController = nullptr;
  uint16_t FReserved1 = 0;
  uint16_t FReserved2 = 0;
};

}  // namespace kel
