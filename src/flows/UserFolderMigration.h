// Earlier versions kept the user's settings and backups under other names (with spaces and
// capitals, in three schemes). They are moved into the kelconfig folders once, at start-up, by
// kelconfig and kelcfg alike, and each move is told.
#pragma once

#include <string>
#include <vector>

#include "base/UserFolders.h"

namespace kel {

struct TOldUserFolder {
  std::string From;  // the old place (a file or a folder)
  std::string To;    // where it belongs now
};

// The old places and where each goes:
//   <data>/KEL AUDIO/KEL CONFIG/backups              -> <data>/kelconfig/backups
//   <config>/KEL Audio/KEL Config.conf               -> <config>/kelconfig/kelconfig.conf
//   <config>/TANVER CORPORATION/KEL AUDIO/KEL CONFIG.conf -> <config>/kelconfig/icons.conf
std::vector<TOldUserFolder> OldUserFolders(const TUserFolders& folders);

// Moves each old place that exists to its new one, when nothing stands there yet (a new place
// already in use is never overwritten, and the old one is then left alone); empty parent folders
// of what was moved go too. Returns one line per move made or failed, for the status log or the
// console; nothing when there was nothing to move.
std::vector<std::string> MoveOldUserFolders(const TUserFolders& folders);

}  // namespace kel
