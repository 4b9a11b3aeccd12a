// Where file choosers open: the folder the same kind of file was last chosen in, remembered in
// the user's settings; else the documents folder; a save never in the program's data folder.
#include "ui/common/FileDialogFolders.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <string>

#include "support/ScriptedPrompts.h"
#include "ui/common/UserSettings.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

// The filter text stands for the kind of file: it is what SetLastFolder and StartFolder are given
// to tell one kind's folder from another's.
constexpr const char* kSCF = "SCF Files (*.SCF)|*.SCF";
constexpr const char* kMCF = "Module Configuration Files (*.MCF)|*.MCF";

class FileDialogFoldersTest : public ::testing::Test {
 protected:
  FileDialogFoldersTest() {
    // Made on disk because a remembered folder counts only while it exists; "gone" is left out on
    // purpose for the row that needs a missing one.
    for (const char* folder : {"share/kelconfig", "sites", "modules"})
      fs::create_directories(Path(folder));
  }
  std::string Path(const std::string& name) const {
    return FDir.filePath(QString::fromStdString(name)).toStdString();
  }
  std::string SettingsFile() const { return Path("kelconfig.conf"); }

  QTemporaryDir FDir;
  TScriptedPrompts FInner;
};

TEST_F(FileDialogFoldersTest, TheLastFolderOfEachKindIsRememberedForTheUser) {
  {
    // The block ends this settings object, so the second one below has to find the folder in the
    // file and not in memory.
    TUserSettings settings(QString::fromStdString(SettingsFile()));
    TFolderRememberingPrompts prompts(FInner, settings, Path("share/kelconfig"));
    FInner.AnswerFile(Path("sites/Küche.SCF"));
    EXPECT_EQ(prompts.OpenFileName("Open", kSCF, ""), Path("sites/Küche.SCF"));
    FInner.AnswerFile(std::nullopt);  // cancelled: nothing is remembered
    EXPECT_EQ(prompts.SaveFileName("Save", kMCF, ""), std::nullopt);
  }
  // A later run, with the same user's settings.
  TUserSettings settings(QString::fromStdString(SettingsFile()));
  TFolderRememberingPrompts prompts(FInner, settings, Path("share/kelconfig"));
  FInner.AnswerFile(std::nullopt);
  prompts.SaveFileName("Save", kSCF, "");
  FInner.AnswerFile(std::nullopt);
  prompts.OpenFileName("Open", kMCF, "");
  // FInner serves both prompts objects, so it has the folders of all four calls in order: open
  // SCF, save MCF, save SCF, open MCF. Index 2 shows that a folder chosen while opening is also
  // used for saving.
  ASSERT_EQ(FInner.FileFolders().size(), 4u);
  EXPECT_EQ(FInner.FileFolders()[0], DocumentsFolder());
  EXPECT_EQ(FInner.FileFolders()[1], DocumentsFolder());
  EXPECT_EQ(FInner.FileFolders()[2], Path("sites"));
  EXPECT_EQ(FInner.FileFolders()[3], DocumentsFolder()) << "another kind has a folder of its own";
}

TEST_F(FileDialogFoldersTest, StartFolders) {
  const std::string documents = DocumentsFolder();
  // Rows below expect this folder as the fallback, so it has to exist on the machine running the
  // test.
  ASSERT_TRUE(fs::is_directory(documents)) << documents;
  const struct {
    const char* Name;
    std::string Remembered;  // the SCF folder remembered before; empty: none
    std::string Asked;       // the caller's initial folder or suggested name
    bool Saving;
    std::string Opens;
  } cases[] = {
      {"nothing remembered", "", "", false, documents},
      {"remembered", Path("sites"), "", true, Path("sites")},
      {"the caller's folder first", Path("sites"), Path("modules"), false, Path("modules")},
      {"a remembered folder that is gone", Path("gone"), "", false, documents},
      {"opening from the data folder", Path("share/kelconfig"), "", false, Path("share/kelconfig")},
      {"never saving into the data folder", Path("share/kelconfig"), "", true, documents},
      {"nor below it, even when asked", "", Path("share/kelconfig"), true, documents},
      {"a suggested name keeps its name", Path("sites"), Path("modules/trace.log"), true,
       Path("sites/trace.log")},
      {"in its own folder when none is remembered", "", Path("modules/trace.log"), true,
       Path("modules/trace.log")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removed before the settings are opened, so no row sees the folder remembered by the row
    // before. A file that does not exist yet is no error.
    fs::remove(SettingsFile());
    TUserSettings settings(QString::fromStdString(SettingsFile()));
    if (!c.Remembered.empty()) settings.SetLastFolder(kSCF, QString::fromStdString(c.Remembered));
    const TFolderRememberingPrompts prompts(FInner, settings, Path("share/kelconfig"));
    // With "sites" remembered, saving "modules/trace.log" opens at "sites/trace.log": only the
    // name is kept from the suggestion. With nothing remembered the suggestion stands whole.
    EXPECT_EQ(prompts.StartFolder(kSCF, c.Asked, c.Saving), c.Opens);
  }
}

}  // namespace
}  // namespace kel
