// The device and learn dialogs' world: the dialogs as the program owns them, the shipped code
// library, nine default devices, and a router interface on the real serial port talking to the
// simulated RAX-232 in bay A over a pseudo-terminal, at the real time-outs and read interval.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "ir/IRSystem.h"
#include "model/AppState.h"
#include "sim/SimRAX.h"
#include "support/ModalDriver.h"
#include "support/PtyLineTest.h"
#include "support/ScriptedPrompts.h"
#include "ui/shell/Dialogs.h"

namespace kel {

class IRDialogTest : public PtyLineTest {
 protected:
  static constexpr int kBay = 1;

  void SetUp() override {
    OpenLine({}, {});  // the real lengths: 5 s time-outs, the port's own read interval
    FIr.Library.LoadDeviceCodes(KEL_SOURCE_DIR "/data", FPrompts);
    FIr.Library.LoadKeyCodes(KEL_SOURCE_DIR "/data", FPrompts);
    CreateDefaultIRDevices(FIr.IRDevices);
    RAX().SetLearning(0, std::chrono::milliseconds(100));  // the installer presses the key
  }
  void TearDown() override {
    EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
    EXPECT_EQ(FDriver.Pending(), 0u);
    EXPECT_TRUE(Sim().ProtocolErrors().empty()) << Sim().ProtocolErrors().front();
    PtyLineTest::TearDown();
  }

  // Runs `act` on the modal dialog named `name` once its loop runs; one left open is cancelled.
  void Act(const char* name, std::function<void(QDialog&)> act) {
    FDriver.Plan(name, [act](QWidget* modal) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
  }
  kelsim::TSimRAX& RAX() { return *Sim().Bays().RAX(kBay); }
  TIRDevice& Slot(int slot) { return *FIr.IRDevices[static_cast<size_t>(slot)]; }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& shown : FPrompts.Shown()) texts.push_back(shown.text);
    return texts;
  }
  static QStringList Rows(const QListWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
    return rows;
  }

  QWidget FOwner;
  TScriptedPrompts FPrompts;
  TAppState FState;
  TIRSystem FIr;
  TDialogs FDialogs{FOwner, FPrompts, FState, FIr};
  TModalDriver FDriver;
};

}  // namespace kel
