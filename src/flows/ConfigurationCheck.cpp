/*
 * Looks through a configuration for problems and returns them as a list of findings, leaving the
 * model, the inputs and the devices as they are. CheckConfiguration and CheckIRDevices each fill a
 * TFindings of their own: the smaller checks add errors and warnings as they run, and Take hands
 * the list over at the end. The text that says where a problem lies is built once per source,
 * controller, device or icon and passed down, so findings about one thing begin alike.
 */
#include "flows/ConfigurationCheck.h"

#include <map>

#include "base/Quoted.h"
#include "base/TextCase.h"
#include "router/RouterImage.h"

namespace kel {

namespace {

// Indexed by zone number less one, so the number has to be 1 to 4 to give a letter.
const char* const kZoneLetters = "ABCD";

// Where ZoneNumber gives 2, a sub-zone named Den reads: Controller VOK B sub-zone "Den".
std::string ControllerWhere(const TVOK& c) {
  std::string text = "Controller VOK ";
  text += kZoneLetters[ZoneNumber(c.ID) - 1];
  if (c.IsSubZone()) text += " sub-zone";
  return text + " " + Quoted(c.Name);
}

// Positions count over the whole input list, inactive inputs included; position 0 reads Source 1.
std::string SourceWhere(size_t position, const TInput& input) {
  return "Source " + std::to_string(position + 1) + " " + Quoted(input.Name);
}

class TFindings {
 public:
  void Error(const std::string& where, const std::string& what) {
    FList.push_back({TSeverity::Error, where, what});
  }
  void Warning(const std::string& where, const std::string& what) {
    FList.push_back({TSeverity::Warning, where, what});
  }
  // Characters and length of a name the controllers show.
  void Name(const std::string& where, const std::string& name, size_t shown) {
    if (name.empty()) Error(where, "has no name");
    // The last character of the returned text is cut off for the message. The test for empty has
    // to come first, since size() - 1 would wrap around on an empty text.
    if (const std::string bad = UndisplayableCharacters(name); !bad.empty())
      Error(where,
            "name has characters the controllers cannot display: " + bad.substr(0, bad.size() - 1));
    // A name of exactly `shown` characters passes. With a limit of 10, a name of 12 is reported
    // and quoted by its first 10.
    if (name.size() > shown)
      Warning(where, "name is longer than the " + std::to_string(shown) +
                         " characters the controllers show: they show " +
                         Quoted(name.substr(0, shown)));
  }
  // Moves the list out, so this has to be the last call on the collector.
  std::vector<TFinding> Take() { return std::move(FList); }

