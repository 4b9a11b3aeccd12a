// The fault campaign: every operation kelcfg runs, first without a fault, then again and again
// with one fault placed somewhere in it, each run judged against the fault-free result.
//   fault_campaign [--runs N] [--seed S] [--operation NAME] [--jobs J] [--data-dir DIR]
// Each run is kelcfg itself (RunKelcfg, as the program runs it) with the simulator in process
// (--sim), under a time scale so that time-outs and pauses shrink, in a child process of its own
// that a watchdog ends when it hangs. A run that reports success must leave exactly what the
// fault-free run left: its output files, the backup it wrote, the router's memory, the
// controllers' tables and firmware, the modules' memory and firmware. Verdicts: ok (that
// success), failed (kelcfg reported a failure), FALSE (a success with anything else) and hang.
// Exit status 1 on any false success or hang, 2 on bad arguments or a broken setup.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CliMain.h"
#include "base/Bytes.h"
#include "config/IniFile.h"
#include "firmware/FirmwareFiles.h"
#include "flows/Backups.h"
#include "sim/SimRAX.h"
#include "sim/SimRAXTables.h"
#include "sim/SimRouterMemory.h"
#include "sim/Simulator.h"
#include "sites/SiteBook.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr const char* kTimeScale = "0.01";  // a 5 s time-out takes 50 ms
constexpr auto kWatchdog = std::chrono::seconds(90);

// ---- What a run left --------------------------------------------------------------------------

// Named parts of the result, so a difference can be told by name.
using TResult = std::map<std::string, std::string>;

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(missing)");
}

void Capture(kelsim::TSimulator& s, TResult& r) {
  r["router memory"] = Text(s.Router().ReadMemory(0, kelsim::kRouterMemorySize));
  for (int i = 0; i < 8; ++i) {
    const kelsim::TSimUpdate u = s.Controllers().Update(i);
    const std::string c = "controller " + std::to_string(i) + " ";
    r[c + "settings"] = Text(u.Settings);
    r[c + "firmware"] = Text(u.Firmware);
    r[c + "volume table"] = Text(u.VolumeTable);
    r[c + "IR data"] = Text(u.IRData);
  }
  for (int bay = 1; bay <= 4; ++bay) {
    const std::string b = "bay " + std::to_string(bay) + " ";
    if (const kelsim::TSimRAX* rax = s.Bays().RAX(bay))
      r[b + "module memory"] = Text(rax->ReadMemory(0, kelsim::TSimRAX::kMemorySize));
    r[b + "module firmware"] = Text(s.FlashLoader().ModuleFirmware(bay));
  }
  r["FPGA image"] = Text(s.FlashLoader().FPGAImage());
  r["comm processor image"] = Text(s.FlashLoader().CommControllerImage());
  r["primary processor image"] = Text(s.FlashLoader().PrimaryControllerImage());
}

// Every file of the backups folder but its index (which holds the time of each backup).
void CaptureBackups(const std::string& folder, TResult& r,
                    const std::string& kind = "backup file ") {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().filename() != kel::kBackupIndexName) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());  // the names start with the time: oldest first
  for (size_t i = 0; i < names.size(); ++i)
    r[kind + std::to_string(i) + fs::path(names[i]).extension().string()] =
        Slurp(folder + "/" + names[i]);
}

// ---- The operations ---------------------------------------------------------------------------

struct TOperation {
  std::string Name;
  int Kind = 2;                      // router kind
  std::vector<std::string> Words;    // kelcfg's command; "{run}" is the run's folder
  std::vector<std::string> Outputs;  // files the command writes, under "{run}"
  bool Backup = false;               // a backup of the edited configuration waits to be restored
};

std::string Replace(std::string text, const std::string& run) {
  for (size_t at; (at = text.find("{run}")) != std::string::npos;) text.replace(at, 5, run);
  return text;
}

