// What every dialog is built from: controls named after their control names, handlers that keep
// exceptions out of Qt's event loop, the router's progress routed to a dialog for as long as it
// is open, and the shape shared by the transfer dialogs.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/Prompts.h"
#include "flows/FlowEvents.h"  // TScopedFlashProgress
#include "router/RouterInterface.h"

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kel {

class TProgressTimes;

// Gives a widget its control name (tests and the window's own code find it by that name).
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Creates a control of the dialog and names it: the constructor's arguments come first, the
// parent last, as Qt's widgets take them. NewNamed<QLabel>(this, "Label1", "Progress:")
template <typename W, typename... Args>
W* NewNamed(QWidget* parent, const char* name, Args&&... args) {
  return Named(new W(std::forward<Args>(args)..., parent), name);
}

// Runs a handler's work. An exception that escapes it is shown in an error box under `caption`
// and goes no further: Qt's event loop must never see one. False when that happened.
bool Guarded(TUserPrompts& prompts, const std::string& caption, const std::function<void()>& work);

// Disables the controls while a command is on the line (a click meanwhile would start a second
// one); each gets its own state back however the scope ends.
class TDisabledWhile {
 public:
  explicit TDisabledWhile(std::initializer_list<QWidget*> controls);
  ~TDisabledWhile();
  TDisabledWhile(const TDisabledWhile&) = delete;
  TDisabledWhile& operator=(const TDisabledWhile&) = delete;

 private:
  std::vector<std::pair<QPointer<QWidget>, bool>> FControls;
};

// A dialog that sends something to the system: ProgressBar1 (0..100), btnStart and btnClose
// ("Close" gives QDialog::Accepted). While a transfer runs its buttons are disabled and the dialog
// cannot be closed: the transfer would go on without its dialog.
class TTransferDialog : public QDialog {
  Q_OBJECT

 public:
  // Not while a transfer runs.
  void reject() override;

  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnClose = nullptr;
  // Left of the buttons: the whole operation's share, elapsed and remaining time.
  QLabel* lblProgressTimes = nullptr;
  // The main window's backup before the flow writes (TFlowEvents::BeforeWrite); empty: none.
  std::function<TFlowResult(TWriteKind what)> BeforeWrite;
  // The main window's stop (TFlowEvents::StopAsked): the flow ends at its next safe point.
  std::function<bool()> StopAsked;
  // The id of the backup BeforeWrite took for the write under way ("" when none was taken); the
  // account of a failed write names it and how to restore it. Empty: the account says nothing
  // of backups.
  std::function<std::string()> BackupOfTheWrite;
  // The account's last line: the backup and where the window restores it.
  std::vector<std::string> BackupLines() const;

 protected:
  explicit TTransferDialog(QWidget* parent);

  // Creates ProgressBar1, btnStart with its caption, btnClose and lblProgressTimes; called where
  // they come in the dialog's tab order. btnStart is connected by the dialog.
  void CreateTransferControls(const QString& startCaption);
  // The button row under the bar: lblProgressTimes on the left, btnStart and btnClose on the right.
  QHBoxLayout* NewButtonRow();
  // The whole layout of a dialog that shows a warning over its activity text, the bar and the
  // button row.
  void LayOutWarningAndBar(QLabel* warning, QLabel* activity);

  // Shows the dialog with the router's progress on the bar, from 0 and with the buttons enabled.
  int ExecuteWithProgress(TRouterInterface& router);

  // The router's count, which pad bytes can carry past 100.
  void ShowProgress(int percent);
  // The whole operation's step under way (TFlowEvents::Step).
  void ShowStep(int step, int steps);
  // After a transfer that failed or was stopped: the times line says it did not finish.
  void ShowTimesFellShort();
  // The clock the times under the bar are taken on: the router's (ExecuteWithProgress sets it).
  void UseTimingOf(const TRouterInterface& router) { FTiming = &router.Timing(); }
  // A flow's progress on the bar and, with a label, its activity text there; the dialog repaints
  // at each so it shows the step it is on.
  TFlowEvents RepaintingEvents(QLabel* activity = nullptr);
  // btnStart and btnClose; a dialog with more buttons adds them.
  virtual void EnableButtons(bool enabled);
  bool Transferring() const { return FTransferring; }

  // Marks a running transfer; the buttons come back however it ends, an exception included.
  class TTransfer {
   public:
    explicit TTransfer(TTransferDialog& dialog);
    ~TTransfer();
    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;

   private:
    TTransferDialog& FDialog;
  };

 private:
  bool FTransferring = false;
  const TTiming* FTiming = nullptr;
  TProgressTimes* FTimes = nullptr;
};

}  // namespace kel
