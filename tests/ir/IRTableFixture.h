// A small code library, icon pictures, command builders, nine richly configured devices and a
// field-by-field dump of devices, for the table conversion and file tests.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "ir/IRScript.h"
#include "model/Inputs.h"

namespace kel::irtest {

// Device codes: 0 "00/0012", 1 "01/0123", 2 "03/0456", 3 "06/A7B9", 4 "09/0099".
// Keys: 0 "0C", 1 "10", 2 "11", 3 "2F", 4 "31", 5 "32", 6 "33", 7 "4A".
inline TIRCodeLibrary MakeLibrary() {
  TIRCodeLibrary library;
  // The position in this list is the number that tests put in CodeIndex, and MakeNineDevices
  // relies on it too, so new rows belong at the end. Row 3 has letters in its code, A7B9, which
  // gives the lookups in other letter case something to differ in.
  library.DeviceCodes = {{"00", "Acme", "0012"},
                         {"01", "Zenith", "0123"},
                         {"03", "Sono", "0456"},
                         {"06", "DiscCo", "A7B9"},
                         {"09", "Acme", "0099"}};
  const std::pair<const char*, const char*> keys[] = {
      {"0C", "Power"}, {"10", "Volume Up"}, {"11", "Volume Down"}, {"2F", "Guide"},
      {"31", "Play"},  {"32", "Stop"},      {"33", "Pause"},       {"4A", "Eject"}};
  // Keys are appended in table order, so KeyIndex 4 is code 31, Play. The first index outside the
  // table is 8, which the key field test uses on purpose.
  for (const auto& [code, name] : keys) {
    KeyRec key;
    key.KeyCode = code;
    key.Name = name;
    library.KeyCodes.push_back(key);
  }
  return library;
}

// A black-and-white picture that differs with the seed; 16 high.
inline TIRBitmap Pattern(int width, int seed) {
  // Starts all black and turns a pixel white where (5x + 3y + seed) mod 7 is below 3. In the top
  // row with seed 0, x = 0 gives 0 and x = 3 gives 15 mod 7 = 1, both white, while x = 1 gives 5
  // and stays black. Seeds that differ by a multiple of 7 give the same picture, so icons that
  // must be told apart need seeds such as 3 and 5, not 3 and 10.
  TIRBitmap bitmap(width, 16, kIRBlack);
  bitmap.Transparent = true;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < width; ++x)
      if ((x * 5 + y * 3 + seed) % 7 < 3) bitmap.SetPixel(x, y, kIRWhite);
  return bitmap;
}

// keyIndex is a position in the library's key list, or -1 for no key. ActionCode is left alone, so
// the conversion hands out a code unless the test sets one first.
inline std::unique_ptr<TIRCommand> Icon(const std::string& label, int keyIndex, int width = 16,
                                        int seed = 0) {
  auto command = std::make_unique<TIRCommand>();
  command->LabelText = label;
  command->KeyIndex = keyIndex;
  command->Bitmap = Pattern(width, seed);
  return command;
}

// position counts within the LearnedKeys of the device that gets the icon and is not the key's ID.
// Position 1 on the projector means LAMP OFF, whose ID is 12.
inline std::unique_ptr<TIRCommand> LearnedIcon(const std::string& label, int position,
                                               int width = 16, int seed = 0) {
  auto command = Icon(label, position, width, seed);
  command->Learned = true;
  return command;
}

inline std::unique_ptr<TIRCommand> Spacer() {
  auto command = std::make_unique<TIRCommand>();
  command->Spacer = true;
  return command;
}

inline std::unique_ptr<TIRCommand> Divider() {
  auto command = std::make_unique<TIRCommand>();
  command->PageDivider = true;
  return command;
}

inline std::unique_ptr<TIRScriptCommand> Delay(int ms) {
  auto command = std::make_unique<TIRScriptCommand_Delay>();
  command->Delay = ms;
  return command;
}

// The step does not own the device, so the device must outlive the script. keyIndex is a position
// in that device's LearnedKeys when learned is true, otherwise a position in the library's keys. A
// null device is possible and is used by a test.
inline std::unique_ptr<TIRScriptCommand> SendKey(TIRDevice* device, int keyIndex, bool learned) {
  auto command = std::make_unique<TIRScriptCommand_SendKey>(keyIndex);
  command->Device = device;
  command->Learned = learned;
  return command;
}

inline std::unique_ptr<TIRScriptCommand> Serial(const std::string& text, uint32_t flags) {
  auto command = std::make_unique<TIRScriptCommand_SendSerial>();
  command->SetText(text);
  command->Flags = flags;
  return command;
}

inline std::unique_ptr<TIRScriptCommand> WaitFor(const std::string& text) {
  auto command = std::make_unique<TIRScriptCommand_WaitFor>();
  command->SetText(text);
  return command;
}

