// The one reader of input files: what it refuses, with which cause and message, and that it never
// blocks on a FIFO nor reads past its limit.
#include "base/InputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/AsNormalUser.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

// The fault the reader raises for the name, or nullopt when it reads it.
struct TOutcome {
  // With Raised false the read succeeded, and Fault and Message are only defaults; a test has to
  // look at Raised before it trusts Fault.
  bool Raised = false;
  TInputFault Fault = TInputFault::Other;
  std::string Message;
};

// Drops the bytes, since only the refusal matters here. Only EInputFileError is turned into an
// outcome; another exception type leaves the helper and fails the test.
TOutcome TryRead(const std::string& name, uint64_t limit) {
  try {
    ReadInputFile(name, limit);
    return {};
  } catch (const EInputFileError& e) {
    return {true, e.Fault(), e.what()};
  }
}

TEST(InputFileTest, ReadsARegularFileWholeWithinItsLimit) {
  test::TTempFolder dir("kel-input");
  const std::string file = dir.Path("Küche.bin");
  // The length is given because the literal holds a zero byte: without it the string would end
  // after the first byte and the file would hold 1 byte instead of 3.
  test::WriteRaw(file, std::string("\x01\x00\x02", 3));
  const std::string link = dir.Path("link");
  std::filesystem::create_symlink(file, link);
  const std::string empty = dir.Path("empty");
  test::WriteRaw(empty, "");

  EXPECT_EQ(ReadInputFile(file, 3), (std::vector<uint8_t>{1, 0, 2}));  // exactly at the limit
  EXPECT_EQ(ReadInputFile(link, 3), (std::vector<uint8_t>{1, 0, 2}));
  // The limit is inclusive, so an empty file passes even a limit of 0.
  EXPECT_TRUE(ReadInputFile(empty, 0).empty());
  // The text reader must keep the zero byte too, so the result is compared as a string of explicit
  // length 3.
  EXPECT_EQ(ReadInputText(file), std::string("\x01\x00\x02", 3));
  EXPECT_NO_THROW(CheckInputFile(file, 3));
}

// Each case goes through the reader, the check and the text reader with the same name and limit,
// so the three cannot drift apart in what they refuse.
TEST(InputFileTest, RefusesEachBadKindByWhatItIsNamingTheFile) {
  test::TTempFolder dir("kel-input");
  const std::string big = dir.Path("big.bin");
  // 17 bytes is one more than the limit of 16 used below, the smallest excess that must be
  // refused.
  test::WriteRaw(big, std::string(17, 'x'));
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = dir.Path("zero");
  // The link itself is harmless; the refusal has to come from the kind of its target. Reading
  // /dev/zero would never reach an end.
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::string loop = dir.Path("loop");
  // A link to itself cannot be resolved. The name does exist as a link, so the case expects Other
  // and not Missing.
  std::filesystem::create_symlink(loop, loop);
  const std::string dangling = dir.Path("dangling");
  std::filesystem::create_symlink(dir.Path("nowhere"), dangling);
  const std::string socketName = dir.Path("sock");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a small fixed array, and strcpy also writes the terminating zero, so the name must
  // be strictly shorter than the array. A very long temporary folder path stops the test here
  // instead of overrunning it.
  ASSERT_LT(socketName.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, socketName.c_str());
  // Binding is what creates the socket's entry in the folder; no listening is needed for the name
  // to exist.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

  // Message is a part that must occur in the raised text, not always the whole of it: some rows
  // spell out the full sentence, others only the telling fragment.
  const struct {
    std::string Name;
    uint64_t Limit;
    TInputFault Fault;
    std::string Message;
  } cases[] = {
      {dir.Path("missing"), 10, TInputFault::Missing,
       "The file \"" + dir.Path("missing") + "\" does not exist."},
      {dangling, 10, TInputFault::Missing, "The file \"" + dangling + "\" does not exist."},
      {dir.Path("missing/under"), 10, TInputFault::Missing, "does not exist."},
      {big + "/under", 10, TInputFault::Missing, "does not exist."},  // a file used as a folder
      {"", 10, TInputFault::Missing, "does not exist."},
      {dir.Root().string(), 10, TInputFault::NotRegular,
       "The file \"" + dir.Root().string() + "\" cannot be read: it is a folder, not a file."},
      {fifo, 10, TInputFault::NotRegular, "it is a FIFO (named pipe), not a regular file."},
      {zero, kTextFileLimit, TInputFault::NotRegular, "it is a character device"},
      {"/dev/null", 10, TInputFault::NotRegular, "it is a character device"},
      {socketName, 10, TInputFault::NotRegular, "it is a socket"},
      {loop, 10, TInputFault::Other, "\"" + loop + "\" cannot be read: its name is a loop"},
      {big, 16, TInputFault::TooLarge,
       "cannot be read: it holds 17 bytes, more than the limit of 16 bytes for this kind of file."},
      {big, 0, TInputFault::TooLarge, "the limit of 0 bytes"},
  };
  for (const auto& c : cases) {
    const TOutcome read = TryRead(c.Name, c.Limit);
    // Stops at the first name that is read after all, because the fault and message below would
    // then be mere defaults.
    ASSERT_TRUE(read.Raised) << c.Name;
    EXPECT_EQ(read.Fault, c.Fault) << c.Name;
    EXPECT_NE(read.Message.find(c.Message), std::string::npos) << read.Message;
    EXPECT_THROW(CheckInputFile(c.Name, c.Limit), EInputFileError) << c.Name;
    EXPECT_THROW(ReadInputText(c.Name, c.Limit), EMappingError) << c.Name;  // old catch sites hold
  }
  ::close(sock);
}

