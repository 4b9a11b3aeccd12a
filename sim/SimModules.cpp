/*
 * Models the four module bays and what is fitted in them. ParseBayList turns a text into module
 * kinds, MakeModule builds a module for a kind, and TSimBays owns the modules. TSimBays::Handle
 * picks the module by the bay letter and passes it the rest of the command; TSimModule::Handle
 * answers identification itself and leaves other commands to HandleCommand of the concrete class.
 * Texts a module emits on the way are collected by TSimBays, marked with their bay. The bays' lock
 * is taken before a module's.
 */
#include "sim/SimModules.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

#include "sim/SimBLX.h"
#include "sim/SimPGX.h"
#include "sim/SimRAX.h"

namespace kelsim {

namespace {

struct TKindName {
  TSimModuleKind Kind;
  const char* Name;
};

// Serves both directions, name to kind and back, so a new kind needs an entry here or its name
// reads "?".
constexpr TKindName kKindNames[] = {
    {TSimModuleKind::None, "none"},       {TSimModuleKind::RAX232, "rax"},
    {TSimModuleKind::PGX11, "pgx"},       {TSimModuleKind::BLX3, "blx"},
    {TSimModuleKind::Unknown, "unknown"},
};

}  // namespace

std::optional<TSimModuleKind> ParseModuleKind(std::string_view name) {
  for (const auto& k : kKindNames)
    if (name == k.Name) return k.Kind;
  return std::nullopt;
}

const char* ModuleKindName(TSimModuleKind kind) {
  for (const auto& k : kKindNames)
    if (kind == k.Kind) return k.Name;
  return "?";
}

bool ParseBayList(std::string_view text, TSimBayKinds& kinds, std::string& error) {
  // Works on a copy, so a bad item leaves `kinds` untouched and bays not named keep their kind:
  // "A=rax,c=blx" sets bays A and C only.
  TSimBayKinds result = kinds;
  bool seen[kBayCount] = {};
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // "A=" passes this test and fails below as an unknown kind; an empty text or a trailing comma
    // gives an empty item and fails here.
    const bool letterOk =
        item.size() >= 2 && item[1] == '=' &&
        ((item[0] >= 'A' && item[0] <= 'D') || (item[0] >= 'a' && item[0] <= 'd'));
    if (!letterOk) {
      error = "bay list item \"" + std::string(item) + "\" is not BAY=KIND with a bay A to D";
      return false;
    }
    // Setting bit 0x20 makes the letter lower case: "C" and "c" both give 2.
    const int index = (item[0] | 0x20) - 'a';
    if (seen[index]) {
      error = std::string("bay ") + static_cast<char>('A' + index) + " is named twice";
      return false;
    }
    seen[index] = true;
    const auto kind = ParseModuleKind(item.substr(2));
    if (!kind) {
      error = "unknown module kind \"" + std::string(item.substr(2)) +
              "\" (none, rax, pgx, blx or unknown)";
      return false;
    }
    result[static_cast<size_t>(index)] = *kind;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  kinds = result;
  return true;
}

TSimModuleIdentity DefaultIdentity(TSimModuleKind kind) {
  switch (kind) {
    case TSimModuleKind::RAX232:
      return {"2500550", "RAX-232", "1.3.2"};
    case TSimModuleKind::PGX11:
      return {"2500560", "PGX-11", "2.1.0"};
    case TSimModuleKind::BLX3:
      return {"2500601", "BLX3", "1.2.4"};
    case TSimModuleKind::Unknown:
      return {"2500777", "ZX-7 Zone Expander", "3.0.1"};
    case TSimModuleKind::None:
      break;
  }
  return {};
}

// --- TSimModule -------------------------------------------------------------------------------

TSimModule::TSimModule(TSimModuleKind kind) : FKind(kind), FIdentity(DefaultIdentity(kind)) {}

TSimModuleIdentity TSimModule::Identity() const {
  std::lock_guard lk(FLock);
  return FIdentity;
}

void TSimModule::SetIdentity(TSimModuleIdentity identity) {
  std::lock_guard lk(FLock);
  FIdentity = std::move(identity);
}

void TSimModule::SetSilent(bool silent) {
  std::lock_guard lk(FLock);
  FSilent = silent;
}

bool TSimModule::Silent() const {
  std::lock_guard lk(FLock);
  return FSilent;
}

TSimOutcome TSimModule::Handle(std::string_view body, std::vector<TSimReply>& replies) {
  std::lock_guard lk(FLock);
  // Identification comes before the silence test, so a silent module still tells what it is.
  if (body == "V") {
    replies.push_back(
        {"#ID " + FIdentity.TypeCode + "," + FIdentity.Name + "," + FIdentity.Version});
    return {TSimVerdict::Handled, {}};
  }
  // Counts as handled with no reply, and HandleCommand is not run, so the command has no effect on
  // the module.
  if (FSilent) return {TSimVerdict::Handled, {}};
  return HandleCommand(body, replies);
}

std::vector<std::string> TSimModule::TakeEmitted() {
  std::lock_guard lk(FLock);
  return std::exchange(FEmitted, {});
}

// Takes no lock, so the caller must hold FLock, as is the case when Handle runs HandleCommand.
void TSimModule::Emit(std::string text) {
  FEmitted.push_back(std::move(text));
}

TSimOutcome TSimUnknownModule::HandleCommand(std::string_view, std::vector<TSimReply>&) {
  return {TSimVerdict::Malformed, "this module answers identification only"};
}

std::unique_ptr<TSimModule> MakeModule(TSimModuleKind kind) {
  switch (kind) {
    case TSimModuleKind::RAX232:
      return std::make_unique<TSimRAX>();
    case TSimModuleKind::PGX11:
      return std::make_unique<TSimPGX>();
    case TSimModuleKind::BLX3:
      return std::make_unique<TSimBLX>();
    case TSimModuleKind::Unknown:
      return std::make_unique<TSimUnknownModule>();
    case TSimModuleKind::None:
      break;
  }
  return nullptr;
}

// --- TSimBays ---------------------------------------------------------------------------------

TSimBays::TSimBays(const TSimBayKinds& kinds) {
  for (size_t i = 0; i < kBayCount; ++i) FModules[i] = MakeModule(kinds[i]);
}

size_t TSimBays::Index(int bay) {
  if (bay < 1 || bay > kBayCount) throw std::out_of_range("bays are numbered 1 to 4");
  return static_cast<size_t>(bay - 1);
}

void TSimBays::Fit(int bay, TSimModuleKind kind) {
  Fit(bay, MakeModule(kind));
}

// Replacing a module destroys the old one, so pointers got earlier from Module, RAX, PGX or BLX
// for this bay must not be used afterwards.
void TSimBays::Fit(int bay, std::unique_ptr<TSimModule> module) {
  const size_t i = Index(bay);
  std::lock_guard lk(FLock);
  FModules[i] = std::move(module);
}

TSimModuleKind TSimBays::Kind(int bay) const {
  const TSimModule* m = Module(bay);
  return m ? m->Kind() : TSimModuleKind::None;
}

TSimModule* TSimBays::Module(int bay) const {
  const size_t i = Index(bay);
  std::lock_guard lk(FLock);
  return FModules[i].get();
}

// Null for an empty bay as well as for another kind of module, as dynamic_cast passes a null
// pointer on.
TSimRAX* TSimBays::RAX(int bay) const {
  return dynamic_cast<TSimRAX*>(Module(bay));
}

TSimPGX* TSimBays::PGX(int bay) const {
  return dynamic_cast<TSimPGX*>(Module(bay));
}

TSimBLX* TSimBays::BLX(int bay) const {
  return dynamic_cast<TSimBLX*>(Module(bay));
}

TSimOutcome TSimBays::Handle(std::string_view command, std::vector<TSimReply>& replies) {
  if (command.size() < 3 || !command.starts_with("~E") || command[2] < 'A' || command[2] > 'D')
    return {};
  const char letter = command[2];
  std::lock_guard lk(FLock);
  TSimModule* module = FModules[static_cast<size_t>(letter - 'A')].get();
  if (!module) return {TSimVerdict::Handled, {}};  // nothing in the bay to answer
  // For "~EBV", the module in bay B gets "V". Its emitted texts are fetched next, still under the
  // lock, so they stay in command order.
  TSimOutcome outcome = module->Handle(command.substr(3), replies);
  for (std::string& text : module->TakeEmitted())
    FEmissions.push_back(std::string("bay ") + letter + ": " + std::move(text));
  if (outcome.Verdict == TSimVerdict::Malformed)
    outcome.Error = std::string(ModuleKindName(module->Kind())) + " module in bay " + letter +
                    ": " + outcome.Error;
  return outcome;
}

std::vector<std::string> TSimBays::Emissions(size_t from) const {
  std::lock_guard lk(FLock);
  // Passing the number of texts already seen returns just the later ones; a number at or past the
  // end gives an empty list.
  if (from >= FEmissions.size()) return {};
  return {FEmissions.begin() + static_cast<std::ptrdiff_t>(from), FEmissions.end()};
}

}  // namespace kelsim