inline std::unique_ptr<TIRCommand> ScriptIcon(const std::string& label,
                                              std::vector<std::unique_ptr<TIRScriptCommand>> steps,
                                              int seed = 0) {
  // The icon is 16 wide and has no key of its own; a test that needs a wide script icon replaces
  // Bitmap afterwards. PlayScript is set even for an empty list, because a script icon without
  // steps is a case the tables must keep.
  auto command = Icon(label, -1, 16, seed);
  command->PlayScript = true;
  command->Script.Commands = std::move(steps);
  return command;
}

// Appends, so the key's position is the number of keys already there, while id is the number that
// the tables and the learned script records carry. Duplicate ids are not refused here.
inline void AddLearnedKey(TIRDevice& device, int id, const std::string& name) {
  auto key = std::make_unique<TLearnedKey>();
  key->ID = id;
  key->Name = name;
  device.LearnedKeys.push_back(std::move(key));
}

// Takes the steps as arguments because a unique_ptr cannot be moved out of an initializer list.
// The fold over the comma operator pushes them from left to right, so the script keeps the order
// written, and no arguments give an empty list.
template <typename... T>
std::vector<std::unique_ptr<TIRScriptCommand>> Steps(T... steps) {
  std::vector<std::unique_ptr<TIRScriptCommand>> list;
  (list.push_back(std::move(steps)), ...);
  return list;
}

// Nine devices that use every field the tables carry: library, user-defined and string-mode
// devices, spacers, dividers, wide icons, learned keys, scripts with keys of other devices, an
// empty script, a device left at its defaults. Only the first icon has an action code yet.
inline void MakeNineDevices(TIRDeviceList& nine) {
  CreateDefaultIRDevices(nine);
  // Slot 3 gets no reference because it is the device left at its defaults.
  TIRDevice& tv = *nine[0];
  TIRDevice& projector = *nine[1];
  TIRDevice& dvd = *nine[2];
  TIRDevice& changer = *nine[4];
  TIRDevice& amplifier = *nine[5];
  TIRDevice& player = *nine[6];
  TIRDevice& blind = *nine[7];
  TIRDevice& tuner = *nine[8];

  projector.UserDefined = true;
  projector.Description = "Projector";
  AddLearnedKey(projector, 11, "LAMP ON");
  AddLearnedKey(projector, 12, "LAMP OFF");

  tuner.UserDefined = true;
  tuner.Description = "Tuner";
  AddLearnedKey(tuner, 30, "TUNER POWER");
  // Exactly 20 characters, so the name fills its field and leaves no room for a zero byte. ID 31
  // is also the highest of the nine devices, the maximum expected after reading back.
  AddLearnedKey(tuner, 31, "TWENTY CHARACTERS AB");

  tv.CodeIndex = 1;
  tv.Description = "Living Room TV";
  // The two spacers put commands without a code ahead of the one that already has 7, so a
  // conversion has to look ahead before it numbers them.
  tv.Commands.push_back(Spacer());
  tv.Commands.push_back(Spacer());
  tv.Commands.push_back(Icon("POWER", 0, 16, 1));
  tv.Commands.back()->ActionCode = 7;
  tv.Commands.push_back(Divider());
  tv.Commands.push_back(Icon("GUIDE", 3, 32, 2));
  // The script mixes an own library key, a library key of the DVD player and a learned key of the
  // tuner, named by position 1 and therefore ID 31. The reader has to find two other devices from
  // the records alone.
  tv.Commands.push_back(
      ScriptIcon("ALL ON",
                 Steps(SendKey(&tv, 0, false), Delay(1500), SendKey(&dvd, 4, false),
                       Serial("PWR ON", kSerialTermCR), SendKey(&tuner, 1, true), WaitFor("READY"),
                       Serial("X", kSerialTermCRLF)),
                 3));
  tv.Commands.push_back(Icon("NO KEY", -1, 16, 4));

  projector.Commands.push_back(LearnedIcon("LAMP ON", 0, 16, 5));
  projector.Commands.push_back(LearnedIcon("LAMP OFF", 1, 32, 6));
  projector.Commands.push_back(ScriptIcon(
      "CYCLE", Steps(SendKey(&projector, 0, true), Delay(500), SendKey(&projector, 1, true)), 7));

  dvd.CodeIndex = 2;
  dvd.Description = "DVD Player in the Home Cinema!";  // exactly 30 characters
  // Fifteen is the largest spacer count that the four top bits of an icon's flags can hold, so
  // this run still comes back whole.
  for (int i = 0; i < 15; ++i) dvd.Commands.push_back(Spacer());
  dvd.Commands.push_back(Icon("PLAY", 4, 16, 8));
  dvd.Commands.push_back(Icon("STOP", 5, 16, 9));
  // The spacer stands before the divider because that is the order in which reading rebuilds them.
  // The reverse order would make the dumps differ.
  dvd.Commands.push_back(Spacer());
  dvd.Commands.push_back(Divider());
  dvd.Commands.push_back(Icon("PAUSE123", 6, 16, 10));

  changer.CodeIndex = 4;
  // String mode, so this device gets no commands: they would not be stored and the dumps could not
  // match.
  changer.IconMode = false;
  changer.Description = "Disc Changer";
  AddLearnedKey(changer, 20, "DISC 1");

  amplifier.CodeIndex = 0;
  amplifier.Description = "Amplifier";
  AddLearnedKey(amplifier, 21, "A");
  AddLearnedKey(amplifier, 22, "B");
  AddLearnedKey(amplifier, 23, "C");

  player.CodeIndex = 3;
  player.Description = "Player";
  player.Commands.push_back(ScriptIcon("EMPTY", {}, 11));
  player.Commands.push_back(ScriptIcon("SER", Steps(Serial("HELLO", 0)), 12));

  blind.UserDefined = true;
  // Differs from the default text, so an empty field has to come back empty.
  blind.Description = "";
  blind.Commands.push_back(Icon("UP", -1, 16, 13));

  tuner.Commands.push_back(LearnedIcon("POWER", 0, 16, 14));
  tuner.Commands.push_back(
      ScriptIcon("MIX", Steps(SendKey(&tuner, 1, true), SendKey(&projector, 0, true)), 15));
  tuner.Commands.push_back(Divider());
  tuner.Commands.push_back(LearnedIcon("PRESET", 1, 32, 16));
}

