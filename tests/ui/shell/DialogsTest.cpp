// The owner of the dialogs: each created once, as a child of the main window, in the program's
// order, with every control named.
#include "ui/shell/Dialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QSet>
#include <QWidget>

#include "UiTestUtil.h"
#include "ir/IRSystem.h"
#include "model/AppState.h"
#include "support/ScriptedPrompts.h"
#include "ui/shell/TfrmStatusMessageLog.h"

namespace kel {
namespace {

// The owner here is a bare widget, so any child found under it was put there by constructing
// TDialogs, and no event loop or shown window is needed to compare the result with the list.
TEST(Dialogs, EachIsCreatedOnceUnderTheOwnerInTheProgramsOrder) {
  QWidget owner;
  TScriptedPrompts prompts;
  TAppState state;
  TIRSystem ir;
  // Declared last and therefore destroyed first, while the four objects handed to it still exist;
  // keep that order when adding locals.
  TDialogs dialogs(owner, prompts, state, ir);

  QStringList created;
  // Qt keeps children in the order they were added to the parent, so walking them gives the
  // creation order. The direct-only option leaves out the controls inside each dialog.
  for (const QWidget* child : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    created << child->objectName();
  // List equality checks length, names and positions together: a dialog that is missing, extra,
  // created twice or swapped with its neighbour fails. A new dialog needs its name inserted here
  // at the place where it is created.
  EXPECT_EQ(created, (QStringList{"Form2",
                                  "frmConnectChoices",
                                  "frmControllerConfig",
                                  "frmFlash",
                                  "frmMonitor",
                                  "frmSelectPort",
                                  "frmSourceList",
                                  "frmFlashVOK",
                                  "frmStatusMessageLog",
                                  "frmLoadVOKData",
                                  "frmFlashVOKData",
                                  "frmLoadRouterFirmware",
                                  "frmAdvanced",
                                  "frmLoadRouterData",
                                  "frmControllerAdvanced",
                                  "frmIRTest",
                                  "frmIRMain",
                                  "frmIRDesign",
                                  "frmNewIRCommand",
                                  "frmLoadRAXData",
                                  "frmLoadRAXFirmware",
                                  "frmIRScripts",
                                  "frmIRLearnKey",
                                  "frmVOKPreview",
                                  "frmIconErrors",
                                  "frmLoadXilinxFirmware",
                                  "frmReadRAXData",
                                  "frmSelectScriptKey",
                                  "frmExecutingScript",
                                  "frmRAXSelectDataSource",
                                  "frmEnterScriptSerialCommand",
                                  "frmFlashRAXVOK",
                                  "frmShowConfigSummary",
                                  "frmCustomEQ",
                                  "frmCustomEQList",
                                  "frmIRModulation",
                                  "frmPGX11",
                                  "frmBLX3",
                                  "frmVolumeTable",
                                  "frmVokState",
                                  "frmFlashWarning",
                                  "frmFirmwareWarning",
                                  "frmBackups",
                                  "frmReviewChanges",
                                  "frmAbout",
                                  "frmManual",
                                  "frmHandoverPack",
                                  "frmSites"}));
  // The log is a window of its own that stays open beside the main window.
  EXPECT_TRUE(dialogs.frmStatusMessageLog->isWindow());
  // A modal log would block input to the main window while it is open.
  EXPECT_FALSE(dialogs.frmStatusMessageLog->isModal());
}

// Tests look controls up by object name, as KeyboardTest does with btnStart, and such a lookup is
// ambiguous if two controls in a dialog share a name.
TEST(Dialogs, EveryControlHasItsOwnName) {
  QWidget owner;
  TScriptedPrompts prompts;
  TAppState state;
  TIRSystem ir;
  TDialogs dialogs(owner, prompts, state, ir);
  for (const QWidget* dialog : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A fresh set for each dialog, so two dialogs may both have a btnStart; only a repeat within
    // one dialog fails.
    QSet<QString> names;
    for (const QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const QString name = control->objectName();
      // With no name to print, the class name is what identifies the control. EXPECT lets the loop
      // carry on, so one run reports every offender.
      EXPECT_FALSE(name.isEmpty()) << dialog->objectName().toStdString() << ": a "
                                   << control->metaObject()->className() << " without a name";
      EXPECT_FALSE(names.contains(name))
          << dialog->objectName().toStdString() << ": " << name.toStdString() << " twice";
      // Inserted only after the check above, or each name would find itself. A second nameless
      // control fails both checks, since the first has already added the empty name.
      names.insert(name);
    }
  }
}

}  // namespace
}  // namespace kel
