// Answers the modal dialogs and message boxes a test opens, as they open: each planned step acts
// on the next modal widget of its name (or on whatever modal widget opens next). A modal widget
// nobody planned for, or one a step left open, is recorded and closed after the patience, so a
// broken test fails rather than hangs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kel {

class TModalDriver {
 public:
  using TAction = std::function<void(QWidget* modal)>;

  explicit TModalDriver(std::chrono::milliseconds patience = std::chrono::seconds(2))
      : FPatience(patience) {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    FTimer.start();
  }
  TModalDriver(const TModalDriver&) = delete;
  TModalDriver& operator=(const TModalDriver&) = delete;

  // Acts on the next modal widget named objectName once its modal loop runs.
  void Plan(std::string objectName, TAction action) {
    FPlan.push_back({std::move(objectName), false, std::move(action)});
  }
  // Acts once on whatever modal widget is open next, named or not (a message box, a file
  // chooser).
  void Next(TAction action) { FPlan.push_back({{}, true, std::move(action)}); }

  // The names of the modal widgets acted on, and of those closed by force (a class name for a
  // widget without a name).
  const std::vector<std::string>& Seen() const { return FSeen; }
  const std::vector<std::string>& Unexpected() const { return FUnexpected; }
  size_t Pending() const { return FPlan.size(); }

 private:
  struct TStep {
    std::string Name;
    bool AnyName;
    TAction Action;
  };

  static std::string NameOf(const QWidget* widget) {
    const QString name = widget->objectName();
    return (name.isEmpty() ? QString(widget->metaObject()->className()) : name).toStdString();
  }

  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    // A widget a step is acting on is that step's business until it returns; what opens from
    // within the step (a question, a nested dialog) is planned or guarded like any other.
    if (!modal || std::count(FActingOn.begin(), FActingOn.end(), modal) > 0) {
      FStray = nullptr;
      return;
    }
    const std::string name = NameOf(modal);
    if (!FPlan.empty() && (FPlan.front().AnyName || FPlan.front().Name == name)) {
      auto step = std::make_shared<TStep>(std::move(FPlan.front()));
      FPlan.pop_front();
      FSeen.push_back(name);
      FActingOn.push_back(modal);
      FStray = nullptr;
      // Run from an event of its own: Qt does not fire this timer again while its own timeout
      // is being handled, and a step may open a nested modal loop that needs the driver.
      QTimer::singleShot(0, &FTimer, [this, step, modal, alive = QPointer<QWidget>(modal)] {
        if (alive) step->Action(modal);
        FActingOn.erase(std::find(FActingOn.begin(), FActingOn.end(), modal));
      });
      return;
    }
    if (FStray != modal) {
      FStray = modal;
      FStraySince = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - FStraySince > FPatience) {
      FUnexpected.push_back(name);
      FStray = nullptr;
      // done() rather than reject(): a dialog may refuse to be rejected (a transfer running).
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
      else
        modal->close();
    }
  }

  std::chrono::milliseconds FPatience;
  QTimer FTimer;
  std::deque<TStep> FPlan;
  std::vector<std::string> FSeen;
  std::vector<std::string> FUnexpected;
  std::vector<QWidget*> FActingOn;  // the widgets steps are acting on, innermost last
  QWidget* FStray = nullptr;
  std::chrono::steady_clock::time_point FStraySince;
};

}  // namespace kel
