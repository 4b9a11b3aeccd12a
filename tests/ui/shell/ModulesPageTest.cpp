// The expansion modules page against kelsim on a pseudo-terminal: each bay's Configure button
// opens its module's settings, which are read, changed and sent to the simulated modules; silent
// modules give the failure texts; and the IR module window is asked for a RAX-232, offline too.
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>

#include "MainWindowFixture.h"
#include "config/SystemConfigFile.h"
#include "sim/SimBLX.h"
#include "sim/SimPGX.h"
#include "ui/modules/TfrmBLX3.h"
#include "ui/modules/TfrmHandoverPack.h"
#include "ui/modules/TfrmPGX11.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmAdvanced.h"

namespace kel {
namespace {

using kelsim::TSimModuleKind;

class ModulesPageTest : public MainWindowTest {
 protected:
  // Connected to a house with a RAX-232 in bay A, a PGX-11 in B and a BLX3 in C; `setup` changes
  // the simulated modules before the window identifies them.
  TForm1& Connect(const std::function<void(kelsim::TSimulator&)>& setup = {}) {
    kelsim::TSimOptions options;
    options.Bays = {TSimModuleKind::RAX232, TSimModuleKind::PGX11, TSimModuleKind::BLX3,
                    TSimModuleKind::None};
    StartSimulator(options);
    if (setup) setup(Sim());
    TForm1& form = CreateForm();
    form.OnOpenIRModuleWindow = [this](TExpansionModule& module) {
      FIRWindowBays.push_back(module.Bay);
    };
    Choose(FDriver, 1);
    form.tmrStartupTimer();
    EXPECT_TRUE(form.Connected());
    return form;
  }
  void Configure(const char* button) { Find<QPushButton>(button)->click(); }
  kelsim::TSimPGX& PGX() { return *Sim().Bays().PGX(2); }
  kelsim::TSimBLX& BLX() { return *Sim().Bays().BLX(3); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& shown : FPrompts.Shown()) texts.push_back(shown.text);
    return texts;
  }
  void TearDown() override {
    EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
    EXPECT_EQ(FDriver.Pending(), 0u);
    if (FSim) {
      EXPECT_TRUE(Sim().ProtocolErrors().empty()) << Sim().ProtocolErrors().front();
    }
    MainWindowTest::TearDown();
  }

