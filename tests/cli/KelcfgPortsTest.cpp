// kelcfg's commands that need no line, run in process on a made-up machine: the port list and the
// version with the data folder in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliMain.h"
#include "support/FakeSerialTree.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

struct TResult {
  int Status;
  std::string Out, Err;
};

// The defaults suit commands whose result does not depend on the machine; tests that list ports or
// look for the data folder pass folders of their own.
TResult RunInProcess(const std::vector<std::string>& args, const std::string& exeDir = ".",
                     const std::string& devDir = "/dev") {
  std::ostringstream out, err;
  // Out and Err refer to the local streams, which cannot be copied, so their text has to be taken
  // before this function returns.
  TCliEnvironment env{
      .Out = out, .Err = err, .ExecutableDir = exeDir, .DevDir = devDir, .InspectSimulator = {}};
  const int status = RunKelcfg(args, env);
  return {status, out.str(), err.str()};
}

TEST(KelcfgPorts, ListsWhatThePortDialogOffers) {
  test::TFakeSerialTree tree;
  // ttyS0 and ttyS1 differ only in name and last number, yet ttyS1, with 0, is absent from the
  // expected list.
  tree.Port("ttyS0", "serial8250", 4);
  tree.Port("ttyS1", "serial8250", 0);
  tree.UsbPort("ttyUSB0", "ftdi_sio", {"FTDI", "FT232R USB UART", "A50285BI"});
  // Gives the adapter a second path. Both are listed, the stable one first, and its description
  // ends with ttyUSB0 so that the two can be matched.
  tree.StableName("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
  // Of the two consoles named, only ttyS0 is a port in this tree, and its description gains "the
  // system console".
  tree.Console("tty0 ttyS0");

  const TResult run = RunInProcess({"ports"}, ".", tree.DevDir());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // Compares the whole text, so the order of the ports and the layout of the lines are fixed as
  // well.
  EXPECT_EQ(run.Out, "port: " + tree.Dev("ttyS0") +
                         "\n  about: built-in serial port, the system console\n"
                         "port: " +
                         tree.Dev("serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0") +
                         "\n  about: FTDI FT232R USB UART, serial number A50285BI, ttyUSB0\n"
                         "port: " +
                         tree.Dev("ttyUSB0") +
                         "\n  about: FTDI FT232R USB UART, serial number A50285BI\n");
  EXPECT_EQ(run.Err, "");

  // A machine with no ports is not an error: status 0 and an empty list.
  test::TFakeSerialTree bare;
  const TResult none = RunInProcess({"--quiet", "ports"}, ".", bare.DevDir());
  EXPECT_EQ(none.Status, 0);
  EXPECT_EQ(none.Out, "");
}

// Each refusal must come before any port is printed, hence the check that standard output is
// empty. It also makes the default /dev harmless, whatever ports the machine has.
TEST(KelcfgPorts, TakesNoLineAndNoArguments) {
  const struct {
    std::vector<std::string> Args;
    const char* Says;
  } cases[] = {
      {{"--port", "/dev/ttyS0", "ports"}, "ports needs no line"},
      {{"ports", "--sim"}, "ports needs no line"},
      {{"ports", "--log", "ports.log"}, "ports needs no line and no --log"},
      {{"ports", "ttyS0"}, "usage: kelcfg ports"},
      {{"ports", "--all"}, "unknown option: --all"},
  };
  for (const auto& c : cases) {
    const TResult run = RunInProcess(c.Args);
    EXPECT_EQ(run.Status, kCliUsage) << c.Says;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
}

// An installed kelcfg (PREFIX/bin) finds PREFIX/share/kelconfig and says so, unless --data-dir
// names another folder.
TEST(KelcfgVersion, NamesTheVersionAndTheDataFolderInUse) {
  test::TTempFolder prefix("kel-prefix");
  // create_directories also makes the missing parents, such as share. No program is put in bin;
  // its path alone is handed over as the executable's folder.
  std::filesystem::create_directories(prefix.Root() / "bin");
  std::filesystem::create_directories(prefix.Root() / "share" / "kelconfig");
  const std::string bin = prefix.Path("bin");
  const std::string installed = prefix.Path("share/kelconfig");

  const TResult version = RunInProcess({"--version"}, bin);
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, std::string("kelcfg ") + KEL_PROJECT_VERSION +
                             "\ndata-folder: " + installed + " (installed with the program)\n");

  // The same installed folder is still there, so this shows that --data-dir wins over it. The text
  // in brackets tells which rule chose the folder.
  const TResult chosen = RunInProcess({"--version", "--data-dir", "/opt/kel"}, bin);
  EXPECT_EQ(chosen.Out, std::string("kelcfg ") + KEL_PROJECT_VERSION +
                            "\ndata-folder: /opt/kel (given with --data-dir)\n");

  const TResult help = RunInProcess({"--help"}, bin);
  EXPECT_EQ(help.Status, 0);
  // Only the ending is compared, so the help text above it can change freely as long as the data
  // folder stays last.
  EXPECT_TRUE(help.Out.ends_with("\nData folder: " + installed + " (installed with the program)\n"))
      << help.Out;
}

}  // namespace
}  // namespace kel
