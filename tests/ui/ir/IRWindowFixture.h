// The IR module window's world: the in-process simulator with a RAX-232 in bay A, the data files
// of the program folder, the IR state the window edits, every dialog as the program owns them,
// and a driver that answers the modal ones.
#pragma once

#include <QAbstractButton>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../transfers/TransferDialogFixture.h"
#include "flows/IRTransfers.h"
#include "ir/IRSystem.h"
#include "model/ExpansionModule.h"
#include "ui/ir/TfrmIRMain.h"
#include "ui/ir/TfrmRAXSelectDataSource.h"
#include "ui/shell/Dialogs.h"

namespace kel::test {

class IRWindowTest : public TransferDialogTest {
 protected:
  // The house, the code library files beside the program and the dialogs.
  void StartIR(kelsim::TSimOptions options = {}) {
    Start(std::move(options));
    // The data files beside the program, the shipped icon folder included, as installed (a
    // missing icon folder is told when the defaults load); a test may replace the icons.
    std::filesystem::copy(std::string(KEL_SOURCE_DIR) + "/data", FDir.Path(),
                          std::filesystem::copy_options::recursive);
    FIR.ProgramFolder = FDir.Path();
    FDialogs = std::make_unique<TDialogs>(FOwner, FPrompts, FState, FIR);
    FModule.Version = "1.07";
    FModule.ModuleType = mtRAX232;
  }
  void TearDown() override {
    FDialogs.reset();
    TransferDialogTest::TearDown();
  }

  TfrmIRMain& Window() { return *FDialogs->frmIRMain; }
  // The code library, as the window loads it at its first showing.
  void LoadLibrary() {
    FIR.Library.LoadDeviceCodes(FDir.Path(), FPrompts);
    FIR.Library.LoadKeyCodes(FDir.Path(), FPrompts);
  }
  // What the module holds, read back into devices of their own.
  TIRDeviceList ReadBack() {
    TIRDeviceList devices;
    int maxID = 0;
    const TFlowResult read =
        ReadModuleIRData(*FRouter, FImage, 1, FModel.FInputs, FIR.Library, devices, maxID, {});
    EXPECT_TRUE(read.Ok) << read.Message;
    return devices;
  }

  // The first opening's question answered with `source` (rbDefaults, rbFile, rbModule).
  void PlanSource(const char* source) {
    FDriver.Plan("frmRAXSelectDataSource", [source](QWidget* d) {
      d->findChild<QAbstractButton*>(source)->setChecked(true);
      d->findChild<QAbstractButton*>("Button1")->click();
    });
  }
  // `act` on the open window; the window is closed afterwards unless `act` closed it.
  void PlanWindow(std::function<void(TfrmIRMain&)> act) {
    FDriver.Plan("frmIRMain", [this, act](QWidget*) {
      act(Window());
      if (Window().isVisible()) Window().Button21->click();
    });
  }
  int Open() {
    return Window().ShowIRWindow(*FRouter, FImage, nullptr, FModel.FControllers, FModel.FInputs,
                                 FModule);
  }
  // Opens with defaults the first time and runs `act`.
  void OpenWith(std::function<void(TfrmIRMain&)> act) {
    if (!Window().InitialLoadDone()) PlanSource("rbDefaults");
    PlanWindow(std::move(act));
    Open();
    EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
    EXPECT_EQ(FDriver.Pending(), 0u);
  }
  std::string DataFile(const std::string& name) const {
    return (std::filesystem::path(FDir.Path()) / name).string();
  }

  QWidget FOwner;
  TIRSystem FIR;
  TExpansionModule FModule{1};
  std::unique_ptr<TDialogs> FDialogs;
  TModalDriver FDriver;
};

}  // namespace kel::test
