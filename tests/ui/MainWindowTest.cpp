// The main window connecting to the simulator over a pseudo-terminal, with the real serial port.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <filesystem>

#include "sim/SimPty.h"
#include "ui/kser.h"

namespace kel {
namespace {

// Drives a real TForm1 against a simulated router: a TPtySimulator is built with the wanted
// options, its SlavePath() goes to ConnectToRouter, and the outcome is read back from the labels,
// the window title and Router(). Text looks a label up by its objectName and returns a marker
// string when there is none, so a renamed label fails a comparison instead of dereferencing null.
QString Text(const QWidget& w, const char* name) {
  auto* label = w.findChild<QLabel*>(name);
  return label ? label->text() : QString("<missing %1>").arg(name);
}

TEST(MainWindow, ConnectsAndShowsTheRouterVersions) {
  kelsim::TSimOptions options;
  options.RouterKind = 2;
  // Declared before the form, so the form is destroyed first and the simulator outlives the window
  // that talks to it.
  kelsim::TPtySimulator sim(options);
  TForm1 form;
  form.show();
  ASSERT_TRUE(form.ConnectToRouter(QString::fromStdString(sim.SlavePath())));
  EXPECT_EQ(Text(form, "lblRouterVersion"), "HQ 2.0.3");
  EXPECT_EQ(Text(form, "lblCommVersion"), "2.0.1");
  EXPECT_TRUE(form.Router().NewRouterExperience);
  EXPECT_TRUE(form.windowTitle().endsWith(" Version 2 Router"));
  EXPECT_TRUE(Text(form, "StatusPanel0").contains("Connected to"));

  const auto shot = std::filesystem::temp_directory_path() / "kelconfig-mainwindow-test.png";
  EXPECT_TRUE(form.grab().save(QString::fromStdString(shot.string())));
}

TEST(MainWindow, VersionOneRouter) {
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  kelsim::TPtySimulator sim(options);
  TForm1 form;
  ASSERT_TRUE(form.ConnectToRouter(QString::fromStdString(sim.SlavePath())));
  EXPECT_FALSE(form.Router().NewRouterExperience);
  EXPECT_TRUE(form.windowTitle().endsWith(" Version 1 Router"));
}

TEST(MainWindow, APortThatCannotBeOpenedIsShownNotThrown) {
  TForm1 form;
  EXPECT_FALSE(form.ConnectToRouter("/dev/kel-no-such-port"));
  EXPECT_FALSE(form.Connected());
  EXPECT_TRUE(Text(form, "StatusPanel1").contains("No such file or directory"));
  EXPECT_TRUE(Text(form, "StatusPanel0").contains("Not Connected"));
}

}  // namespace
}  // namespace kel
