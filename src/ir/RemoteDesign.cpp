/*
 * Edits a device's commands through a list of borrowed pointers and works out what the preview
 * display shows. Load fills FItems from the device, the edits reorder it, and Commit moves the
 * ownership back in that order. Every pointer in FItems belongs either to the device or to FAdded,
 * so an edit has to keep the two lists in step. The functions after the class hold no state:
 * ChoosePreviewPage picks the current item, and PlacePageIcons lays out the page around it.
 */
#include "ir/RemoteDesign.h"

#include <algorithm>
#include <utility>

namespace kel {

void TRemoteDesign::Load(TIRDevice& device) {
  Clear();
  FDevice = &device;
  for (const auto& command : device.Commands) FItems.push_back(command.get());
}

void TRemoteDesign::Clear() {
  FItems.clear();
  FAdded.clear();
  FDevice = nullptr;
}

TIRCommand* TRemoteDesign::Item(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)] : nullptr;
}

int TRemoteDesign::Insert(std::unique_ptr<TIRCommand> command, int target) {
  if (target < 0 || target >= Count()) target = Count();
  // The raw pointer is taken before the move below; it stays valid because moving the owner does
  // not move the command.
  FItems.insert(FItems.begin() + target, command.get());
  FAdded.push_back(std::move(command));
  return target;
}

int TRemoteDesign::InsertAfter(std::unique_ptr<TIRCommand> command, int selected) {
  // With the last item selected, selected + 1 equals Count(), which Insert treats as an append.
  return Insert(std::move(command), selected < 0 ? Count() : selected + 1);
}

int TRemoteDesign::Move(int from, int target) {
  if (from < 0 || from >= Count()) return from;
  // The target counts positions after the removal, so the last valid one is Count() - 1. In A B C
  // D, Move(0, 2) first leaves B C D and then gives B C A D.
  if (target < 0 || target >= Count()) target = Count() - 1;
  TIRCommand* moved = FItems[static_cast<size_t>(from)];
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + target, moved);
  return target;
}

int TRemoteDesign::Delete(int index) {
  if (index < 0 || index >= Count()) return std::min(index, Count() - 1);
  TIRCommand* removed = FItems[static_cast<size_t>(index)];
  FItems.erase(FItems.begin() + index);
  // A command of this showing goes at once; one of the device's stays its until Commit.
  std::erase_if(FAdded, [removed](const auto& added) { return added.get() == removed; });
  // Count() has already shrunk here: deleting index 2 of three items returns 1, and deleting the
  // only item returns -1.
  return std::min(index, Count() - 1);
}

void TRemoteDesign::Commit() {
  if (!FDevice) return;
  std::vector<std::unique_ptr<TIRCommand>> committed;
  committed.reserve(FItems.size());
  // Moving an owner out leaves a null entry behind, so what remains in the device's old list is
  // exactly the commands the design dropped.
  const auto take = [](std::vector<std::unique_ptr<TIRCommand>>& owners, TIRCommand* item) {
    for (auto& owner : owners)
      if (owner.get() == item) return std::move(owner);
    return std::unique_ptr<TIRCommand>();
  };
  for (TIRCommand* item : FItems) {
    auto owned = take(FDevice->Commands, item);
    if (!owned) owned = take(FAdded, item);
    committed.push_back(std::move(owned));
  }
  // Only emptied owners are left by now, since Delete already removed the discarded additions.
  FAdded.clear();
  FDevice->Commands = std::move(committed);  // the commands left out go with the old list
}

std::unique_ptr<TIRCommand> NewIconCommand(const TIRBitmap& icon) {
  auto command = std::make_unique<TIRCommand>();
  command->Bitmap = icon;
  return command;
}

std::unique_ptr<TIRCommand> NewPageDivider() {
  auto command = std::make_unique<TIRCommand>();
  command->PageDivider = true;
  return command;
}

std::unique_ptr<TIRCommand> NewSpacer() {
  auto command = std::make_unique<TIRCommand>();
  command->Spacer = true;
  return command;
}

bool IsIcon(const TIRCommand& command) {
  return !command.Spacer && !command.PageDivider;
}

