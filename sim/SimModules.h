// The four expansion bays behind the router, and what every module in them has in common: the
// router relays "~EA" .. "~ED" commands to the module in bay A .. D, which answers for itself.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimDevice.h"

namespace kelsim {

enum class TSimModuleKind { None, RAX232, PGX11, BLX3, Unknown };

inline constexpr int kBayCount = 4;
using TSimBayKinds = std::array<TSimModuleKind, kBayCount>;  // bays A..D

// Command-line names: "none", "rax", "pgx", "blx", "unknown".
std::optional<TSimModuleKind> ParseModuleKind(std::string_view name);
const char* ModuleKindName(TSimModuleKind kind);
// "A=rax,B=pgx,..." (bay letters in either case, any order, each at most once); bays not named
// keep their kind. False with a reason for the user on a bad list.
bool ParseBayList(std::string_view text, TSimBayKinds& kinds, std::string& error);

// What a module says when asked "V": "#ID " + type code + "," + name + "," + version.
struct TSimModuleIdentity {
  std::string TypeCode;
  std::string Name;
  std::string Version;
};
// Type codes 2500550 (RAX-232), 2500560 (PGX-11), 2500601 (BLX3); an unknown module reports a
// code no configuration tool knows. None: empty.
TSimModuleIdentity DefaultIdentity(TSimModuleKind kind);

// A module in one bay. It is given each command for its bay without the "~E" and the bay
// letter ("V", "R8000 16", ...). Identification is answered here; the rest goes to the kind's own
// HandleCommand. Thread-safe: subclasses guard their state with Mutex().
class TSimModule {
 public:
  explicit TSimModule(TSimModuleKind kind);
  virtual ~TSimModule() = default;
  TSimModule(const TSimModule&) = delete;
  TSimModule& operator=(const TSimModule&) = delete;

  TSimModuleKind Kind() const { return FKind; }
  TSimModuleIdentity Identity() const;
  void SetIdentity(TSimModuleIdentity identity);

  // A silent module still answers identification but takes no other command: nothing it is
  // asked happens and nothing answers (a module whose settings link is dead).
  void SetSilent(bool silent);
  bool Silent() const;

  TSimOutcome Handle(std::string_view body, std::vector<TSimReply>& replies);

  // What the module put out into the room since the last take, one text each, oldest first: IR
  // sent, serial strings, sounds played, settings taken ("IR learned key 001E: 0000 006D ...").
  std::vector<std::string> TakeEmitted();

 protected:
  // Called under Mutex().
  virtual TSimOutcome HandleCommand(std::string_view body, std::vector<TSimReply>& replies) = 0;
  std::mutex& Mutex() const { return FLock; }
  void Emit(std::string text);  // under Mutex()

 private:
  const TSimModuleKind FKind;
  mutable std::mutex FLock;
  TSimModuleIdentity FIdentity;
  bool FSilent = false;
  std::vector<std::string> FEmitted;
};

// A module the configuration tool does not know: it answers identification only.
class TSimUnknownModule final : public TSimModule {
 public:
  TSimUnknownModule() : TSimModule(TSimModuleKind::Unknown) {}

 protected:
  TSimOutcome HandleCommand(std::string_view body, std::vector<TSimReply>& replies) override;
};

// A new module of that kind in its factory state; nullptr for None.
std::unique_ptr<TSimModule> MakeModule(TSimModuleKind kind);

class TSimRAX;
class TSimPGX;
class TSimBLX;

// The bays as one device. A command for an empty bay is relayed into the void: it counts as
// handled and nothing answers. A command a module does not understand is malformed. Bays are
// numbered 1..4 (A..D) as the configuration tool numbers them; other numbers throw
// std::out_of_range. Thread-safe; a module pointer stays valid until its bay is refitted.
class TSimBays final : public TSimDevice {
 public:
  explicit TSimBays(const TSimBayKinds& kinds);

  void Fit(int bay, TSimModuleKind kind);  // a fresh module, or an empty bay for None
  void Fit(int bay, std::unique_ptr<TSimModule> module);
  TSimModuleKind Kind(int bay) const;
  TSimModule* Module(int bay) const;  // nullptr for an empty bay
  // The module in the bay when it is of that kind, else nullptr.
  TSimRAX* RAX(int bay) const;
  TSimPGX* PGX(int bay) const;
  TSimBLX* BLX(int bay) const;

  TSimOutcome Handle(std::string_view command, std::vector<TSimReply>& replies) override;

  // Everything the modules put out, in the order it happened, each text led by its bay
  // ("bay A: IR type 04 device 0037 key 09"); `from` skips the entries a caller has seen. Kept
  // across refits and power cycles: it is what the room saw.
  std::vector<std::string> Emissions(size_t from = 0) const;

 private:
  static size_t Index(int bay);

  mutable std::mutex FLock;
  std::array<std::unique_ptr<TSimModule>, kBayCount> FModules;
  std::vector<std::string> FEmissions;
};

}  // namespace kelsim
