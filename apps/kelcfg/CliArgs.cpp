/*
 * Turns the arguments of a kelcfg call into structured data and supplies its help texts. Parsing
 * has two stages: ParseCliCommandLine takes out the global options wherever they stand and leaves
 * the rest in Words, then ParseCliCommand checks those words against the grammar of one command
 * and fills a TCliCommand. The ports command goes through IsPortsCommand instead, because
 * ParseCliCommand has no branch for it. CommandNeedsLine reads the finished TCliCommand to tell
 * whether a router or simulator must be reachable. Bad input leaves as an ECliUsage exception, and
 * the static tables shared by the functions are constant.
 */
#include "CliArgs.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "base/TextCase.h"

namespace kel {

namespace {

// kelcfg's own options; the first word of the simulator's options must not be one of them.
bool IsGlobalOption(const std::string& word) {
  // Has to match the option names that ParseCliCommandLine tests. A name added there but not here
  // would be taken as a simulator option when it directly follows a bare --sim.
  static const char* const kOptions[] = {
      "--port",       "-p",           "--sim",          "--data-dir", "--quiet", "-q",
      "--no-upgrade", "--time-scale", "--log",          "--help",     "-h",      "--version",
      "-V",           "--no-backup",  "--keep-backups", "--site"};
  // Cuts off an attached value, so "--log=x.txt" is looked up as "--log". Without a '=' find gives
  // npos and substr keeps the whole word.
  const std::string name = word.substr(0, word.find('='));
  // The table holds just the bare "-p", so a device attached to it has to be recognised by its
  // prefix, as ParseCliCommandLine does.
  if (word.starts_with("-p") && !word.starts_with("--")) return true;  // -pDEVICE
  return std::find(std::begin(kOptions), std::end(kOptions), name) != std::end(kOptions);
}

// Accepts the number only when strtod has consumed the whole text: "0.05" gives 0.05, while
// "0.05s" stops at the s and is refused.
double ParseTimeScale(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Empty text needs its own test, because strtod then leaves end at the start, which is also the
  // end of the text. Writing !(value > 0) instead of value <= 0 refuses NaN too, since a
  // comparison with NaN is false.
  if (text.empty() || end != text.c_str() + text.size() || !(value > 0) || value > 1)
    throw ECliUsage("--time-scale needs a number above 0 and at most 1");
  return value;
}

// The value of "--name VALUE" or "--name=VALUE"; `i` is moved past what was used.
std::string OptionValue(const std::vector<std::string>& args, size_t& i, const std::string& name) {
  const std::string& arg = args[i];
  // The caller has already matched the argument to `name`, so the character behind the name
  // decides. "--port=COM1" has its '=' at index 6 and gives "COM1". "--port=" gives an empty text
  // and no error, which is why the callers test for that themselves.
  if (arg.size() > name.size() && arg[name.size()] == '=') return arg.substr(name.size() + 1);
  // The following argument is taken as it stands, even with a leading dash. A caller that does not
  // want one has to test the result, as --port does.
  if (i + 1 >= args.size()) throw ECliUsage(name + " needs a value");
  // Moving `i` here keeps the loop in ParseCliCommandLine from meeting the value again as a word
  // of its own.
  return args[++i];
}

// `count` includes the command word, so "write FILE.SCF" counts 2. Options must be out of `words`
// before the call, or they would be counted too. Once this returns, the indices 0 to count - 1 are
// valid, and ParseCliCommand relies on that when it reads w[1] to w[3].
void Expect(const std::vector<std::string>& words, size_t count, const std::string& usage) {
  if (words.size() != count) throw ECliUsage("usage: kelcfg " + usage);
}

// Turns ParseBay's "no bay" result 0 into an exception, so callers get 1 to 4. The digits 1 to 4
// pass as well, because ParseBay takes them.
int NeedBay(const std::string& text) {
  const int bay = ParseBay(text);
  if (bay == 0) throw ECliUsage("a bay is A, B, C or D, not \"" + text + "\"");
  return bay;
}

TVOKID NeedController(const std::string& text) {
  // ParseControllerId leaves `id` alone when it fails. The throw keeps this zero start value,
  // which would stand for controller A, from being returned.
  TVOKID id{};
  if (!ParseControllerId(text, id))
    throw ECliUsage("a controller is A to D or A-Sub to D-Sub, not \"" + text + "\"");
  return id;
}

// Takes "-o FILE" / "--output FILE" out of `words`; empty when absent.
std::string TakeOutput(std::vector<std::string>& words) {
  std::string output;
  // Runs through the whole list instead of stopping at the first hit, so that a second -o is
  // noticed. Call it before RejectOptions, which would refuse -o, and before Expect, which would
  // count the option and its file name.
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "-o" && words[i] != "--output") continue;
    if (i + 1 >= words.size()) throw ECliUsage(words[i] + " needs a file name");
    // An empty `output` can stand for "not seen yet" because an empty file name is refused just
    // below.
    if (!output.empty()) throw ECliUsage("-o given twice");
    // Copied before the erase, which moves the later words down over this one.
    output = words[i + 1];
    if (output.empty()) throw ECliUsage("-o needs a file name");
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    // After the erase the next unread word sits at index i, so the step back cancels the loop's
    // ++i. Should i be 0, the unsigned index wraps to its largest value and ++i brings it back to
    // 0, which is well defined.
    --i;
  }
  return output;
}

// Takes "NAME VALUE" out of `words`; empty when absent.
std::string TakeValue(std::vector<std::string>& words, const std::string& name,
                      const std::string& what) {
  // Works like TakeOutput for an option with one spelling. From {"report", "--from", "a.SCF"} with
  // the name "--from" it returns "a.SCF" and leaves {"report"}. `what` completes the error
  // message, as in "--from needs a configuration file".
  std::string value;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] != name) continue;
    // The size test has to come first, since words[i + 1] must not be read when the option is the
    // last word. Refusing an empty value lets the next line use empty as "not seen yet".
    if (i + 1 >= words.size() || words[i + 1].empty()) throw ECliUsage(name + " needs " + what);
    if (!value.empty()) throw ECliUsage(name + " given twice");
    value = words[i + 1];
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    --i;
  }
  return value;
}

