// The configuration checker: the default configuration is clean, and each kind of problem is
// found from a small change to it.
#include "flows/ConfigurationCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kel {
namespace {

// Turns findings into their printed lines in the order given, so one comparison with a list of
// strings checks severity, wording, order and count together. An extra or missing finding fails as
// surely as a wrong word.
std::vector<std::string> Lines(const std::vector<TFinding>& findings) {
  std::vector<std::string> lines;
  for (const auto& f : findings) lines.push_back(FindingLine(f));
  return lines;
}

// Each case makes its change on a freshly built default model and lists the whole expected result.
// Because the "default" case expects nothing, whatever a later case reports comes from that case's
// own change.
TEST(ConfigurationCheck, EachFindingFromASmallChange) {
  const struct {
    const char* Name;
    std::function<void(TSystemModel&)> Change;
    // The expected lines in the order the checker reports them; an empty list means the change
    // must raise no finding.
    std::vector<std::string> Lines;
  } cases[] = {
      {"default", [](TSystemModel&) {}, {}},
      // The controllers' own character set, the one the input dialog asks about: a letter
      // beyond ASCII and "#" are outside it although they are printable.
      {"undisplayable character",
       [](TSystemModel& m) { m.FInputs[0]->Name = "CAF\xC9"; },
       {"error: Source 1 \"CAF\xC9\": name has characters the controllers cannot display: "
        "\xC9"}},
      {"printable but not on the controllers",
       [](TSystemModel& m) {
         m.FInputs[0]->Name = "DVD#1";
         // The literal is split after \xFC because a hex escape takes as many hex digits as follow
         // it: joined up, the "c" of "che" would become part of the escape.
         m.FControllers[1]->Name =
             "K\xFC"
             "che <2>";
       },
       {"error: Source 1 \"DVD#1\": name has characters the controllers cannot display: #",
        "error: Controller VOK A sub-zone \"K\xFC"
        "che <2>\": name has characters the controllers cannot display: \xFC < >"}},
      {"too long for the controllers",
       [](TSystemModel& m) { m.FInputs[1]->Name = "LIVING ROOM TV SET"; },
       {"warning: Source 2 \"LIVING ROOM TV SET\": name is longer than the 14 characters the "
        "controllers show: they show \"LIVING ROOM TV\""}},
      {"no name",
       [](TSystemModel& m) { m.FInputs[2]->Name = ""; },
       {"error: Source 3 \"\": has no name"}},
      {"duplicate source names, any case",
       [](TSystemModel& m) { m.FInputs[3]->Name = "input one"; },
       {"warning: Source 4 \"input one\": has the same name as source 1: the zones cannot tell "
        "them apart"}},
      {"an inactive duplicate is no problem",
       [](TSystemModel& m) {
         m.FInputs[3]->Name = "INPUT ONE";
         // Without this line the case would give the duplicate warning of the case before it, as
         // the name now equals that of source 1.
         m.FInputs[3]->Active = false;
       },
       {}},
      {"duplicate controller names",
       [](TSystemModel& m) { m.FControllers[2]->Name = "VOK A"; },
       {"warning: Controller VOK B \"VOK A\": has the same name as Controller VOK A \"VOK A\""}},
      {"a zone with nothing to select",
       [](TSystemModel& m) {
         // Restrict holds the zones that may not select a source. Barring VOKC on each input
         // leaves that zone nothing, and since its sub-zone shares the same ID, one change gives
         // two findings.
         for (auto& input : m.FInputs) input->Restrict.Include(TVOKID::VOKC);
       },
       {"error: Controller VOK C \"VOK C\": has no source it may select",
        "error: Controller VOK C sub-zone \"VOK C SUBZONE\": has no source it may select"}},
      {"monitoring with the monitor input inactive",
       [](TSystemModel& m) { m.FControllers[0]->AllowMonitor = true; },
       {"warning: Controller VOK A \"VOK A\": allows monitoring, but its monitor input \"VOK A\" "
        "is inactive: no zone can listen to it"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TAppState state;
    TSystemModel model(state);
    model.CreateDefaultModel();
    c.Change(model);
    const auto findings = CheckConfiguration(model);
    EXPECT_EQ(Lines(findings), c.Lines);
    // The expected HasErrors result is derived from the expected lines, not from the findings
    // under test. The 18-character name gives a warning alone, so false; "DVD#1" gives an error,
    // so true.
    bool error = false;
    for (const auto& line : c.Lines) error = error || line.starts_with("error");
    EXPECT_EQ(HasErrors(findings), error);
  }
}

TEST(ConfigurationCheck, IRDevicesFindings) {
  TAppState state;
  TSystemModel model(state);
  model.CreateDefaultModel();
  TIRDeviceList slots;
  CreateDefaultIRDevices(slots);
  // The untouched default slots must be free of findings, so that the list at the end is owed to
  // the edits below alone.
  EXPECT_TRUE(CheckIRDevices(slots, model.FInputs).empty());

  TIRDevice& dvd = *slots[0];
  dvd.Description = "DVD";
  dvd.UserDefined = true;
  auto keyless = std::make_unique<TIRCommand>();
  keyless->LabelText = "EJECT";
  // This icon has a label but neither a key nor a script.
  dvd.Commands.push_back(std::move(keyless));
  // A script that still sends a key of a device taken out of the slots.
  TIRDevice gone;
  auto script = std::make_unique<TIRCommand>();
  script->LabelText = "MOVIE";
  // With PlayScript set, the icon is judged by its script: it has no key of its own either, yet
  // the expected list holds no "has no key to send" for it.
  script->PlayScript = true;
  auto step = std::make_unique<TIRScriptCommand_SendKey>(3);
  // The step refers to its device by address, and that device is in none of the slots. It is a
  // local of this test, so the pointer stays valid during the check.
  step->Device = &gone;
  script->Script.Commands.push_back(std::move(step));
  dvd.Commands.push_back(std::move(script));
  auto last = std::make_unique<TLearnedKey>();
  // The number alone brings the warning: one key with ID 30000 is enough, however empty the rest
  // of the table is.
  last->ID = kLastLearnedKeyID;
  last->Name = "POWER";
  dvd.LearnedKeys.push_back(std::move(last));
  // A device on an input the master source table no longer has.
  slots[1]->Description = "TUNER";
  slots[1]->UserDefined = true;
  // Removes input 2, to which slot 2 is connected by default. Slot 1 keeps its input, so the DVD
  // gets no such finding.
  model.FInputs.erase(model.FInputs.begin() + 1);

  // Findings come in slot order, and within slot 1 the icons come before the learned keys.
  EXPECT_EQ(Lines(CheckIRDevices(slots, model.FInputs)),
            (std::vector<std::string>{
                "error: IR slot 1 \"DVD\" icon \"EJECT\": has no key to send",
                "error: IR slot 1 \"DVD\" icon \"MOVIE\": script sends a key of a device that is "
                "no longer in a slot",
                "warning: IR slot 1 \"DVD\": learned key \"POWER\" has the last key number 30000: "
                "the module numbers no further keys",
                "error: IR slot 2 \"TUNER\": is connected to no input of the master source table",
            }));
}

TEST(ConfigurationCheck, LearnedKeysAtTheModulesLimit) {
  TAppState state;
  TSystemModel model(state);
  model.CreateDefaultModel();
  // One below, at and one above the limit of 199: 198 keys give nothing, 199 a warning that the
  // table is full, 200 an error.
  for (const int count : {kLearnedKeyRoom - 1, kLearnedKeyRoom, kLearnedKeyRoom + 1}) {
    SCOPED_TRACE(count);
    TIRDeviceList slots;
    CreateDefaultIRDevices(slots);
    slots[0]->UserDefined = true;
    for (int k = 0; k < count; ++k) {
      auto key = std::make_unique<TLearnedKey>();
      // IDs run from 1 to at most 200, distinct and far below kLastLearnedKeyID, so the warning
      // about the last key number cannot mix with the count findings.
      key->ID = k + 1;
      slots[0]->LearnedKeys.push_back(std::move(key));
    }
    const auto lines = Lines(CheckIRDevices(slots, model.FInputs));
    // Each branch compares the complete list, so the error at 200 must replace the "full" warning,
    // not join it.
    if (count < kLearnedKeyRoom)
      EXPECT_TRUE(lines.empty());
    else if (count == kLearnedKeyRoom)
      EXPECT_EQ(lines, std::vector<std::string>{"warning: IR module: the learned key table is "
                                                "full: no further key can be learned"});
    else
      EXPECT_EQ(lines, std::vector<std::string>{"error: IR module: 200 learned keys; the module "
                                                "holds at most 199"});
  }
}

}  // namespace
}  // namespace kel
