// Every kind of file the programs read, in every bad form, through the program that reads it:
// kelcfg for the files it has a command for (the simulator inside it, which lists every command
// it was sent), kelsim for replay logs. Each run must end, name the file, and send nothing that
// writes into the system; none may read a huge or endless file into memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "CliTestUtil.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using clitest::Has;
using clitest::TChild;
using Bytes = std::vector<uint8_t>;

constexpr const char* kSimScale = "0.01";
// A run still going after this is a hang: it is killed and counted, and the test fails.
constexpr auto kWatchdog = std::chrono::seconds(20);
// Above what a normal run of the same build needs (measured first: a sanitizer's shadow memory
// alone takes tens of MiB), far below the 100 MB file: a run that read it whole shows.
constexpr long kMemoryHeadroomKiB = 32 * 1024;
// A replay log may be as large as kelsim's limit for it (256 MiB): read whole, no more.
constexpr long kReplayLimitKiB = 256 * 1024;

Bytes FileBytes(const std::string& path) {
  const std::string text = clitest::Slurp(path);
  return Bytes(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The bad forms, each made at `path` from a good file of its kind.
enum class TForm {
  Empty,
  Cut5,
  Cut20,
  Half,
  HugeTail,  // the good file followed by zeros up to 100 MB (sparse)
  Random64K,
  Utf16,
  NulBytes,
  Directory,
  SymlinkLoop,
  Mode000,  // run as a normal user
  Fifo,
  DevZero,
  Missing,
};

struct TFormInfo {
  TForm Form;
  const char* Name;
};
constexpr TFormInfo kForms[] = {
    {TForm::Empty, "empty"},
    {TForm::Cut5, "cut at 5 bytes"},
    {TForm::Cut20, "cut at 20 bytes"},
    {TForm::Half, "cut at half"},
    {TForm::HugeTail, "100 MB"},
    {TForm::Random64K, "64 KiB of random bytes"},
    {TForm::Utf16, "UTF-16"},
    {TForm::NulBytes, "NUL bytes"},
    {TForm::Directory, "a directory"},
    {TForm::SymlinkLoop, "a symlink loop"},
    {TForm::Mode000, "mode 000"},
    {TForm::Fifo, "a FIFO"},
    {TForm::DevZero, "a link to /dev/zero"},
    {TForm::Missing, "missing"},
};

void MakeForm(TForm form, const std::string& path, const Bytes& good) {
  std::error_code ec;
  fs::remove_all(path, ec);
  auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + std::min(n, good.size())); };
  switch (form) {
    case TForm::Empty:
      return WriteBytes(path, {});
    case TForm::Cut5:
      return WriteBytes(path, cut(5));
    case TForm::Cut20:
      return WriteBytes(path, cut(20));
    case TForm::Half:
      return WriteBytes(path, cut(good.size() / 2));
    case TForm::HugeTail:
      WriteBytes(path, good);
      if (::truncate(path.c_str(), 100 * 1024 * 1024) != 0) ADD_FAILURE() << "truncate " << path;
      return;
    case TForm::Random64K: {
      std::mt19937 random(64);
      Bytes bytes(64 * 1024);
      for (auto& b : bytes) b = static_cast<uint8_t>(random());
      return WriteBytes(path, bytes);
    }
    case TForm::Utf16: {
      Bytes bytes = {0xFF, 0xFE};
      for (uint8_t b : good) bytes.insert(bytes.end(), {b, 0});
      return WriteBytes(path, bytes);
    }
    case TForm::NulBytes:
      return WriteBytes(path, Bytes(4096, 0));
    case TForm::Directory:
      fs::create_directory(path);
      return;
    case TForm::SymlinkLoop:
      fs::create_symlink(path + ".loop", path);
      fs::remove(path + ".loop", ec);
      fs::create_symlink(path, path + ".loop");
      return;
    case TForm::Mode000:
      WriteBytes(path, good);
      ::chmod(path.c_str(), 0);
      return;
    case TForm::Fifo:
      ::mkfifo(path.c_str(), 0644);
      return;
    case TForm::DevZero:
      fs::create_symlink("/dev/zero", path);
      return;
    case TForm::Missing:
      return;
  }
}

