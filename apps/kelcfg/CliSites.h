// kelcfg and the site book: the book opened at start (the old backups folder imported once), the
// site of the system after each read, the site commands and the backups they list.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "CliArgs.h"
#include "CliSession.h"
#include "sites/SiteBook.h"

namespace kel {

// The book's folder below the user's data folder; empty when neither XDG_DATA_HOME nor HOME is
// set.
std::string CliSiteBookFolder();
// The book, opened (ECliFailure when it cannot be).
std::unique_ptr<TSiteBook> OpenCliSiteBook();

// At start, before any backup is looked for: the old backups folder imported into the book once;
// what happened goes to `err`. A book that cannot be opened is a warning here: the command that
// needs it says so itself.
void ImportOldBackupsAtStart(std::ostream& err);

// After the system was read: the site --site names (made when the book has none of that name),
// else the one the fingerprint matches, is the session's; told on the console. Backups and the
// history of this run go under it.
// Without a read of the tables (`read` false) only --site counts: the fingerprint would be the
// defaults'.
void IdentifySite(TCliSession& s, bool read);

// Something for the site's history, when the site is known; a book that cannot take it is a
// warning, never the operation's failure.
void RecordForSite(TCliSession& s, const std::function<void(TSiteBook&, int64_t site)>& record);

// site list, show, note, export, import and backup list: no line. Returns the exit status.
int RunSiteCommand(const TCliCommand& command, const TCliGlobalOptions& options, std::ostream& out,
                   std::ostream& err);

// The configuration file of the backup an ID names (its number, or its ID in the old backups
// folder); ECliFailure when the book has none.
std::string RequireBackupFile(const std::string& id);

}  // namespace kel
