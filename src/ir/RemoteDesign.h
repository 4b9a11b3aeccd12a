// What the remote designer and its display preview decide without a screen: the working list of a
// device's commands with its edits, the drop marker, the unassigned-key check, the key an icon
// tests, and which page of icons the controller's display shows where.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "ir/IRDeviceEdit.h"

namespace kel {

// The commands of one device in the order being designed. The device keeps its own list until
// Commit: the working list points at the device's commands and owns only the commands added
// since, so dropping the design (Clear) leaves the device exactly as it was, while changes made
// to one of its commands in place stay in it.
class TRemoteDesign {
 public:
  TRemoteDesign() = default;
  TRemoteDesign(const TRemoteDesign&) = delete;
  TRemoteDesign& operator=(const TRemoteDesign&) = delete;

  // Starts over with the device's commands in its order.
  void Load(TIRDevice& device);
  // Forgets the device; commands added and not committed are destroyed.
  void Clear();

  TIRDevice* Device() const { return FDevice; }
  const std::vector<TIRCommand*>& Items() const { return FItems; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TIRCommand* Item(int index) const;  // nullptr outside the list

  // Each edit returns the index to select afterwards.
  // Before `target`; appended when target is no item.
  int Insert(std::unique_ptr<TIRCommand> command, int target);
  // After `selected`; appended when nothing is selected.
  int InsertAfter(std::unique_ptr<TIRCommand> command, int selected);
  // Takes the item out and puts it back at `target` (the last place when target is no item).
  int Move(int from, int target);
  // The same index afterwards, or the new last item; -1 when the list became empty.
  int Delete(int index);

  // The device's list becomes the working list. Its commands left out are destroyed; the working
  // list goes on pointing at the same commands, now all the device's.
  void Commit();

 private:
  TIRDevice* FDevice = nullptr;
  std::vector<TIRCommand*> FItems;
  std::vector<std::unique_ptr<TIRCommand>> FAdded;
};

std::unique_ptr<TIRCommand> NewIconCommand(const TIRBitmap& icon);
std::unique_ptr<TIRCommand> NewPageDivider();
std::unique_ptr<TIRCommand> NewSpacer();

// An icon proper: neither spacer nor divider.
bool IsIcon(const TIRCommand& command);
// Some icon sends a key but has none assigned (script icons need none).
bool HasUnassignedIcon(const std::vector<TIRCommand*>& items);

// Where the list marks the place a drag would drop on item `target`.
enum class TDropMark { None, Top, Bottom };
TDropMark DropMarkFor(int target, int selected, bool fromList);

// What testing an icon sends: nothing (spacer, divider, script icon, unassigned key, a library
// key on a device without a library code) or one key as the device dialog's test sends it.
struct TIconKeyTest {
  bool Send = false;
  TKeyListItem Key;
  std::string TypeCode;
  std::string DeviceCode;
};
TIconKeyTest IconKeyTest(const TIRCommand& command, TIRDevice& device,
                         const TIRCodeLibrary& library);

// --- The controller's display, in its own pixels (the preview multiplies them by its scale) ---

inline constexpr int kDisplayWidth = 132;
inline constexpr int kDisplayHeight = 34;
inline constexpr int kPageLeftX = 0;
inline constexpr int kPageRightX = 124;
inline constexpr int kPageExitX = 53;
inline constexpr int kPageExitY = 24;
inline constexpr int kFirstIconX = 10;
inline constexpr int kIconGap = 3;
inline constexpr int kSpacerWidth = 8;
inline constexpr int kIconRightLimit = 123;  // an icon's right edge (exclusive) stays within

// The page the display shows and its arrows.
struct TPreviewPage {
  int Current = -1;  // the icon whose page is shown
  bool ShowLeft = false;
  bool ShowRight = false;
};
// The page after choosing item `index` (-1: none) while `current` was shown. Choosing a divider
// keeps the page shown.
TPreviewPage ChoosePreviewPage(const std::vector<TIRCommand*>& items, int index, int current);

struct TPlacedIcon {
  int Index = 0;  // in the list
  int X = 0;
};
// The icons of the page holding `current` (the first page for -1), left to right, those that fit.
std::vector<TPlacedIcon> PlacePageIcons(const std::vector<TIRCommand*>& items, int current);

}  // namespace kel