// Removes the first match and no more. When a flag is repeated, the second one stays in `words`
// and RejectOptions then reports it as unknown.
bool TakeFlag(std::vector<std::string>& words, const std::string& flag) {
  const auto it = std::find(words.begin(), words.end(), flag);
  if (it == words.end()) return false;
  words.erase(it);
  return true;
}

// Meant to run after the Take functions: whatever still starts with a dash then belongs to no
// option of the command. Word 0 is skipped because it is the command name, and a lone "-" passes
// as an ordinary word.
void RejectOptions(const std::vector<std::string>& words) {
  for (size_t i = 1; i < words.size(); ++i)
    if (words[i].size() > 1 && words[i][0] == '-') throw ECliUsage("unknown option: " + words[i]);
}

// Each key has to equal the command word as typed, because CliCommandUsage looks it up unchanged.
// The entries do not explain LINE at their end; CliCommandUsage adds that sentence for the
// commands that can use one.
const std::map<std::string, std::string>& CommandHelp() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::map<std::string, std::string> help = {
      {"ports",
       "Usage: kelcfg ports\n"
       "Lists the serial ports of this machine as the port dialog offers them, one\n"
       "\"port: PATH\" line each: the ports the kernel has hardware behind (a driver bound to\n"
       "the device, a known UART type), a USB adapter first by its stable name under\n"
       "/dev/serial/by-id/ (maker, model, serial number), then by its ttyUSBn name. Each is\n"
       "followed by an \"  about: WHAT\" line: the adapter's maker, model and serial number\n"
       "(or \"built-in serial port\"), \"the system console\" for the port the kernel writes\n"
       "its console to, and the device behind a stable name. Needs no LINE.\n"},
      {"diff",
       "Usage: kelcfg [LINE] diff A B\n"
       "Compares two configurations field by field and prints one \"change: WHERE: WHAT\" line\n"
       "per difference from A to B: sources (name, connection name, position, active, trim,\n"
       "the zones that may not select it), controllers (name, page level, menu, pages and\n"
       "monitoring permissions, bass, treble, balance, EQ) and the router's page options.\n"
       "A and B are configuration files, or the word router for the system on LINE (read\n"
       "now; only then is LINE needed). Exit status 0 when they are equal, 1 when they\n"
       "differ, 2 on bad arguments, 3 when they could not be compared (a file or the\n"
       "router could not be read).\n"},
      {"check",
       "Usage: kelcfg [LINE] check FILE.SCF|router\n"
       "Checks a configuration before it reaches the system and prints one\n"
       "\"SEVERITY: WHERE: WHAT\" line per finding (error or warning): names with characters\n"
       "the controllers cannot display or longer than they show, duplicate names, zones\n"
       "with no source they may select, monitoring allowed for a zone whose monitor input\n"
       "is inactive. router checks the system on LINE (read now). Exit status 1 when there\n"
       "is an error, 0 otherwise.\n"},
      {"backup",
       "Usage: kelcfg backup list [--site NAME]\n"
       "       kelcfg LINE backup restore ID [--update-controllers]\n"
       "       kelcfg backup move ID SITE\n"
       "Before every write into the system (tables, controller settings, volume table,\n"
       "firmware, RAX-232 tables, IR data) kelcfg saves what the system holds now as a\n"
       "configuration file in the site book, $XDG_DATA_HOME/kelconfig/sitebook\n"
       "(~/.local/share/... when XDG_DATA_HOME is not set), filed under the site the\n"
       "system is (see 'kelcfg site --help'), and keeps the newest 50 of that site\n"
       "(--keep-backups N), never fewer than one. A backup that cannot be saved stops the\n"
       "write; --no-backup writes without one.\n"
       "backup list prints one \"backup: ID | TIME | ROUTER | N inputs | before WHAT | site\n"
       "SITE\" line per backup, oldest first, of every site or of the one --site names (no\n"
       "LINE needed); a backup of an earlier version's backups folder adds \"| was OLDID\".\n"
       "backup restore sends backup ID (or its old ID) to the router as write does (itself\n"
       "backed up first). backup move files backup ID under SITE (made when the book has\n"
       "none of that name): the imported backups of \"unassigned\" once their home is known.\n"
       "  --update-controllers  then make the router send its settings to every connected\n"
       "                        controller\n"},
      {"site",
       "Usage: kelcfg site list\n"
       "       kelcfg site show NAME\n"
       "       kelcfg site note NAME TEXT\n"
       "       kelcfg site serial NAME TEXT\n"
       "       kelcfg site export NAME -o FILE\n"
       "       kelcfg site import FILE\n"
       "The site book keeps every home (site) with its history: backups, configuration\n"
       "files saved and loaded, traffic logs, firmware loaded and what each write changed.\n"
       "After reading the system kelcfg finds its site by the names of its inputs and\n"
       "controllers, the modules in its bays and its firmware versions, and says which site\n"
       "it took (\"This is SITE (last seen DATE).\"); --site NAME names the site instead\n"
       "(made when the book has none of that name). Backups of a system no site matches go\n"
       "to the site \"unassigned\", as do those of an earlier version's backups folder,\n"
       "imported once on the first start. None of these commands needs a LINE.\n"
       "site list prints one \"site: NAME | last seen DATE | N backups\" line per site;\n"
       "site show prints the site's notes, serial number and timeline; site note sets its\n"
       "notes; site serial sets the serial number from the router's label (the router\n"
       "reports none; an empty TEXT clears it); site export writes the site, its history and its "
       "backups into one archive\n"
       "for a colleague; site import adds such an archive's site to the book (refused\n"
       "when the book has a site of that name).\n"},
      {"log",
       "Usage: kelcfg log show FILE\n"
       "Summarises a line traffic log written with --log: each operation and step with its\n"
       "length and the commands and replies meanwhile, commands sent again, time-outs, line\n"
       "noise, a lost line and how the log ended. A log cut off (the program was stopped\n"
       "before closing it) is summarised up to the cut. Needs no LINE. Exit status 1 when\n"
       "the file is not a traffic log or a record in it is damaged (the records before it are\n"
       "still summarised).\n"},
      {"info",
       "Usage: kelcfg LINE info\n"
       "Connects and prints, one \"key: value\" line each: router-version, comm-version,\n"
       "router-kind (1 or 2), controller-ID with the firmware version of every connected\n"
       "controller (ID A..D, A-Sub..D-Sub), and for bays A..D bay-X-type (\"none\" for an\n"
       "empty bay) followed, for a bay with a module, by bay-X-name and bay-X-version.\n"
       "The router's tables are not read.\n"},
      {"read",
       "Usage: kelcfg LINE read -o FILE.SCF [--verify]\n"
       "Connects as the configuration program does (versions, controller connection state,\n"
       "the router's tables, sub-zone tables when the router's firmware number is above 160,\n"
       "controller versions, expansion modules) and saves the system as a system\n"
       "configuration file. Prints the file name and what it holds. The file carries the\n"
       "sources, the controllers and the page options, not the custom EQ choices, the IR\n"
       "modulation or the RAX-232's data (ir read). FILE.SCF is checked to be writable before\n"
       "the read; a read that fails writes nothing. Every table read is checked for values\n"
       "the tables never hold, and one that has any is read again until two reads agree.\n"
       "  --verify  read every table until two reads agree, as before every backup: a\n"
       "            damaged reply that still looks right cannot pass then (about twice the\n"
       "            time)\n"},
      {"write",
       "Usage: kelcfg LINE write FILE.SCF [--update-controllers] [--force]\n"
       "Loads the configuration file (sources, controllers, router page options) over the\n"
       "system read from the router, so what the file does not carry (custom EQ, IR\n"
       "modulation) stays as the router has it. Builds the tables and flashes the controller\n"
       "tables, the sub-zone tables (router firmware 160 and above) and the router options\n"
       "table, then reads every sent table back and compares it byte for byte. The router's\n"
       "tables are overwritten without asking; a failed read before the write sends nothing.\n"
       "The controllers take the new settings only with --update-controllers or when the\n"
       "system is power cycled.\n"
       "  --update-controllers  then make the router send its settings to every connected\n"
       "                        controller (8 seconds each)\n"
       "A file that does not exist or holds no SOURCE or CONTROL section is refused before\n"
       "anything is sent, and so is a file that check calls an error (a file cut short, a\n"
       "name the controllers cannot show, ...): the findings are printed.\n"
       "  --force               write such a file all the same, the findings as warnings\n"},
      {"summary",
       "Usage: kelcfg LINE summary [-o FILE]\n"
       "Reads the system and writes the configuration summary report (CR LF line ends) to\n"
       "FILE, or to standard output.\n"},
      {"report",
       "Usage: kelcfg LINE report -o FILE.pdf [--installer NAME]\n"
       "       kelcfg report -o FILE.pdf --from FILE.SCF [--ir FILE.MCF] [--installer NAME]\n"
       "Makes the hand-over pack for the homeowner, a PDF: the rooms with the sources each may\n"
       "select and their paging and monitoring, the sources, every remote page of each IR\n"
       "device drawn as the controllers' display shows it with what each icon sends, the\n"
       "modules, and the configuration summary as an appendix. From the router it reads the\n"
       "system and the first RAX-232 module's IR configuration; --from takes a configuration\n"
       "file instead (no line), with the module configuration file --ir for the remote pages.\n"
       "Needs no display.\n"
       "  --installer NAME  the installer's name on the cover; default: the one set in the\n"
       "                    configuration program (its \"Hand-over Pack...\" window)\n"},
      {"firmware",
       "Usage: kelcfg LINE firmware router FILE.QRF\n"
       "       kelcfg LINE firmware fpga FILE.FPW\n"
       "       kelcfg LINE firmware rax BAY FILE.RAX\n"
       "       kelcfg LINE firmware controller ID FILE.VOK\n"
       "Loads firmware, with the configuration program's refusals: a missing file; router\n"
       "firmware of the upgrade chain (names with 1-0-4 or 1-0-6) into a router past it; a bay\n"
       "without a RAX-232 module; a controller that is not connected. The router, FPGA and\n"
       "RAX-232 take new firmware only after the system is power cycled. A router in the\n"
       "forced upgrade chain is loaded with the chain's layout markers (unless --no-upgrade).\n"
       "The FPGA is configured after its load (tried again after 2 seconds).\n"},
      {"volume",
       "Usage: kelcfg LINE volume ID\n"
       "Loads the default volume table (default.vtb in the data folder) into the connected\n"
       "controller ID (A..D, A-Sub..D-Sub). The controller needs a power cycle afterwards.\n"},
      {"ir",
       "Usage: kelcfg LINE ir read BAY -o FILE.MCF [--verify]\n"
       "       kelcfg LINE ir write BAY FILE.MCF\n"
       "       kelcfg LINE ir send ID FILE.RCF\n"
       "ir read reads the RAX-232 module in BAY and saves its configuration (FILE.MCF and the\n"
       "controller command file FILE.RCF beside it); ir write loads a module configuration\n"
       "file into the module in BAY; ir send sends a controller command file to controller ID.\n"
       "  --verify  (ir read) read the module's tables until two reads agree: nothing on the\n"
       "            line checks them, so only this sees a damaged reply (about twice the time)\n"},
  };
  return help;
}

}  // namespace

