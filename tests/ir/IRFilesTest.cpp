// The module configuration file and the controller command file on disk.
#include "ir/IRFiles.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "IRTableFixture.h"
#include "ir/IRError.h"
#include "ir/IRTables.h"

namespace kel {
namespace {

using namespace irtest;
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty vector, just like an empty file. The callers
// therefore also check the size, or compare with bytes known to be there.
std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Any older content of the file is replaced. The stream closes when the function returns, so a
// load that follows sees all the bytes.
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Every test works in a temporary folder of its own, which goes away with the fixture. FSlots
// holds the devices that are saved and FLoaded those that come back, so the two can be compared.
// FImage is shared by saving and loading, so a test that wants to see what a load wrote must
// overwrite the image first.
class IRFilesTest : public ::testing::Test {
 protected:
  IRFilesTest() : FLibrary(MakeLibrary()) {
    CreateDefaultInputs(FInputs);
    std::string pattern = (fs::temp_directory_path() / "irfilesXXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the writable buffer of a local string.
    FDir = ::mkdtemp(pattern.data());
  }
  ~IRFilesTest() override { fs::remove_all(FDir); }

  std::string File(const std::string& name) const { return (FDir / name).string(); }
  std::vector<std::string> DirectoryEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FDir))
      names.push_back(entry.path().filename().string());
    // The directory iterator gives names in no particular order. Sorting makes the list
    // comparable, and comparing the whole list also shows leftover files.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A saved module configuration file of the nine example devices.
  std::vector<uint8_t> SavedConfiguration() {
    // Besides returning the bytes, this leaves the nine devices in FSlots and their converted
    // tables in FImage, and several tests go on from that state.
    MakeNineDevices(FSlots);
    // An ASSERT macro returns without a value, so a function that returns the bytes can only use
    // EXPECT.
    EXPECT_TRUE(SaveModuleConfiguration(&FImage, &FSlots, FInputs, FLibrary, File("saved.MCF")));
    return ReadAll(File("saved.MCF"));
  }
  bool Load(const std::string& name) {
    return LoadModuleConfiguration(&FImage, FInputs, FLoaded, FLibrary, FMaxId, File(name));
  }

  fs::path FDir;
  TInputList FInputs;
  TIRCodeLibrary FLibrary;
  TIRDeviceList FSlots;
  TIRDeviceList FLoaded;
  TRouterImage FImage;
  int FMaxId = 0;
};

TEST_F(IRFilesTest, ModuleFileIsHeaderAndImage) {
  const std::vector<uint8_t> bytes = SavedConfiguration();
  // 16 header bytes and 28672 (0x7000) image bytes make 28688. The header states both sizes with
  // the low byte first: 0x10 0x00 at offset 6 and 0x00 0x70 at offset 8. This must be an ASSERT,
  // because the iterators below reach into the file.
  ASSERT_EQ(bytes.size(), 28688u);
  const std::vector<uint8_t> header = {0x51, 0x4A, 0x01, 0x00, 0x00, 0x01, 0x10, 0x00,
                                       0x00, 0x70, 0,    0,    0,    0,    0,    0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16), header);
  EXPECT_TRUE(std::equal(FImage.RAXImage.begin(), FImage.RAXImage.end(), bytes.begin() + 16));
  EXPECT_NE(FSlots[0]->Commands[0]->ActionCode, 0) << "the save converts first";
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"saved.MCF"});
}

TEST_F(IRFilesTest, ControllerFileIsTheExtract) {
  MakeNineDevices(FSlots);
  ASSERT_TRUE(SaveControllerCommandFile(&FImage, &FSlots, FInputs, FLibrary, File("x.RCF")));
  const std::vector<uint8_t> bytes = ReadAll(File("x.RCF"));
  ASSERT_EQ(bytes.size(), 12288u);
  // The file has no header: its first byte is already the first byte of the image.
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), FImage.VOKIRImage.begin()));
  EXPECT_EQ(bytes[0x0100 + 42], 7);  // the first icon's action code
}