// A command the simulator was sent that writes into the system: a table or firmware load, a
// pass count, a controller update mode or block transfer, a settings push.
bool Harmful(const std::string& command) {
  static const std::regex writes(
      R"(^(~L[A-HMR]|~FL[XM]|~E[A-D]L[MC]|~[pb]\d|~F[1-4][<>{}]|~F#F|~S[A-H]|~F[a-d][1-5]).*)");
  return std::regex_match(command, writes);
}

std::vector<std::string> HarmfulCommands(const std::string& err) {
  std::vector<std::string> found;
  std::istringstream lines(err);
  const std::string mark = "simulator: command: ";
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(mark);
    if (at != std::string::npos && Harmful(line.substr(at + mark.size())))
      found.push_back(line.substr(at + mark.size()));
  }
  return found;
}

struct TResult {
  int Status = -1;
  bool Hung = false;
  std::string Out, Err;
};

// A program that serves until stopped (kelsim replaying what it could read of a log) is stopped
// once it has said `named`; one that neither ends nor says it within the watchdog has hung.
TResult RunProgram(const std::string& program, std::vector<std::string> args, bool asNormalUser,
                   const std::string& named = {}) {
  std::string path = program;
  if (asNormalUser) {
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
    path = "/usr/bin/setpriv";
  }
  TChild child(path, args);
  TResult r;
  if (!child.Started()) return r;
  if (!named.empty()) {
    child.ReadUntil([&] { return Has(child.Err, named) && Has(child.Err, "\n"); }, kWatchdog);
    if (Has(child.Err, named)) {
      child.ReadUntil([] { return false; }, std::chrono::milliseconds(300));
      child.Signal(SIGTERM);
    }
  }
  r.Status = child.Wait(kWatchdog);
  r.Hung = r.Status == -1;
  r.Out = std::move(child.Out);
  r.Err = std::move(child.Err);
  return r;
}

