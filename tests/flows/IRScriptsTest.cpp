// Scripts played through the simulated RAX-232: what each command sends (and when it sends
// nothing), the texts shown for it, the pause after each, stopping, and the same at real time.
#include "flows/IRScripts.h"

#include <chrono>
#include <mutex>
#include <sstream>

#include "FlowFixture.h"
#include "sim/SimRAX.h"
#include "support/PtyLineTest.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

// Builds a library with one device code and two keys, so expected commands can be worked out by
// hand. Key index 0 on the DVD gives ~EAISK, then 06 for the device type, 0037 for the code, 01
// for the key and 8000. Index 1 differs only in the key, 09. The real time test calls this too, as
// it has a different fixture.
TIRCodeLibrary Library() {
  TIRCodeLibrary library;
  std::istringstream codes("DVD,Acme,0037\n");
  library.LoadDeviceCodes(codes);
  std::istringstream keys(
      "01,Power,On/Off,Power,Power,Power,Power,Power,Disc Power\n"  // DVD (06): "Disc Power"
      "09,Channel Up,Ch+\n");                                       // no label for a DVD
  library.LoadKeyCodes(keys);
  return library;
}

// A library DVD and a user-defined tuner whose learned keys 1 and 2 the module holds.
struct Devices {
  // CodeIndex 0 picks the single Acme line of Library(). The learned IDs run one above their list
  // positions, so a command that sent the index instead of the ID would show up: index 1 must send
  // ID 2.
  Devices() {
    dvd.CodeIndex = 0;
    dvd.Description = "Den DVD";
    tuner.UserDefined = true;
    tuner.Description = "Tuner";
    for (auto [id, name] : {std::pair{1, "TUNER POWER"}, std::pair{2, "PRESET 1"}}) {
      tuner.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
      tuner.LearnedKeys.back()->ID = id;
      tuner.LearnedKeys.back()->Name = name;
    }
  }
  TIRDevice dvd{TSourceCode::Input2A};
  TIRDevice tuner{TSourceCode::Input3A};
  TIRDevice uncoded{TSourceCode::Input4A};  // neither library code nor learned keys
};

// The command only points at the device, so the device must outlive it. A null device and an index
// outside the table are accepted here, because the tests need such commands to see them refused at
// sending.
std::unique_ptr<TIRScriptCommand> Key(TIRDevice* device, bool learned, int index) {
  auto command = std::make_unique<TIRScriptCommand_SendKey>(index);
  command->Learned = learned;
  command->Device = device;
  return command;
}
std::unique_ptr<TIRScriptCommand> Serial(const std::string& text, uint32_t flags) {
  auto command = std::make_unique<TIRScriptCommand_SendSerial>();
  command->SetText(text);
  command->Flags = flags;
  return command;
}
std::unique_ptr<TIRScriptCommand> WaitFor(const std::string& text) {
  auto command = std::make_unique<TIRScriptCommand_WaitFor>();
  command->SetText(text);
  return command;
}
std::unique_ptr<TIRScriptCommand> Delay(int ms) {
  auto command = std::make_unique<TIRScriptCommand_Delay>();
  command->Delay = ms;
  return command;
}

class IRScriptsTest : public test::FlowTest {
 protected:
  void SetUp() override { Start(); }
  // Grows over the whole test, since it returns what the simulator has seen since Start(). A
  // caller that wants the effect of one step has to cut off what was there before. The A after ~E
  // stands for bay 1, the bay that RAX() reads.
  std::vector<std::string> ModuleCommands() const { return Seen("~EA"); }
  kelsim::TSimRAX& RAX() { return *FSim->Bays().RAX(1); }

  TIRCodeLibrary FLibrary = Library();
  Devices FDevices;
};