bool HasUnassignedIcon(const std::vector<TIRCommand*>& items) {
  return std::any_of(items.begin(), items.end(), [](const TIRCommand* item) {
    return IsIcon(*item) && !item->PlayScript && item->KeyIndex == -1;
  });
}

TDropMark DropMarkFor(int target, int selected, bool fromList) {
  if (target < 0 || target == selected) return TDropMark::None;
  // Move takes the dragged item out first, so one dragged downwards lands behind the target and is
  // marked at its bottom. An upward drag or an insertion from elsewhere lands before it.
  return fromList && selected < target ? TDropMark::Bottom : TDropMark::Top;
}

TIconKeyTest IconKeyTest(const TIRCommand& command, TIRDevice& device,
                         const TIRCodeLibrary& library) {
  TIconKeyTest test;
  if (!IsIcon(command) || command.PlayScript || command.KeyIndex < 0) return test;
  if (command.Learned) {
    // A learned key indexes the device's own list, so it needs no library code; an index past that
    // list leaves Send false.
    if (command.KeyIndex >= static_cast<int>(device.LearnedKeys.size())) return test;
    test.Key.Learned = device.LearnedKeys[static_cast<size_t>(command.KeyIndex)].get();
    test.Send = true;
    return test;
  }
  if (device.CodeIndex < 0 || device.CodeIndex >= library.DeviceCodeCount() ||
      command.KeyIndex >= library.KeyCodeCount())
    return test;
  const CodeRec& code = library.DeviceCodes[static_cast<size_t>(device.CodeIndex)];
  test.Key.KeyIndex = command.KeyIndex;
  test.TypeCode = code.DeviceType;
  test.DeviceCode = code.Code;
  test.Send = true;
  return test;
}

TPreviewPage ChoosePreviewPage(const std::vector<TIRCommand*>& items, int index, int current) {
  TPreviewPage page;
  page.Current = current;
  const int count = static_cast<int>(items.size());
  if (count == 0 || index == -1) return page;
  // Any other index outside the list falls back to the first item.
  if (index < 0 || index >= count) index = 0;

  const auto at = [&items](int i) { return items[static_cast<size_t>(i)]; };
  if (!at(index)->PageDivider || at(index)->Spacer) {
    page.Current = index;
  } else if (page.Current >= count) {
    // The page shown is gone: the nearest icon from the end.
    page.Current = count - 1;
    while (page.Current >= 0 && !IsIcon(*at(page.Current))) --page.Current;
  }
  // Current is still negative when a divider is chosen before any page was shown, or when no icon
  // is left; the second loop below would then index before the list.
  if (page.Current < 0) return page;

  // A divider at or before Current means an earlier page, one at or after it a later page. For
  // icon, divider, icon with Current 0, only ShowRight is set.
  for (int i = 0; i <= page.Current; ++i) page.ShowLeft = page.ShowLeft || at(i)->PageDivider;
  for (int i = page.Current; i < count; ++i) page.ShowRight = page.ShowRight || at(i)->PageDivider;
  return page;
}

std::vector<TPlacedIcon> PlacePageIcons(const std::vector<TIRCommand*>& items, int current) {
  std::vector<TPlacedIcon> placed;
  const int count = static_cast<int>(items.size());
  if (count == 0) return placed;
  current = std::min(current, count - 1);
  int start = 0;
  // The search includes current itself, so a divider there selects the page following it. A
  // negative current skips the loop and keeps the first page.
  for (int i = current; i >= 0; --i)
    if (items[static_cast<size_t>(i)]->PageDivider) {
      start = i + 1;
      break;
    }
  int x = kFirstIconX;
  for (int i = start; i < count; ++i) {
    const TIRCommand& item = *items[static_cast<size_t>(i)];
    if (item.PageDivider) break;
    // A spacer only shifts x: after an icon 20 wide at 10, the next x is 33, or 41 with a spacer
    // between them.
    if (item.Spacer) {
      x += kSpacerWidth;
      continue;
    }
    // The first icon that does not fit ends the page, even if a narrower one follows. At x 10, a
    // width of 113 just fits.
    if (x + item.Bitmap.Width > kIconRightLimit) break;
    placed.push_back({i, x});
    x += item.Bitmap.Width + kIconGap;
  }
  return placed;
}

}  // namespace kel
