// Loading a configuration file's sources and controllers over the model, and the dated copy's
// name.
#include "flows/ConfigurationFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "config/SystemConfigFile.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

class ConfigurationFilesTest : public ::testing::Test {
 protected:
  ConfigurationFilesTest() {
    FModel.CreateDefaultModel();
    FModel.FConnectedSet = TVOKS{TVOKID::VOKB};
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = FDir.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  TScratchDir FDir;
  TAppState FState;
  TSystemModel FModel{FState};
};

TEST_F(ConfigurationFilesTest, SourcesAndControllersAreTakenTheRestStays) {
  // A file written from another configuration.
  TAppState otherState;
  TSystemModel other(otherState);
  other.CreateDefaultModel();
  other.FInputs[1]->Name = "TUNER";
  other.FControllers[2]->Name = "DEN";
  other.RoutePages = false;
  const std::string file = FDir.Path() + "/other.SCF";
  SaveSystemConfigFile(file, other, TSCFWriteOrder::SourcesFirst);

  const TCustomEQItem item;
  FModel.FCustomEQ[0] = &item;
  FState.IRModulation = 321;
  FModel.CreateOfflineModules();
  const size_t modules = FModel.FModules.size();
  ASSERT_GT(modules, 0u);
  FModel.FControllers[1]->Version = "2.05";
  FModel.FControllers[1]->NeedsReboot = true;
  const TFlowResult loaded = LoadSourcesAndControllers(file, FModel);
  ASSERT_TRUE(loaded.Ok) << loaded.Message;
  EXPECT_EQ(loaded.Message, kSCFLoaded);
  // The hardware's facts stay: the version decides how the monitor permission is stored.
  EXPECT_EQ(FModel.FControllers[1]->Version, "2.05");
  EXPECT_TRUE(FModel.FControllers[1]->NeedsReboot);
  EXPECT_EQ(FModel.FInputs[1]->Name, "TUNER");
  EXPECT_EQ(FModel.FControllers[2]->Name, "DEN");
  for (const auto& c : FModel.FControllers)
    EXPECT_EQ(c->Connected, c->ID == TVOKID::VOKB) << Ord(c->ID);
  // Not what the file's router section says, nor anything the file does not carry.
  EXPECT_TRUE(FModel.RoutePages);
  EXPECT_EQ(FModel.FCustomEQ[0], &item);
  EXPECT_EQ(FState.IRModulation, 321);
  EXPECT_EQ(FModel.FModules.size(), modules);
}

TEST_F(ConfigurationFilesTest, AFileThatCannotBeTakenWholeChangesNothing) {
  // A whole file saved from another configuration, cut short as a failed copy leaves it.
  TAppState otherState;
  TSystemModel other(otherState);
  other.CreateDefaultModel();
  other.FInputs[0]->Name = "CUT";
  const std::string whole = FDir.Path() + "/whole.SCF";
  SaveSystemConfigFile(whole, other, TSCFWriteOrder::SourcesFirst);
  std::string text;
  {
    std::ifstream in(whole, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const struct {
    const char* Name;
    std::string Text;
    std::string Starts;  // of the message
    std::string Says;    // in it too
  } cases[] = {
      {"none.SCF", "[NOTES]\nA=1\n", "The file \"", ""},
      {"badcontroller.SCF", "[SOURCE0]\nKIND=NIV\nNUMBER=1\nNAME=KEPT\n[CONTROL0]\nNUMBER=9\n",
       "Invalid VOK Controller Number.", ""},
      // Its sources and first controllers were read whole; the rest would be defaults.
      {"half.SCF", text.substr(0, text.find('\n', text.size() / 2) + 1), "The file \"",
       "was cut short there"},
      {"noroute.SCF", text.substr(0, text.find("[ROUTER]")), "The file \"",
       "holds no ROUTER section"},
  };
  for (const auto& c : cases) {
    const std::string file = Write(c.Name, c.Text);
    const TFlowResult loaded = LoadSourcesAndControllers(file, FModel);
    EXPECT_FALSE(loaded.Ok) << c.Name;
    EXPECT_TRUE(loaded.Message.starts_with(c.Starts)) << loaded.Message;
    EXPECT_NE(loaded.Message.find(file), std::string::npos) << loaded.Message;
    EXPECT_NE(loaded.Message.find(c.Says), std::string::npos) << loaded.Message;
    EXPECT_EQ(FModel.FInputs.size(), 13u) << c.Name;
    EXPECT_EQ(FModel.FInputs[0]->Name, "INPUT ONE") << c.Name;
    EXPECT_EQ(FModel.FControllers.size(), 8u) << c.Name;
  }
}

TEST(ConfigurationCopyName, MonthDayYearAnd24HourTimeWithTwoDigitsEach) {
  std::tm at{};
  // std::tm counts years from 1900 and months from 0, so a tm_year of 109 and a tm_mon of 2 come
  // out as 09 and 03 in the name.
  at.tm_year = 2009 - 1900;
  at.tm_mon = 2;
  at.tm_mday = 7;
  at.tm_hour = 15;
  at.tm_min = 4;
  at.tm_sec = 9;
  EXPECT_EQ(ConfigurationCopyName("/opt/kel/", at), "/opt/kel/03-07-09 15-04-09.SCF");
  EXPECT_EQ(ConfigurationCopyMessage("/x/a.SCF"),
            "A copy of the current configuration settings has been written to a configuration "
            "file named '/x/a.SCF'.");
}

}  // namespace
}  // namespace kel