class BadFiles : public ::testing::Test {
 protected:
  BadFiles() {
    std::string pattern = (fs::temp_directory_path() / "kel-badfiles-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
    FDir = pattern;
    fs::permissions(FDir, fs::perms::all);  // the normal user of the mode-000 runs gets in
  }
  ~BadFiles() override {
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  std::string Path(const std::string& name) const { return (FDir / name).string(); }

  // A data folder of the shipped files, for the runs that replace one of them.
  std::string DataFolder(const std::string& name) const {
    const fs::path folder = FDir / name;
    fs::create_directory(folder);
    fs::copy(fs::path(KEL_SOURCE_DIR) / "data", folder, fs::copy_options::recursive);
    fs::permissions(folder, fs::perms::all);
    return folder.string();
  }

  fs::path FDir;
};

std::vector<std::string> OnSim(const std::string& simOptions, std::vector<std::string> rest) {
  std::vector<std::string> args = {"--sim=--verbose " + simOptions, "--time-scale", kSimScale};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

TEST_F(BadFiles, EveryKindInEveryBadFormIsRefusedByNameWithNothingSent) {
#if defined(__SANITIZE_THREAD__)
  // 170 runs of the programs, each many times slower under the thread checker, outlast the
  // test's time; nothing here is about threads. The normal and address-checked builds run it.
  GTEST_SKIP() << "too slow under ThreadSanitizer";
#endif
  // Good files of the kinds that must be made by the programs themselves.
  const std::string goodScf = Path("good.SCF");
  const std::string goodMcf = Path("good.MCF");
  const std::string goodLog = Path("good.log");
  ASSERT_EQ(RunProgram(KELCFG_PATH, OnSim("", {"read", "-o", goodScf}), false).Status, 0);
  ASSERT_EQ(RunProgram(KELCFG_PATH, OnSim("--bay A=rax", {"ir", "read", "A", "-o", goodMcf}), false)
                .Status,
            0);
  ASSERT_EQ(RunProgram(KELCFG_PATH, {"--sim=", "--log", goodLog, "info"}, false).Status, 0);
  rusage normal{};
  ::getrusage(RUSAGE_CHILDREN, &normal);  // the largest of those good runs
  const std::string data = std::string(KEL_SOURCE_DIR) + "/data/";

  // Refused: ends with a failure naming the file, nothing written into the system. Named: names
  // the file and may go on (a replay of what could be read, a list only some texts come from).
  // GoesOn: the forms of a kind in which the run names the file in a warning and does what it
  // was asked: a write without custom EQ curves (none there, or a file of comments alone, as a
  // cut at a few bytes of the shipped list is) writes the router's custom EQ back as it read it.
  enum class TExpect { Refused, Named };
  struct TKind {
    std::string Name;   // the file as a message names it
    Bytes Good;         // what a good file of the kind holds
    bool InDataFolder;  // the bad file replaces the shipped one of this name
    TExpect Expect;
    std::set<TForm> GoesOn;  // forms only named, in which the run goes on
    std::function<std::pair<std::string, std::vector<std::string>>(const std::string& file,
                                                                   const std::string& folder)>
        Command;  // program and arguments for the bad file (or its data folder)
  };
  const auto kelcfg = [](std::vector<std::string> args) {
    return std::make_pair(std::string(KELCFG_PATH), std::move(args));
  };
  const std::vector<TKind> kinds = {
      {"a.VOK",
       SyntheticImage(40448),
       false,
       TExpect::Refused,
       {},
       [&](auto& f, auto&) {
         return kelcfg(OnSim("", {"firmware", "controller", "A", f}));
       }},
      {"a.RCF",
       SyntheticImage(12288),
       false,
       TExpect::Refused,
       {},
       [&](auto& f, auto&) {
         return kelcfg(OnSim("", {"ir", "send", "A", f}));
       }},
      {"a.MCF",
       FileBytes(goodMcf),
       false,
       TExpect::Refused,
       {},
       [&](auto& f, auto&) {
         return kelcfg(OnSim("--bay A=rax", {"ir", "write", "A", f}));
       }},
      {"default.vtb",
       FileBytes(data + "default.vtb"),
       true,
       TExpect::Refused,
       {},
       [&](auto&, auto& d) {
         return kelcfg(OnSim("", {"--data-dir", d, "volume", "A"}));
       }},
      {"a.QRF",
       QRFFile(SyntheticImage(768), SyntheticImage(1300)),
       false,
       TExpect::Refused,
       {},
       [&](auto& f, auto&) {
         return kelcfg(OnSim("", {"firmware", "router", f}));
       }},
      {"a.FPW",
       ModuleFile(kModuleTypeXilinx, SyntheticImage(1100)),
       false,
       TExpect::Refused,
       {},
       [&](auto& f, auto&) {
         return kelcfg(OnSim("", {"firmware", "fpga", f}));
       }},
      {"a.RAX",
       ModuleFile(kModuleTypeRAX, SyntheticImage(700)),
       false,
       TExpect::Refused,
       {},
       [&](auto& f, auto&) {
         return kelcfg(OnSim("--bay A=rax", {"firmware", "rax", "A", f}));
       }},
      {"a.SCF",
       FileBytes(goodScf),
       false,
       TExpect::Refused,
       {},
       [&](auto& f, auto&) {
         return kelcfg(OnSim("", {"write", f}));
       }},
      {"devicecodes.csv",
       FileBytes(data + "devicecodes.csv"),
       true,
       TExpect::Refused,
       {},
       [&](auto&, auto& d) {
         return kelcfg(OnSim("--bay A=rax", {"--data-dir", d, "ir", "write", "A", goodMcf}));
       }},
      {"keycodes.csv",
       FileBytes(data + "keycodes.csv"),
       true,
       TExpect::Refused,
       {},
       [&](auto&, auto& d) {
         return kelcfg(OnSim("--bay A=rax", {"--data-dir", d, "ir", "write", "A", goodMcf}));
       }},
      {"CUSTOMEQ.TXT",
       FileBytes(data + "CUSTOMEQ.TXT"),
       true,
       TExpect::Refused,
       {TForm::Missing, TForm::Cut5, TForm::Cut20},
       [&](auto&, auto& d) {
         return kelcfg(OnSim("", {"--data-dir", d, "write", goodScf}));
       }},
      // kelsim replays what it can read of a cut log, saying so: stopped once it has.
      {"replay.log",
       FileBytes(goodLog),
       false,
       TExpect::Named,
       {},
       [&](auto& f, auto&) {
         return std::make_pair(std::string(KELSIM_PATH), std::vector<std::string>{"--replay", f});
       }},
  };

  struct TRow {
    int Runs = 0, Refusals = 0, Harmful = 0, Hangs = 0;
  };
  std::map<std::string, TRow> table;
  TRow total;
  int serial = 0;
  for (const auto& kind : kinds) {
    for (const auto& form : kForms) {
      SCOPED_TRACE(kind.Name + ", " + form.Name);
      const std::string folder = kind.InDataFolder ? DataFolder("data" + std::to_string(++serial))
                                                   : Path("f" + std::to_string(++serial));
      if (!kind.InDataFolder) fs::create_directory(folder);
      fs::permissions(folder, fs::perms::all);
      const std::string file = folder + "/" + kind.Name;
      MakeForm(form.Form, file, kind.Good);
      const auto [program, args] = kind.Command(file, folder);
      const bool serves = program == KELSIM_PATH;
      const TResult r = RunProgram(program, args, form.Form == TForm::Mode000,
                                   serves ? kind.Name : std::string());
      const std::string said = r.Err + r.Out;
      const auto harmful = HarmfulCommands(r.Err);
      const bool named = Has(said, kind.Name);
      const bool goesOn = kind.GoesOn.count(form.Form) > 0;
      const bool refused = named && (kind.Expect != TExpect::Refused || goesOn || r.Status != 0);
      TRow& row = table[kind.Name];
      for (TRow* t : {&row, &total}) {
        ++t->Runs;
        t->Refusals += refused && !r.Hung;
        t->Harmful += !harmful.empty() && !goesOn;
        t->Hangs += r.Hung;
      }
      EXPECT_FALSE(r.Hung);
      // No run holds more of a file in memory than its kind's limit allows: every child but
      // kelsim's stays far below the 100 MB file. (The largest child so far is all the system
      // tells, so the replay logs, with their larger limit, come last. A child's peak also
      // counts this process's pages it held until its exec, and this process grows as it runs,
      // under a sanitizer by megabytes a run: so the bound starts from the larger of the two.)
      rusage usage{}, self{};
      ::getrusage(RUSAGE_CHILDREN, &usage);
      ::getrusage(RUSAGE_SELF, &self);
      const long base = std::max(normal.ru_maxrss, self.ru_maxrss);
      EXPECT_LT(usage.ru_maxrss, base + kMemoryHeadroomKiB + (serves ? kReplayLimitKiB : 0))
          << "KiB: the largest child so far; a normal run took " << normal.ru_maxrss
          << ", this process " << self.ru_maxrss;
      EXPECT_TRUE(refused) << "status " << r.Status << "\n" << said;
      if (goesOn)
        EXPECT_EQ(r.Status, 0) << said;
      else
        EXPECT_TRUE(harmful.empty()) << harmful.front() << "\n" << said;
      std::error_code ec;
      fs::remove_all(folder, ec);
      fs::remove(file + ".loop", ec);
    }
  }

  std::ostringstream report;
  report << "kind | runs | refused or named | harmful sends | hangs\n";
  for (const auto& [name, row] : table)
    report << name << " | " << row.Runs << " | " << row.Refusals << " | " << row.Harmful << " | "
           << row.Hangs << "\n";
  report << "all | " << total.Runs << " | " << total.Refusals << " | " << total.Harmful << " | "
         << total.Hangs << "\n";
  std::cout << report.str();
  EXPECT_EQ(total.Hangs, 0);
}

}  // namespace
}  // namespace kel