// Every field of the devices that the tables carry, as text; inputs and script key devices by
// their position in their lists.
inline std::string Dump(const TIRDeviceList& devices, const TInputList& inputs) {
  // A device without an input in the list gives -1.
  auto inputIndex = [&](const TIRDevice& device) {
    const TInput* input = DeviceInput(device, inputs);
    for (size_t i = 0; i < inputs.size(); ++i)
      if (input != nullptr && inputs[i].get() == input) return static_cast<int>(i);
    return -1;
  };
  // Script keys point into their own list, so addresses differ between a device and its read-back
  // copy while positions agree. A null device gives -1.
  auto deviceIndex = [&](const TIRDevice* device) {
    for (size_t i = 0; i < devices.size(); ++i)
      if (devices[i].get() == device) return static_cast<int>(i);
    return -1;
  };
  std::string out;
  // snprintf cuts at 255 characters, so texts must stay well below that for a difference at their
  // end to show.
  char line[256];
  for (const auto& d : devices) {
    std::snprintf(line, sizeof line, "device input %d code %d user %d icons %d \"%s\"\n",
                  inputIndex(*d), d->CodeIndex, d->UserDefined, d->IconMode,
                  d->Description.c_str());
    out += line;
    for (const auto& k : d->LearnedKeys)
      out += "  key " + std::to_string(k->ID) + " " + k->Name + "\n";
    for (const auto& c : d->Commands) {
      // Spacers and dividers show their kind and nothing more. The conversion gives them action
      // codes too, but the tables keep no place for those, so printing the codes would make the
      // two dumps differ.
      if (c->Spacer || c->PageDivider) {
        out += c->Spacer ? "  spacer\n" : "  divider\n";
        continue;
      }
      std::snprintf(line, sizeof line,
                    "  icon \"%s\" action %u key %d learned %d script %d %dx%d\n",
                    c->LabelText.c_str(), c->ActionCode, c->KeyIndex, c->Learned, c->PlayScript,
                    c->Bitmap.Width, c->Bitmap.Height);
      out += line;
      for (int y = 0; y < c->Bitmap.Height; ++y) {
        out += "    ";
        for (int x = 0; x < c->Bitmap.Width; ++x) out += c->Bitmap.IsWhite(x, y) ? '.' : '#';
        out += "\n";
      }
      for (const auto& s : c->Script.Commands) {
        // The first cast that succeeds decides the text. A step of another class still yields a
        // line, so a changed number of steps shows up.
        if (auto* key = dynamic_cast<const TIRScriptCommand_SendKey*>(s.get()))
          std::snprintf(line, sizeof line, "    send key device %d key %d learned %d\n",
                        deviceIndex(key->Device), key->KeyIndex, key->Learned);
        else if (auto* delay = dynamic_cast<const TIRScriptCommand_Delay*>(s.get()))
          std::snprintf(line, sizeof line, "    delay %d\n", delay->Delay);
        else if (auto* wait = dynamic_cast<const TIRScriptCommand_WaitFor*>(s.get()))
          std::snprintf(line, sizeof line, "    wait \"%s\" flags %X\n", wait->GetText().c_str(),
                        wait->Flags);
        else if (auto* serial = dynamic_cast<const TIRScriptCommand_SendSerial*>(s.get()))
          std::snprintf(line, sizeof line, "    serial \"%s\" flags %X\n",
                        serial->GetText().c_str(), serial->Flags);
        else
          std::snprintf(line, sizeof line, "    unknown\n");
        out += line;
      }
    }
  }
  return out;
}

}  // namespace kel::irtest
