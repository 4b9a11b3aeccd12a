// A thin hold on SQLite 3's C API: one connection, prepared statements whose parameters are always
// bound (no value is ever put into SQL text), and a transaction that rolls back unless committed.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kel {

class ESiteBookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSqliteDb {
 public:
  // Opens (creating when `create`) the database file. Raises ESiteBookError.
  TSqliteDb(const std::string& fileName, bool create);
  ~TSqliteDb();
  TSqliteDb(const TSqliteDb&) = delete;
  TSqliteDb& operator=(const TSqliteDb&) = delete;

  // Runs SQL text that takes no parameters (schema, pragmas, BEGIN/COMMIT).
  void Exec(const char* sql);
  int64_t LastInsertId() const;
  // Rows the last INSERT, UPDATE or DELETE changed.
  int Changes() const;
  // The connection's last error text.
  std::string ErrorText() const;
  const std::string& FileName() const { return FFileName; }
  sqlite3* Handle() { return FDb; }

 private:
  sqlite3* FDb = nullptr;
  std::string FFileName;
};

class TSqliteStatement {
 public:
  TSqliteStatement(TSqliteDb& db, const char* sql);
  ~TSqliteStatement();
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;

  // Parameters count from 1, in the order of the '?' in the SQL.
  TSqliteStatement& Bind(int index, std::string_view text);
  TSqliteStatement& Bind(int index, int64_t value);
  TSqliteStatement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
  // True while a row is there; false once done. Raises ESiteBookError.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();
  void Reset();

  std::string Text(int column) const;
  int64_t Int(int column) const;

 private:
  TSqliteDb& FDb;
  sqlite3_stmt* FStatement = nullptr;
};

// BEGIN IMMEDIATE: the write lock is taken at once, so two programs never interleave a change.
// Rolled back on destruction unless Commit() ran.
class TSqliteTransaction {
 public:
  explicit TSqliteTransaction(TSqliteDb& db);
  ~TSqliteTransaction();
  TSqliteTransaction(const TSqliteTransaction&) = delete;
  TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;
  void Commit();

 private:
  TSqliteDb& FDb;
  bool FOpen = true;
};

}  // namespace kel
