// The input and controller dialogs under test: every dialog owned as the program owns them, the
// start-up model, scripted prompts and a router that is not connected to anything (its waits
// end at once, on a virtual clock).
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "ir/IRSystem.h"
#include "model/AppState.h"
#include "model/SystemModel.h"
#include "router/RouterImage.h"
#include "router/RouterInterface.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/VirtualTiming.h"
#include "ui/shell/Dialogs.h"

namespace kel {

class ShellDialogTest : public ::testing::Test {
 protected:
  ShellDialogTest() : FModel(FState), FTiming(0.01), FRouter(FTiming, FPump) {
    FModel.CreateDefaultModel();
  }

  // Runs `act` on the modal dialog named `name` once its loop runs (FDriver answers what opens
  // from it). A dialog an action left open is closed without its handlers and reported by
  // `leftOpen`.
  void Act(const char* name, std::function<void(QDialog&)> act, bool* leftOpen = nullptr) {
    FDriver.Plan(name, [act, leftOpen](QWidget* modal) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
      const bool open = dialog->isVisible();
      if (leftOpen) *leftOpen = open;
      if (open) dialog->done(QDialog::Rejected);  // past any question Cancel asks
    });
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& shown : FPrompts.Shown()) captions.push_back(shown.caption);
    return captions;
  }
  bool Flags() const { return FState.SourceTableChanged || FState.ControllersChanged; }
  bool BothFlags() const { return FState.SourceTableChanged && FState.ControllersChanged; }

  TInput& Input(const std::string& name) {
    for (auto& input : FModel.FInputs)
      if (input->Name == name) return *input;
    ADD_FAILURE() << "no input " << name;
    return *FModel.FInputs.front();
  }
  TVOK& Controller(TVOKID id) { return *FindController(FModel.FControllers, id); }

  void TearDown() override { EXPECT_TRUE(FDriver.Unexpected().empty()); }

  QWidget FOwner;
  TScriptedPrompts FPrompts;
  TAppState FState;
  TSystemModel FModel;
  testing::TVirtualTiming FTiming;
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter;
  TRouterImage FImage;
  TIRSystem FIr;
  TDialogs FDialogs{FOwner, FPrompts, FState, FIr};
  TModalDriver FDriver;
};

}  // namespace kel
