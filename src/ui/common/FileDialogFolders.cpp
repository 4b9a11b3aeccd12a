/*
 * Decides where file choosers open and records where the user went. It passes each call on to the
 * wrapped prompts: an open or save call first works out a start path from the caller's wish, the
 * folder stored for the filter and the documents folder, then shows the inner chooser, and finally
 * stores the folder of the chosen file. The wrapped prompts and the settings are held by reference
 * and must outlive this object.
 */
#include "ui/common/FileDialogFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kel {

namespace {

bool IsFolder(const QString& path) {
  // False for a folder that no longer exists, so a remembered one that was deleted is passed over.
  return !path.isEmpty() && QFileInfo(path).isDir();
}

// True when `path` is `folder` or inside it.
bool IsWithin(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  // The added slash keeps a sibling with the same beginning out: "/opt/kel2" starts with
  // "/opt/kel" but not with "/opt/kel/".
  return p == f || p.startsWith(f + '/');
}

}  // namespace

std::string DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The system may name a documents folder that does not exist, or none; the home folder serves
  // then.
  if (IsFolder(documents)) return documents.toStdString();
  return QDir::homePath().toStdString();
}

TFolderRememberingPrompts::TFolderRememberingPrompts(TUserPrompts& inner, TUserSettings& settings,
                                                     std::string programFolder)
    : FInner(inner), FSettings(settings), FProgramFolder(std::move(programFolder)) {}

TMsgResult TFolderRememberingPrompts::Message(TMsgType type, const std::string& caption,
                                              const std::string& text, TMsgButtons buttons) {
  return FInner.Message(type, caption, text, buttons);
}

std::string TFolderRememberingPrompts::StartFolder(const std::string& filter,
                                                   const std::string& initialDir,
                                                   bool saving) const {
  const QString program = QString::fromStdString(FProgramFolder);
  const auto usable = [&](const QString& folder) {
    // The program folder and everything below it are ruled out for saving only; opening may start
    // there.
    return IsFolder(folder) && !(saving && IsWithin(folder, program));
  };
  const QString asked = QString::fromStdString(initialDir);
  // An existing folder named by the caller wins over the remembered one.
  if (usable(asked)) return asked.toStdString();
  // The filter text itself is the key, so two choosers share a folder only when their filter
  // strings are the same.
  const QString last = FSettings.LastFolder(QString::fromStdString(filter));
  // A suggested file name keeps its name in the folder the chooser opens in.
  const QFileInfo suggested(asked);
  // What is left may be a file name or path. An existing folder that was refused for saving is not
  // a suggestion and goes on to the fallbacks below.
  if (!asked.isEmpty() && !suggested.isDir() && !suggested.fileName().isEmpty()) {
    // The remembered folder comes before the suggestion's own. With "/home/u/plans" remembered, a
    // suggested "/tmp/a.txt" opens as "/home/u/plans/a.txt"; without a usable memory it stays in
    // "/tmp" if that is usable, else it moves to the documents folder.
    const QString folder = usable(last) ? last
                           : usable(suggested.absolutePath())
                               ? suggested.absolutePath()
                               : QString::fromStdString(DocumentsFolder());
    return QDir(folder).filePath(suggested.fileName()).toStdString();
  }
  if (usable(last)) return last.toStdString();
  return DocumentsFolder();
}

std::optional<std::string> TFolderRememberingPrompts::OpenFileName(const std::string& caption,
                                                                   const std::string& filter,
                                                                   const std::string& initialDir) {
  return Remember(filter,
                  FInner.OpenFileName(caption, filter, StartFolder(filter, initialDir, false)));
}

std::optional<std::string> TFolderRememberingPrompts::SaveFileName(const std::string& caption,
                                                                   const std::string& filter,
                                                                   const std::string& initialDir) {
  return Remember(filter,
                  FInner.SaveFileName(caption, filter, StartFolder(filter, initialDir, true)));
}

std::optional<std::string> TFolderRememberingPrompts::Remember(const std::string& filter,
                                                               std::optional<std::string> name) {
  // A cancelled chooser gives no name, and the folder remembered before stays as it was.
  if (name && !name->empty()) {
    // For a file path absolutePath() is the folder that holds it. A save into the program folder
    // is stored too, but StartFolder() skips it for the next save.
    const QString folder = QFileInfo(QString::fromStdString(*name)).absolutePath();
    if (IsFolder(folder)) FSettings.SetLastFolder(QString::fromStdString(filter), folder);
  }
  return name;
}

}  // namespace kel
