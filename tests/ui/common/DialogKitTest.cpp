// The dialog kit: handlers that keep exceptions out of Qt's event loop, the router's progress
// routed to a dialog and given back, and the transfer dialog's buttons and bar.
#include "ui/common/DialogKit.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Timing.h"
#include "router/RouterInterface.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"

namespace kel {
namespace {

// Guarded returns true when the work ends normally and false when it threw, so a caller can tell
// the two apart without seeing the exception. The throwing rows use a runtime_error and a
// logic_error, whose common base is std::exception; a handler for just one of them would let the
// other escape.
TEST(Guarded, AnEscapingExceptionIsShownAsAnErrorAndGoesNoFurther) {
  struct Case {
    const char* what;
    std::function<void()> throwing;  // empty: the work ends normally
  };
  const Case cases[] = {
      {"", nullptr},
      {"Disk full", [] { throw std::runtime_error("Disk full"); }},
      {"unscripted question: Save?", [] { throw std::logic_error("unscripted question: Save?"); }},
  };
  for (const auto& c : cases) {
    // New prompts for each row, so Shown() holds only what this row caused and index 0 is its own
    // message.
    TScriptedPrompts prompts;
    // Tells work that ran from work that was skipped: without it, returning true and never calling
    // the work would pass the first row.
    bool started = false;
    bool result = false;
    EXPECT_NO_THROW(result = Guarded(prompts, "KEL Config", [&] {
                      started = true;
                      if (c.throwing) c.throwing();
                    }));
    EXPECT_TRUE(started);
    EXPECT_EQ(result, !c.throwing) << c.what;
    if (!c.throwing) {
      EXPECT_TRUE(prompts.Shown().empty());
      continue;
    }
    ASSERT_EQ(prompts.Shown().size(), 1u) << c.what;
    EXPECT_EQ(prompts.Shown()[0].type, TMsgType::Error);
    EXPECT_EQ(prompts.Shown()[0].caption, "KEL Config");
    EXPECT_EQ(prompts.Shown()[0].text, c.what);
    EXPECT_EQ(prompts.Shown()[0].buttons, TMsgButtons::OK);
  }
}

class FlashProgressTest : public ::testing::Test {
 protected:
  // The order of these members matters: FRouter is built from FTiming and FPump, so both must
  // exist before it and outlive it.
  TBlockingPump FPump;
  TScaledTiming FTiming{0.001};
  TRouterInterface FRouter{FTiming, FPump};
};

TEST_F(FlashProgressTest, ThePreviousHandlerComesBackHoweverTheScopeEnds) {
  for (const bool throws : {false, true}) {
    std::vector<int> before, during;
    FRouter.OnFlashProgress = [&](int percent) { before.push_back(percent); };
    try {
      // The scope object lives inside the try block, so on the throwing pass unwinding has
      // destroyed it before the catch is entered; on the other pass the end of the block does it.
      const TScopedFlashProgress progress(FRouter, [&](int percent) { during.push_back(percent); });
      FRouter.OnFlashProgress(10);
      if (throws) throw std::runtime_error("Failed to exit flash mode.");
    } catch (const std::runtime_error&) {
    }
    // Fatal, because calling an empty std::function in the next step would throw
    // std::bad_function_call.
    ASSERT_TRUE(FRouter.OnFlashProgress) << throws;
    FRouter.OnFlashProgress(20);
    EXPECT_EQ(during, std::vector<int>{10}) << throws;
    EXPECT_EQ(before, std::vector<int>{20}) << throws;
  }
}

TEST_F(FlashProgressTest, NestedScopesGiveBackInTurnAndNoHandlerStaysNone) {
  std::vector<std::string> seen;
  {
    const TScopedFlashProgress outer(FRouter, [&](int) { seen.push_back("outer"); });
    {
      // While both scopes live, 1 goes to the inner handler alone. When the inner one ends it must
      // put the outer's handler back, not clear it, so that 2 reaches "outer".
      const TScopedFlashProgress inner(FRouter, [&](int) { seen.push_back("inner"); });
      FRouter.OnFlashProgress(1);
    }
    FRouter.OnFlashProgress(2);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"inner", "outer"}));
  // A handler left behind would call into a dialog that may be gone.
  EXPECT_FALSE(FRouter.OnFlashProgress);
}