// Splits like a small shell: `quote` holds the open quote character or 0, and `inWord` tells
// whether a word has begun. The text --router-version 'HQ 1.0.4' gives two words, the second being
// HQ 1.0.4 without its quotes. A backslash has no special meaning.
std::vector<std::string> SplitOptionText(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : text) {
    if (quote != 0) {
      // Only the character that opened the quote closes it, so an apostrophe inside double quotes
      // is kept as text.
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      // Starts a word even when nothing stands between the quotes, so '' yields an empty word. A
      // quote in the middle of a word just continues it: a'b c'd becomes the one word "ab cd".
      inWord = true;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      // Decided by `inWord` and not by the word's length, so that runs of blanks add nothing while
      // a quoted empty word is kept.
      if (inWord) words.push_back(std::move(word));
      // A moved-from string is valid but its content is unspecified, so it has to be cleared
      // before the next word is collected.
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote != 0) throw ECliUsage("unclosed quote in the simulator's options");
  // The last word has no blank behind it to push it, so it is added here.
  if (inWord) words.push_back(std::move(word));
  return words;
}

// Global options are recognised before and after the command word, while other words starting with
// a dash depend on whether Words already holds something. For example "-q read -o a.SCF --sim"
// sets Quiet and Sim and leaves Words as {"read", "-o", "a.SCF"}.
TCliCommandLine ParseCliCommandLine(const std::vector<std::string>& args) {
  TCliCommandLine line;
  TCliGlobalOptions& g = line.Global;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // `name` is the argument without "=VALUE" and serves the long options that take a value.
    // Options without one are compared through `arg`, so "--quiet=1" does not count as --quiet.
    const std::string name = arg.starts_with("--") ? arg.substr(0, arg.find('=')) : arg;
    if (!line.Words.empty() && (arg == "--help" || arg == "-h")) {
      // The position decides what help is asked for: "read --help" means help on read, whereas
      // "--help read" goes to the branch below and means the general text.
      line.CommandHelp = true;
    } else if (arg == "--help" || arg == "-h") {
      g.Help = true;
    } else if (name == "--port" || (arg.starts_with("-p") && !arg.starts_with("--"))) {
      // An empty Port can stand for "not given" because the check at the end of this branch
      // refuses an empty device.
      if (!g.Port.empty()) throw ECliUsage("--port given twice");
      // -p DEVICE, -pDEVICE, --port DEVICE, --port=DEVICE
      g.Port = name == "--port" ? OptionValue(args, i, "--port")
               : arg.size() > 2 ? arg.substr(2)
                                : OptionValue(args, i, "-p");
      // A leading dash means that no device was given and the next option was taken in its place,
      // as in "-p --quiet".
      if (g.Port.empty() || g.Port[0] == '-') throw ECliUsage("--port needs a device");
    } else if (name == "--sim") {
      if (g.Sim) throw ECliUsage("--sim given twice");
      g.Sim = true;
      // `name` equals "--sim", so a longer argument has its '=' at index 5 and the simulator's
      // options begin at index 6. "--sim=" gives an empty list and does not look at the next
      // argument.
      if (arg.size() > 5) {
        g.SimArgs = SplitOptionText(arg.substr(6));
      } else if (i + 1 < args.size() && args[i + 1].starts_with("-")) {
        // Looks at the next argument before deciding whose it is. In --sim "--drop 2" info the
        // first word --drop is not one of kelcfg's own, so both words go to the simulator. In
        // --sim --quiet info the word --quiet is, so it is left for the next turn of the loop.
        const auto words = SplitOptionText(args[i + 1]);
        if (!words.empty() && !IsGlobalOption(words.front())) {
          g.SimArgs = words;
          // The argument is used up; without this step the loop would go on to treat it as an
          // unknown option or a command word.
          ++i;
        }
      }
    } else if (name == "--data-dir") {
      // A second --data-dir simply replaces the first, and so do a second --keep-backups and
      // --time-scale. --port, --sim, --log and --site refuse to be given twice.
      g.DataDir = OptionValue(args, i, "--data-dir");
      if (g.DataDir.empty()) throw ECliUsage("--data-dir needs a folder");
    } else if (arg == "--version" || arg == "-V") {
      g.Version = true;
    } else if (arg == "--quiet" || arg == "-q") {
      g.Quiet = true;
    } else if (arg == "--no-upgrade") {
      g.NoUpgrade = true;
    } else if (name == "--log") {
      if (!g.LogFile.empty()) throw ECliUsage("--log given twice");
      g.LogFile = OptionValue(args, i, "--log");
      if (g.LogFile.empty()) throw ECliUsage("--log needs a file name");
    } else if (arg == "--no-backup") {
      g.NoBackup = true;
    } else if (name == "--keep-backups") {
      const std::string text = OptionValue(args, i, "--keep-backups");
      char* end = nullptr;
      // Overflow needs no test of its own: strtol then returns LONG_MAX or LONG_MIN, and both fall
      // outside 1 to 100000. As with the time scale, `end` must have reached the end of the text,
      // so "50x" is refused.
      const long n = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || end != text.c_str() + text.size() || n < 1 || n > 100000)
        throw ECliUsage("--keep-backups needs a whole number from 1 to 100000");
      // The range test above guarantees that the value fits an int.
      g.KeepBackups = static_cast<int>(n);
    } else if (name == "--site") {
      if (!g.Site.empty()) throw ECliUsage("--site given twice");
      g.Site = OptionValue(args, i, "--site");
      if (g.Site.empty()) throw ECliUsage("--site needs a site's name");
    } else if (name == "--time-scale") {
      g.TimeScale = ParseTimeScale(OptionValue(args, i, "--time-scale"));
    } else if (line.Words.empty() && arg.starts_with("-")) {
      // Ahead of the command word such an argument cannot belong to a command, so it is refused at
      // once. Once a word has been stored it goes into Words instead, where ParseCliCommand either
      // takes it or refuses it.
      throw ECliUsage("unknown option: " + arg);
    } else {
      // Empty arguments are stored too, so that an empty TEXT for "site serial" still counts as a
      // word later.
      line.Words.push_back(arg);
    }
  }
  // Tested after the loop because the two options may come in either order. Having neither is no
  // error at this point, since some commands need no line; CommandNeedsLine answers that once the
  // command is known.
  if (!g.Port.empty() && g.Sim) throw ECliUsage("give either --port or --sim, not both");
  return line;
}

