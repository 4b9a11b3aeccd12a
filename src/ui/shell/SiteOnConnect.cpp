// The main window and the site book: the old backups folder imported once at start, and the site
// of the system found on connect, told in the status log and named in the status bar.
#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <filesystem>

#include "base/InputFile.h"
#include "base/UserFolders.h"
#include "flows/Comparison.h"
#include "flows/SiteHistory.h"
#include "sites/SiteBook.h"
#include "ui/common/WindowText.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmSites.h"
#include "ui/shell/kser.h"

namespace kel {

void TForm1::ImportOldBackupsOnce() {
  const std::string data = UserFoldersFromEnvironment().DataHome;
  if (data.empty()) return;
  const std::string old = BackupFolderIn(data);
  // Without an old folder there is nothing to import: the book is made by its first backup.
  std::error_code ec;
  if (!std::filesystem::is_directory(old, ec)) return;
  try {
    TSiteBook book(SiteBookFolderIn(data));
    for (const auto& line : ImportReport(ImportOldBackups(book, old), old)) StatusMessage(line);
  } catch (const std::exception& e) {
    StatusMessage(e.what());
  }
}

void TForm1::IdentifySite() {
  FSession.Site.reset();
  ShowConnectedPanel();  // nothing of an earlier site stays on the router page
  const std::string data = UserFoldersFromEnvironment().DataHome;
  if (data.empty()) return;
  // No book yet, no site to match: it is made by the first backup.
  std::error_code ec;
  if (!std::filesystem::exists(SiteBookFolderIn(data) + "/" + kSiteBookFile, ec)) return;
  bool choose = false;
  try {
    TSiteBook book(SiteBookFolderIn(data));
    const TSiteFingerprint seen =
        FingerprintOf(FSession.Model, FSession.RouterVersion, FSession.CommVersion);
    const TFingerprintMatch match = book.Match(seen);
    const auto site = match.Id ? book.SiteById(*match.Id) : std::nullopt;
    if (site) {
      // The installer confirms; nobody is there to ask when unattended.
      const bool confirmed =
          FOptions.Unattended ||
          FPrompts.Message(TMsgType::Confirmation, kSitesCaption, SiteConfirmationText(*site),
                           TMsgButtons::YesNo) == TMsgResult::Yes;
      if (confirmed) {
        StatusMessage(SiteConfirmationText(*site) + ".");
        book.Seen(site->Id, seen, BookTimeNow());
        FSession.Site = book.SiteById(site->Id);
        CompleteFirmwareForSite(book);
        ShowConnectedPanel();
        return;
      }
      choose = true;
    } else {
      StatusMessage(match.Ambiguous ? kSiteLikeMoreThanOne : kSiteUnknown);
      // Asked only when there are sites to choose from (the imported backups' site is none).
      const auto sites = book.Sites();
      const bool named = std::any_of(sites.begin(), sites.end(),
                                     [](const TSite& s) { return s.Name != kUnassignedSite; });
      choose = named && !FOptions.Unattended &&
               FPrompts.Message(TMsgType::Confirmation, kSitesCaption, kSiteUnknownQuestion,
                                TMsgButtons::YesNo) == TMsgResult::Yes;
    }
  } catch (const std::exception& e) {
    StatusMessage(e.what());
    return;
  }
  if (!choose) return;
  // The Sites window: "New Site..." or the site chosen and "This Is the Connected System".
  try {
    FDialogs->frmSites->Execute(SiteBookFolderIn(data), false, &FSession);
  } catch (const std::exception& e) {
    StatusMessage(e.what());
  }
  if (FSession.Site) {
    StatusMessage(SiteConfirmationText(*FSession.Site) + ".");
    try {
      TSiteBook book(SiteBookFolderIn(data));
      CompleteFirmwareForSite(book);
    } catch (const std::exception& e) {
      StatusMessage(e.what());
    }
  }
  ShowConnectedPanel();
}

void TForm1::CompleteFirmwareForSite(TSiteBook& book) {
  // The loads of an earlier session ended with a power cycle: this connect shows the versions.
  const int completed = CompleteFirmwareRecords(book, FSession.Site->Id, FSession.Model,
                                                FSession.RouterVersion, FSession.CommVersion);
  if (completed > 0)
    StatusMessage(MessageWith(tr("The site book took the versions after %1 firmware load(s)."),
                              {std::to_string(completed)}));
}

void TForm1::RecordSaveForSite(const std::vector<TDifference>& changes, bool ok) {
  if (!FSession.Site) return;
  const std::string data = UserFoldersFromEnvironment().DataHome;
  if (data.empty()) return;
  try {
    TSiteBook book(SiteBookFolderIn(data));
    std::vector<std::string> lines;
    for (const auto& d : changes) lines.push_back(DifferenceLine(d));
    book.RecordWrite(
        FSession.Site->Id, BookTimeNow(), FLastBackupInBook,
        std::string(WriteKindText(TWriteKind::SourceTable)) + (ok ? "" : kWriteFailedMark), lines);
    // The router holds what was saved: the next connect matches it by these names.
    if (ok)
      book.Seen(FSession.Site->Id,
                FingerprintOf(FSession.Model, FSession.RouterVersion, FSession.CommVersion),
                BookTimeNow());
  } catch (const std::exception& e) {
    StatusMessage(e.what());
  }
}

void TForm1::RecordFileForSite(TSiteFileKind kind, const std::string& fileName) {
  if (!FSession.Site) return;
  const std::string data = UserFoldersFromEnvironment().DataHome;
  if (data.empty()) return;
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(fileName, ec);
  const std::string path = ec ? fileName : absolute.lexically_normal().string();
  try {
    TSiteBook book(SiteBookFolderIn(data));
    if (kind == TSiteFileKind::TrafficLog)
      book.RecordTrafficLog(FSession.Site->Id, BookTimeNow(), path);
    else
      book.RecordConfigurationFile(FSession.Site->Id, BookTimeNow(),
                                   kind == TSiteFileKind::ConfigurationSaved, path);
  } catch (const std::exception& e) {
    StatusMessage(e.what());
  }
}

void TForm1::RecordFirmwareForSite(const std::string& what, const std::string& fileName) {
  if (!FSession.Site) return;
  const std::string data = UserFoldersFromEnvironment().DataHome;
  if (data.empty()) return;
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(fileName, ec);
  const std::string path = ec ? fileName : absolute.lexically_normal().string();
  std::string checksum;
  try {
    checksum = FileChecksum(ReadInputFile(fileName, kTextFileLimit));
  } catch (const std::exception&) {
    checksum = "unreadable";
  }
  const auto versions =
      FirmwareVersionsNow(FSession.Model, FSession.RouterVersion, FSession.CommVersion);
  const auto before = versions.find(what);
  try {
    TSiteBook book(SiteBookFolderIn(data));
    book.RecordFirmware(FSession.Site->Id,
                        {BookTimeNow(), what, path, checksum,
                         before == versions.end() ? "" : before->second, kFirmwareAfterPending});
  } catch (const std::exception& e) {
    StatusMessage(e.what());
  }
}

void TForm1::ShowConnectedPanel() {
  // The router reports no serial number: the one typed from its label, once the site is known.
  lblSerialNumber->setText(
      FSession.Site && !FSession.Site->Serial.empty()
          ? tr("%1 (from the site book)").arg(QString::fromStdString(FSession.Site->Serial))
          : tr("Not Available / See Label on Unit"));
  if (!FConnected || !FConfigFileName.empty()) return;
  SetPanel0(FromMessage(
      FSession.Site ? MessageWith(tr("Connected to %1 (%2)."), {FPort.Text(), FSession.Site->Name})
                    : MessageWith(tr("Connected to %1."), {FPort.Text()})));
}

std::optional<TSitesChoice> TForm1::ChooseFromSites(bool canRestore) {
  const std::string data = UserFoldersFromEnvironment().DataHome;
  if (data.empty()) {
    FPrompts.Message(
        TMsgType::Error, kSitesCaption,
        tr("There is no site book: neither XDG_DATA_HOME nor HOME is set.").toStdString());
    return std::nullopt;
  }
  std::optional<TSitesChoice> choice;
  try {
    choice =
        FDialogs->frmSites->Execute(SiteBookFolderIn(data), canRestore,
                                    FConnected && FConfigFileName.empty() ? &FSession : nullptr);
  } catch (const std::exception& e) {
    FPrompts.Message(TMsgType::Error, kSitesCaption, e.what());
    return std::nullopt;
  }
  ShowConnectedPanel();  // a site named there
  return choice;
}

void TForm1::btnSitesClick() {
  ClearStatusMessage();
  const auto choice = ChooseFromSites(FConnected && FConfigFileName.empty());
  if (!choice) return;
  if (choice->Kind == TSitesChoice::TKind::Restore) {
    RestoreBackup(choice->File);
  } else if (LoadSourcesAndControllersFrom(choice->File)) {
    FillInputList(cbShowInactive->isChecked());
    FillControllerList();
    StatusMessage(MessageWith(tr("Loaded the configuration %1."), {choice->File}));
  }
}

}  // namespace kel
