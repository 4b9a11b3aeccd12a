// The device and learn dialogs' rules apart from the screen: key lists, default descriptions,
// learned-key numbers and names, and deleting a learned key without retargeting icons.
#include "ir/IRDeviceEdit.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kel {
namespace {

// Holds two keys, so learned keys start at row 2 in the lists built from it. The labels of the
// first key have no gaps, which puts "Power Disc" at index 6, the DVD type; a gap would move it to
// another type.
TIRCodeLibrary KeyLibrary() {
  TIRCodeLibrary library;
  std::istringstream keys(
      "01,Power,On/Off,Power,Power,Power,Power,Power,Power Disc\n"  // DVD (06): "Power Disc"
      "07,Play\n");                                                 // no labels
  library.LoadKeyCodes(keys);
  return library;
}

// Adds the key directly, without the trimming and numbering of AddLearnedKey. The device owns the
// key. The returned pointer stays valid while more keys are added, because the list moves its
// smart pointers and not the keys themselves.
TLearnedKey* Learn(TIRDevice& device, const std::string& name, int id) {
  device.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
  device.LearnedKeys.back()->Name = name;
  device.LearnedKeys.back()->ID = id;
  return device.LearnedKeys.back().get();
}

TEST(IRDeviceEdit, KeyListShowsLibraryKeysForTheTypeThenLearnedKeys) {
  const TIRCodeLibrary library = KeyLibrary();
  TIRDevice device;
  TLearnedKey* mute = Learn(device, "Mute", 3);

  // The last argument says whether the library's keys are listed ahead of the learned ones.
  const auto dvd = DeviceKeyList(library, "06", device, true);
  ASSERT_EQ(dvd.size(), 3u);
  EXPECT_EQ(dvd[0].Text, "01 Power (Power Disc)");
  EXPECT_EQ(dvd[1].Text, "07 Play");
  // A row refers to its key in one of two ways: a library row has an index and a null Learned, a
  // learned row has the pointer and index -1.
  EXPECT_EQ(dvd[1].KeyIndex, 1);
  EXPECT_EQ(dvd[1].Learned, nullptr);
  EXPECT_EQ(dvd[2].Text, "LEARNED: Mute");
  EXPECT_EQ(dvd[2].Learned, mute);
  EXPECT_EQ(dvd[2].KeyIndex, -1);

  EXPECT_EQ(DeviceKeyList(library, "", device, true)[0].Text, "01 Power");  // no type, no label
  EXPECT_EQ(DeviceKeyList(library, "00", device, true)[0].Text, "01 Power (On/Off)");
  const auto userDefined = DeviceKeyList(library, "06", device, false);
  ASSERT_EQ(userDefined.size(), 1u);
  EXPECT_EQ(userDefined[0].Learned, mute);
}

TEST(IRDeviceEdit, DefaultDescriptionAndCaption) {
  EXPECT_EQ(DefaultDeviceDescription("DVD", "Corvana"), "DVD: Corvana");
  EXPECT_EQ(DefaultDeviceDescription("", "Corvana"), "Unknown Device: Corvana");
  EXPECT_EQ(DefaultDeviceDescription("TV", ""), "TV: Unknown Manufacturer");
  // Slots count from 0 and inputs from 1, so slot 7 is input 8; slot 8 is the router.
  EXPECT_EQ(DefineDeviceCaption(0), "Define Device on Input 1");
  EXPECT_EQ(DefineDeviceCaption(7), "Define Device on Input 8");
  EXPECT_EQ(DefineDeviceCaption(8), "Define Device on Router Input");
}

// The argument is the highest number given out so far, not the number of keys.
TEST(IRDeviceEdit, LearnedKeyMemoryIsFullAtThirtyThousand) {
  EXPECT_FALSE(LearnedKeyMemoryFull(0));
  EXPECT_FALSE(LearnedKeyMemoryFull(29999));  // the next key gets 30,000
  EXPECT_TRUE(LearnedKeyMemoryFull(30000));
  EXPECT_TRUE(LearnedKeyMemoryFull(65535));
}

// Names are trimmed before they are checked: "   " counts as empty and "  Mute " as a second
// "Mute". An empty result means that the name can be used.
TEST(IRDeviceEdit, LearnedKeyNamesMustBeGivenAndDifferIgnoringCase) {
  TIRDevice device;
  Learn(device, "Mute", 1);
  const struct {
    const char* name;
    const char* problem;
  } cases[] = {
      {"", "You must supply a key name."},
      {"   ", "You must supply a key name."},
      {"mUTE", "A key with that name already exists."},
      {"  Mute ", "A key with that name already exists."},
      {"Mute 2", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LearnedKeyNameProblem(device, c.name), c.problem) << c.name;
}

TEST(IRDeviceEdit, AddingALearnedKeyRaisesTheHighestNumber) {
  TIRSystem ir;
  // One number is left, so this key takes the last one and the memory is full afterwards. The name
  // is stored trimmed, in the same form in which LearnedKeyNameProblem compares it.
  ir.MaxLearnedKeyID = 29999;
  TIRDevice device;
  AddLearnedKey(ir, device, " Eject ", 30000);
  ASSERT_EQ(device.LearnedKeys.size(), 1u);
  EXPECT_EQ(device.LearnedKeys[0]->Name, "Eject");
  EXPECT_EQ(device.LearnedKeys[0]->ID, 30000);
  EXPECT_EQ(ir.MaxLearnedKeyID, 30000);
  EXPECT_TRUE(LearnedKeyMemoryFull(ir.MaxLearnedKeyID));
}

// Deleting the first of three learned keys: what sent the other two still sends them, what sent
// the deleted one sends nothing, and library keys are not touched.
TEST(IRDeviceEdit, DeletingALearnedKeyKeepsIconsAndScriptsOnTheirKeys) {
  TIRDeviceList devices;
  devices.push_back(std::make_unique<TIRDevice>());
  devices.push_back(std::make_unique<TIRDevice>());
  TIRDevice& dvd = *devices[0];
  TIRDevice& other = *devices[1];
  TLearnedKey* first = Learn(dvd, "A", 1);
  Learn(dvd, "B", 2);
  Learn(dvd, "C", 3);
  // Builds a command that refers to its key by position. With learned set the position counts in
  // the device's LearnedKeys, otherwise in the library's key table.
  const auto icon = [](TIRDevice& device, int keyIndex, bool learned) {
    device.Commands.push_back(std::make_unique<TIRCommand>());
    device.Commands.back()->KeyIndex = keyIndex;
    device.Commands.back()->Learned = learned;
    return device.Commands.back().get();
  };
  TIRCommand* sendsA = icon(dvd, 0, true);
  TIRCommand* sendsB = icon(dvd, 1, true);
  TIRCommand* sendsC = icon(dvd, 2, true);
  // Has the same index as sendsB but means a library key, so an update that overlooked the Learned
  // flag would move it to 0.
  TIRCommand* library = icon(dvd, 1, false);
  // A script of the other device sends DVD's C and the other device's own learned key 0.
  TIRCommand* script = icon(other, -1, false);
  script->PlayScript = true;
  // The position counts in the LearnedKeys of the step's own Device, not of the device whose
  // script it is. The raw pointer is taken before the move, and the script then owns the step.
  auto step = [&](TIRDevice* device, int keyIndex) {
    auto send = std::make_unique<TIRScriptCommand_SendKey>(keyIndex);
    send->Learned = true;
    send->Device = device;
    auto* held = send.get();
    script->Script.Commands.push_back(std::move(send));
    return held;
  };
  TIRScriptCommand_SendKey* scriptC = step(&dvd, 2);
  TIRScriptCommand_SendKey* scriptOwn = step(&other, 0);
  Learn(other, "Own", 9);

  // Takes the whole device list because scripts of other devices can send this device's keys.
  // Positions above the deleted one drop by one (1 to 0, 2 to 1), and the deleted position 0
  // becomes -1. scriptOwn stays at 0 because it counts in the other device's list.
  ASSERT_TRUE(DeleteLearnedKey(devices, dvd, first));
  ASSERT_EQ(dvd.LearnedKeys.size(), 2u);
  EXPECT_EQ(dvd.LearnedKeys[0]->Name, "B");
  EXPECT_EQ(sendsA->KeyIndex, -1);
  EXPECT_EQ(sendsB->KeyIndex, 0);
  EXPECT_EQ(sendsC->KeyIndex, 1);
  EXPECT_EQ(library->KeyIndex, 1);
  EXPECT_EQ(scriptC->KeyIndex, 1);
  EXPECT_EQ(scriptOwn->KeyIndex, 0);

  // A key of another device, or null, is refused and nothing is removed.
  EXPECT_FALSE(DeleteLearnedKey(devices, dvd, other.LearnedKeys[0].get()));  // not DVD's
  EXPECT_FALSE(DeleteLearnedKey(devices, dvd, nullptr));
  EXPECT_EQ(dvd.LearnedKeys.size(), 2u);
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

TEST(IRDeviceEdit, KeyRowsMapToLibraryAndLearnedKeys) {
  TIRCodeLibrary library = KeyLibrary();  // two library keys
  std::istringstream codes("DVD,Acme,0037\n");
  library.LoadDeviceCodes(codes);
  TIRDevice device;
  // The device's type comes from this record of the code table, the DVD line, which is why row 0
  // carries the DVD label.
  device.CodeIndex = 0;
  Learn(device, "Mute", 3);
  Learn(device, "Zoom", 4);

  const TDeviceKeys keys = DeviceKeys(library, device);
  EXPECT_EQ(keys.KeyOffset, 2);
  ASSERT_EQ(keys.Items.size(), 4u);
  EXPECT_EQ(keys.Items[0].Text, "01 Power (Power Disc)");  // labelled for the device's type
  struct Case {
    int row;
    bool learned;
    int keyIndex;
  };
  // Rows below KeyOffset are library keys; from there on the offset is subtracted, so row 2 is
  // learned key 0. Rows outside the list give index -1.
  for (const Case c : {Case{0, false, 0}, Case{1, false, 1}, Case{2, true, 0}, Case{3, true, 1},
                       Case{4, false, -1}, Case{-1, false, -1}}) {
    const TKeyChoice key = KeyOfRow(keys, c.row);
    EXPECT_EQ(key.Learned, c.learned) << c.row;
    EXPECT_EQ(key.KeyIndex, c.keyIndex) << c.row;
    // Converting back is checked for real keys only, since rows 4 and -1 both gave index -1 and
    // cannot be told apart.
    if (c.keyIndex >= 0) {
      EXPECT_EQ(RowOfKey(keys, key), c.row);
    }
  }
  EXPECT_EQ(RowOfKey(keys, {true, 2}), -1);   // past the learned keys
  EXPECT_EQ(RowOfKey(keys, {false, 2}), -1);  // a library index on a learned row
  EXPECT_EQ(RowOfKey(keys, {false, -1}), -1);

  // A user-defined device lists only its learned keys, from row 0.
  device.UserDefined = true;
  // UserDefined takes precedence although CodeIndex still points at the DVD record. With offset 0,
  // row and learned key index are the same.
  const TDeviceKeys own = DeviceKeys(library, device);
  EXPECT_EQ(own.KeyOffset, 0);
  ASSERT_EQ(own.Items.size(), 2u);
  EXPECT_EQ(own.Items[1].Text, "LEARNED: Zoom");
  EXPECT_EQ(KeyOfRow(own, 1).KeyIndex, 1);
  EXPECT_TRUE(KeyOfRow(own, 1).Learned);
}

}  // namespace
}  // namespace kel