// The usual order within a branch is: take out the command's own options, refuse remaining words
// with a dash, check the word count, then read words by index. Checking the count earlier would
// count options and their values, and indexing earlier could read past the end of `w`.
TCliCommand ParseCliCommand(const std::vector<std::string>& words) {
  if (words.empty()) throw ECliUsage("no command given");
  // A working copy, because the Take functions erase what they find and the caller's list is
  // const.
  std::vector<std::string> w = words;
  TCliCommand c;
  c.Name = w[0];
  if (c.Name == "info") {
    RejectOptions(w);
    Expect(w, 1, "LINE info");
    c.Kind = TCliCommandKind::Info;
  } else if (c.Name == "read") {
    c.Output = TakeOutput(w);
    c.Verify = TakeFlag(w, "--verify");
    RejectOptions(w);
    Expect(w, 1, "LINE read -o FILE.SCF [--verify]");
    // Expect cannot notice a missing -o, since the option is already out of `w`; an empty Output
    // is the sign of it. "-o -" passes, as TakeOutput removes the dash together with the option.
    if (c.Output.empty()) throw ECliUsage("read needs -o FILE.SCF");
    c.Kind = TCliCommandKind::Read;
  } else if (c.Name == "write") {
    c.UpdateControllers = TakeFlag(w, "--update-controllers");
    c.Force = TakeFlag(w, "--force");
    RejectOptions(w);
    Expect(w, 2, "LINE write FILE.SCF [--update-controllers] [--force]");
    c.Kind = TCliCommandKind::Write;
    c.File = w[1];
  } else if (c.Name == "summary") {
    // Here a missing -o is allowed, so Output may stay empty and the kind is set all the same.
    c.Output = TakeOutput(w);
    RejectOptions(w);
    Expect(w, 1, "LINE summary [-o FILE]");
    c.Kind = TCliCommandKind::Summary;
  } else if (c.Name == "report") {
    c.Output = TakeOutput(w);
    // Each call removes its own pair of words, so the options may come in any order. "report --ir
    // b.MCF -o h.pdf --from a.SCF" is down to the single word report when Expect counts.
    c.File = TakeValue(w, "--from", "a configuration file");
    c.IRFile = TakeValue(w, "--ir", "a module configuration file");
    c.Installer = TakeValue(w, "--installer", "a name");
    RejectOptions(w);
    Expect(w, 1, "[LINE] report -o FILE.pdf [--from FILE.SCF [--ir FILE.MCF]] [--installer NAME]");
    if (c.Output.empty()) throw ECliUsage("report needs -o FILE.pdf");
    // An empty File means that the report is made from the router, which is also how
    // CommandNeedsLine reads it. The router then supplies the IR data, and --ir would name a
    // second source for it.
    if (!c.IRFile.empty() && c.File.empty())
      throw ECliUsage(
          "--ir belongs to a report made --from a file: from the router, the module "
          "is read");
    c.Kind = TCliCommandKind::Report;
  } else if (c.Name == "firmware") {
    RejectOptions(w);
    // A missing second word becomes an empty text. It matches none of the kinds and so ends in the
    // message that lists them, instead of reading past the end of `w`.
    const std::string kind = w.size() > 1 ? w[1] : "";
    if (kind == "router" || kind == "fpga") {
      // `kind` can only be router or fpga inside this branch, so the two-way choices here and on
      // the next line cover both cases.
      Expect(w, 3, "LINE firmware " + kind + (kind == "router" ? " FILE.QRF" : " FILE.FPW"));
      c.Kind = kind == "router" ? TCliCommandKind::FirmwareRouter : TCliCommandKind::FirmwareFPGA;
      c.File = w[2];
    } else if (kind == "rax") {
      Expect(w, 4, "LINE firmware rax BAY FILE.RAX");
      c.Kind = TCliCommandKind::FirmwareRAX;
      // "firmware rax C x.RAX" gives Bay 3. NeedBay throws for anything that is not a bay, so a
      // TCliCommand of this kind holds 1 to 4.
      c.Bay = NeedBay(w[2]);
      c.File = w[3];
    } else if (kind == "controller") {
      Expect(w, 4, "LINE firmware controller ID FILE.VOK");
      c.Kind = TCliCommandKind::FirmwareController;
      c.Controller = NeedController(w[2]);
      c.File = w[3];
    } else {
      throw ECliUsage("firmware needs router, fpga, rax or controller");
    }
  } else if (c.Name == "volume") {
    RejectOptions(w);
    Expect(w, 2, "LINE volume ID");
    c.Kind = TCliCommandKind::Volume;
    c.Controller = NeedController(w[1]);
  } else if (c.Name == "ir") {
    // The options are taken before the kind is looked at, so they may even stand in front of it:
    // "ir -o a.MCF read B" is reduced to ir, read, B. For the same reason their use with write or
    // send has to be refused separately further down.
    c.Output = TakeOutput(w);
    c.Verify = TakeFlag(w, "--verify");
    RejectOptions(w);
    const std::string kind = w.size() > 1 ? w[1] : "";
    if (kind != "read" && c.Verify) throw ECliUsage("--verify belongs to ir read only");
    if (kind == "read") {
      Expect(w, 3, "LINE ir read BAY -o FILE.MCF [--verify]");
      if (c.Output.empty()) throw ECliUsage("ir read needs -o FILE.MCF");
      c.Kind = TCliCommandKind::IRRead;
      c.Bay = NeedBay(w[2]);
    } else if (kind == "write") {
      Expect(w, 4, "LINE ir write BAY FILE.MCF");
      c.Kind = TCliCommandKind::IRWrite;
      c.Bay = NeedBay(w[2]);
      c.File = w[3];
    } else if (kind == "send") {
      Expect(w, 4, "LINE ir send ID FILE.RCF");
      c.Kind = TCliCommandKind::IRSend;
      c.Controller = NeedController(w[2]);
      c.File = w[3];
    } else {
      throw ECliUsage("ir needs read, write or send");
    }
    // Comes after the branches, so a wrong word count, bay or controller is reported before a
    // misplaced -o.
    if (kind != "read" && !c.Output.empty()) throw ECliUsage("-o belongs to ir read only");
    // Only ir read can still have an Output here, because the line above has refused it for the
    // other kinds.
    if (c.Output == "-")
      throw ECliUsage("ir read saves two files (FILE.MCF and FILE.RCF): -o - cannot hold them");
  } else if (c.Name == "diff") {
    RejectOptions(w);
    Expect(w, 3, "[LINE] diff A B");
    c.Kind = TCliCommandKind::Diff;
    // Both names are stored as typed. Whether one of them means the router is decided later, when
    // CommandNeedsLine compares them with kRouterWord.
    c.File = w[1];
    c.Other = w[2];
    // Expect counts an empty argument as a word, so emptiness needs a test of its own.
    if (c.File.empty() || c.Other.empty()) throw ECliUsage("diff needs two names");
  } else if (c.Name == "check") {
    RejectOptions(w);
    Expect(w, 2, "[LINE] check FILE.SCF|router");
    c.Kind = TCliCommandKind::Check;
    c.File = w[1];
    if (c.File.empty()) throw ECliUsage("check needs a file or router");
  } else if (c.Name == "backup") {
    // Read before any option is taken out, so the subcommand has to follow directly behind backup.
    // "backup restore 12 --update-controllers" works, but with the flag in front of restore the
    // kind would be the flag and be refused.
    const std::string kind = w.size() > 1 ? w[1] : "";
    if (kind == "list") {
      RejectOptions(w);
      // "--site NAME" does not show up among these words: ParseCliCommandLine has already moved it
      // to the global options, so two words remain.
      Expect(w, 2, "backup list");
      c.Kind = TCliCommandKind::BackupList;
    } else if (kind == "restore") {
      c.UpdateControllers = TakeFlag(w, "--update-controllers");
      RejectOptions(w);
      Expect(w, 3, "LINE backup restore ID [--update-controllers]");
      c.Kind = TCliCommandKind::BackupRestore;
      // The backup ID is kept as text in Other, and File stays empty. "backup move" uses Other in
      // the same way and puts the site into Text.
      c.Other = w[2];
    } else if (kind == "move") {
      RejectOptions(w);
      Expect(w, 4, "backup move ID SITE");
      c.Kind = TCliCommandKind::BackupMove;
      c.Other = w[2];
      c.Text = w[3];
    } else {
      throw ECliUsage("backup needs list, restore or move");
    }
  } else if (c.Name == "site") {
    const std::string kind = w.size() > 1 ? w[1] : "";
    if (kind == "list") {
      RejectOptions(w);
      Expect(w, 2, "site list");
      c.Kind = TCliCommandKind::SiteList;
    } else if (kind == "show") {
      RejectOptions(w);
      Expect(w, 3, "site show NAME");
      c.Kind = TCliCommandKind::SiteShow;
      c.Other = w[2];
    } else if (kind == "note") {
      // RejectOptions is left out here and for serial, so the text may begin with a dash, as in
      // "-6 dB in the kitchen". The text has to arrive as one argument; a note with blanks needs
      // quotes in the shell, or Expect counts too many words.
      Expect(w, 4, "site note NAME TEXT");
      c.Kind = TCliCommandKind::SiteNote;
      c.Other = w[2];
      c.Text = w[3];
    } else if (kind == "serial") {
      Expect(w, 4, "site serial NAME TEXT");
      c.Kind = TCliCommandKind::SiteSerial;
      c.Other = w[2];
      // May be empty, since Expect counts words and not their length; per the help text an empty
      // one clears the serial number.
      c.Text = w[3];
    } else if (kind == "export") {
      c.Output = TakeOutput(w);
      RejectOptions(w);
      // TakeOutput has removed -o and its file name by now, so "site export Home -o home.bin" is
      // left with three words.
      Expect(w, 3, "site export NAME -o FILE");
      if (c.Output.empty()) throw ECliUsage("site export needs -o FILE");
      c.Kind = TCliCommandKind::SiteExport;
      c.Other = w[2];
    } else if (kind == "import") {
      RejectOptions(w);
      Expect(w, 3, "site import FILE");
      c.Kind = TCliCommandKind::SiteImport;
      c.File = w[2];
    } else {
      throw ECliUsage("site needs list, show, note, serial, export or import");
    }
  } else if (c.Name == "log") {
    RejectOptions(w);
    // The size test guards the access to w[1], so a bare "log" gets the same message as an unknown
    // subcommand.
    if (w.size() < 2 || w[1] != "show") throw ECliUsage("log needs show");
    Expect(w, 3, "log show FILE");
    c.Kind = TCliCommandKind::LogShow;
    c.File = w[2];
  } else {
    // The word ports ends here too, so a caller has to ask IsPortsCommand before it calls
    // ParseCliCommand.
    throw ECliUsage("unknown command: " + c.Name);
  }
  return c;
}

