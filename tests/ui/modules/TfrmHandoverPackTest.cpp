// The hand-over pack dialog: the installer's name and "Open the PDF when done" kept in the
// settings and offered again, the PDF written to the file chosen and opened only when asked, a
// cancelled chooser or a file that cannot be written leaving the dialog open with nothing opened.
#include "ui/modules/TfrmHandoverPack.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "UiTestUtil.h"
#include "model/SystemModel.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "ui/common/UserSettings.h"

namespace kel {
namespace {

class HandoverPackDialogTest : public ::testing::Test {
 protected:
  HandoverPackDialogTest() {
    FModel.CreateDefaultModel();
    FDialog.OpenFile = [this](const std::string& file) { FOpened.push_back(file); };
    FDialog.OnWritten = [this](const std::string& file) { FWritten.push_back(file); };
  }
  // Shows the dialog and runs `act` in it; closes it when `act` left it open.
  int Show(const std::function<void()>& act) {
    QTimer::singleShot(0, &FDialog, [this, act] {
      act();
      if (FDialog.isVisible()) FDialog.reject();
    });
    return FDialog.Execute(FSettings, [this] {
      THandoverPackContent content;
      content.Model = &FModel;
      content.Image = &FImage;
      return content;
    });
  }
  static bool IsPdf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    return head == "%PDF-";
  }

  test::TTempFolder FTemp{"handover-dialog"};
  TScriptedPrompts FPrompts;
  TUserSettings FSettings{QString::fromStdString(FTemp.Path("kelconfig.conf"))};
  TAppState FState;
  TSystemModel FModel{FState};
  TRouterImage FImage;
  TfrmHandoverPack FDialog{FPrompts};
  std::vector<std::string> FOpened, FWritten;
};

TEST_F(HandoverPackDialogTest, SavesThePackAndKeepsTheNameAndTheChoice) {
  const std::string file = FTemp.Path(
      "K\xC3\xBC"
      "che.pdf");
  FPrompts.AnswerFile(file);
  const int result = Show([&] {
    EXPECT_EQ(FDialog.windowTitle(), "Hand-over Pack");
    EXPECT_EQ(FDialog.cbOpenWhenDone->text(), "Open the PDF when done");
    EXPECT_FALSE(FDialog.cbOpenWhenDone->isChecked()) << "off unless chosen";
    FDialog.edInstaller->setText(QString::fromUtf8(" J\xC3\xBCrgen Ma\xC3\x9F "));
    FDialog.cbOpenWhenDone->setChecked(true);
    SaveScreenshot(&FDialog);
    FDialog.btnSave->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(IsPdf(file));
  EXPECT_EQ(FWritten, std::vector<std::string>{file});
  EXPECT_EQ(FOpened, std::vector<std::string>{file});
  EXPECT_EQ(FSettings.InstallerName(), QString::fromUtf8("J\xC3\xBCrgen Ma\xC3\x9F"));
  EXPECT_TRUE(FSettings.OpenPackWhenDone());

  // The next showing offers what was kept; without the tick the PDF is written, not opened.
  FPrompts.AnswerFile(file);
  Show([&] {
    EXPECT_EQ(FDialog.edInstaller->text(), QString::fromUtf8("J\xC3\xBCrgen Ma\xC3\x9F"));
    EXPECT_TRUE(FDialog.cbOpenWhenDone->isChecked());
    FDialog.cbOpenWhenDone->setChecked(false);
    FDialog.btnSave->click();
  });
  EXPECT_EQ(FWritten.size(), 2u);
  EXPECT_EQ(FOpened.size(), 1u);
  EXPECT_FALSE(FSettings.OpenPackWhenDone());
}

TEST_F(HandoverPackDialogTest, NothingChosenOrNothingWrittenLeavesTheDialogOpen) {
  struct Case {
    const char* What;
    std::optional<std::string> File;
    bool Error;
  };
  const Case cases[] = {
      {"cancelled", std::nullopt, false},
      {"a folder that does not exist", FTemp.Path("missing/pack.pdf"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    FPrompts.Clear();
    FPrompts.AnswerFile(c.File);
    bool openAfter = false;
    const int result = Show([&] {
      FDialog.cbOpenWhenDone->setChecked(true);
      FDialog.btnSave->click();
      openAfter = FDialog.isVisible();
    });
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(FOpened.empty());
    EXPECT_TRUE(FWritten.empty());
    bool told = false;
    for (const auto& shown : FPrompts.Shown()) told = told || shown.type == TMsgType::Error;
    EXPECT_EQ(told, c.Error);
  }
  EXPECT_FALSE(std::filesystem::exists(FTemp.Path("missing")));
}

}  // namespace
}  // namespace kel
