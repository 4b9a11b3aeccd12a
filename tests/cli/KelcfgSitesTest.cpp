// kelcfg and the site book as an installer uses it: two homes with the same firmware told apart
// by their names, backups kept per home, the site commands, and an archive from outside that may
// hold anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "config/IniFile.h"
#include "flows/SiteHistory.h"
#include "sites/SiteBook.h"
#include "support/ScopedDataHome.h"
#include "support/SyntheticFirmware.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

using clitest::Describe;
using clitest::Has;
using clitest::RunKelcfg;
using clitest::TRun;
using clitest::TTestLine;

// A twentieth of the real pauses and time-outs: 60 writes take a minute.
std::vector<std::string> OnPort(const std::string& device, std::vector<std::string> rest) {
  // The line's options go first and the caller's arguments follow in order, so rest may itself
  // begin with options such as --site or --no-backup, ahead of the command word.
  std::vector<std::string> args = {"--port", device, "--time-scale", "0.05"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" is found twice in "aaa".
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each test gets a fresh folder as its data home, and the kelcfg runs it starts inherit that. Runs
// within one test therefore share one site book, and no test sees the sites or backups of another.
class KelcfgSites : public ::testing::Test {
 protected:
  void SetUp() override { FDataHome.emplace(FDir.Path()); }
  void TearDown() override { FDataHome.reset(); }

  // The simulator's configuration with the home's own names for the first inputs and the
  // controllers.
  std::string Home(const std::string& device, const std::string& name,
                   const std::vector<std::string>& inputs, const std::vector<std::string>& rooms) {
    const std::string read = FDir.Path() + "/" + name + "-read.SCF";
    const TRun run = RunKelcfg(OnPort(device, {"--no-backup", "read", "-o", read}));
    // A method that returns a value cannot use ASSERT_EQ, which returns without one. A failed read
    // is recorded here and the method carries on.
    EXPECT_EQ(run.Status, 0) << Describe(run);
    TIniFile ini(read);
    for (size_t i = 0; i < inputs.size(); ++i)
      ini.WriteString("SOURCE" + std::to_string(i), "NAME", inputs[i]);
    // Room i names both the input SOURCE(9+i) and the controller CONTROL(2i): four rooms fill
    // SOURCE9 to SOURCE12 and CONTROL0, 2, 4 and 6. The inputs above start at SOURCE0, so more
    // than nine of them would be overwritten here.
    for (size_t i = 0; i < rooms.size(); ++i) {
      ini.WriteString("SOURCE" + std::to_string(9 + i), "NAME", rooms[i]);
      ini.WriteString("CONTROL" + std::to_string(2 * i), "NAME", rooms[i]);
    }
    // The edited copy is kept beside the file that was read, and both carry the home's name, so
    // two homes in one test need different names.
    const std::string file = FDir.Path() + "/" + name + ".SCF";
    ini.SaveAs(file);
    return file;
  }

  // Members are destroyed in reverse order: the folder has to be declared first so that it
  // outlives the data home that points into it.
  TScratchDir FDir;
  std::optional<TScopedDataHome> FDataHome;
};

// Two homes on the same firmware, 60 writes alternating between them, five backups kept: each
// home keeps its own five, and every connect names the home it is.
TEST_F(KelcfgSites, TwoHomesWithTheSameFirmwareKeepTheirOwnBackupsAndAreRecognised) {
  // Both simulated routers start with the same default options, so only the names written by Home
  // tell them apart.
  TTestLine smithLine, jonesLine;
  const std::string smith =
      Home(smithLine.Path(), "smith", {"CD", "TUNER", "SAT", "DVD", "SERVER", "VINYL"},
           {"KITCHEN", "LOUNGE", "MASTER BED", "PATIO"});
  const std::string jones =
      Home(jonesLine.Path(), "jones", {"SONOS", "PS5", "RADIO", "APPLE TV", "CAMERA", "DOOR"},
           {"OFFICE", "GYM", "POOL", "GARAGE"});
  // The installer names each home once.
  for (const auto& [line, file, name] : {std::tuple{&smithLine, smith, "Smith, 4 Elm Road"},
                                         std::tuple{&jonesLine, jones, "Jones"}}) {
    // These are writes 0 and 1 of the sixty. They alone carry --site; each later run has to
    // recognise its home from what the router holds.
    const TRun named =
        RunKelcfg(OnPort(line->Path(), {"--site", name, "--keep-backups", "5", "write", file}));
    ASSERT_EQ(named.Status, 0) << Describe(named);
    EXPECT_TRUE(Has(named.Err, "New site \"" + std::string(name) + "\" in the site book."))
        << named.Err;
  }
  // Writes 2 to 59 are 58 more, 29 for each home. With the naming write each home is written 30
  // times, far beyond the five backups kept, so old ones must be dropped again and again.
  for (int i = 2; i < 60; ++i) {
    const bool atSmith = i % 2 == 0;
    const TRun run = RunKelcfg(OnPort(atSmith ? smithLine.Path() : jonesLine.Path(),
                                      {"--keep-backups", "5", "write", atSmith ? smith : jones}));
    ASSERT_EQ(run.Status, 0) << "write " << i << "\n" << Describe(run);
    // The expected text stops before the time, which differs from run to run.
    const std::string expected =
        atSmith ? "This is Smith, 4 Elm Road (last seen " : "This is Jones (last seen ";
    // The loop ends at the first home not recognised, because the writes after it would build on a
    // wrongly filed one.
    ASSERT_TRUE(Has(run.Err, expected)) << "write " << i << "\n" << run.Err;
  }
  const TRun ofSmith = RunKelcfg({"backup", "list", "--site", "Smith, 4 Elm Road"});
  // The name is given in lower case on purpose: a site is found whatever the case, while the list
  // still prints it as "Jones".
  const TRun ofJones = RunKelcfg({"backup", "list", "--site", "jones"});
  EXPECT_EQ(CountOf(ofSmith.Out, "backup: "), 5) << ofSmith.Out;
  // The line break in the search text makes the site the last field of the line. The same count as
  // above shows that no other site's backup slipped into the list.
  EXPECT_EQ(CountOf(ofSmith.Out, "| site Smith, 4 Elm Road\n"), 5) << ofSmith.Out;
  EXPECT_EQ(CountOf(ofJones.Out, "| site Jones\n"), 5) << ofJones.Out;
  const TRun all = RunKelcfg({"backup", "list"});
  // Five for each home makes ten. A limit applied to the whole book would leave five here, and a
  // backup filed elsewhere would raise the count.
  EXPECT_EQ(CountOf(all.Out, "backup: "), 10) << all.Out;
  const TRun sites = RunKelcfg({"site", "list"});
  EXPECT_TRUE(Has(sites.Out, " | 5 backups\n")) << sites.Out;
  EXPECT_EQ(CountOf(sites.Out, "site: "), 2) << sites.Out;
  // Nothing was filed as unknown.
  EXPECT_FALSE(Has(sites.Out, "unassigned")) << sites.Out;
}

TEST_F(KelcfgSites, ASiteShowsItsTimelineNotesAndTravelsInOneArchive) {
  TTestLine line;
  // With one input and no rooms, the configuration differs from the router's in the name of
  // SOURCE0 alone, which is the change expected in the timeline below.
  const std::string house = Home(line.Path(), "house", {"KITCHEN RADIO"}, {});
  const TRun write = RunKelcfg(OnPort(line.Path(), {"--site", "Küche", "write", house}));
  ASSERT_EQ(write.Status, 0) << Describe(write);
  const std::string saved = FDir.Path() + "/after.SCF";
  const TRun read = RunKelcfg(OnPort(line.Path(), {"read", "-o", saved}));
  ASSERT_EQ(read.Status, 0) << Describe(read);
  // The note holds a line break; site show repeats the "notes: " label on each of its lines.
  ASSERT_EQ(RunKelcfg({"site", "note", "Küche", "Gate code 4711.\nDog."}).Status, 0);

  const TRun show = RunKelcfg({"site", "show", "küche"});
  ASSERT_EQ(show.Status, 0) << Describe(show);
  // The elements of a braced list in a range-for must share one type, so the plain literals are
  // wrapped in std::string to match the concatenated ones. Has looks for each text on its own, so
  // their order in the timeline is not checked.
  for (const std::string& line :
       {std::string("site: Küche\n"), std::string("notes: Gate code 4711.\nnotes: Dog.\n"),
        "| Configuration loaded: " + house + "\n", std::string("before: master source table\n"),
        std::string("| Written: master source table\n"),
        std::string("change: Input module input 1 \"CD PLAYER\": name \"CD PLAYER\" -> \"KITCHEN "
                    "RADIO\"\n"),
        "| Configuration saved: " + saved + "\n"})
    EXPECT_TRUE(Has(show.Out, line)) << line << "\n" << show.Out;

  const std::string archive = FDir.Path() + "/kueche.kelsite";
  const TRun exported = RunKelcfg({"site", "export", "Küche", "-o", archive});
  ASSERT_EQ(exported.Status, 0) << Describe(exported);
  // The same book refuses a second site of that name; a colleague's book takes it whole.
  const TRun twice = RunKelcfg({"site", "import", archive});
  EXPECT_EQ(twice.Status, 1);
  EXPECT_TRUE(Has(twice.Err, "has a site \"Küche\" already")) << twice.Err;
  // From here on the runs use the colleague's data home, where the book is still empty. The folder
  // is declared before the scope object so that it is destroyed after it.
  TScratchDir colleague;
  TScopedDataHome theirs(colleague.Path());
  const TRun imported = RunKelcfg({"site", "import", archive});
  ASSERT_EQ(imported.Status, 0) << Describe(imported);
  // The single backup is the one made before the write; the reads left none.
  EXPECT_EQ(imported.Out, "site: Küche\nbackups: 1\n");
  const TRun theirShow = RunKelcfg({"site", "show", "Küche"});
  // The whole output is compared, so notes, events, times and recorded file paths must all survive
  // the export and import unchanged.
  EXPECT_EQ(theirShow.Out, show.Out);
  const TRun theirList = RunKelcfg({"backup", "list"});
  // "backup: " is eight characters long, so the ID runs from position 8 to the next space: in
  // "backup: 1 ..." that space is at 9 and the ID is "1".
  const std::string id = theirList.Out.substr(8, theirList.Out.find(' ', 8) - 8);
  TSiteBook book(SiteBookFolderIn(colleague.Path()));
  const auto backup = book.FindBackup(std::stoll(id));
  ASSERT_TRUE(backup);
  // Position 0 means that the stored file starts with the section header itself, with nothing in
  // front of it. A file without the header fails too, as find then returns npos.
  EXPECT_EQ(test::ReadRaw(book.PathOf(backup->Files[0])).find("[SOURCE0]"), 0u);
}

// New router firmware runs only after a power cycle: the load records the versions before and
// the next connect that finds the site (by its fingerprint, no --site) fills in the ones after.
TEST_F(KelcfgSites, AFirmwareLoadTakesItsVersionsAfterAtTheNextConnect) {
  // These are the versions the simulated router reports once the loaded firmware runs; until then
  // it reports HQ 2.0.3 and 2.0.1.
  kelsim::TSimOptions options;
  options.LoadedRouterVersion = "HQ 2.1.0";
  options.LoadedCommVersion = "2.1.1";
  TTestLine line(options);
  const std::string first = FDir.Path() + "/first.SCF";
  // This read creates the site before the load, so the later connect has a fingerprint to match.
  ASSERT_EQ(RunKelcfg(OnPort(line.Path(), {"--site", "Küche", "read", "-o", first})).Status, 0);
  const std::vector<uint8_t> firmware = QRFFile(SyntheticImage(768, 3), SyntheticImage(1300, 4));
  const std::string qrf = FDir.Write("HQ210.QRF", firmware);
  const TRun loaded =
      RunKelcfg(OnPort(line.Path(), {"--site", "Küche", "firmware", "router", qrf}));
  ASSERT_EQ(loaded.Status, 0) << Describe(loaded);
  // The checksum is computed from the same bytes that were written to the file, so the timeline
  // has to identify exactly the firmware that was sent.
  const std::string pending = "| Firmware (router): " + qrf + " [" + FileChecksum(firmware) +
                              "] HQ 2.0.3 / 2.0.1 -> known at the next connect\n";
  const TRun waiting = RunKelcfg({"site", "show", "Küche"});
  EXPECT_TRUE(Has(waiting.Out, pending)) << waiting.Out;

  line.Sim().PowerCycle();
  const std::string second = FDir.Path() + "/second.SCF";
  const TRun reconnect = RunKelcfg(OnPort(line.Path(), {"read", "-o", second}));
  ASSERT_EQ(reconnect.Status, 0) << Describe(reconnect);
  // The site is recognised although both versions have changed, so the match must not depend on
  // them.
  EXPECT_TRUE(Has(reconnect.Err, "This is Küche (last seen ")) << reconnect.Err;
  EXPECT_TRUE(Has(reconnect.Err, "versions after 1 firmware load(s)")) << reconnect.Err;
  const TRun done = RunKelcfg({"site", "show", "Küche"});
  EXPECT_TRUE(Has(done.Out, "] HQ 2.0.3 / 2.0.1 -> HQ 2.1.0 / 2.1.1\n")) << done.Out;
  EXPECT_FALSE(Has(done.Out, "known at the next connect")) << done.Out;
  // A further connect finds nothing waiting.
  const TRun again = RunKelcfg(OnPort(line.Path(), {"read", "-o", second}));
  // The load was completed by the previous connect and must not be filled in a second time.
  EXPECT_FALSE(Has(again.Err, "firmware load(s)")) << again.Err;
  EXPECT_TRUE(line.Sim().ProtocolErrors().empty());
}

// An archive is outside input: one that names a path, an entry the format does not know, or is
// cut short is refused whole, and the book holds nothing of it.
TEST_F(KelcfgSites, AnArchiveFromOutsideIsCheckedBeforeAnythingReachesTheBook) {
  const std::string header = "KEL Config site archive 1\n";
  // An entry is its name, a space, the size in bytes, a line break, the bytes and a closing line
  // break: site.name with "Evil" becomes "site.name 4", then "Evil".
  const auto entry = [](const std::string& name, const std::string& bytes) {
    return name + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
  };
  // The fields of the meta entry are separated by the byte 0x1f. The literals are split before a
  // digit because a hex escape takes in every hex digit that follows: "\x1f1" would be read as one
  // number too large for a char.
  const std::string good = header + entry("site.name", "Evil") +
                           entry("backup.1.meta",
                                 "2026-01-01 10:00:00\x1fHQ\x1f"
                                 "1\x1fw\x1f"
                                 "0\x1f") +
                           entry("backup.1.SCF", "[SOURCE0]\r\n");
  // Each case names its own message, so an archive refused for another reason fails the test. In
  // the case made from good less 5 bytes, the last entry announces 11 bytes and only 7 are left.
  const struct {
    const char* What;
    std::string Archive;
    const char* Says;
  } cases[] = {
      {"a path for a name", header + entry("site.name", "Evil") + entry("../../.bashrc", "x"),
       "no site archive has"},
      {"a path inside a backup's name",
       header + entry("site.name", "Evil") + entry("backup.1/../../x.SCF", "x"),
       "no site archive has"},
      {"an absolute path", header + entry("site.name", "Evil") + entry("/etc/passwd", "x"),
       "no site archive has"},
      {"cut short", good.substr(0, good.size() - 5), "cut short"},
      {"a size beyond the file", header + "site.name 99999999\nEvil\n", "cut short"},
      {"no site name", header + entry("site.notes", "x"), "names no site"},
      {"a backup without its file",
       header + entry("site.name", "Evil") +
           entry("backup.1.meta",
                 "t\x1fHQ\x1f"
                 "1\x1fw\x1f"
                 "0\x1f"),
       "incomplete"},
      {"an entry twice", good + entry("site.name", "Other"), "there twice"},
      {"not an archive", "[SOURCE0]\r\nNAME=CD\r\n", "not a site archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string file = FDir.Path() + "/bad.kelsite";
    test::WriteRaw(file, c.Archive);
    const TRun run = RunKelcfg({"site", "import", file});
    EXPECT_EQ(run.Status, 1) << Describe(run);
    EXPECT_TRUE(Has(run.Err, c.Says)) << run.Err;
  }
  // Several of the refused archives hold a valid site name before the bad entry, so a site added
  // while the archive was still being read would show up here.
  EXPECT_EQ(RunKelcfg({"site", "list"}).Out, "");
  // Two levels up from kelconfig/sitebook is the test's own folder, which is where the first
  // case's path would lead.
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() + "/.bashrc"));
  // The good one goes in, its backup renumbered as the book's own.
  test::WriteRaw(FDir.Path() + "/good.kelsite", good);
  const TRun run = RunKelcfg({"site", "import", FDir.Path() + "/good.kelsite"});
  EXPECT_EQ(run.Status, 0) << Describe(run);
  EXPECT_EQ(run.Out, "site: Evil\nbackups: 1\n");
}

TEST_F(KelcfgSites, SiteCommandsRefuseWhatIsNotThere) {
  // Status 1 stands for a well-formed command whose site, backup or file does not exist, status 2
  // for wrong arguments. "site serial Smith" gives 2 although there is no Smith either: the
  // missing argument is reported first.
  const struct {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  } cases[] = {
      {{"site", "show", "Nobody"}, 1, "The site book has no site \"Nobody\""},
      {{"site", "note", "Nobody", "x"}, 1, "The site book has no site \"Nobody\""},
      {{"site", "export", "Nobody", "-o", "x"}, 1, "The site book has no site \"Nobody\""},
      {{"backup", "list", "--site", "Nobody"}, 1, "The site book has no site \"Nobody\""},
      {{"site", "import", "/nonexistent/archive"}, 1, "does not exist"},
      {{"site", "serial", "Nobody", "KEL-1"}, 1, "The site book has no site \"Nobody\""},
      {{"site", "serial", "Smith"}, 2, "usage"},
      {{"site"}, 2, "site needs list, show, note, serial, export or import"},
      {{"site", "export", "X"}, 2, "site export needs -o FILE"},
      {{"site", "show"}, 2, "usage"},
      {{"--site", "", "site", "list"}, 2, "--site needs a site's name"},
      {{"--site", "a", "--site", "b", "site", "list"}, 2, "--site given twice"},
      {{"--sim", "site", "list"}, 2, "needs no line"},
      {{"backup", "move", "17", "Smith"}, 1, "There is no backup \"17\""},
      {{"backup", "move", "../x", "Smith"}, 1, "There is no backup \"../x\""},
      {{"backup", "move", "17"}, 2, "usage"},
  };
  for (const auto& c : cases) {
    const TRun run = RunKelcfg(c.Args);
    EXPECT_EQ(run.Status, c.Status) << Describe(run);
    EXPECT_TRUE(Has(run.Err, c.Says)) << Describe(run);
  }
}

// The router reports no serial number: the one on its label is typed in, shown by site show and
// kept to one line, so every list that shows it stays whole.
TEST_F(KelcfgSites, TheSerialNumberFromTheLabelIsTypedIn) {
  // The book object is a temporary that is gone at the end of this statement, before the first
  // kelcfg run opens the same book.
  TSiteBook(SiteBookFolderIn(FDir.Path())).AddSite("Küche");
  // The cases share one site and depend on their order: a refused serial number must leave the
  // last accepted one, "SN 4711/Ü", in place. The first case ends in a tab, itself a control
  // character, so the ends are trimmed before the characters are checked.
  const struct {
    const char* Typed;
    int Status;
    const char* Shown;  // by site show afterwards
    const char* Says;   // on standard error
  } cases[] = {
      {"  KEL-00917 \t", 0, "serial: KEL-00917\n", ""},
      {"SN 4711/Ü", 0, "serial: SN 4711/Ü\n", ""},
      {"KEL-1\nevent: forged", 1, "serial: SN 4711/Ü\n", "one line of text"},
      {"KEL-\x1b[2J", 1, "serial: SN 4711/Ü\n", "without control characters"},
      {"", 0, "serial: \n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    const TRun set = RunKelcfg({"site", "serial", "küche", c.Typed});
    EXPECT_EQ(set.Status, c.Status) << Describe(set);
    EXPECT_TRUE(Has(set.Err, c.Says)) << Describe(set);
    if (c.Status == 0) {
      EXPECT_EQ(set.Out, "site: Küche\n" + std::string(c.Shown)) << Describe(set);
    }
    const TRun show = RunKelcfg({"site", "show", "Küche"});
    EXPECT_TRUE(Has(show.Out, c.Shown)) << show.Out;
  }
  // One byte over the limit is refused, and exactly the limit is accepted below. The limit counts
  // bytes, so a letter such as Ü takes up two of them in UTF-8.
  const TRun tooLong =
      RunKelcfg({"site", "serial", "Küche", std::string(kSiteSerialLimit + 1, '9')});
  EXPECT_EQ(tooLong.Status, 1);
  EXPECT_TRUE(Has(tooLong.Err, "at most 100 bytes")) << Describe(tooLong);
  EXPECT_EQ(RunKelcfg({"site", "serial", "Küche", std::string(kSiteSerialLimit, '9')}).Status, 0);
}

}  // namespace
}  // namespace kel