// BackupRestore is not in the list although it reads from the book: it sends to the router, and
// CommandNeedsLine must answer true for it. A kind added to the list is thereby also declared to
// need no line.
bool IsSiteBookCommand(TCliCommandKind kind) {
  switch (kind) {
    case TCliCommandKind::BackupList:
    case TCliCommandKind::BackupMove:
    case TCliCommandKind::SiteList:
    case TCliCommandKind::SiteShow:
    case TCliCommandKind::SiteNote:
    case TCliCommandKind::SiteSerial:
    case TCliCommandKind::SiteExport:
    case TCliCommandKind::SiteImport:
      return true;
    default:
      return false;
  }
}

// Works on a command that ParseCliCommand has filled, because for some kinds the answer depends on
// File and Other and not on Kind alone.
bool CommandNeedsLine(const TCliCommand& command) {
  if (IsSiteBookCommand(command.Kind)) return false;
  switch (command.Kind) {
    case TCliCommandKind::LogShow:
      return false;
    case TCliCommandKind::Diff:
      // One side is enough: "diff a.SCF b.SCF" needs no line, but naming the router on either side
      // does. The comparison is exact, so a different spelling counts as a file name.
      return command.File == kRouterWord || command.Other == kRouterWord;
    case TCliCommandKind::Check:
      return command.File == kRouterWord;
    case TCliCommandKind::Report:
      // File holds the value of --from; without it the report is read from the system on the line.
      return command.File.empty();
    default:
      // A kind without a case of its own is taken to need a line, so a new offline command must be
      // added above or to IsSiteBookCommand.
      return true;
  }
}

