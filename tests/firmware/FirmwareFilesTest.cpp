// Firmware file headers: the order of the checks, the images they describe, and files that lie
// about their own size. Every file here is built by the test.
#include "firmware/FirmwareFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/InputFile.h"
#include "support/AsNormalUser.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Stores the low byte first, so the words come out little-endian whatever the host: 0x4A51 becomes
// the bytes 0x51 0x4A.
void PutWord(Bytes& b, uint16_t w) {
  b.push_back(static_cast<uint8_t>(w));
  b.push_back(static_cast<uint8_t>(w >> 8));
}

// A module file: 14-byte header, then `image` (placed right after the header unless told).
Bytes ModuleFile(uint16_t tag, uint16_t type, uint16_t version, const Bytes& image,
                 std::optional<uint16_t> offset = std::nullopt,
                 std::optional<uint16_t> length = std::nullopt) {
  // The two optional arguments let a test describe an image that isn't there: they change only the
  // header words, while `image` is still appended whole.
  Bytes b;
  PutWord(b, tag);
  PutWord(b, type);
  PutWord(b, version);
  // An empty image gets offset 0, which the readers take as "no image". Otherwise the offset is
  // 14, the first byte after the header.
  PutWord(b, offset.value_or(image.empty() ? 0 : kModuleHeaderSize));
  PutWord(b, length.value_or(static_cast<uint16_t>(image.size())));
  // Four label bytes after five words make up the 14 bytes that the default offset counts on.
  for (char c : std::string("LBL1")) b.push_back(static_cast<uint8_t>(c));
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

// The defaults give a header with a valid tag and version and no images, so a case names only the
// fields it changes. Designated initializers must name them in the order declared here.
struct QRFLayout {
  uint16_t tag = kFirmwareTag;
  uint16_t version = 1;
  uint16_t commOffset = 0, commLength = 0, primaryOffset = 0, primaryLength = 0;
  uint16_t reserved1 = 0, reserved2 = 0;
};

Bytes QRFFile(const QRFLayout& h, const Bytes& body) {
  Bytes b;
  // The order of this list is the order in the file. Eight words make a 16-byte header, so an
  // image that comes first in the body has offset 16.
  for (uint16_t w : {h.tag, h.version, h.commOffset, h.commLength, h.primaryOffset, h.primaryLength,
                     h.reserved1, h.reserved2})
    PutWord(b, w);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes Sequence(size_t n, uint8_t start) {
  Bytes b(n);
  // The value wraps past 255: Sequence(300, 7) reaches 0 again at index 249. Neighbouring bytes
  // still differ, so an image read one byte off does not compare equal.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(start + i);
  return b;
}

// Works on its own copy, which must not be empty. A bare 14-byte module header becomes 13 bytes,
// one too few.
Bytes WithoutLastByte(Bytes b) {
  b.pop_back();
  return b;
}

// Each test gets a new folder of its own, removed with whatever the test left in it.
class FirmwareFileTest : public ::testing::Test {
 protected:
  FirmwareFileTest() {
    std::string pattern = (fs::temp_directory_path() / "kelfw.XXXXXX").string();
    // mkdtemp replaces the X's inside `pattern` itself, so FDir must be set after this call. A
    // fatal assertion cannot be used in a constructor, hence ADD_FAILURE.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    FDir = pattern;
  }
  ~FirmwareFileTest() override {
    std::error_code ec;
    // The error_code form reports a failure without throwing; an exception leaving a destructor
    // would end the whole test program.
    fs::remove_all(FDir, ec);
  }

  // Replaces a file of the same name, so a test that needs two files side by side must name them.
  // The stream closes on return, and the caller can open the path at once with its bytes flushed.
  std::string Write(const Bytes& bytes, const std::string& name = "fw.bin") {
    const fs::path path = FDir / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  fs::path FDir;
};

// ---- Header check order -------------------------------------------------------------------------

enum class Reader { Module, RAX, Xilinx, QRF };
enum class Outcome { Ok, BadFormat, BadVersion };

struct HeaderCase {
  const char* name;
  Reader reader;
  Bytes file;
  Outcome outcome;
  const char* message;  // for a failure
};

// Builds the chosen reader and drops it at once: only whether the constructor throws, and what,
// matters to the callers.
void Open(Reader reader, const std::string& path) {
  switch (reader) {
    case Reader::Module:
      // The base reader is given contents already read, so a failure to read the file comes from
      // ReadInputFile, before any header check.
      TModuleFirmwareFile{ReadInputFile(path, kFirmwareFileLimit)};
      break;
    case Reader::RAX:
      // The braces matter: with parentheses this statement would declare a new variable called
      // `path` instead of opening the file.
      TRAXFirmwareFile{path};
      break;
    case Reader::Xilinx:
      TXilinxFirmwareFile{path};
      break;
    case Reader::QRF:
      TQRFFirmwareFile{path};
      break;
  }
}

TEST_F(FirmwareFileTest, HeaderChecksRunInOrder) {
  const Bytes image = Sequence(40, 1);
  const uint16_t JQ = 0x514A;  // the signature's bytes swapped
  // The "before" cases are wrong in two ways at once, and the expected message shows which check
  // ran first. With type 128 and version 2, the RAX reader must complain of the version. A length
  // of 0xFFFF from byte 14 runs far past the 54-byte file, yet a bad tag or version is still what
  // gets reported.
  const HeaderCase cases[] = {
      {"valid RAX", Reader::RAX, ModuleFile(kFirmwareTag, 1, 1, image), Outcome::Ok, ""},
      {"valid FPGA", Reader::Xilinx, ModuleFile(kFirmwareTag, 128, 1, image), Outcome::Ok, ""},
      {"base takes any type", Reader::Module, ModuleFile(kFirmwareTag, 77, 1, image), Outcome::Ok,
       ""},
      {"RAX file as FPGA", Reader::Xilinx, ModuleFile(kFirmwareTag, 1, 1, image),
       Outcome::BadFormat, "Not a Xilinx Firmware File, Bad Module Type"},
      {"FPGA file as RAX", Reader::RAX, ModuleFile(kFirmwareTag, 128, 1, image), Outcome::BadFormat,
       "Not a RAX Firmware File, Bad Module Type"},
      {"version before type", Reader::RAX, ModuleFile(kFirmwareTag, 128, 2, image),
       Outcome::BadVersion, "Bad Version."},
      {"version 0", Reader::Xilinx, ModuleFile(kFirmwareTag, 128, 0, image), Outcome::BadVersion,
       "Bad Version."},
      {"tag before version", Reader::RAX, ModuleFile(JQ, 1, 2, image), Outcome::BadFormat,
       "Bad Tag."},
      {"tag before type", Reader::Xilinx, ModuleFile(0, 1, 1, image), Outcome::BadFormat,
       "Bad Tag."},
      {"tag before image range", Reader::RAX, ModuleFile(JQ, 1, 1, image, 14, 0xFFFF),
       Outcome::BadFormat, "Bad Tag."},
      {"version before image range", Reader::RAX, ModuleFile(kFirmwareTag, 1, 9, image, 14, 0xFFFF),
       Outcome::BadVersion, "Bad Version."},
      {"valid QRF", Reader::QRF, QRFFile({.commOffset = 16, .commLength = 4}, Sequence(4, 0)),
       Outcome::Ok, ""},
      {"QRF version 2", Reader::QRF, QRFFile({.version = 2}, {}), Outcome::BadVersion,
       "Bad Version."},
      {"QRF bad tag and version", Reader::QRF, QRFFile({.tag = JQ, .version = 2}, {}),
       Outcome::BadFormat, "Bad Tag."},
      {"FPGA header read as QRF", Reader::QRF, ModuleFile(kFirmwareTag, 128, 1, image),
       Outcome::BadVersion, "Bad Version."},  // word 2 is the module type
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.file);
    switch (c.outcome) {
      case Outcome::Ok:
        EXPECT_NO_THROW(Open(c.reader, path));
        break;
      case Outcome::BadFormat:
        // The message is compared as well as the type, so EXPECT_THROW would not do. An exception
        // of another type leaves the loop and fails the test, and the remaining cases do not run.
        try {
          Open(c.reader, path);
          ADD_FAILURE() << "no exception";
        } catch (const EBadFormat& e) {
          EXPECT_STREQ(e.what(), c.message);
        }
        break;
      case Outcome::BadVersion:
        try {
          Open(c.reader, path);
          ADD_FAILURE() << "no exception";
        } catch (const EBadVersion& e) {
          EXPECT_STREQ(e.what(), c.message);
        }
        break;
    }
  }
}

// ---- Module files -------------------------------------------------------------------------------

TEST_F(FirmwareFileTest, ModuleFileExposesItsImage) {
  // A length of 300 needs both bytes of the header's length word, so a reader that dropped the
  // high byte would report 44.
  const Bytes image = Sequence(300, 7);
  // The image need not follow the header directly: put 6 filler bytes between them.
  Bytes file = ModuleFile(kFirmwareTag, 1, 1, {}, 20, 300);
  // The header was made with an empty image but told offset 20 and length 300. These 6 bytes bring
  // the file from 14 to 20, where the image must start.
  file.insert(file.end(), 6, 0xEE);
  file.insert(file.end(), image.begin(), image.end());
  TRAXFirmwareFile rax(Write(file));

  EXPECT_EQ(rax.Tag(), kFirmwareTag);
  EXPECT_EQ(rax.ModuleType(), 1);
  EXPECT_EQ(rax.Version(), 1);
  EXPECT_EQ(rax.DataLength(), 300);
  ASSERT_NE(rax.Data(), nullptr);
  // Data points into the file's own bytes, at the header's offset counted from the start of the
  // file, not from the end of the header.
  EXPECT_EQ(rax.Data(), rax.Base() + 20);
  EXPECT_EQ(Bytes(rax.Image().begin(), rax.Image().end()), image);
  EXPECT_EQ(rax.FileSize(), file.size());
}

TEST_F(FirmwareFileTest, ImageOffsetZeroMeansNoImage) {
  // The file is 14 bytes long and claims an image of 1234. It is accepted because offset 0 means
  // there is no range to check.
  TXilinxFirmwareFile fpga(Write(ModuleFile(kFirmwareTag, 128, 1, {}, 0, 1234)));
  EXPECT_EQ(fpga.Data(), nullptr);
  EXPECT_TRUE(fpga.Image().empty());
  EXPECT_EQ(fpga.DataLength(), 1234);  // the header's word, though nothing is there
}

TEST_F(FirmwareFileTest, LongestDescribableImage) {
  // 65535 is the largest length a 16-bit word holds. One byte more would wrap to 0 in ModuleFile's
  // cast.
  const Bytes image(65535, 0x5A);
  TRAXFirmwareFile rax(Write(ModuleFile(kFirmwareTag, 1, 1, image)));
  EXPECT_EQ(rax.DataLength(), 65535);
  EXPECT_EQ(rax.Image().size(), 65535u);
  EXPECT_EQ(rax.Image().back(), 0x5A);
}

// ---- Router firmware files ----------------------------------------------------------------------

TEST_F(FirmwareFileTest, RouterFileWithBothImages) {
  const Bytes comm = Sequence(100, 0x10);
  // The two images share no byte value (0x10 to 0x73 and 0x80 to 0xBB), so mixing them up or
  // cutting them at the wrong place shows.
  const Bytes primary = Sequence(60, 0x80);
  Bytes body = comm;
  body.insert(body.end(), primary.begin(), primary.end());
  const QRFLayout h{.commOffset = 16,
                    .commLength = 100,
                    .primaryOffset = 116,
                    .primaryLength = 60,
                    .reserved1 = 0xBEEF,
                    .reserved2 = 0x1234};
  TQRFFirmwareFile qrf(Write(QRFFile(h, body)));

  EXPECT_EQ(qrf.Tag(), kFirmwareTag);
  EXPECT_EQ(qrf.Version(), 1);
  EXPECT_EQ(qrf.CommControllerOffset(), 16);
  EXPECT_EQ(qrf.PrimaryControllerOffset(), 116);
  // The reserved words are not required to be zero; they are handed back as they stand in the
  // file.
  EXPECT_EQ(qrf.Reserved1(), 0xBEEF);
  EXPECT_EQ(qrf.Reserved2(), 0x1234);
  // 100 + 60: the 16 header bytes are not counted.
  EXPECT_EQ(qrf.TotalLength(), 160);
  EXPECT_EQ(qrf.CommController(), qrf.Base() + 16);
  EXPECT_EQ(Bytes(qrf.CommControllerImage().begin(), qrf.CommControllerImage().end()), comm);
  EXPECT_EQ(Bytes(qrf.PrimaryControllerImage().begin(), qrf.PrimaryControllerImage().end()),
            primary);
}

TEST_F(FirmwareFileTest, RouterFileMayHoldOneImage) {
  const Bytes image = Sequence(32, 0);
  // Offset 0 marks the other image as absent, the same rule as in a module file. The names differ
  // because both files are written in one test.
  TQRFFirmwareFile onlyPrimary(
      Write(QRFFile({.primaryOffset = 16, .primaryLength = 32}, image), "p.qrf"));
  EXPECT_EQ(onlyPrimary.CommController(), nullptr);
  EXPECT_TRUE(onlyPrimary.CommControllerImage().empty());
  EXPECT_EQ(onlyPrimary.PrimaryControllerImage().size(), 32u);
  EXPECT_EQ(onlyPrimary.TotalLength(), 32);

  TQRFFirmwareFile onlyComm(Write(QRFFile({.commOffset = 16, .commLength = 32}, image), "c.qrf"));
  EXPECT_EQ(onlyComm.PrimaryController(), nullptr);
  EXPECT_EQ(onlyComm.CommControllerImage().size(), 32u);
}

// ---- Files that describe more than they hold ----------------------------------------------------

TEST_F(FirmwareFileTest, RangesPastTheEndAreRefused) {
  // With 50 bytes after the header, a module file holds 64 bytes and a QRF file 66. The cases
  // below sit on either side of those ends.
  const Bytes image = Sequence(50, 0);
  struct Case {
    const char* name;
    Reader reader;
    Bytes file;
    bool ok;
  };
  // A range may end exactly at the end of the file but not beyond: 14 + 50 = 64 passes and 14 + 51
  // = 65 does not. The offset is held to this even when the length is 0, so 64 passes and 65
  // fails. For QRF, 26 + 40 = 66 passes and 26 + 41 = 67 fails. The 14-byte file given to the QRF
  // reader has 1 where the version goes, so only its size can refuse it.
  const Case cases[] = {
      {"image ends at end of file", Reader::RAX, ModuleFile(kFirmwareTag, 1, 1, image, 14, 50),
       true},
      {"image one byte too long", Reader::RAX, ModuleFile(kFirmwareTag, 1, 1, image, 14, 51),
       false},
      {"offset past the end, length 0", Reader::RAX, ModuleFile(kFirmwareTag, 1, 1, image, 65, 0),
       false},
      {"offset at the end, length 0", Reader::RAX, ModuleFile(kFirmwareTag, 1, 1, image, 64, 0),
       true},
      {"offset and length at their largest", Reader::Xilinx,
       ModuleFile(kFirmwareTag, 128, 1, image, 0xFFFF, 0xFFFF), false},
      {"QRF comm image too long", Reader::QRF, QRFFile({.commOffset = 16, .commLength = 51}, image),
       false},
      {"QRF primary image too long", Reader::QRF,
       QRFFile({.commOffset = 16, .commLength = 10, .primaryOffset = 26, .primaryLength = 41},
               image),
       false},
      {"QRF both images fit", Reader::QRF,
       QRFFile({.commOffset = 16, .commLength = 10, .primaryOffset = 26, .primaryLength = 40},
               image),
       true},
      {"module file shorter than its header", Reader::RAX,
       WithoutLastByte(ModuleFile(kFirmwareTag, 1, 1, {})), false},
      {"QRF file of a module header's size", Reader::QRF, ModuleFile(kFirmwareTag, 1, 1, {}),
       false},
      {"empty file", Reader::Module, {}, false},
      {"just the signature", Reader::QRF, {0x51, 0x4A}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.file);
    if (c.ok)
      EXPECT_NO_THROW(Open(c.reader, path));
    else
      EXPECT_THROW(Open(c.reader, path), EBadFormat);
  }
}

TEST_F(FirmwareFileTest, TruncationMessagesSayWhatIsWrong) {
  try {
    // The signature is right, so the complaint can only be about the size, which is checked
    // against the full header.
    TRAXFirmwareFile rax(Write({0x51, 0x4A, 1, 0}));
    ADD_FAILURE() << "no exception";
  } catch (const EBadFormat& e) {
    EXPECT_STREQ(e.what(), "It holds 4 bytes, fewer than its 14-byte header.");
  }
  try {
    // The 8-byte image makes a file of 22 bytes, while the header claims 14 + 9 = 23.
    TRAXFirmwareFile rax(Write(ModuleFile(kFirmwareTag, 1, 1, Sequence(8, 0), 14, 9)));
    ADD_FAILURE() << "no exception";
  } catch (const EBadFormat& e) {
    EXPECT_STREQ(e.what(),
                 "Its image of 9 bytes at byte 14 reaches past the end of the file (22 bytes).");
  }
}

// ---- Files that cannot be read ------------------------------------------------------------------

TEST_F(FirmwareFileTest, UnreadableFilesRaiseTheirCauseNamingTheFile) {
  struct Case {
    const char* name;
    std::string path;
    std::string message;
  };
  const std::string absent = (FDir / "absent.qrf").string();
  const std::string under = (FDir / "no" / "x.rax").string();
  const std::string large = (FDir / "large.qrf").string();
  // The limit of 131070 is 65535 + 65535, the furthest end an offset and length can describe; this
  // file is one byte longer. Being a temporary, the stream is closed by the end of the statement.
  // The zeros are no valid tag either, so the expected error also shows that the size is judged
  // before the header.
  std::ofstream(large, std::ios::binary) << std::string(kFirmwareFileLimit + 1, '\0');
  // /dev/zero never reaches an end, so it has to be refused for what it is, not by reading until
  // the limit.
  const Case cases[] = {
      {"missing", absent, "The file \"" + absent + "\" does not exist."},
      {"directory", FDir.string(),
       "The file \"" + FDir.string() + "\" cannot be read: it is a folder, not a file."},
      {"missing folder", under, "The file \"" + under + "\" does not exist."},
      {"device", "/dev/zero",
       "The file \"/dev/zero\" cannot be read: it is a character device, not a regular file."},
      {"beyond what a header can reach", large,
       "The file \"" + large +
           "\" cannot be read: it holds 131071 bytes, more than the limit of "
           "131070 bytes for this kind of file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four readers must give the same text, whether they take a path or contents already read.
    for (Reader r : {Reader::Module, Reader::RAX, Reader::Xilinx, Reader::QRF}) {
      try {
        Open(r, c.path);
        ADD_FAILURE() << "no exception";
      } catch (const EMappingError& e) {
        // The expected side is a std::string, so this compares the text and not two pointers.
        EXPECT_EQ(e.what(), c.message);
      }
    }
  }
}

TEST_F(FirmwareFileTest, FileWithoutReadPermission) {
  const std::string path = Write(ModuleFile(kFirmwareTag, 1, 1, Sequence(4, 0)));
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  // mkdtemp makes the folder for its owner only. Another user must be able to pass through it, or
  // the refusal would come from the folder and not from the file's mode.
  ASSERT_EQ(::chmod(FDir.c_str(), 0755), 0);
  // Answers with a bool instead of asserting, as HoldsAsNormalUser takes a check that either holds
  // or not. Root can read a file whatever its mode, so run as root this check would fail.
  const auto check = [&] {
    try {
      TRAXFirmwareFile rax(path);
      return false;
    } catch (const EMappingError& e) {
      return std::string(e.what()) ==
             "The file \"" + path + "\" cannot be read: permission denied.";
    }
  };
  EXPECT_TRUE(test::HoldsAsNormalUser(check)) << "not refused as it should be";
}

// Opening a FIFO for reading normally waits for a writer, and none ever comes here: a reader that
// opened it plainly would hang the test instead of failing it.
TEST_F(FirmwareFileTest, FifoIsRefusedWithoutBlocking) {
  const std::string path = (FDir / "pipe").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_THROW(TQRFFirmwareFile{path}, EMappingError);
}

}  // namespace
}  // namespace kel