TEST_F(IRFilesTest, ControllerFileWithoutCommandsHoldsOnlySourceHeads) {
  CreateDefaultIRDevices(FSlots);
  FSlots[3]->UserDefined = true;
  ASSERT_TRUE(SaveControllerCommandFile(&FImage, &FSlots, FInputs, FLibrary, File("empty.RCF")));
  const std::vector<uint8_t> bytes = ReadAll(File("empty.RCF"));
  ASSERT_EQ(bytes.size(), 12288u);
  // Everything that no source head covers must stay 0xFF. The nine heads of six bytes take offsets
  // 0 to 53 of the 12288.
  std::vector<uint8_t> want(12288, 0xFF);
  for (int i = 0; i < 9; ++i) {
    // The first two bytes are the source identifier with the low byte first, 0x4001 for the first
    // device up to 0x4009. UserDefined adds 0x04 to the fifth byte, so the device at index 3 has
    // 0x05 where the others have 0x01.
    const uint8_t head[6] = {static_cast<uint8_t>(1 + i),
                             0x40,
                             0xFF,
                             0xFF,
                             static_cast<uint8_t>(i == 3 ? 0x05 : 0x01),
                             0x00};
    std::copy_n(head, 6, want.begin() + 6 * i);
  }
  EXPECT_EQ(bytes, want);
}

TEST(ControllerCommandFileNameTest, ExtensionBecomesRCF) {
  // Only what follows the last dot of the file name is replaced. A dot in a folder name does not
  // count, so "a.b/config" gets the extension appended, and a lone dot at the end is not doubled.
  const std::pair<const char*, const char*> cases[] = {
      {"x.mcf", "x.RCF"},
      {"/home/u/Living Room.MCF", "/home/u/Living Room.RCF"},
      {"config", "config.RCF"},
      {"a.b/config", "a.b/config.RCF"},
      {"two.dots.mcf", "two.dots.RCF"},
      {"x.", "x.RCF"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ControllerCommandFileName(in), out) << in;
}

TEST_F(IRFilesTest, SavedConfigurationLoadsBackIntoEqualDevices) {
  SavedConfiguration();
  const auto saved = FImage.RAXImage;
  // Clearing the image proves that the comparison below sees what the load wrote and not what the
  // save left behind. In the same way FMaxId starts at 0, so 31 can only come from the load.
  FImage.RAXImage.fill(0);
  ASSERT_TRUE(Load("saved.MCF"));
  EXPECT_EQ(FImage.RAXImage, saved);
  EXPECT_EQ(Dump(FLoaded, FInputs), Dump(FSlots, FInputs));
  EXPECT_EQ(FMaxId, 31);
}

TEST_F(IRFilesTest, OnlyTheMarkerAndTheExactLengthDecideALoad) {
  const std::vector<uint8_t> good = SavedConfiguration();
  // The marker is the two bytes at offset 4, low byte first, and must be 0x0100. Setting b[4] to 1
  // gives 0x0101 and clearing b[5] gives 0x0000, and both are refused. The other header bytes may
  // hold anything.
  struct {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
    bool loads;
  } const cases[] = {
      {"another signature", [](std::vector<uint8_t>& b) { b[0] = 'X', b[1] = 'Y'; }, true},
      {"another signature, version, sizes and reserved bytes",
       [](std::vector<uint8_t>& b) {
         for (int i : {0, 1, 2, 3, 6, 7, 8, 9, 10, 15}) b[i] = 0x5A;
       },
       true},
      // A valid file with more after it is damaged or another file: not taken in part.
      {"bytes after the image", [](std::vector<uint8_t>& b) { b.resize(b.size() + 100, 1); },
       false},
      {"100 bytes", [](std::vector<uint8_t>& b) { b.resize(100); }, false},
      {"15 bytes", [](std::vector<uint8_t>& b) { b.resize(15); }, false},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, false},
      {"image one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }, false},
      {"marker 0x0101", [](std::vector<uint8_t>& b) { b[4] = 0x01; }, false},
      {"marker 0x0000", [](std::vector<uint8_t>& b) { b[5] = 0x00; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    WriteAll(File("case.MCF"), bytes);
    // The 0x33 filling and the single device are sentinels. A refused load must leave both as they
    // are, down to the same device object, while an accepted one replaces them with the file's
    // image and nine devices.
    FImage.RAXImage.fill(0x33);
    FLoaded.clear();
    FLoaded.push_back(std::make_unique<TIRDevice>());
    TIRDevice* before = FLoaded[0].get();
    ASSERT_EQ(Load("case.MCF"), c.loads);
    if (c.loads) {
      EXPECT_TRUE(std::equal(FImage.RAXImage.begin(), FImage.RAXImage.end(), good.begin() + 16));
      EXPECT_EQ(FLoaded.size(), 9u);
    } else {
      EXPECT_EQ(FImage.RAXImage[0], 0x33);
      EXPECT_EQ(FImage.RAXImage[kRAXImageSize - 1], 0x33);
      ASSERT_EQ(FLoaded.size(), 1u);
      EXPECT_EQ(FLoaded[0].get(), before);
    }
  }
}

TEST_F(IRFilesTest, TableErrorsOfALoadedFileRaise) {
  std::vector<uint8_t> bytes = SavedConfiguration();
  // Offset 16 is the first byte after the header, the low byte of 0x4001. Length and marker stay
  // right, so the load gets as far as the tables. There it raises instead of returning false, and
  // the device list keeps its one entry.
  bytes[16] = 0x77;  // the first source identifier: 0x4077, an input nobody has
  WriteAll(File("bad.MCF"), bytes);
  FLoaded.push_back(std::make_unique<TIRDevice>());
  try {
    Load("bad.MCF");
    FAIL() << "no error";
  } catch (const EIRError& e) {
    EXPECT_STREQ(e.what(), "Unknown source identifier 4077 in RAX table.");
  }
  EXPECT_EQ(FLoaded.size(), 1u);
}

TEST_F(IRFilesTest, FileErrorsCarryTheSystemsText) {
  try {
    Load("missing.MCF");
    FAIL() << "no error";
  } catch (const EIRError& e) {
    EXPECT_EQ(std::string(e.what()), "The file \"" + File("missing.MCF") + "\" does not exist.");
  }
  // Whether the file cannot be made or cannot be put in place, the message is the same.
  CreateDefaultIRDevices(FSlots);
  // A folder already bears the target name, so no file can take its place.
  fs::create_directory(FDir / "taken.MCF");
  const struct {
    std::string path;
    const char* text;
  } cases[] = {
      {File("no/such/folder/x.MCF"), "No such file or directory"},
      {File("taken.MCF"), "Is a directory"},
  };
  for (const auto& c : cases) {
    try {
      SaveModuleConfiguration(&FImage, &FSlots, FInputs, FLibrary, c.path);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const EIRError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + c.path + "\". " + c.text);
    }
  }
  // Neither failed save may leave a partly made file beside the folder.
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"taken.MCF"});
}