  TModalDriver FDriver;
  std::vector<int> FIRWindowBays;
};

TEST_F(ModulesPageTest, PGX11ReadsChangesAndSendsTheVoxDelay) {
  TForm1& form = Connect();  // the factory delay: 1,024 ms
  EXPECT_EQ(Text("lblBayBName"), "PGX-11");
  EXPECT_EQ(Text("lblBayBVersion"), "Version: 2.1.0");
  FDriver.Plan("frmPGX11", [&](QWidget* d) {
    auto& dialog = *form.Dialogs().frmPGX11;
    EXPECT_EQ(d->windowTitle(), "PGX-11 Configuration");
    EXPECT_EQ(dialog.lblVersion->text(), "2.1.0");
    EXPECT_EQ(dialog.tbVoxDelay->value(), 4);
    EXPECT_EQ(dialog.lblVoxDelay->text(), "1.024 Seconds");
    SaveScreenshot(d);
    dialog.tbVoxDelay->setValue(3);
    EXPECT_EQ(dialog.lblVoxDelay->text(), "768 Milliseconds");
    EXPECT_EQ(PGX().VoxStep(), 4) << "nothing is written before Send Changes";
    dialog.btnSendChanges->click();
    EXPECT_EQ(PGX().VoxStep(), 3);
    dialog.btnClose->click();
  });
  Configure("btnBayBConfigure");
  EXPECT_EQ(Texts(), std::vector<std::string>{"Changes succesfully saved to the PGX-11 module."});

  // Closing discards an unsent change; the next opening reads the module again.
  FDriver.Plan("frmPGX11", [&](QWidget*) {
    auto& dialog = *form.Dialogs().frmPGX11;
    EXPECT_EQ(dialog.lblVoxDelay->text(), "768 Milliseconds");
    dialog.tbVoxDelay->setValue(32);
    EXPECT_EQ(dialog.lblVoxDelay->text(), "8.192 Seconds");
    dialog.btnClose->click();
  });
  Configure("btnBayBConfigure");
  EXPECT_EQ(PGX().VoxStep(), 3);
  EXPECT_EQ(Sim().Bays().Emissions(), std::vector<std::string>{"bay B: VOX delay 768 ms"});
}

TEST_F(ModulesPageTest, BLX3ReadsSendsAndTriggersAtOnce) {
  TForm1& form = Connect([](kelsim::TSimulator& sim) { sim.Bays().BLX(3)->SetLevel(12); });
  EXPECT_EQ(Text("lblBayCName"), "BLX3");
  FDriver.Plan("frmBLX3", [&](QWidget* d) {
    auto& dialog = *form.Dialogs().frmBLX3;
    EXPECT_EQ(d->windowTitle(), "BLX3 Configuration");
    EXPECT_EQ(dialog.lblVersion->text(), "1.2.4");
    EXPECT_EQ(dialog.tbPlaybackLevel->value(), 18);
    EXPECT_EQ(dialog.lblPlaybackLevel->text(), "-12 dB");
    SaveScreenshot(d);
    dialog.tbPlaybackLevel->setValue(30);
    EXPECT_EQ(dialog.lblPlaybackLevel->text(), "0 dB");
    // A trigger plays at once, with the level change still unsent.
    dialog.Buttons[2]->click();
    EXPECT_EQ(BLX().Played(), std::vector<int>{3});
    EXPECT_EQ(BLX().Level(), 12);
    dialog.tbPlaybackLevel->setValue(20);
    dialog.btnSendChanges->click();
    EXPECT_EQ(BLX().Level(), 10);
    dialog.btnClose->click();
  });
  Configure("btnBayCConfigure");
  EXPECT_EQ(Texts(), std::vector<std::string>{"Changes succesfully saved to the BLX3 module."});
  EXPECT_EQ(Sim().Bays().Emissions(),
            (std::vector<std::string>{"bay C: sound 3 triggered", "bay C: playback level -10 dB"}));
}

// Modules that are identified but do not answer: the read failure shows in the value label, a
// send fails with its message, and the dialogs stay open.
TEST_F(ModulesPageTest, SilentModulesShowTheFailureTexts) {
  TForm1& form = Connect();
  PGX().SetSilent(true);
  BLX().SetSilent(true);
  FDriver.Plan("frmPGX11", [&](QWidget* d) {
    auto& dialog = *form.Dialogs().frmPGX11;
    EXPECT_EQ(dialog.lblVoxDelay->text(), "Could not read from module.");
    EXPECT_EQ(dialog.tbVoxDelay->value(), 1) << "the slider stays where it was";
    SaveScreenshot(d, "TfrmPGX11-silent.png");
    dialog.btnSendChanges->click();
    EXPECT_TRUE(d->isVisible());
    dialog.btnClose->click();
  });
  Configure("btnBayBConfigure");
  FDriver.Plan("frmBLX3", [&](QWidget* d) {
    auto& dialog = *form.Dialogs().frmBLX3;
    EXPECT_EQ(dialog.lblPlaybackLevel->text(), "Could not read from module.");
    EXPECT_EQ(dialog.tbPlaybackLevel->value(), 20);
    SaveScreenshot(d, "TfrmBLX3-silent.png");
    dialog.btnSendChanges->click();
    EXPECT_TRUE(d->isVisible());
    dialog.btnClose->click();
  });
  Configure("btnBayCConfigure");
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "There was an error saving the changes to the PGX-11 module.",
                         "There was an error saving the changes to the BLX3 module."}));
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Error);
}

