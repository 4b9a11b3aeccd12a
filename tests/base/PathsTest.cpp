// Joining a folder and a name with '/'.
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace kel {
namespace {

TEST(JoinPath, OneSlashBetweenFolderAndName) {
  struct Case {
    std::string folder, name, want;
  };
  const Case cases[] = {
      {"data", "CUSTOMEQ.TXT", "data/CUSTOMEQ.TXT"},
      {"data/", "CUSTOMEQ.TXT", "data/CUSTOMEQ.TXT"},  // trailing slash: no second one
      {"", "CUSTOMEQ.TXT", "CUSTOMEQ.TXT"},            // empty folder: the current one
      {"/", "dev", "/dev"},                            // the root
      {"/dev", "ttyS0", "/dev/ttyS0"},
      {"a//", "b", "a//b"},         // slashes already there are kept
      {"a", "Icons/", "a/Icons/"},  // the name is appended as it stands
      {"a", "", "a/"},
      {"", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JoinPath(c.folder, c.name), c.want) << '"' << c.folder << "\" + \"" << c.name << '"';
}

TEST(WithTrailingSlash, EndsTheFolderWithOneSlash) {
  struct Case {
    std::string folder, want;
  };
  const Case cases[] = {
      {"Icons", "Icons/"}, {"Icons/", "Icons/"}, {"/home/user/Icons", "/home/user/Icons/"},
      {"a//", "a//"},      {"/", "/"},           {"", "/"},  // an empty folder gives the root
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithTrailingSlash(c.folder), c.want) << '"' << c.folder << '"';
}

}  // namespace
}  // namespace kel