// An empty result means the file is accepted. The 4-byte file passes a limit of 4 and is refused
// at 3, where the reader's own message appears and not the caller's.
TEST(InputFileTest, ARefusalKeepsTheCallersTextForAMissingFileOnly) {
  test::TTempFolder dir("kel-input");
  const std::string file = dir.Path("a.VOK");
  test::WriteRaw(file, "abcd");
  const std::string own = "The file is not there. Select a new filename and try again.";
  EXPECT_EQ(InputFileRefusal(file, 4, own), "");
  EXPECT_EQ(InputFileRefusal(dir.Path("none.VOK"), 4, own), own);
  EXPECT_EQ(InputFileRefusal(dir.Root().string(), 4, own),
            "The file \"" + dir.Root().string() + "\" cannot be read: it is a folder, not a file.");
  EXPECT_EQ(InputFileRefusal(file, 3, own),
            "The file \"" + file +
                "\" cannot be read: it holds 4 bytes, more than the limit of 3 bytes for this kind "
                "of file.");
}

TEST(InputFileTest, TheLimitIsNamedInMebibytesWhenWhole) {
  EXPECT_EQ(LimitText(kTextFileLimit), "16 MiB");
  // 40448 is no whole number of mebibytes, so it stays in bytes. The same holds for 1048576 + 1 =
  // 1048577 below, which must not be rounded to 1 MiB.
  EXPECT_EQ(LimitText(40448), "40448 bytes");
  EXPECT_EQ(LimitText(kMiB + 1), "1048577 bytes");
}

TEST(InputFileTest, AFifoWithAWriterIsStillRefusedNotRead) {
  // A FIFO someone keeps open for writing would deliver bytes forever; it is refused by its kind.
  test::TTempFolder dir("kel-input");
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The order matters: a non-blocking open for writing fails with ENXIO while nobody has the FIFO
  // open for reading. The non-blocking open for reading succeeds without a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  // Three bytes now wait in the pipe, within the limit of 10, so neither a lack of data nor the
  // size can be the reason for the refusal.
  ASSERT_EQ(::write(writer, "abc", 3), 3);
  EXPECT_EQ(TryRead(fifo, 10).Fault, TInputFault::NotRegular);
  ::close(writer);
  ::close(reader);
}

TEST(InputFileTest, AFileWhoseSizeIsNotItsContentIsRefusedAsChanged) {
  // The kernel's files report a size that is not what a read delivers: the same as a file that grew
  // or was cut short between the size check and the read.
  const TOutcome grown = TryRead("/proc/self/status", kTextFileLimit);  // size 0, text follows
  ASSERT_TRUE(grown.Raised);
  EXPECT_EQ(grown.Fault, TInputFault::Changed);
  EXPECT_NE(grown.Message.find("it grew while it was read."), std::string::npos) << grown.Message;

  const std::string shortFile = "/sys/devices/system/cpu/online";  // size 4096, a few bytes read
  // The skip leaves the test at this point, but the checks for the grown file above have already
  // run by then.
  if (!std::filesystem::exists(shortFile)) GTEST_SKIP() << "no " << shortFile << " on this machine";
  const TOutcome cut = TryRead(shortFile, kTextFileLimit);
  ASSERT_TRUE(cut.Raised);
  EXPECT_EQ(cut.Fault, TInputFault::Changed);
  EXPECT_NE(cut.Message.find("it was cut short while it was read."), std::string::npos)
      << cut.Message;
}

TEST(InputFileTest, AFileWithoutReadPermissionIsNamedAsSuch) {
  test::TTempFolder dir("kel-input");
  ::chmod(dir.Root().c_str(), 0755);
  const std::string locked = dir.Path("locked.SCF");
  test::WriteRaw(locked, "[SOURCE]\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  // Mode bits do not stop root, so the refusal is tried as an ordinary user. The folder's 0755
  // lets that user reach the name, which leaves the file's own mode 0 as the cause. The lambda
  // folds the raised flag, the fault and the exact message into one bool.
  EXPECT_TRUE(test::HoldsAsNormalUser([&] {
    const TOutcome read = TryRead(locked, 100);
    return read.Raised && read.Fault == TInputFault::Permission &&
           read.Message == "The file \"" + locked + "\" cannot be read: permission denied.";
  }));
}

// The status check the refusals before a transfer are named with.
TEST(InputFileTest, OnlyAnExistingRegularFileHasASize) {
  test::TTempFolder dir("kel-regular");
  const std::string file = dir.Path("a.bin");
  // Three bytes, so that the size of a regular file differs from the 0 returned for everything
  // else.
  test::WriteRaw(file, std::string("\x01\x00\x02", 3));
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.Path("link");
  std::filesystem::create_symlink(file, link);

  const struct {
    std::string Name;
    bool Regular;
  } cases[] = {{file, true},
               {link, true},
               {dir.Root().string(), false},
               {fifo, false},
               {dir.Path("missing"), false},
               {"", false}};
  for (const auto& c : cases) {
    // The link gives 3, the size of its target, not the length of the link itself.
    EXPECT_EQ(RegularFileSize(c.Name), c.Regular ? 3u : 0u) << c.Name;
  }
}

}  // namespace
}  // namespace kel