TEST_F(IRScriptsTest, EachCommandSendsItsModuleCommandOrNothing) {
  struct Case {
    const char* what;
    std::unique_ptr<TIRScriptCommand> command;
    // 0 means the step went well, even for a wait that sends nothing. No value means the command
    // could not be sent at all. An error from the module would be a third outcome, a number other
    // than 0.
    std::optional<int> result;
    std::vector<std::string> sent;
    std::string activity;
  };
  Case cases[] = {
      {"learned key",
       Key(&FDevices.tuner, true, 1),
       0,
       {"~EAISK00000000A00002"},
       "Send Key: PRESET 1"},
      {"library key",
       Key(&FDevices.dvd, false, 1),
       0,
       {"~EAISK060037098000"},
       "Send Key: 09 Channel Up"},
      {"serial, CR",
       Serial("PWR ON", kSerialTermCR),
       0,
       {"~EACSCPWR ON"},
       "Send Serial String: PWR ON"},
      {"serial, CR LF",
       Serial("VOL?", kSerialTermCRLF | kSerialInterpretHex),
       0,
       {"~EACSLVOL?"},
       "Send Serial String: VOL?"},
      {"delay", Delay(3), 0, {"~EACD3"}, "Delay: 3"},  // the module waits real time
      {"wait for serial: nothing on the line", WaitFor("OK"), 0, {}, "Wait For Serial: OK"},
      {"key without a device", Key(nullptr, false, 0), std::nullopt, {}, "Send Key: 01 Power"},
      {"library key without a key", Key(&FDevices.dvd, false, -1), std::nullopt, {}, "Send Key: "},
      {"library key past the table", Key(&FDevices.dvd, false, 2), std::nullopt, {}, "Send Key: "},
      {"library key of a device without a code",
       Key(&FDevices.uncoded, false, 0),
       std::nullopt,
       {},
       "Send Key: 01 Power"},
      {"learned key past the device's list",
       Key(&FDevices.tuner, true, 2),
       std::nullopt,
       {},
       "Send Key: "},
      {"learned key without a device", Key(nullptr, true, 0), std::nullopt, {}, "Send Key: "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one simulator, so the count taken here separates this case's commands from
    // those of earlier cases. An expected empty list then really proves that nothing was sent.
    const size_t before = ModuleCommands().size();
    EXPECT_EQ(SendScriptCommand(FRouter, FLibrary, *c.command, 1), c.result);
    const auto all = ModuleCommands();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.sent);
    // The activity text does not depend on the send having worked: a library key without a device
    // still reads "01 Power", while an index outside the table or list leaves the name empty.
    EXPECT_EQ(ScriptCommandActivity(FLibrary, *c.command), c.activity);
  }
  // The flags choose the letter in the command (CSC or CSL), and the module adds the line ending
  // itself, so the endings can only be checked on its serial side. The hex flag leaves "VOL?" as
  // it is.
  EXPECT_EQ(RAX().SerialSent(), (std::vector<std::string>{"PWR ON\r", "VOL?\r\n"}));
  EXPECT_EQ(RAX().Delays(), std::vector<int>{3});
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(FSim->ProtocolErrors().empty()) << FSim->ProtocolErrors().front();
}

TEST_F(IRScriptsTest, AnIconSendsItsLearnedOrLibraryKeyOrNothing) {
  TIRCommand icon;
  icon.Learned = true;
  icon.KeyIndex = 0;
  EXPECT_EQ(SendIconKey(FRouter, FLibrary, FDevices.tuner, icon, 1), 0);
  icon.KeyIndex = 2;  // past the learned keys
  EXPECT_EQ(SendIconKey(FRouter, FLibrary, FDevices.tuner, icon, 1), std::nullopt);
  icon.Learned = false;
  icon.KeyIndex = 0;
  EXPECT_EQ(SendIconKey(FRouter, FLibrary, FDevices.dvd, icon, 1), 0);
  EXPECT_EQ(SendIconKey(FRouter, FLibrary, FDevices.tuner, icon, 1), std::nullopt);  // no code
  icon.KeyIndex = -1;
  EXPECT_EQ(SendIconKey(FRouter, FLibrary, FDevices.dvd, icon, 1), std::nullopt);
  // Of the five calls above, just the two that returned 0 reached the module: learned key ID 1 and
  // library key 01.
  EXPECT_EQ(ModuleCommands(),
            (std::vector<std::string>{"~EAISK00000000A00001", "~EAISK060037018000"}));
  // A learned key the module does not hold comes back with the module's error.
  FDevices.tuner.LearnedKeys[0]->ID = 77;
  icon.Learned = true;
  icon.KeyIndex = 0;
  // Unlike the refusals above, this command does go out, so the result is the module's own error
  // number and not an empty optional.
  EXPECT_EQ(SendIconKey(FRouter, FLibrary, FDevices.tuner, icon, 1), kelsim::kRAXUnknownKey);
}