// Answers false without complaint for other commands, so it can be asked ahead of ParseCliCommand.
// Once the first word is ports, surplus words or options throw instead of giving false.
bool IsPortsCommand(const std::vector<std::string>& words) {
  if (words.empty() || words[0] != "ports") return false;
  RejectOptions(words);
  Expect(words, 1, "ports");
  return true;
}

// Returns 1 to 4 for a bay and 0 for anything else, including empty or longer text. "c" becomes
// 'C' - 'A' + 1 = 3, and "3" gives 3 as well.
int ParseBay(const std::string& text) {
  if (text.size() != 1) return 0;
  const char c = AsciiUpper(text[0]);
  if (c >= 'A' && c <= 'D') return c - 'A' + 1;
  if (c >= '1' && c <= '4') return c - '0';
  return 0;
}

// Takes a zone letter a to d, alone or followed by "-sub", with or without "vok" in front and in
// either case. `id` is written only when the result is true, so callers must not use it after
// false.
bool ParseControllerId(const std::string& text, TVOKID& id) {
  std::string t = AsciiLowerText(text);
  if (t.starts_with("vok")) {
    t = t.substr(3);
    // Rewrites the short sub-zone form to the long one: "VOKBE" is cut to "be" and becomes
    // "b-sub". The short form counts only behind "vok"; a plain "be" ends in false.
    if (t.size() == 2 && t[1] == 'e') t = t.substr(0, 1) + "-sub";
  }
  // The empty test has to come first, because "vok" alone leaves nothing and t[0] would then be no
  // letter.
  if (t.empty() || t[0] < 'a' || t[0] > 'd') return false;
  const int zone = t[0] - 'a';
  if (t.size() == 1) {
    id = static_cast<TVOKID>(zone);
    return true;
  }
  if (t.substr(1) == "-sub") {
    // The sub-zone controllers follow the four main ones in TVOKID's numbering, so "b-sub" is 1 +
    // 4 = 5. ControllerLabel relies on the same layout.
    id = static_cast<TVOKID>(zone + 4);
    return true;
  }
  return false;
}

