/*
 * Wraps one SQLite connection, its prepared statements and a transaction scope, and turns a
 * failure to open, prepare, bind, step or execute into an ESiteBookError that names the file. A
 * statement is prepared on an open database, has its parameters bound, and is then stepped with
 * columns read between steps, or run to its end in one call. Statements and transactions hold a
 * reference to the database object, so it must outlive them.
 */
#include "sites/Sqlite.h"

#include <sqlite3.h>

namespace kel {

namespace {

// Another program (the window and kelcfg at once) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

TSqliteDb::TSqliteDb(const std::string& fileName, bool create) : FFileName(fileName) {
  // Without `create` a missing file is an error instead of a new empty database. NOMUTEX leaves
  // out the connection's own lock, so two threads must not use it at the same time; NOFOLLOW
  // refuses a path that is a symbolic link.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  if (sqlite3_open_v2(fileName.c_str(), &FDb, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and the reason is read from it,
    // so the text is copied before the handle is closed. The destructor does not run after a
    // throwing constructor, hence the close here.
    const std::string reason = FDb ? sqlite3_errmsg(FDb) : "out of memory";
    sqlite3_close(FDb);
    FDb = nullptr;
    throw ESiteBookError("The site book \"" + fileName + "\" could not be opened: " + reason + ".");
  }
  sqlite3_extended_result_codes(FDb, 1);
  sqlite3_busy_timeout(FDb, kBusyTimeoutMs);
}

TSqliteDb::~TSqliteDb() {
  sqlite3_close(FDb);
}

void TSqliteDb::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(FDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // The message belongs to SQLite's allocator: copy it first, then free it. Freeing null does
    // nothing.
    const std::string reason = error ? error : ErrorText();
    sqlite3_free(error);
    throw ESiteBookError("The site book \"" + FFileName + "\": " + reason + ".");
  }
}

int64_t TSqliteDb::LastInsertId() const {
  return sqlite3_last_insert_rowid(FDb);
}

int TSqliteDb::Changes() const {
  return sqlite3_changes(FDb);
}

std::string TSqliteDb::ErrorText() const {
  return sqlite3_errmsg(FDb);
}

TSqliteStatement::TSqliteStatement(TSqliteDb& db, const char* sql) : FDb(db) {
  if (sqlite3_prepare_v2(db.Handle(), sql, -1, &FStatement, nullptr) != SQLITE_OK)
    throw ESiteBookError("The site book \"" + db.FileName() + "\": " + db.ErrorText() + ".");
}

TSqliteStatement::~TSqliteStatement() {
  sqlite3_finalize(FStatement);
}

TSqliteStatement& TSqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
  // away before Step().
  if (sqlite3_bind_text(FStatement, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    throw ESiteBookError("The site book \"" + FDb.FileName() + "\": " + FDb.ErrorText() + ".");
  return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(FStatement, index, value) != SQLITE_OK)
    throw ESiteBookError("The site book \"" + FDb.FileName() + "\": " + FDb.ErrorText() + ".");
  return *this;
}

bool TSqliteStatement::Step() {
  const int rc = sqlite3_step(FStatement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw ESiteBookError("The site book \"" + FDb.FileName() + "\": " + FDb.ErrorText() + ".");
}

void TSqliteStatement::Run() {
  while (Step()) {
  }
  // The bindings are gone after this, so a statement that is run again needs its values bound
  // again.
  Reset();
}

void TSqliteStatement::Reset() {
  sqlite3_reset(FStatement);
  // sqlite3_reset keeps the bound values; clearing them makes a parameter that is not bound again
  // NULL instead of a leftover from the previous run.
  sqlite3_clear_bindings(FStatement);
}

std::string TSqliteStatement::Text(int column) const {
  // The text is fetched before its size, because fetching may convert the value to UTF-8 and the
  // size must count that form. A NULL column gives a null pointer and comes back as an empty
  // string.
  const auto* text = sqlite3_column_text(FStatement, column);
  const int size = sqlite3_column_bytes(FStatement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
              : std::string();
}

int64_t TSqliteStatement::Int(int column) const {
  return sqlite3_column_int64(FStatement, column);
}

TSqliteTransaction::TSqliteTransaction(TSqliteDb& db) : FDb(db) {
  // If the lock is not free within the busy timeout this throws, and as the destructor then never
  // runs, no ROLLBACK is sent for a transaction that never began.
  FDb.Exec("BEGIN IMMEDIATE");
}

TSqliteTransaction::~TSqliteTransaction() {
  if (!FOpen) return;
  try {
    FDb.Exec("ROLLBACK");
  } catch (const ESiteBookError&) {
    // A failed statement may have ended the transaction already.
  }
}

void TSqliteTransaction::Commit() {
  FDb.Exec("COMMIT");
  // Reached only when COMMIT succeeded; after a failed one FOpen stays true and the destructor
  // rolls back.
  FOpen = false;
}

}  // namespace kel