// What the module dialogs read or sent is what the hand-over pack shows of each module; a module
// that did not answer shows none.
TEST_F(ModulesPageTest, TheSettingsReadOrSentReachTheHandoverPack) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is missing: install poppler-utils";
  TForm1& form = Connect();
  FDriver.Plan("frmPGX11", [&](QWidget*) {
    auto& dialog = *form.Dialogs().frmPGX11;
    dialog.tbVoxDelay->setValue(3);
    dialog.btnSendChanges->click();
    dialog.btnClose->click();
  });
  Configure("btnBayBConfigure");
  BLX().SetSilent(true);
  FDriver.Plan("frmBLX3", [&](QWidget*) { form.Dialogs().frmBLX3->btnClose->click(); });
  Configure("btnBayCConfigure");

  const std::string pdf = (FFolder / "pack.pdf").string();
  FDriver.Plan("frmAdvanced", [&](QWidget*) {
    form.Dialogs().frmAdvanced->btnHandoverPack->click();
    form.Dialogs().frmAdvanced->Button3->click();
  });
  FDriver.Plan("frmHandoverPack",
               [&](QWidget*) { form.Dialogs().frmHandoverPack->btnSave->click(); });
  FPrompts.AnswerFile(pdf);
  Configure("Button17");  // the modules page's "Advanced..."
  QProcess reader;
  reader.start("pdftotext", {QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(reader.waitForFinished(60000));
  const QString text = QString::fromUtf8(reader.readAllStandardOutput());
  EXPECT_TRUE(text.contains("VOX delay: 768 Milliseconds")) << text.toStdString();
  EXPECT_FALSE(text.contains("VOX delay: 1.024 Seconds")) << "the value sent replaces the one read";
  EXPECT_FALSE(text.contains("Playback level"));
  EXPECT_TRUE(text.contains("Not read in this session"));
}

TEST_F(ModulesPageTest, EarlyPGX11FirmwareHasNoSettings) {
  for (const char* version : {"0.1.2", "1.0.0"}) {
    SCOPED_TRACE(version);
    const size_t shown = FPrompts.Shown().size();
    Connect([version](kelsim::TSimulator& sim) {
      sim.Bays().Module(2)->SetIdentity({"2500560", "PGX-11", version});
    });
    const size_t commands = Sim().CommandsSeen().size();
    Configure("btnBayBConfigure");
    ASSERT_EQ(FPrompts.Shown().size(), shown + 1);
    EXPECT_EQ(FPrompts.Shown().back().text,
              "The PGX-11 Page Interface Module has no settings which can be configured through "
              "software.");
    EXPECT_EQ(Sim().CommandsSeen().size(), commands);
    FForm.reset();
    FSim.reset();
  }
}

TEST_F(ModulesPageTest, RAX232OpensTheIRModuleWindow) {
  Connect();
  Configure("btnBayAconfigure");
  EXPECT_EQ(FIRWindowBays, std::vector<int>{1});
  EXPECT_TRUE(FPrompts.Shown().empty());
}

// Before any module list exists bay A's button does nothing; offline from a configuration file
// bay A holds the RAX-232 for offline work, while the page still shows no modules.
TEST_F(ModulesPageTest, BayAWithoutAndWithAConfigurationFile) {
  TForm1& bare = CreateForm();
  bare.OnOpenIRModuleWindow = [this](TExpansionModule& module) {
    FIRWindowBays.push_back(module.Bay);
  };
  Configure("btnBayAconfigure");
  EXPECT_TRUE(FIRWindowBays.empty());
  EXPECT_TRUE(FPrompts.Shown().empty());
  FForm.reset();

  const std::string path = File("offline.SCF");
  {
    TAppState otherState;
    TSystemModel saved(otherState);
    saved.CreateDefaultModel();
    SaveSystemConfigFile(path, saved, TSCFWriteOrder::SourcesFirst);
  }
  TForm1& form = CreateForm();
  form.OnOpenIRModuleWindow = [this](TExpansionModule& module) {
    FIRWindowBays.push_back(module.Bay);
  };
  Choose(FDriver, 5);
  FPrompts.AnswerFile(path);
  form.tmrStartupTimer();
  ASSERT_EQ(form.ConfigFileName(), path);
  EXPECT_EQ(Text("lblBayAName"), "No Module Installed");
  ASSERT_TRUE(Find("btnBayAconfigure")->isEnabled());
  Configure("btnBayAconfigure");
  EXPECT_EQ(FIRWindowBays, std::vector<int>{1});
}

}  // namespace
}  // namespace kel