// Reverses ParseControllerId for the values 0 to 7: 5 % 4 = 1 gives 'B', and 5 is not below 4, so
// the label is "B-Sub". ParseControllerId reads that label back as 5.
std::string ControllerLabel(TVOKID id) {
  const std::string zone(1, static_cast<char>('A' + Ord(id) % 4));
  return Ord(id) < 4 ? zone : zone + "-Sub";
}

// Option names, limits and command forms are repeated here by hand, as they are in CommandHelp and
// in the usage texts of ParseCliCommand. A change to the grammar has to be made in all of these
// places, or the help will contradict the parser.
std::string CliUsage() {
  return "Usage: kelcfg LINE [OPTIONS] COMMAND [ARGUMENTS]\n"
         "Configures a KEL router from the command line: inspects, backs up, restores and\n"
         "updates a system over the router's serial line.\n"
         "\n"
         "LINE (exactly one; without one, $KELCFG_PORT names the port):\n"
         "  -p, --port DEVICE    the router's serial port: a device path (/dev/ttyUSB0), a name\n"
         "                       under /dev (ttyUSB0), or COMn (COM1 is /dev/ttyS0)\n"
         "  --sim [SIMOPTIONS]   the simulated system, run inside kelcfg, instead of a router.\n"
         "                       SIMOPTIONS are kelsim's options in ONE argument, split at\n"
         "                       blanks (quotes keep a blank inside a word), e.g.\n"
         "                         --sim \"--router-kind 1 --bay A=rax,C=pgx --drop 2\"\n"
         "                         --sim \"--router-version 'HQ 1.0.4'\"\n"
         "                       The argument after --sim is taken as SIMOPTIONS when it starts\n"
         "                       with '-' and its first word is not a kelcfg option; the form\n"
         "                       --sim=SIMOPTIONS is never ambiguous. See kelsim --help.\n"
         "\n"
         "OPTIONS (before or after the command):\n"
         "  --data-dir DIR       the program's data folder (CUSTOMEQ.TXT, default.vtb, the IR\n"
         "                       code libraries); default: the installed one\n"
         "                       (../share/kelconfig from kelcfg's folder), else a data folder\n"
         "                       beside kelcfg, else the one it was built from\n"
         "  -q, --quiet          no status or progress lines on standard error\n"
         "  --no-upgrade         go on with a router whose firmware needs the forced upgrade\n"
         "                       chain (otherwise its message is printed and kelcfg exits 1)\n"
         "  --time-scale F       run every pause, time-out and serial pacing at F times its\n"
         "                       length (0 < F <= 1); for the simulator and tests\n"
         "  --log FILE           record every byte sent and received, with the operation in\n"
         "                       progress, in FILE (created, or emptied when it is a file;\n"
         "                       see 'kelcfg log show'; kelsim replays it)\n"
         "  --no-backup          no automatic backup of the system before a write\n"
         "  --keep-backups N     keep the newest N backups per site (default 50)\n"
         "  --site NAME          the site the system is (default: the one the book matches)\n"
         "  -h, --help           this text; COMMAND --help describes one command\n"
         "  -V, --version        the version and the data folder in use\n"
         "\n"
         "COMMANDS:\n"
         "  info                             versions, router kind, connected controllers and\n"
         "                                   their versions, the modules in the four bays\n"
         "  read -o FILE.SCF [--verify]      read the system into a configuration file\n"
         "                                   (-o - writes it to standard output)\n"
         "  write FILE.SCF [--update-controllers] [--force]\n"
         "                                   send a configuration file to the router, read the\n"
         "                                   tables back and compare them\n"
         "  summary [-o FILE]                the configuration summary report (without -o, or\n"
         "                                   with -o -, on standard output)\n"
         "  report -o FILE.pdf [--from FILE.SCF [--ir FILE.MCF]] [--installer NAME]\n"
         "                                   the hand-over pack for the homeowner (PDF)\n"
         "  firmware router FILE.QRF         load router firmware\n"
         "  firmware fpga FILE.FPW           load the router's FPGA configuration\n"
         "  firmware rax BAY FILE.RAX        load RAX-232 firmware into the module in BAY\n"
         "  firmware controller ID FILE.VOK  load controller firmware\n"
         "  volume ID                        load the default volume table into a controller\n"
         "  ir read BAY -o FILE.MCF [--verify]\n"
         "                                   save a RAX-232's configuration (and FILE.RCF)\n"
         "  ir write BAY FILE.MCF            load a configuration into a RAX-232\n"
         "  ir send ID FILE.RCF              send IR command data to a controller\n"
         "  diff A B                         compare two configurations (FILE.SCF or router)\n"
         "  check FILE.SCF|router            list a configuration's problems\n"
         "  backup list [--site NAME]        the automatic backups (no LINE)\n"
         "  backup restore ID [--update-controllers]\n"
         "                                   send a backup back to the router\n"
         "  backup move ID SITE              file a backup under a site (no LINE)\n"
         "  site list                        the sites of the site book (no LINE)\n"
         "  site show NAME                   a site's notes and timeline (no LINE)\n"
         "  site note NAME TEXT              set a site's notes (no LINE)\n"
         "  site serial NAME TEXT            set the serial number from the label (no LINE)\n"
         "  site export NAME -o FILE         a site and its history in one archive (no LINE)\n"
         "  site import FILE                 add an archive's site to the book (no LINE)\n"
         "  ports                            the serial ports the port dialog offers (no LINE)\n"
         "  log show FILE                    summary of a line traffic log (no LINE)\n"
         "BAY is A, B, C or D; ID is a controller: A to D, or A-Sub to D-Sub.\n"
         "\n"
         "A configuration file (.SCF) holds the master source table (names, trims, which\n"
         "controllers may select each source), the controllers' settings and the router's page\n"
         "options. It does not hold the custom EQ choices, the IR modulation, the sub-zone\n"
         "options, the expansion modules or the RAX-232's data: keep a RAX-232's configuration\n"
         "with 'ir read BAY -o FILE.MCF'.\n"
         "write overwrites the router's tables without asking. The controllers take the new\n"
         "tables only with --update-controllers or when the system is power cycled.\n"
         "Every write first saves what the system holds now in the backups folder; see\n"
         "'kelcfg backup --help'.\n"
         "\n"
         "Results go to standard output, one \"key: value\" line each (the summary report as\n"
         "it is); status messages, progress and warnings go to standard error.\n"
         "Environment: KELCFG_PORT is the port when no LINE is given (--port and --sim\n"
         "override it; commands that need no line ignore it).\n"
         "Exit status: 0 success; 1 the operation failed (the router's last status or the\n"
         "error is printed on standard error); 2 bad arguments. diff exits 0 when the\n"
         "configurations are equal, 1 when they differ, 3 when they could not be compared\n"
         "(a file or the router could not be read); check exits 1 when it found an error.\n";
}

std::string CliCommandUsage(const std::string& command) {
  const auto& help = CommandHelp();
  const auto it = help.find(command);
  // An unknown command gives an empty string and no exception, so the caller can tell that there
  // is no help to print.
  if (it == help.end()) return {};
  // These commands work without a line, so their text is returned without the sentence about LINE.
  if (command == "ports" || command == "log" || command == "site") return it->second;
  if (command == "backup" || command == "diff" || command == "check")
    return it->second + "LINE is --port DEVICE or --sim [SIMOPTIONS]; see kelcfg --help.\n";
  // The addition creates a new string, so the shared help map stays unchanged.
  return it->second +
         "LINE is --port DEVICE or --sim [SIMOPTIONS]; see kelcfg --help for the options.\n";
}

}  // namespace kel
