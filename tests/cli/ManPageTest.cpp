// The manual pages and the bash completion say what the programs' --help says: every option a
// program knows is in its page and every option a page names is one the program knows; every
// kelcfg command is in its page and offered by the completion.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliArgs.h"
#include "CliTestUtil.h"

namespace kel {
namespace {

using Words = std::set<std::string>;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// A page's text as a reader sees it: font changes dropped, escaped dashes and quotes plain,
// comments left out, runs of blanks one blank.
std::string ManText(const std::string& page) {
  const std::string source = Read(std::string(KEL_SOURCE_DIR) + "/packaging/man/" + page);
  std::istringstream lines(source);
  std::string text, line;
  while (std::getline(lines, line))
    if (!line.starts_with(".\\\"")) text += line + "\n";
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  text = std::regex_replace(text, std::regex(R"(\\\(aq)"), "'");
  return std::regex_replace(text, std::regex(R"([ \t\n]+)"), " ");
}

// Options named in a text: "--word" and "-x", not the dash inside "A-Sub" or "non-empty".
Words Options(const std::string& text) {
  Words found;
  const std::regex option(R"((?:^|[\s\[|("'=,])(--?[a-zA-Z][a-zA-Z0-9-]*))");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
    found.insert((*it)[1]);
  return found;
}

std::string Help(const std::string& program, std::vector<std::string> args = {"--help"}) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  clitest::TChild child(program, std::move(args));
  EXPECT_TRUE(child.Started()) << program;
  EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 0) << program << "\n" << child.Err;
  return child.Out;
}

// The synopsis of each line of kelcfg's COMMANDS list ("read -o FILE.SCF").
std::vector<std::string> CommandSynopses(const std::string& help) {
  std::vector<std::string> synopses;
  const size_t from = help.find("COMMANDS:\n");
  EXPECT_NE(from, std::string::npos);
  std::istringstream lines(help.substr(from + 10));
  std::string line;
  while (std::getline(lines, line) && line.starts_with("  ")) {
    if (line[2] == ' ') continue;  // a description going on
    synopses.push_back(line.substr(2, line.find("  ", 2) - 2));
  }
  return synopses;
}

Words CompletionWords(const std::string& script, const std::string& name) {
  const std::regex list("local [^\\n]*\\b" + name + "=\"([^\"]*)\"");
  std::smatch match;
  EXPECT_TRUE(std::regex_search(script, match, list)) << name;
  std::istringstream words(match[1]);
  return {std::istream_iterator<std::string>(words), {}};
}

TEST(ManPages, NameExactlyTheOptionsOfTheProgramsHelp) {
  std::string kelcfgHelp = Help(KELCFG_PATH);
  for (const auto& synopsis : CommandSynopses(kelcfgHelp))
    kelcfgHelp += CliCommandUsage(synopsis.substr(0, synopsis.find(' ')));
  struct Case {
    const char* Page;
    std::string Help;
  };
  std::vector<Case> cases = {{"kelcfg.1", kelcfgHelp}, {"kelsim.1", Help(KELSIM_PATH)}};
#ifdef KELCONFIG_PATH
  cases.push_back({"kelconfig.1", Help(KELCONFIG_PATH)});
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Page);
    const Words inHelp = Options(c.Help);
    EXPECT_GT(inHelp.size(), 3u) << c.Help;
    EXPECT_EQ(Options(ManText(c.Page)), inHelp);
  }
}

TEST(ManPages, KelcfgPageDescribesEveryCommandAsTheHelpWritesIt) {
  const std::string page = ManText("kelcfg.1");
  const auto synopses = CommandSynopses(Help(KELCFG_PATH));
  EXPECT_GE(synopses.size(), 13u);
  for (const auto& synopsis : synopses)
    EXPECT_NE(page.find(synopsis), std::string::npos) << synopsis;
}

TEST(BashCompletion, OffersEveryKelcfgCommandAndOption) {
  const std::string script =
      Read(std::string(KEL_SOURCE_DIR) + "/packaging/kelcfg.bash-completion");
  const std::string help = Help(KELCFG_PATH);
  Words commands = {"help"};
  for (const auto& synopsis : CommandSynopses(help))
    commands.insert(synopsis.substr(0, synopsis.find(' ')));
  EXPECT_EQ(CompletionWords(script, "commands"), commands);

  // The options before "COMMANDS:" are kelcfg's own; those after belong to one command.
  Words globals = Options(help.substr(0, help.find("COMMANDS:")));
  for (const char* simOption : {"--router-kind", "--bay", "--drop", "--router-version", "-h"})
    globals.erase(simOption);  // examples of the simulator's options; -h is --help
  EXPECT_EQ(CompletionWords(script, "globals"), globals);
}

}  // namespace
}  // namespace kel