// Files every operation of one router kind takes, made once.
struct TInputs {
  std::string Folder;
  std::string Edited;  // a configuration that differs from the system's
  std::string EditedText;
  std::string RouterVersion;
  int Inputs = 0;
};

std::vector<TOperation> Operations(const TInputs& in, int kind) {
  const std::string f = in.Folder + "/";
  return {
      {"read", kind, {"read", "-o", "{run}/out.SCF"}, {"{run}/out.SCF"}},
      {"write", kind, {"write", in.Edited}, {}},
      {"summary", kind, {"summary", "-o", "{run}/summary.txt"}, {"{run}/summary.txt"}},
      {"ir read",
       kind,
       {"ir", "read", "A", "-o", "{run}/ir.MCF"},
       {"{run}/ir.MCF", "{run}/ir.RCF"}},
      {"ir write", kind, {"ir", "write", "A", f + "edited.MCF"}, {}},
      {"ir send", kind, {"ir", "send", "C", f + "living.RCF"}, {}},
      {"firmware router", kind, {"firmware", "router", f + "a.QRF"}, {}},
      {"firmware fpga", kind, {"firmware", "fpga", f + "a.FPW"}, {}},
      {"firmware rax", kind, {"firmware", "rax", "A", f + "a.RAX"}, {}},
      {"firmware controller", kind, {"firmware", "controller", "B", f + "a.VOK"}, {}},
      {"volume table", kind, {"volume", "D"}, {}},
      {"controller settings", kind, {"write", in.Edited, "--update-controllers"}, {}},
      {"backup restore", kind, {"backup", "restore", "{backup}"}, {}, true},
  };
}

// ---- One run, in a child process ---------------------------------------------------------------

struct TRunPlan {
  const TOperation* Op = nullptr;
  const TInputs* In = nullptr;
  std::string Fault;  // empty: none
  uint32_t Seed = 0;
  std::string Folder;
  std::string DataDir;
};

struct TRunOutcome {
  bool Hung = false;
  int Status = -1;
  std::string Err;  // kelcfg's standard error
  TResult Result;
  std::vector<std::string> Replies;  // the command each reply answered
};

// Length-prefixed fields over the pipe.
void Put(std::string& out, const std::string& field) {
  out += std::to_string(field.size()) + ":" + field;
}
bool Get(const std::string& in, size_t& at, std::string& field) {
  const size_t colon = in.find(':', at);
  if (colon == std::string::npos) return false;
  const size_t n = std::stoul(in.substr(at, colon - at));
  if (colon + 1 + n > in.size()) return false;
  field = in.substr(colon + 1, n);
  at = colon + 1 + n;
  return true;
}

