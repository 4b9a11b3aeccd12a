// The designer's working list against the device's own, and the preview's page choice and icon
// places on the controller's display.
#include "ir/RemoteDesign.h"

#include <gtest/gtest.h>

#include <sstream>

#include "IRTableFixture.h"

namespace kel {
namespace {

using irtest::Divider;
using irtest::Icon;
using irtest::Spacer;

// Labels of the items in order: icons by their label, "|" a divider, "_" a spacer.
std::string Shape(const std::vector<TIRCommand*>& items) {
  std::string shape;
  for (const TIRCommand* item : items)
    shape += item->PageDivider ? "|" : item->Spacer ? "_" : item->LabelText;
  return shape;
}
std::string Shape(const TIRDevice& device) {
  std::vector<TIRCommand*> items;
  for (const auto& command : device.Commands) items.push_back(command.get());
  return Shape(items);
}

class RemoteDesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* label : {"A", "B", "C", "D"}) FDevice.Commands.push_back(Icon(label, 0));
    FDesign.Load(FDevice);
  }
  std::unique_ptr<TIRCommand> Labelled(const char* label) { return Icon(label, -1); }

  TIRDevice FDevice;
  TRemoteDesign FDesign;
};

TEST_F(RemoteDesignTest, EditsChangeOnlyTheWorkingListAndReturnTheNewSelection) {
  struct Case {
    const char* name;
    std::function<int(TRemoteDesign&)> edit;
    const char* shape;
    int selected;
  };
  const Case cases[] = {
      {"insert before item 2", [](auto& d) { return d.Insert(Icon("X", -1), 2); }, "ABXCD", 2},
      {"insert on no item appends", [](auto& d) { return d.Insert(Icon("X", -1), -1); }, "ABCDX",
       4},
      {"after the selection", [](auto& d) { return d.InsertAfter(NewSpacer(), 1); }, "AB_CD", 2},
      {"after the last", [](auto& d) { return d.InsertAfter(NewPageDivider(), 3); }, "ABCD|", 4},
      {"after no selection appends", [](auto& d) { return d.InsertAfter(NewSpacer(), -1); },
       "ABCD_", 4},
      {"move down", [](auto& d) { return d.Move(0, 2); }, "BCAD", 2},
      {"move up", [](auto& d) { return d.Move(3, 1); }, "ADBC", 1},
      {"move to no item goes last", [](auto& d) { return d.Move(1, -1); }, "ACDB", 3},
      {"delete keeps the index", [](auto& d) { return d.Delete(1); }, "ACD", 1},
      {"delete the last selects the new last", [](auto& d) { return d.Delete(3); }, "ABC", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FDesign.Load(FDevice);
    EXPECT_EQ(c.edit(FDesign), c.selected);
    EXPECT_EQ(Shape(FDesign.Items()), c.shape);
    EXPECT_EQ(Shape(FDevice), "ABCD");  // untouched until committed
  }
}

TEST_F(RemoteDesignTest, DeletingEverythingLeavesNoSelection) {
  for (int i = 0; i < 3; ++i) FDesign.Delete(0);
  EXPECT_EQ(FDesign.Delete(0), -1);
  EXPECT_EQ(FDesign.Count(), 0);
  EXPECT_EQ(FDesign.Delete(0), -1);  // nothing left to delete
}

TEST_F(RemoteDesignTest, CommitHandsTheDeviceTheWorkingListAndTheSameCommands) {
  TIRCommand* b = FDevice.Commands[1].get();
  FDesign.Delete(0);                                 // A goes
  FDesign.InsertAfter(NewPageDivider(), 0);          // B |
  const int x = FDesign.Insert(Labelled("X"), -1);   // ... X
  FDesign.Delete(FDesign.Insert(Labelled("Y"), 0));  // added and deleted again
  TIRCommand* added = FDesign.Item(x);
  FDesign.Commit();
  EXPECT_EQ(Shape(FDevice), "B|CDX");
  EXPECT_EQ(FDevice.Commands[0].get(), b);  // the same object, edits made to it kept
  EXPECT_EQ(FDevice.Commands[4].get(), added);
  // The design goes on over the committed list: a second commit changes nothing, a new edit
  // commits again.
  EXPECT_EQ(FDesign.Items()[0], b);
  FDesign.Commit();
  EXPECT_EQ(Shape(FDevice), "B|CDX");
  FDesign.Move(4, 0);
  FDesign.Commit();
  EXPECT_EQ(Shape(FDevice), "XB|CD");
}

TEST_F(RemoteDesignTest, ClearLeavesTheDeviceAsItWasButKeepsInPlaceEdits) {
  FDesign.Item(2)->LabelText = "EDITED";  // as the command dialog changes a command
  FDesign.Delete(0);
  FDesign.Insert(Labelled("X"), 0);
  FDesign.Clear();
  EXPECT_EQ(Shape(FDevice), "ABEDITEDD");
  EXPECT_EQ(FDesign.Count(), 0);
  EXPECT_EQ(FDesign.Device(), nullptr);
}

TEST(RemoteDesignRules, DropMarkFollowsTheDragDirection) {
  // target, selected, from the list -> mark
  EXPECT_EQ(DropMarkFor(3, 1, true), TDropMark::Bottom);  // a list item dragged down
  EXPECT_EQ(DropMarkFor(1, 3, true), TDropMark::Top);     // dragged up
  EXPECT_EQ(DropMarkFor(3, 1, false), TDropMark::Top);    // an icon goes before the target
  EXPECT_EQ(DropMarkFor(2, 2, true), TDropMark::None);    // the selected item itself
  EXPECT_EQ(DropMarkFor(-1, 2, false), TDropMark::None);  // no item under the pointer
  EXPECT_EQ(DropMarkFor(0, -1, false), TDropMark::Top);   // nothing selected
}

TEST(RemoteDesignRules, UnassignedIconsAreThoseThatSendNoKey) {
  std::vector<std::unique_ptr<TIRCommand>> owned;
  owned.push_back(Icon("A", 3));
  owned.push_back(Spacer());
  owned.push_back(Divider());
  auto script = Icon("S", -1);
  script->PlayScript = true;
  owned.push_back(std::move(script));
  std::vector<TIRCommand*> items;
  for (auto& command : owned) items.push_back(command.get());
  EXPECT_FALSE(HasUnassignedIcon(items));
  owned.push_back(Icon("U", -1));
  items.push_back(owned.back().get());
  EXPECT_TRUE(HasUnassignedIcon(items));
}

TEST(RemoteDesignRules, IconKeyTestSendsTheDevicesKey) {
  TIRCodeLibrary library;
  std::istringstream codes("DVD,Optivane,6351\n");
  std::istringstream keys("01,Power\n02,Play\n");
  library.LoadDeviceCodes(codes);
  library.LoadKeyCodes(keys);
  TIRDevice device;
  device.CodeIndex = 0;
  device.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
  device.LearnedKeys[0]->ID = 77;

  const TIconKeyTest library1 = IconKeyTest(*Icon("P", 1), device, library);
  ASSERT_TRUE(library1.Send);
  EXPECT_EQ(library1.Key.KeyIndex, 1);
  EXPECT_EQ(library1.Key.Learned, nullptr);
  EXPECT_EQ(library1.TypeCode, "06");
  EXPECT_EQ(library1.DeviceCode, "6351");

  const TIconKeyTest learned = IconKeyTest(*irtest::LearnedIcon("L", 0), device, library);
  ASSERT_TRUE(learned.Send);
  EXPECT_EQ(learned.Key.Learned, device.LearnedKeys[0].get());

  // Unassigned, a key beyond the table, a learned key the device lacks, no icon, a script icon.
  std::vector<std::unique_ptr<TIRCommand>> nothing;
  nothing.push_back(Icon("U", -1));
  nothing.push_back(Icon("K", 2));
  nothing.push_back(irtest::LearnedIcon("L", 1));
  nothing.push_back(Spacer());
  nothing.push_back(Divider());
  nothing.push_back(Icon("S", 1));
  nothing.back()->PlayScript = true;
  for (const auto& command : nothing)
    EXPECT_FALSE(IconKeyTest(*command, device, library).Send) << command->LabelText;
  device.CodeIndex = -1;  // a user-defined device has no library keys
  EXPECT_FALSE(IconKeyTest(*Icon("P", 1), device, library).Send);
}

// --- the display ---

class PreviewPageTest : public ::testing::Test {
 protected:
  void Add(std::unique_ptr<TIRCommand> command) {
    FItems.push_back(command.get());
    FOwned.push_back(std::move(command));
  }
  std::vector<std::unique_ptr<TIRCommand>> FOwned;
  std::vector<TIRCommand*> FItems;
};

TEST_F(PreviewPageTest, TheSelectedIconsPageWithItsArrowsAndPlaces) {
  // A | B _ C, B selected.
  Add(Icon("A", 0));
  Add(Divider());
  Add(Icon("B", 0, 16));
  Add(Spacer());
  Add(Icon("C", 0, 32));
  const TPreviewPage page = ChoosePreviewPage(FItems, 2, -1);
  EXPECT_EQ(page.Current, 2);
  EXPECT_TRUE(page.ShowLeft);
  EXPECT_FALSE(page.ShowRight);
  const auto placed = PlacePageIcons(FItems, page.Current);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].Index, 2);
  EXPECT_EQ(placed[0].X, 10);
  EXPECT_EQ(placed[1].Index, 4);
  EXPECT_EQ(placed[1].X, 10 + 16 + 3 + 8);

  // A's page: only the right arrow, A alone.
  const TPreviewPage first = ChoosePreviewPage(FItems, 0, 2);
  EXPECT_EQ(first.Current, 0);
  EXPECT_FALSE(first.ShowLeft);
  EXPECT_TRUE(first.ShowRight);
  ASSERT_EQ(PlacePageIcons(FItems, 0).size(), 1u);

  // The divider keeps the page shown; no selection keeps it too, without arrows.
  const TPreviewPage divider = ChoosePreviewPage(FItems, 1, 2);
  EXPECT_EQ(divider.Current, 2);
  EXPECT_TRUE(divider.ShowLeft);
  const TPreviewPage none = ChoosePreviewPage(FItems, -1, 2);
  EXPECT_EQ(none.Current, 2);
  EXPECT_FALSE(none.ShowLeft || none.ShowRight);
  // An index beyond the list stands for the first item.
  EXPECT_EQ(ChoosePreviewPage(FItems, 9, 2).Current, 0);
}

