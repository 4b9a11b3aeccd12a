// Who may open a device: its group, and whether this process and its user belong to it. Told when
// a port refuses the user, so the advice fits: joining the group, logging in again after joining,
// or neither.
#pragma once

#include <optional>
#include <string>

namespace kel {

struct TPortAccess {
  std::string Group;            // the device's group by name ("dialout"), or its number
  bool ProcessInGroup = false;  // this process holds the group now
  bool UserInGroup = false;     // the group database lists the user (a new member holds it only
                                // after logging in again)
  // Joining the group would let the user in: the group may read and write the device, and it is
  // not root's (joining that would give far more than a port).
  bool GroupToJoin = true;
};

// The access of `device` (links followed); nothing when it cannot be looked at.
std::optional<TPortAccess> ReadPortAccess(const std::string& device);

}  // namespace kel
