// A site archive from arbitrary bytes, imported into a book: it is outside input. The import may
// refuse it, never crash; whatever it takes in is the book's own: every file it wrote is below the
// book's files folder, nothing appears beside the book, and the book passes SQLite's check. A site
// it took comes out of the export and into a second book again the same.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sites/SiteBook.h"

namespace {

namespace fs = std::filesystem;

struct TBooks {
  std::string Root;
  std::unique_ptr<kel::TSiteBook> Book, Again;
  TBooks() {
    std::string pattern = (fs::temp_directory_path() / "fuzz-sitearchive.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    Root = pattern;
    Book = std::make_unique<kel::TSiteBook>(Root + "/book");
    Again = std::make_unique<kel::TSiteBook>(Root + "/again");
  }
  ~TBooks() {
    Book.reset();
    Again.reset();
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
};

TBooks& Books() {
  static TBooks books;
  return books;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBooks& books = Books();
  const std::string archive(reinterpret_cast<const char*>(data), size);
  std::optional<kel::TSite> site;
  try {
    site = books.Book->ImportSite(archive);
  } catch (const kel::ESiteBookError&) {
  }
  // Nothing beside the two books.
  for (const auto& entry : fs::directory_iterator(books.Root)) {
    const std::string name = entry.path().filename().string();
    if (name != "book" && name != "again") std::abort();
  }
  if (!site) return 0;
  for (const auto& backup : books.Book->Backups(site->Id))
    for (const auto& file : backup.Files)
      if (file.find('/') != std::string::npos || !fs::is_regular_file(books.Book->PathOf(file)))
        std::abort();
  if (books.Book->IntegrityCheck() != "ok") std::abort();
  // Out and in again: the same site, the same backups.
  const std::string exported = books.Book->ExportSite(site->Id);
  const kel::TSite back = books.Again->ImportSite(exported);
  if (back.Name != site->Name || back.Notes != site->Notes || back.Serial != site->Serial)
    std::abort();
  if (books.Again->Backups(back.Id).size() != books.Book->Backups(site->Id).size()) std::abort();
  if (books.Again->ExportSite(back.Id) != exported) std::abort();
  return 0;
}