TEST_F(PreviewPageTest, ADividerAfterTheShownIconWasDeletedFallsBackToTheLastIcon) {
  Add(Icon("A", 0));
  Add(Spacer());
  Add(Divider());
  Add(Spacer());
  // The page shown was item 6, gone: from the end, over spacers and dividers, to A.
  const TPreviewPage page = ChoosePreviewPage(FItems, 2, 6);
  EXPECT_EQ(page.Current, 0);
  EXPECT_FALSE(page.ShowLeft);
  EXPECT_TRUE(page.ShowRight);
  // A divider with no page shown yet shows none.
  EXPECT_EQ(ChoosePreviewPage(FItems, 2, -1).Current, -1);
}

TEST_F(PreviewPageTest, IconsStopAtTheRightLimit) {
  // 16-wide icons every 19 pixels: 10, 29, 48, 67, 86, 105 end within 123; the seventh at 124
  // does not, and nothing after it is placed even when it would fit.
  for (int i = 0; i < 7; ++i) Add(Icon(std::to_string(i), 0));
  Add(Icon("small", 0, 1));
  const auto placed = PlacePageIcons(FItems, 0);
  ASSERT_EQ(placed.size(), 6u);
  EXPECT_EQ(placed.back().X, 105);
  // Ending exactly at the limit still fits: 32-wide icons at 10, 45, 80, then an 8-wide one at
  // 115 ends at 123; a 1-wide one at 126 is past it.
  FItems.clear();
  FOwned.clear();
  for (int i = 0; i < 3; ++i) Add(Icon(std::to_string(i), 0, 32));
  Add(Icon("fits", 0, 8));
  Add(Icon("over", 0, 1));
  const auto edge = PlacePageIcons(FItems, 0);
  ASSERT_EQ(edge.size(), 4u);
  EXPECT_EQ(edge.back().X, 115);
}

}  // namespace
}  // namespace kel