TEST_F(IRScriptsTest, RowTextsNameTheDeviceAndItsKey) {
  TInputList inputs;
  inputs.push_back(std::make_unique<TNIVInput>(2));
  inputs.back()->Name = "DVD ROOM";
  // The row finds the input's name through its source code, so the DVD has to take over the code
  // of the input just made. The tuner keeps Input3A, which is not in the list, and its text
  // therefore starts with a blank where the name would be.
  FDevices.dvd.Input = inputs.back()->SourceCode;
  struct Case {
    std::unique_ptr<TIRScriptCommand> command;
    std::pair<std::string, std::string> texts;
  };
  // A row uses the label for the device's type when there is one: key 01 becomes "Disc Power" on a
  // DVD, where the activity text says "01 Power". Without a label the key's general name is used.
  Case cases[] = {
      {Key(&FDevices.dvd, false, 0), {"Send Key", "DVD ROOM (Den DVD) Disc Power"}},
      {Key(&FDevices.dvd, false, 1), {"Send Key", "DVD ROOM (Den DVD) Channel Up"}},  // no label
      {Key(&FDevices.tuner, true, 1), {"Send Key", " (Tuner) PRESET 1"}},  // its input is absent
      {Key(&FDevices.uncoded, false, 1), {"Send Key", " (Undefined Device) Channel Up"}},
      {Key(&FDevices.dvd, false, -1), {"Send Key", "Click to select key."}},
      {Key(nullptr, false, 1), {"Send Key", "Click to select key."}},
      {Serial("PWR ON", kSerialTermCR), {"Send Serial String", "PWR ON"}},
      {Delay(1000), {"Delay", "1000 ms"}},
      {WaitFor("OK"), {"", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScriptRowTexts(FLibrary, &inputs, *c.command), c.texts) << c.texts.second;
}

TEST_F(IRScriptsTest, PlaysInOrderWithAPauseAfterEachCommand) {
  TIRScript script;
  script.Commands.push_back(Key(&FDevices.tuner, true, 0));
  script.Commands.push_back(Delay(3));
  script.Commands.push_back(Key(nullptr, false, 0));  // sends nothing, still takes its step
  script.Commands.push_back(Serial("MUTE", 0));
  // The result is true although the third command cannot be sent: only a stop makes the result
  // false in these tests, and a command that sends nothing does not end the script.
  EXPECT_TRUE(PlayScript(FRouter, FLibrary, script, 1, FEvents));
  EXPECT_EQ(ModuleCommands(),
            (std::vector<std::string>{"~EAISK00000000A00001", "~EACD3", "~EACSNMUTE"}));
  // Each activity text comes before its command's pause, and the last command is followed by a
  // pause as well. The waits are logged by the fixture's events.
  EXPECT_EQ(FLog, (std::vector<std::string>{"activity Send Key: TUNER POWER", "wait 500",
                                            "activity Delay: 3", "wait 500",
                                            "activity Send Key: 01 Power", "wait 500",
                                            "activity Send Serial String: MUTE", "wait 500"}));
}

TEST_F(IRScriptsTest, StopsBeforeTheNextCommand) {
  TIRScript script;
  for (int ms : {1, 2, 3}) script.Commands.push_back(Delay(ms));
  std::vector<size_t> shown;
  int checks = 0;
  // The first two questions are answered no and the third yes, so two commands play and the third
  // does not.
  FEvents.StopAsked = [&] { return ++checks > 2; };  // asked during the second command
  // These pointers are borrowed from the script, which must stay alive and unchanged while they
  // are played. The callback receives positions in this list.
  std::vector<const TIRScriptCommand*> commands;
  for (const auto& c : script.Commands) commands.push_back(c.get());
  EXPECT_FALSE(PlayScriptCommands(FRouter, FLibrary, commands, 1, FEvents,
                                  [&](size_t i) { shown.push_back(i); }));
  EXPECT_EQ(ModuleCommands(), (std::vector<std::string>{"~EACD1", "~EACD2"}));
  EXPECT_EQ(shown, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(Logged("wait").size(), 2u);  // the stop comes before the third, not after a pause
}

// The real line: the module's commands leave at least the pause apart, and a delay's reply comes
// only after the module has waited it out.
class IRScriptsRealTimeTest : public PtyLineTest {};

TEST_F(IRScriptsRealTimeTest, CommandsLeaveAtLeastThePauseApart) {
  OpenLine({}, {});
  using Clock = std::chrono::steady_clock;
  std::mutex mu;
  std::vector<std::pair<std::string, Clock::time_point>> sent;
  // The original hook is copied before it is replaced, and the wrapper captures that copy by
  // value. Without passing the bytes on, the module would get nothing and no reply would come.
  const auto write = FRouter->OnProtocolWrite;
  FRouter->OnProtocolWrite = [&, write](const char* pc, int len) {
    {
      // The lock covers only the record and is released before the bytes are passed on, so it is
      // not held during the write.
      const std::lock_guard<std::mutex> lock(mu);
      sent.emplace_back(std::string(pc, static_cast<size_t>(len)), Clock::now());
    }
    write(pc, len);
  };
  const TIRCodeLibrary library = Library();
  Devices devices;
  TIRScript script;
  script.Commands.push_back(Serial("PWR ON", kSerialTermCR));
  script.Commands.push_back(Delay(700));
  script.Commands.push_back(Key(&devices.tuner, true, 1));
  script.Commands.push_back(Key(&devices.dvd, false, 0));
  // Empty events leave the pauses to the real clock, which is what the gaps below measure.
  EXPECT_TRUE(PlayScript(*FRouter, library, script, 1, {}));

  // An assertion rather than an expectation, because the lines below index all four entries.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].first, "~EACSCPWR ON\r");
  EXPECT_EQ(sent[1].first, "~EACD700\r");
  EXPECT_EQ(sent[2].first, "~EAISK00000000A00002\r");
  EXPECT_EQ(sent[3].first, "~EAISK060037018000\r");
  // Time from the previous write to write i, so i starts at 1. Only lower limits are checked,
  // since a busy machine can stretch a gap.
  const auto gap = [&](size_t i) { return sent[i].second - sent[i - 1].second; };
  EXPECT_GE(gap(1), 500ms);
  EXPECT_GE(gap(2), 700ms + 500ms);  // the module's delay, then the pause
  EXPECT_GE(gap(3), 500ms);
  auto& rax = *Sim().Bays().RAX(1);
  EXPECT_EQ(rax.Delays(), std::vector<int>{700});
  EXPECT_EQ(rax.IRSent().size(), 2u);
  EXPECT_TRUE(Sim().ProtocolErrors().empty()) << Sim().ProtocolErrors().front();
}

}  // namespace
}  // namespace kel
