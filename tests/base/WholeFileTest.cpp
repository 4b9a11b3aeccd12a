// The regular-file test the flows check names with.
#include "base/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace kel {
namespace {

TEST(WholeFileTest, OnlyAnExistingRegularFileCounts) {
  test::TTempFolder dir("kel-wholefile");
  const std::string file = dir.Path("a.bin");
  // The length is given because the bytes hold a NUL, at which a plain C string would end after
  // one byte.
  test::WriteRaw(file, std::string("\x01\x00\x02", 3));
  const std::string fifo = dir.Path("pipe");
  // Nobody writes to this FIFO, so a check that opened it for reading in the usual blocking way
  // would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.Path("link");
  // The link counts as regular because its target is; the link itself is not what is judged.
  std::filesystem::create_symlink(file, link);

  const struct {
    std::string Name;
    bool Regular;
  } cases[] = {{file, true},
               {link, true},
               {dir.Root().string(), false},
               {fifo, false},
               {dir.Path("missing"), false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsRegularFile(c.Name), c.Regular) << c.Name;
}

}  // namespace
}  // namespace kel
