// "Sites": the homes of the site book. The list (searched by name, notes and serial number), the
// chosen site's timeline (backups, configuration files, traffic logs, firmware, writes with what
// they changed), two of its backups compared as the review compares, and the connected system
// named as a site. A backup chosen to restore goes through the normal save with its review; the
// last configuration opened is loaded without a router, the book's file left as it is.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "base/Prompts.h"
#include "flows/Session.h"
#include "sites/SiteBook.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace kel {

inline constexpr const char* kSitesCaption = KEL_TR_NOOP("kel::Messages", "Sites");

struct TSitesChoice {
  enum class TKind { Restore, Open };
  TKind Kind = TKind::Open;
  std::string File;  // the backup's configuration file
};

class TfrmSites : public QDialog {
  Q_OBJECT

 public:
  TfrmSites(TUserPrompts& prompts, QWidget* parent = nullptr);

  // The book of `bookFolder`; `canRestore` false (no router) offers no restore; a connected
  // `session` may be named as a site (it becomes the session's site).
  std::optional<TSitesChoice> Execute(const std::string& bookFolder, bool canRestore,
                                      TSession* session);

  // The comparison of two backups' configurations, one line per difference, as the review
  // names them; raises when a file cannot be read.
  static std::vector<std::string> CompareBackups(const std::string& older,
                                                 const std::string& newer);

  QLineEdit* edtSearch;
  QTreeWidget* lvSites;
  QLabel* lblSite;       // the chosen site's name and serial number
  QLineEdit* edtSerial;  // the serial number from the router's label, as typed
  QPlainTextEdit* memoNotes;
  QPushButton* btnSaveSite;  // "Save Notes"
  QTreeWidget* lvTimeline;
  QPlainTextEdit* memoCompare;
  QLabel* lblConnected;  // what the connected system is
  QLineEdit* edtNewSite;
  QPushButton* btnNewSite;
  QPushButton* btnThisSite;  // "This Is the Connected System"
  QPushButton* btnCompare;
  QPushButton* btnOpenLast;
  QPushButton* btnRestore;
  QPushButton* btnClose;

 private:
  void FillSites();
  void FillTimeline();
  void EnableButtons();
  std::optional<TSite> ChosenSite() const;
  // The backups chosen in the timeline, oldest first.
  std::vector<TBookBackup> ChosenBackups() const;
  void btnNewSiteClick();
  void btnSaveSiteClick();
  void btnThisSiteClick();
  void btnCompareClick();
  void btnOpenLastClick();
  void btnRestoreClick();
  void ShowConnected();

  TUserPrompts& FPrompts;
  std::optional<TSiteBook> FBook;
  std::vector<TSite> FSites;  // as listed
  TSession* FSession = nullptr;
  bool FCanRestore = false;
  std::optional<TSitesChoice> FChosen;
};

}  // namespace kel
