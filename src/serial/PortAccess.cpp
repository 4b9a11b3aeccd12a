/*
 * Reads a device's owner group and mode with stat, then looks for that group in two places: the
 * credentials this process runs with, and the group database, which also shows a membership added
 * since login. The database is asked only when the process lacks the group.
 */
#include "serial/PortAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace kel {
namespace {

// The effective group is compared on its own because getgroups may leave it out.
bool ProcessHolds(gid_t group) {
  if (::getegid() == group) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

bool UserListedIn(gid_t group) {
  const passwd* user = ::getpwuid(::geteuid());
  if (!user || !user->pw_name) return false;
  if (user->pw_gid == group) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));  // count now says how many there are
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) return false;
  }
  // Cuts the unused slots, whose zeros would otherwise match group 0.
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

}  // namespace

std::optional<TPortAccess> ReadPortAccess(const std::string& device) {
  struct stat status {};
  if (::stat(device.c_str(), &status) != 0) return std::nullopt;
  TPortAccess access;
  const group* entry = ::getgrgid(status.st_gid);
  access.Group = entry && entry->gr_name ? entry->gr_name : std::to_string(status.st_gid);
  access.ProcessInGroup = ProcessHolds(status.st_gid);
  access.UserInGroup = access.ProcessInGroup || UserListedIn(status.st_gid);
  // Mode 0660 with a non-root group gives true; 0620 gives false, as the group cannot read.
  access.GroupToJoin =
      status.st_gid != 0 && (status.st_mode & S_IRGRP) != 0 && (status.st_mode & S_IWGRP) != 0;
  return access;
}

}  // namespace kel
