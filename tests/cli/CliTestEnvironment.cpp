// kelcfg writes automatic backups below the user's data folder: every run of the test binary gets
// a data folder of its own, so nothing lands in the real home.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class TPrivateDataHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kel-data-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) FAIL() << "no temporary data folder";
    FPath = pattern;
    ::setenv("XDG_DATA_HOME", FPath.c_str(), 1);
    // The other user folders too: kelcfg moves old settings from the config folder.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      ::setenv(name, (FPath + "/" + name).c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }

 private:
  std::string FPath;
};

[[maybe_unused]] ::testing::Environment* const kDataHome =
    ::testing::AddGlobalTestEnvironment(new TPrivateDataHome);

}  // namespace
