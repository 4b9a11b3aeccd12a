// UI tests run without a display: the offscreen platform is chosen before QApplication exists
// (ctest lists the cases by running this binary too). The user's data and settings folders are a
// temporary folder of the run's own, so backups and remembered choices never reach the real home.
// The tests run in English whatever the machine's locale: no translation is installed (a test that
// wants German installs it itself) and numbers and dates are formatted as in English.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QLocale>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string home = (std::filesystem::temp_directory_path() / "kel-ui-home-XXXXXX").string();
  if (::mkdtemp(home.data()) == nullptr) return 1;
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
  int status = 0;
  {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return status;
}