[[noreturn]] void RunChild(const TRunPlan& plan, int fd) {
  fs::create_directories(plan.Folder);
  const std::string xdg = plan.Folder + "/xdg";
  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  std::string backupId;
  if (plan.Op->Backup) {
    kel::TSystemSnapshot snapshot;
    snapshot.RouterVersion = plan.In->RouterVersion;
    snapshot.Inputs = plan.In->Inputs;
    snapshot.Configuration = plan.In->EditedText;
    std::tm old{};
    old.tm_year = 100;  // 2000: older than the backup the restore itself writes
    old.tm_mday = 1;
    backupId = kel::TBackupFolder(kel::BackupFolderIn(xdg)).Write(snapshot, "write", old).Id;
  }
  std::string sim = "--router-kind " + std::to_string(plan.Op->Kind);
  if (!plan.Fault.empty()) sim += " --seed " + std::to_string(plan.Seed) + " --fault " + plan.Fault;
  std::vector<std::string> args = {"--sim=" + sim, "--time-scale", kTimeScale,
                                   "--quiet",      "--data-dir",   plan.DataDir};
  for (const auto& w : plan.Op->Words)
    args.push_back(w == "{backup}" ? backupId : Replace(w, plan.Folder));

  std::ostringstream out, err;
  TResult result;
  std::vector<std::string> replies;
  kel::TCliEnvironment env{.Out = out,
                           .Err = err,
                           .ExecutableDir = ".",
                           .DevDir = "/dev",
                           .SysDir = "",
                           .InspectSimulator = {}};
  env.InspectSimulator = [&](kelsim::TSimulator& s) {
    Capture(s, result);
    replies = s.RepliesAnswered();
  };
  const int status = kel::RunKelcfg(args, env);
  for (const auto& o : plan.Op->Outputs) {
    const std::string path = Replace(o, plan.Folder);
    std::string text = Slurp(path);
    // A summary says when it was made: the one line that may differ.
    if (const size_t at = text.find("GENERATED ON "); at != std::string::npos)
      text.erase(at, text.find('\r', at) - at);
    result["file " + fs::path(path).filename().string()] = std::move(text);
  }
  CaptureBackups(kel::BackupFolderIn(xdg), result);
  // The backups a run writes go into the site book; its database differs by time, not its files.
  CaptureBackups(kel::SiteBookFolderIn(xdg) + "/" + kel::kSiteBookFilesFolder, result,
                 "book file ");

  std::string msg;
  Put(msg, std::to_string(status));
  Put(msg, err.str());
  Put(msg, std::to_string(result.size()));
  for (const auto& [k, v] : result) {
    Put(msg, k);
    Put(msg, v);
  }
  Put(msg, std::to_string(replies.size()));
  for (const auto& r : replies) Put(msg, r);
  for (size_t at = 0; at < msg.size();) {
    const ssize_t n = ::write(fd, msg.data() + at, msg.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  ::close(fd);
  ::_exit(0);
}

bool Decode(const std::string& msg, TRunOutcome& o) {
  size_t at = 0;
  std::string f;
  if (!Get(msg, at, f)) return false;
  o.Status = std::stoi(f);
  if (!Get(msg, at, o.Err) || !Get(msg, at, f)) return false;
  for (size_t n = std::stoul(f); n > 0; --n) {
    std::string k, v;
    if (!Get(msg, at, k) || !Get(msg, at, v)) return false;
    o.Result[k] = std::move(v);
  }
  if (!Get(msg, at, f)) return false;
  for (size_t n = std::stoul(f); n > 0; --n) {
    if (!Get(msg, at, f)) return false;
    o.Replies.push_back(f);
  }
  return true;
}

struct TChild {
  pid_t Pid = -1;
  int Fd = -1;
  std::string Msg;
  Clock::time_point Start;
  size_t Index = 0;
};

TChild Spawn(const TRunPlan& plan, size_t index) {
  int p[2];
  if (::pipe(p) != 0) throw std::runtime_error("pipe");
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::close(p[0]);
    RunChild(plan, p[1]);
  }
  ::close(p[1]);
  ::fcntl(p[0], F_SETFL, O_NONBLOCK);
  return {pid, p[0], {}, Clock::now(), index};
}

TRunOutcome Finish(TChild& c, bool hung) {
  TRunOutcome o;
  if (hung) {
    ::kill(c.Pid, SIGKILL);
    o.Hung = true;
  }
  ::close(c.Fd);
  int status = 0;
  ::waitpid(c.Pid, &status, 0);
  if (!hung && !Decode(c.Msg, o)) {
    o.Status = -1;
    o.Err = "the run ended without a result (" +
            (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                 : "status " + std::to_string(WEXITSTATUS(status))) +
            ")";
  }
  return o;
}

// Runs every plan, `jobs` at a time; `done` sees each outcome as it comes.
template <typename TDone>
void RunAll(const std::vector<TRunPlan>& plans, int jobs, TDone done) {
  std::vector<TChild> active;
  size_t next = 0;
  while (next < plans.size() || !active.empty()) {
    while (next < plans.size() && static_cast<int>(active.size()) < jobs) {
      active.push_back(Spawn(plans[next], next));
      ++next;
    }
    std::vector<pollfd> fds;
    for (const auto& c : active) fds.push_back({c.Fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 100);
    for (size_t i = active.size(); i-- > 0;) {
      TChild& c = active[i];
      bool eof = false;
      char buf[65536];
      for (;;) {
        const ssize_t n = ::read(c.Fd, buf, sizeof buf);
        if (n > 0) {
          c.Msg.append(buf, static_cast<size_t>(n));
          continue;
        }
        eof = n == 0;
        break;
      }
      const bool hung = !eof && Clock::now() - c.Start > kWatchdog;
      if (!eof && !hung) continue;
      TChild finished = c;
      active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
      done(finished.Index, Finish(finished, hung));
    }
  }
}

// ---- Setup ------------------------------------------------------------------------------------

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes Image(size_t length, int seed) {
  Bytes b(length);
  for (size_t i = 0; i < length; ++i)
    b[i] = static_cast<uint8_t>((i * 31 + static_cast<size_t>(seed) * 7 + i / 251) % 0x80);
  return b;
}

Bytes ModuleFile(uint16_t type, const Bytes& image) {
  Bytes bytes(kel::kModuleHeaderSize, 0);
  kel::PutU16(bytes.data() + 0, kel::kFirmwareTag);
  kel::PutU16(bytes.data() + 2, type);
  kel::PutU16(bytes.data() + 4, kel::kFirmwareFormatVersion);
  kel::PutU16(bytes.data() + 6, static_cast<uint16_t>(kel::kModuleHeaderSize));
  kel::PutU16(bytes.data() + 8, static_cast<uint16_t>(image.size()));
  bytes.insert(bytes.end(), image.begin(), image.end());
  return bytes;
}

Bytes QRFFile(const Bytes& comm, const Bytes& primary) {
  Bytes bytes(kel::kQRFHeaderSize, 0);
  kel::PutU16(bytes.data() + 0, kel::kFirmwareTag);
  kel::PutU16(bytes.data() + 2, kel::kFirmwareFormatVersion);
  kel::PutU16(bytes.data() + 4, static_cast<uint16_t>(kel::kQRFHeaderSize));
  kel::PutU16(bytes.data() + 6, static_cast<uint16_t>(comm.size()));
  kel::PutU16(bytes.data() + 8, static_cast<uint16_t>(kel::kQRFHeaderSize + comm.size()));
  kel::PutU16(bytes.data() + 10, static_cast<uint16_t>(primary.size()));
  bytes.insert(bytes.end(), comm.begin(), comm.end());
  bytes.insert(bytes.end(), primary.begin(), primary.end());
  return bytes;
}

// Reads the system once (its configuration and the RAX-232's) and builds the files the
// operations take. False with a message when the fault-free reads fail.
bool MakeInputs(int kind, const std::string& folder, const std::string& dataDir, TInputs& in) {
  in.Folder = folder;
  fs::create_directories(folder);
  const TOperation read{"setup", kind, {"read", "-o", folder + "/house.SCF"}, {}, false};
  const TOperation ir{"setup", kind, {"ir", "read", "A", "-o", folder + "/living.MCF"}, {}, false};
  std::vector<TRunPlan> plans = {{&read, &in, "", 0, folder + "/setup-read", dataDir},
                                 {&ir, &in, "", 0, folder + "/setup-ir", dataDir}};
  bool ok = true;
  RunAll(plans, 2, [&](size_t i, const TRunOutcome& o) {
    if (o.Status == 0) {
      if (i == 0) in.RouterVersion = "HQ " + std::string(kind == 2 ? "2.0.3" : "1.6.5");
      return;
    }
    std::fprintf(stderr, "fault_campaign: the fault-free setup failed: %s\n", o.Err.c_str());
    ok = false;
  });
  if (!ok) return false;

  in.Edited = folder + "/edited.SCF";
  {
    kel::TIniFile ini(folder + "/house.SCF");
    ini.WriteString("SOURCE0", "NAME", "VINYL");
    ini.WriteInteger("CONTROL2", "PAGELEVEL", -6);
    ini.WriteFloat("SOURCE3", "TRIM", 4);
    ini.WriteBool("CONTROL0", "ALLOWMENU", false);
    ini.SaveAs(in.Edited);
    in.Inputs = 0;
    for (int i = 0; ini.SectionExists("SOURCE" + std::to_string(i)); ++i) in.Inputs = i + 1;
  }
  in.EditedText = Slurp(in.Edited);
  // The module's configuration with its first device renamed.
  std::string mcf = Slurp(folder + "/living.MCF");
  const size_t name = mcf.find("Living Room TV");
  if (name == std::string::npos) {
    std::fprintf(stderr, "fault_campaign: the RAX-232's configuration holds no known device\n");
    return false;
  }
  mcf.replace(name, 7, "Kitchen");
  WriteFile(folder + "/edited.MCF", Bytes(mcf.begin(), mcf.end()));
  WriteFile(folder + "/a.FPW", ModuleFile(kel::kModuleTypeXilinx, Image(1100, 1)));
  WriteFile(folder + "/a.RAX", ModuleFile(kel::kModuleTypeRAX, Image(700, 2)));
  WriteFile(folder + "/a.QRF", QRFFile(Image(768, 3), Image(1300, 4)));
  // The newer router sends a controller's firmware in 632 blocks of 64 bytes and takes nothing
  // else; the older one sends what zone B's standard memory holds.
  WriteFile(folder + "/a.VOK", Image(kind == 2 ? 632 * 64 : 15360, 6));
  return true;
}

// ---- The campaign -----------------------------------------------------------------------------

struct TKind {
  const char* Name;                                // the table's column
  std::function<std::string(std::mt19937&)> Rule;  // the fault's kind part
};

const std::vector<TKind>& Kinds() {
  static const std::vector<TKind> kinds = {
      {"drop", [](std::mt19937&) { return std::string("drop"); }},
      // Late by 0.3 to 0.8 of the 5 s time-out (still in time) and by 1.6 to 4 times it.
      {"late (in time)",
       [](std::mt19937& r) {
         return "late:" + std::to_string(std::uniform_int_distribution<int>(15, 40)(r));
       }},
      {"late (after time-out)",
       [](std::mt19937& r) {
         return "late:" + std::to_string(std::uniform_int_distribution<int>(80, 200)(r));
       }},
      {"cut", [](std::mt19937&) { return std::string("cut"); }},
      {"garble", [](std::mt19937&) { return std::string("garble"); }},
      {"noise",
       [](std::mt19937& r) {
         return "noise:" + std::to_string(std::uniform_int_distribution<int>(1, 40)(r));
       }},
      {"ptt", [](std::mt19937&) { return std::string("ptt"); }},
      {"hangup", [](std::mt19937&) { return std::string("hangup"); }},
      {"powercycle", [](std::mt19937&) { return std::string("powercycle"); }},
  };
  return kinds;
}

enum TVerdict { kOk, kFailed, kFalse, kHang, kVerdicts };
constexpr const char* kVerdictNames[] = {"ok", "failed", "FALSE", "hang"};

// Where a reply falls in its operation: before the first transfer command, among them, or after.
bool TransferCommand(const std::string& c) {
  for (const char* p : {"~L", "~FL", "~FX", "~F#F", "~FK", "~FQ", "~S", "~p"})
    if (c.starts_with(p)) return true;  // router, FPGA and controller loads, settings updates
  return c.size() == 5 && c.starts_with("~E") && c[3] == 'L';  // module loads
}

struct TBaseline {
  TRunOutcome Outcome;
  size_t First = 0, Last = 0;  // the replies (from 1) of the first and last transfer command
  bool Transfers = false;
};

std::string Phase(const TBaseline& b, long long reply) {
  if (reply > static_cast<long long>(b.Outcome.Replies.size())) return "past the end";
  if (!b.Transfers) return "read";
  if (reply < static_cast<long long>(b.First)) return "pre-read";
  if (reply <= static_cast<long long>(b.Last)) return "transfer";
  return "read-back";
}

std::string FirstDifference(const TResult& want, const TResult& got) {
  for (const auto& [k, v] : want) {
    const auto it = got.find(k);
    if (it == got.end()) return k + " missing";
    if (it->second == v) continue;
    size_t at = 0;
    while (at < v.size() && at < it->second.size() && v[at] == it->second[at]) ++at;
    return k + " differs from byte " + std::to_string(at) + " (" + std::to_string(v.size()) +
           " bytes fault-free, " + std::to_string(it->second.size()) + " now)";
  }
  for (const auto& [k, v] : got)
    if (!want.count(k)) return k + " is new";
  return "";
}

struct TArgs {
  int Runs = 2000;
  uint32_t Seed = 1;
  std::string Operation;
  int Jobs = 2;
  std::string DataDir = KEL_DATA_DIR;
};

bool ParseArgs(int argc, char** argv, TArgs& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    const bool hasValue = i + 1 < argc;
    if (opt == "--runs" && hasValue) {
      a.Runs = std::atoi(argv[++i]);
      if (a.Runs < 0) return false;
    } else if (opt == "--seed" && hasValue) {
      a.Seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (opt == "--operation" && hasValue) {
      a.Operation = argv[++i];
    } else if (opt == "--jobs" && hasValue) {
      a.Jobs = std::max(1, std::atoi(argv[++i]));
    } else if (opt == "--data-dir" && hasValue) {
      a.DataDir = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TArgs args;
  if (!ParseArgs(argc, argv, args)) {
    std::fprintf(stderr,
                 "Usage: fault_campaign [--runs N] [--seed S] [--operation NAME] [--jobs J]\n"
                 "                      [--data-dir DIR]\n"
                 "NAME is an operation (\"read\", \"firmware rax\", ...), optionally with the\n"
                 "router kind: \"read/1\". --runs counts the runs with a fault (default 2000),\n"
                 "spread evenly over the operations; each operation also runs once without.\n");
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  const auto started = Clock::now();
  std::string tmpl = (fs::temp_directory_path() / "fault-campaign-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("fault_campaign: mkdtemp");
    return 2;
  }
  const std::string work = tmpl;

  std::map<int, TInputs> inputs;
  std::vector<TOperation> ops;
  for (const int kind : {2, 1}) {
    TInputs names;
    names.Folder = work + "/kind" + std::to_string(kind);
    std::vector<TOperation> all = Operations(names, kind);
    std::vector<TOperation> chosen;
    for (const auto& op : all)
      if (args.Operation.empty() || args.Operation == op.Name ||
          args.Operation == op.Name + "/" + std::to_string(kind))
        chosen.push_back(op);
    if (chosen.empty()) continue;
    if (!MakeInputs(kind, work + "/kind" + std::to_string(kind), args.DataDir, inputs[kind])) {
      fs::remove_all(work);
      return 2;
    }
    for (auto& op : Operations(inputs[kind], kind))
      if (std::any_of(chosen.begin(), chosen.end(), [&](auto& c) { return c.Name == op.Name; }))
        ops.push_back(op);
  }
  if (ops.empty()) {
    std::fprintf(stderr, "fault_campaign: no operation \"%s\"\n", args.Operation.c_str());
    fs::remove_all(work);
    return 2;
  }

  // The fault-free runs.
  std::vector<TRunPlan> base;
  for (size_t i = 0; i < ops.size(); ++i)
    base.push_back(
        {&ops[i], &inputs[ops[i].Kind], "", 0, work + "/base" + std::to_string(i), args.DataDir});
  std::vector<TBaseline> baselines(ops.size());
  bool baseOk = true;
  RunAll(base, args.Jobs, [&](size_t i, TRunOutcome o) {
    if (o.Hung || o.Status != 0) {
      std::fprintf(stderr, "fault_campaign: %s (router %d) fails without a fault: %s\n",
                   ops[i].Name.c_str(), ops[i].Kind, o.Err.c_str());
      baseOk = false;
    }
    TBaseline& b = baselines[i];
    for (size_t k = 0; k < o.Replies.size(); ++k) {
      if (!TransferCommand(o.Replies[k])) continue;
      if (!b.Transfers) b.First = k + 1;
      b.Last = k + 1;
      b.Transfers = true;
    }
    b.Outcome = std::move(o);
  });
  if (!baseOk) {
    fs::remove_all(work);
    return 2;
  }
  // The runs with a fault: each operation gets its share, the kinds in turn (starting at a
  // different kind for each operation, so a small sample still meets every kind), and each
  // kind's runs spread evenly over the operation's replies, a random place within each stretch.
  std::mt19937 random(args.Seed);
  const size_t kinds = Kinds().size();
  std::vector<TRunPlan> plans;
  std::vector<std::pair<size_t, size_t>> cellOf;  // (operation, kind)
  std::vector<long long> replyOf;
  for (size_t i = 0; i < ops.size(); ++i) {
    const size_t share = args.Runs / ops.size() + (i < args.Runs % ops.size() ? 1 : 0);
    const long long replies = static_cast<long long>(baselines[i].Outcome.Replies.size());
    // The phases of the operation: replies before its first transfer command, those of its
    // transfers, and those after its last; an operation without transfers is one phase.
    const TBaseline& b = baselines[i];
    std::vector<std::pair<long long, long long>> phases;  // first and last reply, from 1
    if (!b.Transfers) {
      phases.push_back({1, replies});
    } else {
      for (auto [from, to] : {std::pair<long long, long long>{1, b.First - 1},
                              {b.First, b.Last},
                              {b.Last + 1, replies}})
        if (from <= to) phases.push_back({from, to});
    }
    std::vector<size_t> ofKind(kinds, 0), nth(kinds, 0);
    for (size_t j = 0; j < share; ++j) ++ofKind[(j + i) % kinds];
    for (size_t j = 0; j < share; ++j) {
      const size_t kind = (j + i) % kinds;
      // The kind's runs go to the phases in turn, and spread evenly over each phase's replies.
      const size_t n = nth[kind]++;
      // (the first phase differs from kind to kind and operation to operation)
      const size_t phase = (n + i + kind) % phases.size();
      const size_t inPhase = (ofKind[kind] + phases.size() - 1) / phases.size();
      const size_t k = n / phases.size();
      const auto [from, to] = phases[phase];
      const double u = std::uniform_real_distribution<double>(0, 1)(random);
      const double stretch =
          static_cast<double>(to - from + 1) / static_cast<double>(std::max<size_t>(inPhase, 1));
      const long long reply = std::clamp<long long>(
          from + static_cast<long long>((static_cast<double>(k) + u) * stretch), from, to);
      const std::string fault = Kinds()[kind].Rule(random) + "@" + std::to_string(reply);
      plans.push_back({&ops[i], &inputs[ops[i].Kind], fault, static_cast<uint32_t>(random()),
                       work + "/run" + std::to_string(plans.size()), args.DataDir});
      cellOf.push_back({i, kind});
      replyOf.push_back(reply);
    }
  }

  std::vector<std::array<std::array<int, kVerdicts>, 16>> table(ops.size());
  for (auto& row : table)
    for (auto& cell : row) cell.fill(0);
  std::vector<std::string> findings;
  size_t done = 0;
  RunAll(plans, args.Jobs, [&](size_t s, TRunOutcome o) {
    const auto [op, kind] = cellOf[s];
    const TBaseline& b = baselines[op];
    TVerdict v = kFailed;
    std::string why;
    if (o.Hung) {
      v = kHang;
      why = "no end within " + std::to_string(kWatchdog.count()) + " s";
    } else if (o.Status == 0) {
      why = FirstDifference(b.Outcome.Result, o.Result);
      v = why.empty() ? kOk : kFalse;
    } else if (o.Status < 0) {
      v = kHang;  // it never came back with a verdict: as bad as a hang
      why = o.Err;
    }
    ++table[op][kind][v];
    if (v == kFalse || v == kHang) {
      const long long reply = replyOf[s];
      const std::string command = reply <= static_cast<long long>(b.Outcome.Replies.size())
                                      ? b.Outcome.Replies[static_cast<size_t>(reply - 1)]
                                      : std::string("?");
      findings.push_back(std::string(kVerdictNames[v]) + ": " + ops[op].Name + " (router " +
                         std::to_string(ops[op].Kind) + ") --fault " + plans[s].Fault + " --seed " +
                         std::to_string(plans[s].Seed) + ", " + Phase(b, reply) + ", reply to " +
                         command + ": " + why);
    }
    std::error_code ec;
    fs::remove_all(plans[s].Folder, ec);
    if (++done % 100 == 0)
      std::fprintf(stderr, "fault_campaign: %zu of %zu runs\n", done, plans.size());
  });

  // The table: one row per operation and router kind, one column per fault kind.
  std::printf("| operation | router | replies (before + transfers + after) |");
  for (const auto& k : Kinds()) std::printf(" %s |", k.Name);
  std::printf(" total |\n|---|---|---|");
  for (size_t k = 0; k <= kinds; ++k) std::printf("---|");
  std::printf("\n");
  std::array<std::array<int, kVerdicts>, 16> totals{};
  std::array<int, kVerdicts> all{};
  auto cell = [](const std::array<int, kVerdicts>& c) {
    std::string t = std::to_string(c[kOk]) + " ok, " + std::to_string(c[kFailed]) + " failed";
    if (c[kFalse]) t += ", **" + std::to_string(c[kFalse]) + " FALSE**";
    if (c[kHang]) t += ", **" + std::to_string(c[kHang]) + " hang**";
    return t;
  };
  for (size_t i = 0; i < ops.size(); ++i) {
    const TBaseline& b = baselines[i];
    const size_t replies = b.Outcome.Replies.size();
    std::printf("| %s | %d | %zu", ops[i].Name.c_str(), ops[i].Kind, replies);
    if (b.Transfers)
      std::printf(" (%zu + %zu + %zu)", b.First - 1, b.Last - b.First + 1, replies - b.Last);
    std::printf(" |");
    std::array<int, kVerdicts> row{};
    for (size_t k = 0; k < kinds; ++k) {
      std::printf(" %s |", cell(table[i][k]).c_str());
      for (int v = 0; v < kVerdicts; ++v) {
        row[v] += table[i][k][v];
        totals[k][v] += table[i][k][v];
        all[v] += table[i][k][v];
      }
    }
    std::printf(" %s |\n", cell(row).c_str());
  }
  std::printf("| **all** | | |");
  for (size_t k = 0; k < kinds; ++k) std::printf(" %s |", cell(totals[k]).c_str());
  std::printf(" %s |\n", cell(all).c_str());
  const double minutes = std::chrono::duration<double>(Clock::now() - started).count() / 60;
  std::printf(
      "\n%zu runs with a fault (seed %u) and %zu without, in %.1f minutes: %d ok, %d "
      "failed, %d false successes, %d hangs.\n",
      plans.size(), args.Seed, ops.size(), minutes, all[kOk], all[kFailed], all[kFalse],
      all[kHang]);
  if (!findings.empty()) {
    std::sort(findings.begin(), findings.end());
    std::printf("\n");
    for (const auto& f : findings) std::printf("- %s\n", f.c_str());
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return all[kFalse] + all[kHang] > 0 ? 1 : 0;
}
