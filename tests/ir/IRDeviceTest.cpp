#include "ir/IRDevice.h"

#include <gtest/gtest.h>

#include "model/Inputs.h"

namespace kel {
namespace {

TEST(IRDeviceTest, NewObjectsStartUndefined) {
  TRouterInput input;
  const TIRDevice device(&input);
  EXPECT_EQ(-1, device.CodeIndex);
  EXPECT_EQ("Undefined Device", device.Description);
  EXPECT_FALSE(device.UserDefined);
  EXPECT_TRUE(device.IconMode);
  EXPECT_TRUE(device.Commands.empty());
  EXPECT_TRUE(device.LearnedKeys.empty());
  EXPECT_EQ(&input, device.Input);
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
    TIRDevice device(nullptr);
    device.CodeIndex = c.codeIndex;
    device.UserDefined = c.userDefined;
    EXPECT_EQ(c.defined, device.Defined()) << c.codeIndex << ' ' << c.userDefined;
  }
}

TEST(IRSlotTest, DefaultInputsGiveInputsOneToEightThenTheRouter) {
  TInputList inputs;
  CreateDefaultInputs(inputs);
  for (int slot = 0; slot < 8; ++slot) {
    const TInput* input = IRSlotInput(inputs, slot);
    ASSERT_TRUE(input) << slot;
    EXPECT_EQ(ikNIV, input->Kind);
    EXPECT_EQ(slot + 1, input->Number);
  }
  ASSERT_TRUE(IRSlotInput(inputs, 8));
  EXPECT_EQ(ikRouter, IRSlotInput(inputs, 8)->Kind);
  EXPECT_EQ(nullptr, IRSlotInput(inputs, -1));
  EXPECT_EQ(nullptr, IRSlotInput(inputs, 9));
}

TEST(IRSlotTest, TheFirstInputOfTheRightKindAndNumberWins) {
  TInputList inputs;
  inputs.push_back(std::make_unique<TVOKInput>(1));  // number 1, but not an input module input
  inputs.push_back(nullptr);
  inputs.push_back(std::make_unique<TNIVInput>(3));
  inputs.push_back(std::make_unique<TNIVInput>(1));
  inputs.push_back(std::make_unique<TNIVInput>(3));
  inputs.push_back(std::make_unique<TRouterInput>());
  inputs.push_back(std::make_unique<TRouterInput>());
  EXPECT_EQ(inputs[3].get(), IRSlotInput(inputs, 0));
  EXPECT_EQ(nullptr, IRSlotInput(inputs, 1));
  EXPECT_EQ(inputs[2].get(), IRSlotInput(inputs, 2));
  EXPECT_EQ(inputs[5].get(), IRSlotInput(inputs, 8));
}

TEST(IRSlotTest, DefaultDevicesReplaceTheSlotsAndLackMissingInputs) {
  TInputList inputs;
  CreateDefaultInputs(inputs);
  std::erase_if(inputs, [](const auto& input) { return input->Kind == ikRouter; });

  TIRDeviceList slots;
  slots.push_back(std::make_unique<TIRDevice>(nullptr));
  slots.back()->CodeIndex = 4;
  slots.back()->Commands.push_back(std::make_unique<TIRCommand>());
  CreateDefaultIRDevices(inputs, slots);

  ASSERT_EQ(static_cast<size_t>(kIRDeviceSlots), slots.size());
  for (int slot = 0; slot < kIRDeviceSlots; ++slot) {
    ASSERT_TRUE(slots[slot]) << slot;
    EXPECT_FALSE(slots[slot]->Defined()) << slot;
    EXPECT_TRUE(slots[slot]->Commands.empty()) << slot;
    EXPECT_EQ(IRSlotInput(inputs, slot), slots[slot]->Input) << slot;
  }
  EXPECT_EQ(nullptr, slots[8]->Input);
  ASSERT_TRUE(slots[7]->Input);
  EXPECT_EQ(8, slots[7]->Input->Number);
}

}  // namespace
}  // namespace kel
