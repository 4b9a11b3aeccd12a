/*
 * Checks the infrared device objects and how they are tied to nine slots and to the list of
 * inputs. Slots 0 to 7 belong to the input module inputs 1 to 8 and slot 8 to the router;
 * IRSlotSource leads from a slot to its source, and IRSlotOf leads back. A device holds only the
 * source code of its input, and DeviceInput looks up the matching object in the list it is given.
 * PlaceDevicesInSlots moves devices that were read into the slots of their sources and returns
 * those that found no place.
 */
#include "ir/IRDevice.h"

#include <gtest/gtest.h>

#include "model/Inputs.h"

namespace kel {
namespace {

TEST(IRDeviceTest, NewObjectsStartUndefined) {
  const TIRDevice device(TSourceCode::LocalInput);
  EXPECT_EQ(-1, device.CodeIndex);
  EXPECT_EQ("Undefined Device", device.Description);
  EXPECT_FALSE(device.UserDefined);
  EXPECT_TRUE(device.IconMode);
  EXPECT_TRUE(device.Commands.empty());
  EXPECT_TRUE(device.LearnedKeys.empty());
  EXPECT_EQ(TSourceCode::LocalInput, device.Input);
  // Without an argument a device has no valid source, so it belongs to no slot until its input is
  // set.
  EXPECT_EQ(TSourceCode::Invalid, TIRDevice().Input);
  EXPECT_FALSE(device.Defined());

  const TIRCommand command;
  EXPECT_EQ(-1, command.KeyIndex);
  EXPECT_EQ(0, command.ActionCode);
  EXPECT_EQ("NONE", command.LabelText);
  EXPECT_TRUE(command.Script.Commands.empty());
  EXPECT_FALSE(command.Learned || command.Spacer || command.PageDivider || command.PlayScript);

  const TLearnedKey key;
  EXPECT_EQ(0, key.ID);
  EXPECT_EQ("Undefined", key.Name);
}

TEST(IRDeviceTest, DefinedByALibraryCodeOrAsUserDefined) {
  struct {
    int codeIndex;
    bool userDefined;
    bool defined;
  } const cases[] = {{-1, false, false}, {0, false, true}, {-1, true, true}, {5, true, true}};
  for (const auto& c : cases) {
    TIRDevice device;
    device.CodeIndex = c.codeIndex;
    device.UserDefined = c.userDefined;
    EXPECT_EQ(c.defined, device.Defined()) << c.codeIndex << ' ' << c.userDefined;
  }
}

// The input a slot's own device is connected to, as the windows name it.
const TInput* SlotDeviceInput(const TInputList& inputs, int slot) {
  // The device is a temporary, but the result points into the list, so it stays good for as long
  // as the list keeps that input.
  return DeviceInput(TIRDevice(IRSlotSource(slot)), inputs);
}

TEST(IRSlotTest, DefaultInputsGiveInputsOneToEightThenTheRouter) {
  TInputList inputs;
  CreateDefaultInputs(inputs);
  for (int slot = 0; slot < 8; ++slot) {
    const TInput* input = SlotDeviceInput(inputs, slot);
    ASSERT_TRUE(input) << slot;
    EXPECT_EQ(ikNIV, input->Kind);
    EXPECT_EQ(slot + 1, input->Number);
  }
  ASSERT_TRUE(SlotDeviceInput(inputs, 8));
  EXPECT_EQ(ikRouter, SlotDeviceInput(inputs, 8)->Kind);
  // One step outside the slots on either side yields no input instead of the nearest one.
  EXPECT_EQ(nullptr, SlotDeviceInput(inputs, -1));
  EXPECT_EQ(nullptr, SlotDeviceInput(inputs, 9));
}

TEST(IRSlotTest, TheFirstInputOfTheSlotsSourceWins) {
  TInputList inputs;
  inputs.push_back(std::make_unique<TVOKInput>(1));  // number 1, but not an input module input
  // An empty entry stands ahead of the inputs searched for, so the lookup has to step over it.
  inputs.push_back(nullptr);
  inputs.push_back(std::make_unique<TNIVInput>(3));
  inputs.push_back(std::make_unique<TNIVInput>(1));
  inputs.push_back(std::make_unique<TNIVInput>(3));
  inputs.push_back(std::make_unique<TRouterInput>());
  inputs.push_back(std::make_unique<TRouterInput>());
  // Slot 0 wants input module input 1. Entry 0 has that number but the wrong kind, so entry 3 is
  // the match. Inputs 3 and the router occur twice below, and the earlier entry is taken each
  // time.
  EXPECT_EQ(inputs[3].get(), SlotDeviceInput(inputs, 0));
  EXPECT_EQ(nullptr, SlotDeviceInput(inputs, 1));
  EXPECT_EQ(inputs[2].get(), SlotDeviceInput(inputs, 2));
  EXPECT_EQ(inputs[5].get(), SlotDeviceInput(inputs, 8));
}

TEST(IRSlotTest, DefaultDevicesReplaceTheSlotsAndLackMissingInputs) {
  TInputList inputs;
  CreateDefaultInputs(inputs);
  // Takes away the router input, so that slot 8 has a source but nothing in the list to match it.
  std::erase_if(inputs, [](const auto& input) { return input->Kind == ikRouter; });

  TIRDeviceList slots;
  slots.push_back(std::make_unique<TIRDevice>());
  // Gives the old slot a code and a command, so that leftovers would show if the device were
  // reused instead of replaced.
  slots.back()->CodeIndex = 4;
  slots.back()->Commands.push_back(std::make_unique<TIRCommand>());
  CreateDefaultIRDevices(slots);

  ASSERT_EQ(static_cast<size_t>(kIRDeviceSlots), slots.size());
  for (int slot = 0; slot < kIRDeviceSlots; ++slot) {
    ASSERT_TRUE(slots[slot]) << slot;
    EXPECT_FALSE(slots[slot]->Defined()) << slot;
    EXPECT_TRUE(slots[slot]->Commands.empty()) << slot;
    EXPECT_EQ(IRSlotSource(slot), slots[slot]->Input) << slot;
  }
  EXPECT_EQ(nullptr, DeviceInput(*slots[8], inputs));
  ASSERT_TRUE(DeviceInput(*slots[7], inputs));
  EXPECT_EQ(8, DeviceInput(*slots[7], inputs)->Number);
}

// File loads, router reads and restoring defaults replace every input object: a device finds
// its input in whatever list is current, never the one it was made with.
TEST(IRSlotTest, DevicesFindTheirInputInTheCurrentList) {
  TInputList inputs;
  CreateDefaultInputs(inputs);
  TIRDeviceList slots;
  CreateDefaultIRDevices(slots);
  // Compared with null only, while the first list still exists.
  const TInput* before = DeviceInput(*slots[2], inputs);
  ASSERT_NE(before, nullptr);

  TInputList rebuilt;
  rebuilt.push_back(std::make_unique<TRouterInput>());
  rebuilt.push_back(std::make_unique<TNIVInput>(3));
  // Destroys the old input objects. The pointer taken above is dangling from here on and must not
  // be followed.
  inputs = std::move(rebuilt);
  EXPECT_EQ(DeviceInput(*slots[2], inputs), inputs[1].get());
  EXPECT_EQ(DeviceInput(*slots[8], inputs), inputs[0].get());
  EXPECT_EQ(DeviceInput(*slots[0], inputs), nullptr);
  EXPECT_EQ(IRSlotOf(TSourceCode::Input2A), 2);
  EXPECT_EQ(IRSlotOf(TSourceCode::LocalInput), 8);
  // Valid sources that have no slot give -1 just like the invalid one.
  for (TSourceCode none : {TSourceCode::Invalid, TSourceCode::MonitorA, TSourceCode::Exp1})
    EXPECT_EQ(IRSlotOf(none), -1) << Ord(none);
}

// Devices read back take the slot of their input, whatever their order and whichever inputs the
// module has no device for; a slot no device names starts empty.
TEST(IRSlotTest, ReadDevicesGoToTheSlotOfTheirInput) {
  TIRDeviceList slots;
  CreateDefaultIRDevices(slots);
  // No device read below names input 2, so slot 1 has to come back empty and undefined, without
  // this text.
  slots[1]->Description = "Left from before";
  slots[1]->UserDefined = true;

  TIRDeviceList devices;
  auto add = [&devices](TSourceCode input, const char* description) {
    devices.push_back(std::make_unique<TIRDevice>(input));
    devices.back()->Description = description;
  };
  add(TSourceCode::LocalInput, "Tuner");
  add(TSourceCode::Input2A, "DVD");
  add(TSourceCode::MonitorA, "On a monitor input");
  add(TSourceCode::LocalInput, "Second tuner");
  add(TSourceCode::Input1A, "TV");
  // The TV plays a script that sends keys of the DVD player and of the device that is left out.
  auto script = std::make_unique<TIRCommand>();
  script->PlayScript = true;
  // Entry 1 is the DVD player, which gets a slot, and entry 2 the monitor device, which does not,
  // so the script covers both outcomes for a link.
  for (size_t d : {size_t{1}, size_t{2}}) {
    auto key = std::make_unique<TIRScriptCommand_SendKey>(0);
    key->Device = devices[d].get();
    script->Script.Commands.push_back(std::move(key));
  }
  // Taken now because placing empties the list. The script's link has to hold this same address
  // afterwards.
  const TIRDevice* dvd = devices[1].get();
  devices[4]->Commands.push_back(std::move(script));

  // Of the two devices on the local input the first takes slot 8, and the second is handed back
  // together with the one on the monitor input.
  const TIRDeviceList left = PlaceDevicesInSlots(slots, devices);
  ASSERT_EQ(slots.size(), static_cast<size_t>(kIRDeviceSlots));
  const char* want[kIRDeviceSlots] = {"TV",
                                      "Undefined Device",
                                      "DVD",
                                      "Undefined Device",
                                      "Undefined Device",
                                      "Undefined Device",
                                      "Undefined Device",
                                      "Undefined Device",
                                      "Tuner"};
  for (int slot = 0; slot < kIRDeviceSlots; ++slot) {
    ASSERT_TRUE(slots[slot]) << slot;
    EXPECT_EQ(slots[slot]->Description, want[slot]) << slot;
    EXPECT_EQ(slots[slot]->Input, IRSlotSource(slot)) << slot;
  }
  EXPECT_FALSE(slots[1]->Defined());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]->Description, "On a monitor input");
  EXPECT_EQ(left[1]->Description, "Second tuner");
  EXPECT_TRUE(devices.empty());
  // The script has travelled with the TV, the last device read, into slot 0.
  const auto& steps = slots[0]->Commands.at(0)->Script.Commands;
  EXPECT_EQ(dynamic_cast<const TIRScriptCommand_SendKey&>(*steps.at(0)).Device, dvd);
  // The link to a device without a slot is cleared, even though that device still exists in the
  // returned list.
  EXPECT_EQ(dynamic_cast<const TIRScriptCommand_SendKey&>(*steps.at(1)).Device, nullptr);
}

}  // namespace
}  // namespace kel