TEST_F(IRFilesTest, FailedSavesLeaveTheOldFiles) {
  const std::vector<uint8_t> old = SavedConfiguration();
  ASSERT_TRUE(SaveControllerCommandFile(&FImage, &FSlots, FInputs, FLibrary, File("saved.RCF")));
  const std::vector<uint8_t> oldRCF = ReadAll(File("saved.RCF"));

  // A conversion error: nothing is written.
  for (int i = 0; i < 200; ++i) AddLearnedKey(*FSlots[0], 100 + i, "K");
  EXPECT_THROW(SaveModuleConfiguration(&FImage, &FSlots, FInputs, FLibrary, File("saved.MCF")),
               EIRError);
  EXPECT_THROW(SaveControllerCommandFile(&FImage, &FSlots, FInputs, FLibrary, File("saved.RCF")),
               EIRError);
  EXPECT_EQ(ReadAll(File("saved.MCF")), old);
  EXPECT_EQ(ReadAll(File("saved.RCF")), oldRCF);

  // A write that stops half-way (the file size limit): false, and the old files stay.
  MakeNineDevices(FSlots);
  FSlots[0]->Description = "Changed";
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // 4096 bytes is less than either file needs (28688 and 12288), so both writes break off. Only
  // the soft limit is lowered, which lets the test raise it again without privileges.
  small.rlim_cur = 4096;
  // Going over the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error instead, so this has to come before the limit is set.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit holds for the whole process, including test output sent to a file. The results are
  // therefore only stored here and checked after limit and handler are restored.
  const bool mcf = SaveModuleConfiguration(&FImage, &FSlots, FInputs, FLibrary, File("saved.MCF"));
  const bool rcf =
      SaveControllerCommandFile(&FImage, &FSlots, FInputs, FLibrary, File("saved.RCF"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(mcf);
  EXPECT_FALSE(rcf);
  EXPECT_EQ(ReadAll(File("saved.MCF")), old);
  EXPECT_EQ(ReadAll(File("saved.RCF")), oldRCF);
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"saved.MCF", "saved.RCF"}));
}

}  // namespace
}  // namespace kel
