// The program's data folder as an installed program finds it: a copy of the shipped data made
// read-only. Root writes regardless of the permissions, so the copy also keeps a listing of every
// entry with its size and modification time: Changes() names what is no longer as it was.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kel {

class TReadOnlyData {
 public:
  // Copies `from` (the shipped data folder) to `folder`, which must not exist yet.
  TReadOnlyData(const std::string& from, std::string folder) : FFolder(std::move(folder)) {
    std::filesystem::copy(from, FFolder, std::filesystem::copy_options::recursive);
    SetWritable(false);
    FBefore = Listing();
  }
  ~TReadOnlyData() { SetWritable(true); }  // so that the test's folder can be removed
  TReadOnlyData(const TReadOnlyData&) = delete;
  TReadOnlyData& operator=(const TReadOnlyData&) = delete;

  const std::string& Path() const { return FFolder; }

  // Entries added, removed or changed since the copy was made, one text each.
  std::vector<std::string> Changes() const {
    const auto now = Listing();
    std::vector<std::string> changes;
    for (const auto& [name, was] : FBefore) {
      const auto it = now.find(name);
      if (it == now.end())
        changes.push_back("removed " + name);
      else if (it->second != was)
        changes.push_back("changed " + name);
    }
    for (const auto& [name, is] : now)
      if (!FBefore.count(name)) changes.push_back("added " + name);
    return changes;
  }

 private:
  struct TEntry {
    bool Folder = false;
    uintmax_t Size = 0;
    std::filesystem::file_time_type Time;
    bool operator!=(const TEntry& o) const {
      return Folder != o.Folder || Size != o.Size || Time != o.Time;
    }
  };

  std::map<std::string, TEntry> Listing() const {
    namespace fs = std::filesystem;
    std::map<std::string, TEntry> entries;
    entries[""] = {true, 0, fs::last_write_time(FFolder)};
    for (const auto& e : fs::recursive_directory_iterator(FFolder)) {
      const bool folder = e.is_directory();
      entries[fs::relative(e.path(), FFolder).string()] = {folder, folder ? 0 : e.file_size(),
                                                           e.last_write_time()};
    }
    return entries;
  }

  void SetWritable(bool writable) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto how = writable ? fs::perm_options::add : fs::perm_options::remove;
    fs::permissions(FFolder, write, how, ignored);
    for (const auto& e : fs::recursive_directory_iterator(FFolder, ignored))
      fs::permissions(e.path(), write, how, ignored);
  }

  std::string FFolder;
  std::map<std::string, TEntry> FBefore;
};

}  // namespace kel
