// Why a port could not be used, as the window and kelcfg tell it: the group advice fits the user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "flows/SystemConnect.h"
#include "serial/PortAccess.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

TEST(PortProblemDetail, ThePermissionAdviceFitsTheUsersGroups) {
  const std::string dev = "/dev/ttyUSB0";
  struct TCase {
    const char* Name;
    std::optional<TPortAccess> Access;
    std::string Want;
  };
  const TCase cases[] = {
      {"not in the group", TPortAccess{"dialout", false, false},
       "You have no permission to use /dev/ttyUSB0: add your user to the dialout group (sudo "
       "usermod -aG dialout $USER) and log in again."},
      {"another group", TPortAccess{"uucp", false, false},
       "You have no permission to use /dev/ttyUSB0: add your user to the uucp group (sudo usermod "
       "-aG uucp $USER) and log in again."},
      {"added, not yet logged in again", TPortAccess{"dialout", false, true},
       "You have no permission to use /dev/ttyUSB0: your user is in the dialout group, but this "
       "session started before it was added: log out and in again."},
      {"in the group already", TPortAccess{"dialout", true, true},
       "You have no permission to use /dev/ttyUSB0, although you are in its group dialout: check "
       "the device's permissions (ls -l /dev/ttyUSB0)."},
      {"a group not to join (root's, or one the device shuts out)",
       TPortAccess{"root", false, false, false},
       "You have no permission to use /dev/ttyUSB0: check the device's permissions (ls -l "
       "/dev/ttyUSB0)."},
      {"in a group the device shuts out", TPortAccess{"dialout", true, true, false},
       "You have no permission to use /dev/ttyUSB0, although you are in its group dialout: check "
       "the device's permissions (ls -l /dev/ttyUSB0)."},
      {"access unknown", std::nullopt,
       "You have no permission to use /dev/ttyUSB0: add your user to the dialout group (sudo "
       "usermod -aG dialout $USER) and log in again."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PortProblemDetail(dev, EACCES, "Permission denied", c.Access), c.Want) << c.Name;
    EXPECT_EQ(PortProblemDetail(dev, EPERM, "Operation not permitted", c.Access), c.Want) << c.Name;
  }
  // Other causes keep their own texts whatever the groups.
  EXPECT_EQ(PortProblemDetail(dev, EBUSY, "busy", TPortAccess{"dialout", true, true}),
            "The device /dev/ttyUSB0 is in use by another program.");
}

// The machine's own view: a file of this process's group is one the process holds.
TEST(PortAccess, ReadsTheDevicesGroupAndThisProcesssHold) {
  test::TTempFolder folder("kel-access");
  const std::string file = folder.Path("ttyFAKE");
  test::WriteRaw(file, "x");
  const auto access = ReadPortAccess(file);
  ASSERT_TRUE(access.has_value());
  EXPECT_TRUE(access->ProcessInGroup);
  EXPECT_TRUE(access->UserInGroup);
  EXPECT_FALSE(access->Group.empty());
  EXPECT_FALSE(ReadPortAccess(folder.Path("absent")).has_value());
  // The window's form finds the same access itself: the advice is the in-group one.
  EXPECT_NE(PortProblemDetail(file, EACCES, "Permission denied").find("although you are in"),
            std::string::npos);
  // The group may join only where the device lets its group read and write (and root's group
  // never: as root the file is given another group first).
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), 1), 0);
  }
  struct TMode {
    mode_t Mode;
    bool ToJoin;
  };
  for (const TMode m : {TMode{0660, true}, TMode{0600, false}, TMode{0640, false}}) {
    ::chmod(file.c_str(), m.Mode);
    EXPECT_EQ(ReadPortAccess(file)->GroupToJoin, m.ToJoin) << m.Mode;
  }
}

}  // namespace
}  // namespace kel
