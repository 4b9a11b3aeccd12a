/*
 * Shows the site book as a searchable list of sites, with the chosen site's details and history
 * beside it. Execute runs the dialog modally and returns which configuration file to open or
 * restore; doing so is left to the caller. FillSites keeps FSites in step with the list's rows,
 * FillTimeline shows the site that ChosenSite finds, and EnableButtons follows both selections.
 * Handlers that edit a site write to the book first, then refresh the session's copy of the site
 * and refill the views. FSession may be null, which counts as no system connected.
 */
#include "ui/shell/TfrmSites.h"
#include "ui/common/WindowText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "base/TextCase.h"
#include "flows/Comparison.h"
#include "flows/SiteHistory.h"
#include "flows/SystemConnect.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/shell/TfrmBackups.h"

namespace kel {

namespace {

constexpr int kBackupRole = Qt::UserRole + 1;  // a timeline row's backup number; 0: none

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Both texts get the same AsciiUpperText conversion, so case does not matter for ASCII letters. An
// empty search would match everything.
bool Holds(const std::string& text, const std::string& search) {
  return AsciiUpperText(text).find(AsciiUpperText(search)) != std::string::npos;
}

}  // namespace

TfrmSites::TfrmSites(TUserPrompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmSites");
  setWindowTitle(FromMessage(kSitesCaption));
  SetDialogLook(*this);
  edtSearch = NewNamed<QLineEdit>(this, "edtSearch");
  edtSearch->setPlaceholderText(tr("Search names, notes and serial numbers"));
  edtSearch->setClearButtonEnabled(true);
  lvSites = NewNamed<QTreeWidget>(this, "lvSites");
  lvSites->setRootIsDecorated(false);
  lvSites->setHeaderLabels({tr("Site"), tr("Last Seen"), tr("Backups")});
  lblSite = NewNamed<QLabel>(this, "lblSite");
  lblSite->setWordWrap(true);
  lblSite->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The label shows names from the book. With the default automatic format, a name that looks like
  // markup would be rendered instead of shown as written.
  lblSite->setTextFormat(Qt::PlainText);
  lblSite->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  edtSerial = NewNamed<QLineEdit>(this, "edtSerial");
  edtSerial->setPlaceholderText(tr("Serial number (see the label on the router)"));
  memoNotes = NewNamed<QPlainTextEdit>(this, "memoNotes");
  memoNotes->setPlaceholderText(tr("Notes: the address, who to call, the gate code"));
  // About three lines of notes plus 12 pixels for the frame and margins: a line spacing of 16
  // gives 60 pixels. Longer notes scroll.
  memoNotes->setMaximumHeight(3 * memoNotes->fontMetrics().lineSpacing() + 12);
  btnSaveSite = NewNamed<QPushButton>(this, "btnSaveSite", tr("Save Notes"));
  lvTimeline = NewNamed<QTreeWidget>(this, "lvTimeline");
  lvTimeline->setHeaderLabels({tr("Time"), tr("Event")});
  // Compare needs two rows selected at once, which the default single selection would not allow.
  lvTimeline->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvTimeline->header()->setStretchLastSection(true);
  memoCompare = NewNamed<QPlainTextEdit>(this, "memoCompare");
  memoCompare->setReadOnly(true);
  memoCompare->setPlaceholderText(
      tr("Choose two backups and \"Compare\": what differs from the older "
         "to the newer."));
  memoCompare->setMaximumHeight(110);
  lblConnected = NewNamed<QLabel>(this, "lblConnected");
  lblConnected->setWordWrap(true);
  edtNewSite = NewNamed<QLineEdit>(this, "edtNewSite");
  edtNewSite->setPlaceholderText(tr("Name of a new site"));
  btnNewSite = NewNamed<QPushButton>(this, "btnNewSite", tr("New Site..."));
  btnThisSite = NewNamed<QPushButton>(this, "btnThisSite", tr("This Is the Connected System"));
  btnCompare = NewNamed<QPushButton>(this, "btnCompare", tr("Compare"));
  btnOpenLast = NewNamed<QPushButton>(this, "btnOpenLast", tr("Open Last Configuration"));
  btnRestore = NewNamed<QPushButton>(this, "btnRestore", tr("Restore..."));
  btnClose = NewNamed<QPushButton>(this, "btnClose", tr("Close"));
  btnClose->setDefault(true);

  // Wraps a button's handler so that it runs inside Guarded under this dialog's caption. The
  // handler pointer is captured by value because the connections outlive this local. A new handler
  // that touches the book or loads files should be connected the same way.
  const auto guard = [this](void (TfrmSites::*handler)()) {
    return [this, handler] {
      Guarded(FPrompts, kSitesCaption, [this, handler] { (this->*handler)(); });
    };
  };
  // What a screen reader names each box and list by: they have no label of their own.
  const std::pair<QWidget*, QString> names[] = {
      {edtSearch, tr("Search sites")},        {lvSites, tr("Sites")},
      {edtSerial, tr("Serial number")},       {memoNotes, tr("Notes")},
      {lvTimeline, tr("The site's history")}, {memoCompare, tr("Comparison of two backups")},
      {edtNewSite, tr("Name of a new site")},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(name);

  connect(edtSearch, &QLineEdit::textChanged, this, [this] { FillSites(); });
  // The order matters: FillTimeline replaces the rows, and EnableButtons then counts the selected
  // backups among them.
  connect(lvSites, &QTreeWidget::currentItemChanged, this, [this] {
    FillTimeline();
    EnableButtons();
  });
  connect(lvTimeline, &QTreeWidget::itemSelectionChanged, this, [this] { EnableButtons(); });
  connect(edtNewSite, &QLineEdit::textChanged, this, [this] { EnableButtons(); });
  connect(btnNewSite, &QPushButton::clicked, this, guard(&TfrmSites::btnNewSiteClick));
  connect(btnSaveSite, &QPushButton::clicked, this, guard(&TfrmSites::btnSaveSiteClick));
  connect(btnThisSite, &QPushButton::clicked, this, guard(&TfrmSites::btnThisSiteClick));
  connect(btnCompare, &QPushButton::clicked, this, guard(&TfrmSites::btnCompareClick));
  connect(btnOpenLast, &QPushButton::clicked, this, guard(&TfrmSites::btnOpenLastClick));
  connect(btnRestore, &QPushButton::clicked, this, guard(&TfrmSites::btnRestoreClick));
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(edtSearch);
  left->addWidget(lvSites, 1);
  left->addWidget(lblConnected);
  auto* naming = new QHBoxLayout;
  naming->addWidget(edtNewSite, 1);
  naming->addWidget(btnNewSite);
  left->addLayout(naming);
  left->addWidget(btnThisSite);
  auto* right = new QVBoxLayout;
  right->addWidget(lblSite);
  auto* about = new QHBoxLayout;
  about->addWidget(memoNotes, 1);
  auto* serial = new QVBoxLayout;
  serial->addWidget(edtSerial);
  serial->addWidget(btnSaveSite);
  serial->addStretch();
  about->addLayout(serial);
  right->addLayout(about);
  right->addWidget(lvTimeline, 1);
  right->addWidget(memoCompare);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 2);
  columns->addLayout(right, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnCompare);
  buttons->addWidget(btnOpenLast);
  buttons->addStretch();
  buttons->addWidget(btnRestore);
  buttons->addWidget(btnClose);
  auto* body = new QVBoxLayout(this);
  body->addLayout(columns, 1);
  body->addLayout(buttons);
  resize(860, 480);
}

std::optional<TSitesChoice> TfrmSites::Execute(const std::string& bookFolder, bool canRestore,
                                               TSession* session) {
  // Closing without a choice returns this empty value; otherwise a choice from an earlier run
  // would be returned again.
  FChosen.reset();
  FSession = session;
  FCanRestore = canRestore;
  FBook.reset();
  memoCompare->clear();
  edtSearch->clear();
  edtNewSite->clear();
  FBook.emplace(bookFolder);
  ShowConnected();
  FillSites();
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  exec();
  FBook.reset();
  return FChosen;
}

// Loads both files into models of its own, so the session's model is not involved, and returns a
// line of text for each difference. The order of the arguments gives the direction: the lines tell
// what changed from the first file to the second.
std::vector<std::string> TfrmSites::CompareBackups(const std::string& older,
                                                   const std::string& newer) {
  TAppState stateA, stateB;
  TSystemModel a(stateA), b(stateB);
  for (auto [file, model] : {std::pair{&older, &a}, std::pair{&newer, &b}}) {
    const TFlowResult load = LoadConfigurationFile(*file, *model);
    // A file that fails to load ends the comparison, since comparing with a partly filled model
    // would report false differences. There is no catch in btnCompareClick, so the exception goes
    // on to Guarded.
    if (!load.Ok) throw std::runtime_error(load.Message);
  }
  std::vector<std::string> lines;
  for (const auto& d : CompareConfigurations(a, b)) lines.push_back(DifferenceLine(d));
  return lines;
}

void TfrmSites::ShowConnected() {
  // Connected means a session with a router version. EnableButtons and btnNewSiteClick make the
  // same test, so a change to it belongs in all three places.
  const bool connected = FSession && !FSession->RouterVersion.empty();
  if (!connected)
    lblConnected->setText(tr("No system is connected."));
  else if (FSession->Site)
    lblConnected->setText(
        Q(MessageWith(tr("The connected system is %1."), {FSession->Site->Name})));
  else
    lblConnected->setText(
        tr("The connected system is no site yet: choose its site and \"This Is the Connected "
           "System\", or name a new one."));
}

// Rebuilds the list from the book, keeping the sites whose name, notes or serial number hold the
// search text, and tries to keep the chosen site chosen.
void TfrmSites::FillSites() {
  // Read before the lists are cleared, because afterwards there is no current row to tell which
  // site was chosen.
  const std::optional<TSite> was = ChosenSite();
  std::map<int64_t, int> counts;
  for (const auto& b : FBook->Backups()) ++counts[b.Site];
  const std::string search = edtSearch->text().toStdString();
  FSites.clear();
  lvSites->clear();
  for (auto& site : FBook->Sites()) {
    if (!search.empty() && !Holds(site.Name, search) && !Holds(site.Notes, search) &&
        !Holds(site.Serial, search))
      continue;
    // A site without backups has no entry in counts; the lookup creates one with 0, which is what
    // the column shows.
    lvSites->addTopLevelItem(new QTreeWidgetItem(
        QStringList{Q(site.Name), Q(site.LastSeen.empty() ? "never" : site.LastSeen),
                    QString::number(counts[site.Id])}));
    // Moved only after the row has taken its texts. A site must enter both lists or neither:
    // ChosenSite uses the row number as the index into FSites.
    FSites.push_back(std::move(site));
  }
  for (int c = 0; c < 2; ++c) lvSites->resizeColumnToContents(c);
  int row = 0;
  for (size_t i = 0; i < FSites.size(); ++i) {
    // The earlier choice wins; without one, the connected system's site is taken. If the wanted
    // site is filtered out by the search, row 0 stays the choice.
    const bool same = was ? FSites[i].Id == was->Id
                          : FSession && FSession->Site && FSites[i].Id == FSession->Site->Id;
    if (same) row = static_cast<int>(i);
  }
  if (!FSites.empty()) lvSites->setCurrentItem(lvSites->topLevelItem(row));
  // When no site matches, no row becomes current and no signal comes, so this call is what clears
  // the details of the site shown before.
  FillTimeline();
  EnableButtons();
}

std::optional<TSite> TfrmSites::ChosenSite() const {
  const int row = lvSites->indexOfTopLevelItem(lvSites->currentItem());
  // The row is -1 when nothing is current. The list must stay unsorted, since sorting it would
  // make the rows point at other entries of FSites.
  if (row < 0 || row >= static_cast<int>(FSites.size())) return std::nullopt;
  return FSites[static_cast<size_t>(row)];
}

void TfrmSites::FillTimeline() {
  lvTimeline->clear();
  const auto site = ChosenSite();
  if (!site) {
    lblSite->setText("");
    edtSerial->clear();
    memoNotes->clear();
    return;
  }
  std::string about = site->Name;
  if (!site->Serial.empty())
    about = MessageWith(tr("%1 (serial number %2)"), {site->Name, site->Serial});
  lblSite->setText(Q(about));
  edtSerial->setText(Q(site->Serial));
  memoNotes->setPlainText(Q(site->Notes));
  for (const auto& e : FBook->Timeline(site->Id)) {
    auto* item = new QTreeWidgetItem(QStringList{Q(e.Time), Q(e.Text)});
    // Other kinds of event store 0 even if they carry a reference, so that their number is not
    // taken for a backup's.
    item->setData(0, kBackupRole,
                  QVariant::fromValue<qlonglong>(e.Kind == TSiteEventKind::Backup ? e.Ref : 0));
    for (const auto& line : e.Lines) item->addChild(new QTreeWidgetItem(QStringList{"", Q(line)}));
    lvTimeline->addTopLevelItem(item);
  }
  lvTimeline->resizeColumnToContents(0);
}

// Turns the selected timeline rows into backups, oldest first. Rows of other events are skipped,
// and so are the detail lines under a row: they have no number stored, which reads as 0. A number
// the book does not find is dropped as well.
std::vector<TBookBackup> TfrmSites::ChosenBackups() const {
  std::vector<TBookBackup> chosen;
  for (QTreeWidgetItem* item : lvTimeline->selectedItems()) {
    const qlonglong id = item->data(0, kBackupRole).toLongLong();
    if (id == 0) continue;
    if (auto b = FBook->FindBackup(id)) chosen.push_back(*b);
  }
  // The selection's order says nothing about age, while btnCompareClick takes the first as the
  // older. Equal times are settled by number: backups 7 and 5 of the same time come out as 5, 7.
  std::sort(chosen.begin(), chosen.end(), [](const TBookBackup& a, const TBookBackup& b) {
    return a.Time != b.Time ? a.Time < b.Time : a.Id < b.Id;
  });
  return chosen;
}

void TfrmSites::EnableButtons() {
  const auto site = ChosenSite();
  const auto backups = ChosenBackups();
  const bool connected = FSession && !FSession->RouterVersion.empty();
  btnThisSite->setEnabled(connected && site.has_value());
  btnNewSite->setEnabled(!edtNewSite->text().trimmed().isEmpty());
  // Counts backups rather than rows, so two backups selected together with another event can still
  // be compared.
  btnCompare->setEnabled(backups.size() == 2);
  btnSaveSite->setEnabled(site.has_value());
  edtSerial->setEnabled(site.has_value());
  memoNotes->setEnabled(site.has_value());
  btnOpenLast->setEnabled(site && !FBook->Backups(site->Id).empty());
  btnRestore->setEnabled(FCanRestore && backups.size() == 1);
}

void TfrmSites::btnNewSiteClick() {
  const TSite site = FBook->AddSite(edtNewSite->text().trimmed().toStdString());
  edtNewSite->clear();
  // A new site named while a system is connected is that system.
  if (FSession && !FSession->RouterVersion.empty() && !FSession->Site) {
    FBook->Seen(site.Id,
                FingerprintOf(FSession->Model, FSession->RouterVersion, FSession->CommVersion),
                BookTimeNow());
    // Read back from the book so that the session's copy includes what Seen has just recorded.
    FSession->Site = FBook->SiteById(site.Id);
  }
  // A search text left in place could filter the new site out of the list. Clearing an already
  // empty box emits no signal, hence the explicit FillSites.
  edtSearch->clear();
  FillSites();
  // FillSites goes back to the site chosen before, so the new one has to be selected here.
  for (size_t i = 0; i < FSites.size(); ++i)
    if (FSites[i].Id == site.Id)
      lvSites->setCurrentItem(lvSites->topLevelItem(static_cast<int>(i)));
  ShowConnected();
}

void TfrmSites::btnSaveSiteClick() {
  const auto site = ChosenSite();
  if (!site) return;
  FBook->SetNotes(site->Id, memoNotes->toPlainText().toStdString());
  FBook->SetSerial(site->Id, edtSerial->text().trimmed().toStdString());
  // The session holds its own copy of the site, which would keep the old notes and serial number
  // if it were not read again.
  if (FSession && FSession->Site && FSession->Site->Id == site->Id)
    FSession->Site = FBook->SiteById(site->Id);
  FillSites();
}

void TfrmSites::btnThisSiteClick() {
  const auto site = ChosenSite();
  // The button is enabled just while a system is connected and a site is chosen; this test covers
  // the null cases that would otherwise be dereferenced below.
  if (!site || !FSession) return;
  FBook->Seen(site->Id,
              FingerprintOf(FSession->Model, FSession->RouterVersion, FSession->CommVersion),
              BookTimeNow());
  FSession->Site = FBook->SiteById(site->Id);
  ShowConnected();
  FillSites();
}

void TfrmSites::btnCompareClick() {
  const auto backups = ChosenBackups();
  if (backups.size() != 2) return;
  // The first file of each backup stands for its configuration here, as it does when opening and
  // restoring, so a backup must list at least one file.
  const auto lines = CompareBackups(FBook->PathOf(backups[0].Files.front()),
                                    FBook->PathOf(backups[1].Files.front()));
  std::string text = MessageWith(tr("From backup %1 (%2) to backup %3 (%4):\n"),
                                 {std::to_string(backups[0].Id), backups[0].Time,
                                  std::to_string(backups[1].Id), backups[1].Time});
  if (lines.empty()) text += tr("No differences.\n").toStdString();
  for (const auto& line : lines) text += line + "\n";
  memoCompare->setPlainText(Q(text));
}

void TfrmSites::btnOpenLastClick() {
  const auto site = ChosenSite();
  if (!site) return;
  const auto backups = FBook->Backups(site->Id);
  if (backups.empty()) return;
  // Takes the last backup in the order the book returns them, whatever is selected in the
  // timeline. accept ends exec, and Execute then returns the choice.
  FChosen = TSitesChoice{TSitesChoice::TKind::Open, FBook->PathOf(backups.back().Files.front())};
  accept();
}

void TfrmSites::btnRestoreClick() {
  const auto backups = ChosenBackups();
  if (!FCanRestore || backups.size() != 1) return;
  // The question defaults to No. Any answer but Yes leaves the dialog open with nothing chosen, so
  // the user can pick another backup.
  if (FPrompts.Message(TMsgType::Confirmation, kRestoreBackupCaption,
                       RestoreBackupQuestion(EntryOfBook(backups[0])),
                       TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
    return;
  FChosen = TSitesChoice{TSitesChoice::TKind::Restore, FBook->PathOf(backups[0].Files.front())};
  accept();
}

}  // namespace kel
