/*
 * Reads firmware files into memory and checks their headers before giving out the images inside.
 * The constructors taking a file name pass through ReadWholeFile to those taking bytes, so both
 * ways meet the same checks. Each object keeps the whole file in FBytes, and its image pointers
 * refer into that buffer. The returned spans therefore borrow from the object and must not outlive
 * it.
 */
#include "model/FirmwareFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "router/Bytes.h"

namespace kel {

namespace {

[[noreturn]] void RaiseSystemError(int error) {
  throw EMappingError(std::strerror(error));
}

// Closes the descriptor on every way out of ReadWholeFile, including the throws. Copying is
// disabled because two owners would close the same descriptor twice.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// The image at `offset` of `length` bytes, or nullptr for offset 0. Refuses a range that leaves
// the file: the loaders read every byte of it.
const uint8_t* ImageAt(const std::vector<uint8_t>& bytes, uint16_t offset, uint16_t length) {
  // Offset 0 means that the image is absent, so its length is not checked either.
  if (offset == 0) return nullptr;
  // The sum is formed in size_t, and an image may end exactly at the end of the file: in 100
  // bytes, offset 60 with length 40 passes and length 41 throws.
  if (size_t{offset} + length > bytes.size())
    throw EBadFormat("Image reaches past the end of the file.");
  return bytes.data() + offset;
}

std::span<const uint8_t> AsSpan(const uint8_t* data, uint16_t length) {
  // The length field may be nonzero for an absent image, so the pointer decides and the span comes
  // out empty.
  return data ? std::span<const uint8_t>(data, length) : std::span<const uint8_t>();
}

// Has to run before any GetU16 on the header, as those reads do no bounds check here.
void RequireHeader(const std::vector<uint8_t>& bytes, size_t headerSize) {
  if (bytes.size() < headerSize) throw EBadFormat("File is shorter than its header.");
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
  // Non-blocking open so that a FIFO given by mistake cannot hang the caller; it is refused below.
  TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) RaiseSystemError(errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) RaiseSystemError(errno);
  if (S_ISDIR(info.st_mode)) RaiseSystemError(EISDIR);
  if (!S_ISREG(info.st_mode)) throw EMappingError("Not a regular file.");

  // The reported size is only a first guess; the loop reads until the end of the file, whatever
  // its length turns out to be.
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t got = 0;
  while (true) {
    // Without free room the read would ask for 0 bytes and its result would look like the end of
    // the file. A file of 10000 bytes fills the buffer, which grows to 14096 for the read that
    // returns 0.
    if (got == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file may have grown
    const ssize_t n = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      // A signal interrupted the read before any data came; got is unchanged, so the same read is
      // repeated.
      if (errno == EINTR) continue;
      RaiseSystemError(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // Cuts off the spare room, or the tail of a file that became shorter while being read.
  bytes.resize(got);
  return bytes;
}

// ---- Module firmware files ----------------------------------------------------------------------

TModuleFirmwareFile::TModuleFirmwareFile(const std::string& fileName)
    : TModuleFirmwareFile(ReadWholeFile(fileName)) {}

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
  // FData points into FBytes, so the buffer must not be resized or replaced while the object is in
  // use.
  FData = ImageAt(FBytes, offset, FDataLength);
}

std::span<const uint8_t> TModuleFirmwareFile::Image() const {
  return AsSpan(FData, FDataLength);
}

// Derived constructors call this once the base has parsed the header, so a bad tag, version or
// image range is reported before a wrong module type.
void TModuleFirmwareFile::RequireModuleType(uint16_t required, const char* message) const {
  if (FModuleType != required) throw EBadFormat(message);
}

TRAXFirmwareFile::TRAXFirmwareFile(const std::string& fileName)
    : TRAXFirmwareFile(ReadWholeFile(fileName)) {}

TRAXFirmwareFile::TRAXFirmwareFile(std::vector<uint8_t> fileBytes)
    : TModuleFirmwareFile(std::move(fileBytes)) {
  RequireModuleType(kModuleTypeRAX, "Not a RAX Firmware File, Bad Module Type");
}

TXilinxFirmwareFile::TXilinxFirmwareFile(const std::string& fileName)
    : TXilinxFirmwareFile(ReadWholeFile(fileName)) {}

TXilinxFirmwareFile::TXilinxFirmwareFile(std::vector<uint8_t> fileBytes)
    : TModuleFirmwareFile(std::move(fileBytes)) {
  RequireModuleType(kModuleTypeXilinx, "Not a Xilinx Firmware File, Bad Module Type");
}

// ---- Router firmware files ----------------------------------------------------------------------

TQRFFirmwareFile::TQRFFirmwareFile(const std::string& fileName)
    : TQRFFirmwareFile(ReadWholeFile(fileName)) {}

TQRFFirmwareFile::TQRFFirmwareFile(std::vector<uint8_t> fileBytes) : FBytes(std::move(fileBytes)) {
  RequireHeader(FBytes, kQRFHeaderSize);
  const uint8_t* header = FBytes.data();
  FTag = GetU16(header + 0);
  if (FTag != kFirmwareTag) throw EBadFormat("Bad Tag.");
  // The version directly follows the tag here, whereas a module file has its module type in that
  // place.
  FVersion = GetU16(header + 2);
  if (FVersion != kFirmwareFormatVersion) throw EBadVersion("Bad Version.");
  FCommControllerOffset = GetU16(header + 4);
  FCommControllerLength = GetU16(header + 6);
  FPrimaryControllerOffset = GetU16(header + 8);
  FPrimaryControllerLength = GetU16(header + 10);
  FReserved1 = GetU16(header + 12);
  FReserved2 = GetU16(header + 14);
  // The two images are checked independently: either may be absent, but one that reaches past the
  // end of the file rejects the whole file.
  FCommController = ImageAt(FBytes, FCommControllerOffset, FCommControllerLength);
  FPrimaryController = ImageAt(FBytes, FPrimaryControllerOffset, FPrimaryControllerLength);
}

std::span<const uint8_t> TQRFFirmwareFile::CommControllerImage() const {
  return AsSpan(FCommController, FCommControllerLength);
}

std::span<const uint8_t> TQRFFirmwareFile::PrimaryControllerImage() const {
  return AsSpan(FPrimaryController, FPrimaryControllerLength);
}

}  // namespace kel