// The transfer shape without a real transfer: Run marks one and does the work.
class TTestTransferDialog : public TTransferDialog {
 public:
  TTestTransferDialog() : TTransferDialog(nullptr) {
    // The modal driver finds the dialog by this name, so it must match the one given to Plan.
    setObjectName("frmTestTransfer");
    CreateTransferControls("Start");
  }
  int Execute(TRouterInterface& router) { return ExecuteWithProgress(router); }
  void Run(const std::function<void()>& work) {
    // Marks the transfer until Run is left, by return or by exception, which is what lets the
    // buttons come back after a throw.
    const TTransfer transfer(*this);
    work();
  }
  using TTransferDialog::Transferring;
};

TEST_F(FlashProgressTest, TransferDialogShowsTheProgressClampedAndGivesTheHandlerBack) {
  TTestTransferDialog dialog;
  std::vector<int> before;
  FRouter.OnFlashProgress = [&](int percent) { before.push_back(percent); };
  std::vector<int> bar;
  TModalDriver driver;
  // Planned before Execute, which returns only once the dialog has closed; the reports and the
  // closing click all happen inside that call.
  driver.Plan("frmTestTransfer", [&](QWidget*) {
    bar.push_back(dialog.ProgressBar1->value());  // from 0 at every opening
    // -5 shows as 0 and 130 as 100. With the value read at opening, the list becomes 0, 0, 42,
    // 100, 100.
    for (const int percent : {-5, 42, 100, 130}) {
      FRouter.OnFlashProgress(percent);
      bar.push_back(dialog.ProgressBar1->value());
    }
    dialog.btnClose->click();
  });
  // A leftover value from an earlier run, which the opening must set back to 0.
  dialog.ProgressBar1->setValue(77);
  EXPECT_EQ(dialog.Execute(FRouter), QDialog::Accepted);
  EXPECT_EQ(bar, (std::vector<int>{0, 0, 42, 100, 100}));
  EXPECT_TRUE(before.empty());
  FRouter.OnFlashProgress(5);
  EXPECT_EQ(before, std::vector<int>{5});
  EXPECT_TRUE(driver.Unexpected().empty());
}

TEST(TransferDialog, ButtonsAndClosingComeBackHoweverTheTransferEnds) {
  TTestTransferDialog dialog;
  dialog.show();
  for (const bool throws : {false, true}) {
    // Both flags start at the failing value, so work that never ran cannot pass.
    bool enabledDuring = true;
    bool visibleAfterReject = false;
    try {
      dialog.Run([&] {
        enabledDuring = dialog.btnStart->isEnabled() || dialog.btnClose->isEnabled();
        dialog.reject();  // Escape while the transfer runs
        visibleAfterReject = dialog.isVisible();
        if (throws) throw std::runtime_error("Failed to exit flash mode.");
      });
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(enabledDuring) << throws;
    EXPECT_TRUE(visibleAfterReject) << throws;
    EXPECT_FALSE(dialog.Transferring()) << throws;
    EXPECT_TRUE(dialog.btnStart->isEnabled() && dialog.btnClose->isEnabled()) << throws;
  }
  // The same call that was ignored during the transfer closes the dialog now that none is running.
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
}

// Each control gets its own state back: one that was disabled before stays disabled; a control
// deleted meanwhile is skipped.
TEST(DisabledWhile, GivesEachControlItsStateBack) {
  QWidget parent;
  auto* on = new QPushButton(&parent);
  auto* off = new QPushButton(&parent);
  auto* gone = new QPushButton(&parent);
  off->setEnabled(false);
  {
    const TDisabledWhile busy{on, off, gone};
    EXPECT_FALSE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    // Deleting a child also takes it out of its parent, so the parent will not delete it again;
    // the end of the scope must not touch it either.
    delete gone;
  }
  EXPECT_TRUE(on->isEnabled());
  EXPECT_FALSE(off->isEnabled());
}

}  // namespace
}  // namespace kel