 private:
  std::vector<TFinding> FList;
};

// Both duplicate checks use this as their key, so Den and DEN count as the same name.
std::string Upper(const std::string& text) {
  return AsciiUpperText(text);
}

void CheckSources(const TSystemModel& model, TFindings& out) {
  std::map<std::string, size_t> seen;  // upper-case name of an active source -> its position
  for (size_t i = 0; i < model.FInputs.size(); ++i) {
    const TInput& input = *model.FInputs[i];
    // An inactive source is not checked at all, and its name does not count as taken.
    if (!input.Active) continue;
    const std::string where = SourceWhere(i, input);
    out.Name(where, input.Name, kSourceNameMaxChars);
    // emplace keeps the entry already there, so later duplicates all point to the first: with
    // sources 1, 3 and 5 named alike, 3 and 5 are both reported against 1.
    const auto [it, fresh] = seen.emplace(Upper(input.Name), i);
    if (!fresh)
      out.Warning(where, "has the same name as source " + std::to_string(it->second + 1) +
                             ": the zones cannot tell them apart");
  }
}

void CheckControllers(const TSystemModel& model, TFindings& out) {
  // Main controllers and sub-zones share this map, so a sub-zone named like a main controller is
  // reported too.
  std::map<std::string, std::string> seen;  // upper-case name -> where
  for (const auto& c : model.FControllers) {
    const std::string where = ControllerWhere(*c);
    out.Name(where, c->Name, c->IsSubZone() ? kSubZoneNameMaxChars : kSourceNameMaxChars);
    const auto [it, fresh] = seen.emplace(Upper(c->Name), where);
    if (!fresh) out.Warning(where, "has the same name as " + it->second);
    if (ControllerSources(c->ID, model.FInputs).empty())
      out.Error(where, "has no source it may select");
    // Monitoring is looked at for main controllers that allow it; the name and source checks above
    // apply to sub-zones as well.
    if (c->IsSubZone() || !c->AllowMonitor) continue;
    for (const auto& input : model.FInputs) {
      // The cast gives null for inputs of another kind, which are passed over. A controller
      // without a monitor input gets no finding here.
      const auto* monitor = dynamic_cast<const TVOKInput*>(input.get());
      if (monitor && monitor->Controller == c->ID && !monitor->Active)
        out.Warning(where, "allows monitoring, but its monitor input " + Quoted(monitor->Name) +
                               " is inactive: no zone can listen to it");
    }
  }
}

}  // namespace

std::string FindingLine(const TFinding& finding) {
  return std::string(finding.Severity == TSeverity::Error ? "error" : "warning") + ": " +
         finding.Where + ": " + finding.What;
}

// False for an empty list and for one that holds only warnings.
bool HasErrors(const std::vector<TFinding>& findings) {
  for (const auto& f : findings)
    if (f.Severity == TSeverity::Error) return true;
  return false;
}

std::vector<TFinding> CheckConfiguration(const TSystemModel& model) {
  TFindings out;
  CheckSources(model, out);
  CheckControllers(model, out);
  return out.Take();
}

namespace {

// Compares addresses and does not read through `device`.
bool InSlots(const TIRDevice* device, const TIRDeviceList& slots) {
  for (const auto& d : slots)
    if (d.get() == device) return true;
  return false;
}

std::string DeviceWhere(size_t slot, const TIRDevice& device) {
  return "IR slot " + std::to_string(slot + 1) + " " + Quoted(device.Description);
}

std::string CommandWhere(const std::string& device, const TIRCommand& command) {
  return device + " icon " + Quoted(command.LabelText);
}

// Reports an icon that would send nothing. A script icon is judged by its steps, another icon by
// its key index.
void CheckCommand(const std::string& where, const TIRDevice& device, const TIRCommand& command,
                  const TIRDeviceList& slots, TFindings& out) {
  if (command.Spacer || command.PageDivider) return;
  const std::string at = CommandWhere(where, command);
  if (command.PlayScript) {
    if (command.Script.Commands.empty()) out.Warning(at, "plays an empty script");
    for (const auto& step : command.Script.Commands) {
      // Null has to be ruled out before InSlots is asked, because an empty slot holds null too and
      // would match. Each lost step gives an error of its own; steps of other kinds are passed
      // over.
      const auto* send = dynamic_cast<const TIRScriptCommand_SendKey*>(step.get());
      if (send && (!send->Device || !InSlots(send->Device, slots)))
        out.Error(at, "script sends a key of a device that is no longer in a slot");
    }
    // A script icon needs no key of its own, so the key test below must not run for it.
    return;
  }
  // A learned icon's index points into this device's LearnedKeys: with three keys, 0 to 2 are
  // valid and 3 is an error. For other icons the index only has to be non-negative.
  const bool hasKey =
      command.Learned
          ? command.KeyIndex >= 0 && command.KeyIndex < static_cast<int>(device.LearnedKeys.size())
          : command.KeyIndex >= 0;
  if (!hasKey) out.Error(at, "has no key to send");
}

}  // namespace

std::vector<TFinding> CheckIRDevices(const TIRDeviceList& slots, const TInputList& inputs) {
  TFindings out;
  // Counts over all slots, because the room in the module's table is shared by the devices.
  int learned = 0;
  for (size_t slot = 0; slot < slots.size(); ++slot) {
    if (!slots[slot]) continue;
    const TIRDevice& device = *slots[slot];
    // A slot may hold a device that was never filled in; without this test it would be reported as
    // connected to no input.
    if (!device.Defined() && device.Commands.empty() && device.LearnedKeys.empty()) continue;
    const std::string where = DeviceWhere(slot, device);
    const TInput* input = DeviceInput(device, inputs);
    if (!input)
      out.Error(where, "is connected to no input of the master source table");
    else if (!input->Active)
      out.Warning(where, "is connected to the inactive input " + Quoted(input->Name));
    for (const auto& command : device.Commands)
      if (command) CheckCommand(where, device, *command, slots, out);
    for (const auto& key : device.LearnedKeys) {
      if (!key) continue;
      ++learned;
      // A key numbered 29999 passes, one numbered 30000 is reported.
      if (key->ID >= kLastLearnedKeyID)
        out.Warning(where, "learned key " + Quoted(key->Name) + " has the last key number " +
                               std::to_string(key->ID) + ": the module numbers no further keys");
    }
  }
  // 198 keys give no finding, 199 the warning that the table is full, 200 the error.
  if (learned > kLearnedKeyRoom)
    out.Error("IR module", std::to_string(learned) + " learned keys; the module holds at most " +
                               std::to_string(kLearnedKeyRoom));
  else if (learned == kLearnedKeyRoom)
    out.Warning("IR module", "the learned key table is full: no further key can be learned");
  return out.Take();
}

}  // namespace kel
