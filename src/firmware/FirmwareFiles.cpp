/*
 * Takes a whole firmware file as bytes and checks it step by step while the object is constructed,
 * throwing at the first mismatch, so an object that exists has passed all the checks here. The
 * constructors that take a file name read the file under a size limit and hand the bytes to the
 * constructors that parse them. Image pointers point into the object's own byte vector and are
 * valid only as long as the object. The two module formats share one parser and add a module type
 * check after it; the router format has its own parser for two images.
 */
#include "firmware/FirmwareFiles.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Bytes.h"

namespace kel {

namespace {

// The image at `offset` of `length` bytes, or nullptr for offset 0. Refuses a range that leaves
// the file: the loaders read every byte of it.
const uint8_t* ImageAt(const std::vector<uint8_t>& bytes, uint16_t offset, uint16_t length) {
  // Offset 0 means no image, whatever length the header gives beside it.
  if (offset == 0) return nullptr;
  // An image may end exactly at the end of the file: offset 14 with length 100 fits a file of 114
  // bytes and is refused in one of 113.
  if (size_t{offset} + length > bytes.size())
    throw EBadLayout("Its image of " + std::to_string(length) + " bytes at byte " +
                     std::to_string(offset) + " reaches past the end of the file (" +
                     std::to_string(bytes.size()) + " bytes).");
  return bytes.data() + offset;
}

// The length is dropped along with a null pointer, because a header may give a length for an image
// it does not have.
std::span<const uint8_t> AsSpan(const uint8_t* data, uint16_t length) {
  return data ? std::span<const uint8_t>(data, length) : std::span<const uint8_t>();
}

// Must run before the first GetU16 of a constructor, which reads the header at fixed positions.
void RequireHeader(const std::vector<uint8_t>& bytes, size_t headerSize) {
  if (bytes.size() < headerSize)
    throw EBadLayout("It holds " + std::to_string(bytes.size()) + " bytes, fewer than its " +
                     std::to_string(headerSize) + "-byte header.");
}

// An image may not start inside the header.
void RequireOutsideHeader(uint16_t offset, size_t headerSize) {
  if (offset != 0 && offset < headerSize)
    throw EBadLayout("Its image starts at byte " + std::to_string(offset) + ", inside the header.");
}

// The file ends where its last image ends: bytes after it are a damaged or wrong file, and would
// otherwise be read and kept without a word.
void RequireNothingAfter(const std::vector<uint8_t>& bytes, size_t end) {
  if (bytes.size() > end)
    throw EBadLayout("It has " + std::to_string(bytes.size() - end) +
                     " bytes after the end of its last image.");
}

// An absent image ends at 0, so it never wins the std::max of the callers.
size_t ImageEnd(uint16_t offset, uint16_t length) {
  return offset == 0 ? 0 : size_t{offset} + length;
}

}  // namespace

// ---- Module firmware files ----------------------------------------------------------------------

TModuleFirmwareFile::TModuleFirmwareFile(std::vector<uint8_t> fileBytes)
    : FBytes(std::move(fileBytes)) {
  RequireHeader(FBytes, kModuleHeaderSize);
  const uint8_t* header = FBytes.data();
  // Checked in this order; the first failure ends the reading.
  FTag = GetU16(header + 0);
  if (FTag != kFirmwareTag) throw EBadFormat("Bad Tag.");
  FModuleType = GetU16(header + 2);
  FVersion = GetU16(header + 4);
  if (FVersion != kFirmwareFormatVersion) throw EBadVersion("Bad Version.");
  const uint16_t offset = GetU16(header + 6);
  FDataLength = GetU16(header + 8);
  RequireOutsideHeader(offset, kModuleHeaderSize);
  FData = ImageAt(FBytes, offset, FDataLength);
  // The header size is the lower bound for a file without an image, which must end at byte 14.
  // With offset 14 and length 100 the end is 114, and a file of 120 bytes is refused for its 6
  // extra bytes.
  RequireNothingAfter(FBytes, std::max(kModuleHeaderSize, ImageEnd(offset, FDataLength)));
}

std::span<const uint8_t> TModuleFirmwareFile::Image() const {
  return AsSpan(FData, FDataLength);
}

// Subclass constructors call this after the base has parsed the file, so a bad tag, version or
// layout is reported before a wrong module type.
void TModuleFirmwareFile::RequireModuleType(uint16_t required, const char* message) const {
  if (FModuleType != required) throw EBadFormat(message);
}

TRAXFirmwareFile::TRAXFirmwareFile(const std::string& fileName)
    : TRAXFirmwareFile(ReadInputFile(fileName, kFirmwareFileLimit)) {}

TRAXFirmwareFile::TRAXFirmwareFile(std::vector<uint8_t> fileBytes)
    : TModuleFirmwareFile(std::move(fileBytes)) {
  RequireModuleType(kModuleTypeRAX, "Not a RAX Firmware File, Bad Module Type");
}

TXilinxFirmwareFile::TXilinxFirmwareFile(const std::string& fileName)
    : TXilinxFirmwareFile(ReadInputFile(fileName, kFirmwareFileLimit)) {}

TXilinxFirmwareFile::TXilinxFirmwareFile(std::vector<uint8_t> fileBytes)
    : TModuleFirmwareFile(std::move(fileBytes)) {
  RequireModuleType(kModuleTypeXilinx, "Not a Xilinx Firmware File, Bad Module Type");
}

// ---- Router firmware files ----------------------------------------------------------------------

TQRFFirmwareFile::TQRFFirmwareFile(const std::string& fileName)
    : TQRFFirmwareFile(ReadInputFile(fileName, kFirmwareFileLimit)) {}

TQRFFirmwareFile::TQRFFirmwareFile(std::vector<uint8_t> fileBytes) : FBytes(std::move(fileBytes)) {
  RequireHeader(FBytes, kQRFHeaderSize);
  const uint8_t* header = FBytes.data();
  FTag = GetU16(header + 0);
  if (FTag != kFirmwareTag) throw EBadFormat("Bad Tag.");
  FVersion = GetU16(header + 2);
  if (FVersion != kFirmwareFormatVersion) throw EBadVersion("Bad Version.");
  FCommControllerOffset = GetU16(header + 4);
  FCommControllerLength = GetU16(header + 6);
  FPrimaryControllerOffset = GetU16(header + 8);
  FPrimaryControllerLength = GetU16(header + 10);
  FReserved1 = GetU16(header + 12);
  FReserved2 = GetU16(header + 14);
  RequireOutsideHeader(FCommControllerOffset, kQRFHeaderSize);
  RequireOutsideHeader(FPrimaryControllerOffset, kQRFHeaderSize);
  FCommController = ImageAt(FBytes, FCommControllerOffset, FCommControllerLength);
  FPrimaryController = ImageAt(FBytes, FPrimaryControllerOffset, FPrimaryControllerLength);
  // Nothing to load would end in "successfully downloaded" without a byte sent.
  if (CommControllerImage().empty() && PrimaryControllerImage().empty())
    throw EBadLayout("It holds no firmware image.");
  // The images may stand in either order, so the larger end counts: 16 + 100 and 116 + 50 give
  // 166. No header size is needed here, since at least one image is not empty and starts at byte
  // 16 or later.
  RequireNothingAfter(FBytes,
                      std::max(ImageEnd(FCommControllerOffset, FCommControllerLength),
                               ImageEnd(FPrimaryControllerOffset, FPrimaryControllerLength)));
}

std::span<const uint8_t> TQRFFirmwareFile::CommControllerImage() const {
  return AsSpan(FCommController, FCommControllerLength);
}

std::span<const uint8_t> TQRFFirmwareFile::PrimaryControllerImage() const {
  return AsSpan(FPrimaryController, FPrimaryControllerLength);
}

}  // namespace kel
