/*
 * Converts the list of IR devices into the module's table image and back, and copies an extract of
 * that image for the controllers. The writer goes through the devices in list order and appends to
 * the shared tables, so one device's icons and learned keys form a consecutive run whose start
 * index its source entry records. The reader follows those start indexes and ends a run where the
 * following entry is marked as the first of another. Library keys in scripts are bound to devices
 * after the whole source table has been read, since a script may name a device further down. Both
 * directions build their result aside, so an EIRError leaves the target as it was.
 */
#include "ir/IRTables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "base/Hex.h"
#include "base/TextCase.h"
#include "base/TextEncoding.h"
#include "ir/IRError.h"

namespace kel {

namespace {

using TRAXBytes = std::array<uint8_t, kRAXImageSize>;

// Fills the image before anything is written. A word nobody wrote therefore reads as kNone, and an
// unwritten flags word or script byte has its "first" or "start" bit set, which is what stops the
// reader after the last run of a table.
constexpr uint8_t kFree = 0xFF;
constexpr uint16_t kNone = 0xFFFF;

// Where each table starts in the image.
constexpr int kSourceBase = RAXOffset(kRAXSourceLookupAddress);
constexpr int kIconBase = RAXOffset(kRAXIconTableAddress);
constexpr int kStringBase = RAXOffset(kRAXStringTableAddress);
constexpr int kLearnedBase = RAXOffset(kRAXLearnedKeyAddress);
constexpr int kScriptBase = RAXOffset(kRAXScriptAddress);

// Source lookup entry.
constexpr int kSrcIdentifier = 0, kSrcFirstCommand = 2, kSrcFlags = 4, kSrcType = 6, kSrcCode = 8,
              kSrcFirstLearned = 12, kSrcDescription = 14, kSrcTail = 44;
constexpr int kTypeFieldSize = 2, kCodeFieldSize = 4, kDescriptionFieldSize = 30;
constexpr uint16_t kDeviceIconMode = 0x0001, kDeviceStringMode = 0x0002,
                   kDeviceUserDefined = 0x0004;

// Icon command entry.
constexpr int kIconFlags = 0, kIconUpper = 2, kIconLower = 18, kIconLabel = 34, kIconAction = 42,
              kIconKeyCode = 44, kIconKeyIndex = 46, kIconScriptOffset = 48;
constexpr int kLabelFieldSize = 8, kKeyCodeFieldSize = 2;
constexpr int kTileWidth = 16, kTileHeight = 16, kHalfTileRows = 8;
// The flags word of an icon has marker bits at the bottom, the source group in bits 8 to 11 and
// the number of spacers before the icon in bits 12 to 15. Two spacers, a page divider and then a
// later icon on Input2A give 0x2000 | 0x0004 | 0x0200 = 0x2204.
constexpr uint16_t kIconContinuation = 0x0001, kIconFirst = 0x0002, kIconPageStart = 0x0004,
                   kIconLearned = 0x0008, kIconScript = 0x0010;
constexpr uint16_t kSpacerUnit = 0x1000;
constexpr uint16_t kSpacerLimit = 0xEFFF;  // a 16th spacer would not fit the 4-bit count

// Learned key entry.
constexpr int kKeyFirstWord = 0, kKeyId = 2, kKeyName = 4, kKeyNameFieldSize = 20;
constexpr uint16_t kKeyFirstOfDevice = 0x0002;

// The module's learned key and string tables keep their last entry free.
constexpr int kLearnedKeyLimit = kRAXLearnedKeyEntries - 1;
constexpr int kStringEntryLimit = kRAXStringEntries - 1;

// Script record control byte.
constexpr uint8_t kScriptStart = 0x02;
// The source group of a send-key record sits in the upper half of the control byte, clear of
// kScriptStart in the lower half.
constexpr uint8_t kScriptGroupBits = 0xF0;

// The controllers' extract.
constexpr int kVOKSourceBase = 0x0000, kVOKIconBase = 0x0100, kVOKStringBase = 0x1900;
// Leading bytes taken from each entry. For a source that is identifier, first command and flags;
// for an icon it ends after the action code (42 + 2 = 44), so key code, key index and script
// offset stay out of the extract.
constexpr int kVOKSourceBytes = 6, kVOKIconBytes = 44, kVOKStringBytes = 28;

constexpr const char* kNullRI = "ConvertIRDataToRouterFormat: RI must not be NULL.";
constexpr const char* kBadList = "ConvertIRDataToRouterFormat: Device List is not of correct type.";
constexpr const char* kSourceOverflow = "RAX Source Lookup Table overflow";
constexpr const char* kIconOverflow = "RAX Icon Command Table overflow";
constexpr const char* kStringOverflow = "RAX String Command Table overflow";
constexpr const char* kLearnedOverflow = "RAX Learned Key Table overflow";
constexpr const char* kScriptOverflow = "RAX Script table overflow.";
constexpr const char* kNoCodeTable = "Code table not present or is empty.";
constexpr const char* kBadLearnedIndex = "Learned key table index invalid.";
constexpr const char* kBadIconIndex = "Icon command table index invalid.";
constexpr const char* kFirstContinuation =
    "Error in icon table, icon continuation marked on first icon.";
constexpr const char* kNoKeyTable = "No key table loaded.";
constexpr const char* kNonStartScript = "Script index pointed to non-start index.";
constexpr const char* kDefaultDescription = "Undefined Device";

// A text field: the text's first `size` characters, zero padded (no terminator when full).
void PutText(uint8_t* field, int size, std::string_view text) {
  const size_t n = std::min(text.size(), static_cast<size_t>(size));
  std::memset(field, 0, static_cast<size_t>(size));
  std::memcpy(field, text.data(), n);
}

// Up to `count` characters from `pos`; fewer (or none) when the text ends first.
std::string Piece(const std::string& text, size_t pos, size_t count) {
  // The test is needed because substr throws when the start lies beyond the end of the text.
  return pos < text.size() ? text.substr(pos, count) : std::string();
}

// Gives nullptr for an index outside the library, which the writer stores as empty type and code
// fields and the key search takes as "no match". The result points into the library and is not
// owned.
const CodeRec* LibraryCode(const TIRDevice& device, const TIRCodeLibrary& library) {
  if (device.CodeIndex < 0 || device.CodeIndex >= library.DeviceCodeCount()) return nullptr;
  return &library.DeviceCodes[device.CodeIndex];
}

// The name of a slot as the IR window's rows show it.
std::string SlotName(size_t slot) {
  // With nine slots, slot 0 is "Input 1", slot 7 is "Input 8", slot 8 is "Local" and slot 9 would
  // be "device 10".
  if (slot + 1 < kIRDeviceSlots) return "Input " + std::to_string(slot + 1);
  if (slot + 1 == kIRDeviceSlots) return "Local";
  return "device " + std::to_string(slot + 1);
}

// Anything the user could lose if the device were left out of the tables.
bool HoldsConfiguration(const TIRDevice& device) {
  // One of these is enough. A description that was cleared counts too, because it differs from the
  // default text.
  return device.Defined() || !device.Commands.empty() || !device.LearnedKeys.empty() ||
         device.Description != kDefaultDescription;
}

// ---- Devices to tables ------------------------------------------------------------------------

class TRAXTableWriter {
 public:
  TRAXTableWriter(TRAXBytes& image, const TIRDeviceList& devices, const TInputList& inputs,
                  const TIRCodeLibrary& library)
      : FImage(image), FInputs(inputs), FLibrary(library), FUsedActionCodes(0x10000, false) {
    // The codes in use are gathered from the whole list before the first device is written, so a
    // code handed out for an early device cannot clash with one that a later device already has.
    FImage.fill(kFree);
    for (const auto& device : devices)
      for (const auto& command : device->Commands)
        if (command) FUsedActionCodes[command->ActionCode] = true;
  }

  // Fills one source entry. Commands and learned keys are written before the entry itself, because
  // only then is it known whether their runs hold anything.
  void WriteDevice(TIRDevice& device, size_t slot) {
    // A slot without input is passed over when it holds nothing and takes no source entry, so
    // entry numbers can fall behind slot numbers. With something to lose in it, the conversion
    // stops instead.
    if (DeviceInput(device, FInputs) == nullptr) {
      if (!HoldsConfiguration(device)) return;
      throw EIRError("IR device \"" + device.Description + "\" (" + SlotName(slot) +
                     ") has no input in the source table and cannot be stored.");
    }
    if (FSources >= kRAXSourceLookupEntries) throw EIRError(kSourceOverflow);
    uint8_t* entry = SourceEntry(FSources);

    // The start of the run is the table's fill level before this device writes: if earlier devices
    // used 5 icon entries, this one starts at index 5.
    const int firstCommand = device.IconMode ? FIcons : FStrings;
    const int firstLearned = FLearned;
    WriteCommands(device);
    const int commandsAfter = device.IconMode ? FIcons : FStrings;
    WriteLearnedKeys(device);

    PutU16(entry + kSrcIdentifier, SourceToTableCode(device.Input));
    // An unchanged fill level means nothing was stored, and kNone keeps the reader from following
    // an index that belongs to the next device. A string-mode device gets kNone here, as FStrings
    // does not advance.
    PutU16(entry + kSrcFirstCommand,
           commandsAfter > firstCommand ? static_cast<uint16_t>(firstCommand) : kNone);
    uint16_t flags = device.IconMode ? kDeviceIconMode : kDeviceStringMode;
    if (device.UserDefined) flags |= kDeviceUserDefined;
    PutU16(entry + kSrcFlags, flags);
    const CodeRec* code = LibraryCode(device, FLibrary);
    PutText(entry + kSrcType, kTypeFieldSize, code ? code->DeviceType : "");
    PutText(entry + kSrcCode, kCodeFieldSize, code ? code->Code : "");
    PutU16(entry + kSrcFirstLearned,
           FLearned > firstLearned ? static_cast<uint16_t>(firstLearned) : kNone);
    PutText(entry + kSrcDescription, kDescriptionFieldSize, device.Description);
    for (int w = 0; w < 3; ++w) PutU16(entry + kSrcTail + 2 * w, kNone);
    ++FSources;
  }

 private:
  uint8_t* SourceEntry(int k) {
    return FImage.data() + kSourceBase + k * kRAXSourceLookupEntrySize;
  }
  uint8_t* IconEntry(int k) { return FImage.data() + kIconBase + k * kRAXIconEntrySize; }
  uint8_t* LearnedEntry(int k) {
    return FImage.data() + kLearnedBase + k * kRAXLearnedKeyEntrySize;
  }

  void WriteCommands(TIRDevice& device) {
    const uint16_t group = IconSourceGroupMask(device.Input);
    // Spacers and page dividers have no entry of their own. They are collected here and go out in
    // the flags of the next icon, so those that follow a device's last icon have no entry to
    // travel in.
    uint16_t pending = 0;
    bool firstIconWritten = false;
    for (auto& owned : device.Commands) {
      if (!owned) continue;
      TIRCommand& command = *owned;
      // Zero means that no code was given yet. The new one is stored in the caller's command,
      // which is why the device list is not const, and it stays there even when the conversion
      // fails later.
      if (command.ActionCode == 0) command.ActionCode = NextActionCode();
      if (!device.IconMode) {
        // The string command table has no defined content, so a string-mode device's commands
        // are not stored; the limit is kept for when they are.
        if (FStrings >= kStringEntryLimit) throw EIRError(kStringOverflow);
        continue;
      }
      if (FIcons >= kRAXIconEntries) throw EIRError(kIconOverflow);
      if (command.Spacer) {
        // The count stops at 15: with 15 spacers pending is at least 0xF000, above the limit, and
        // another unit would overflow the 16-bit word and clear the count.
        if (pending <= kSpacerLimit) pending += kSpacerUnit;
      } else if (command.PageDivider) {
        pending |= kIconPageStart;
      } else {
        // The first icon stored for a device begins a page whether or not a divider came before
        // it. The flag is set here and not by loop position, since spacers, dividers and empty
        // elements may come first.
        if (!firstIconWritten) {
          pending |= kIconFirst | kIconPageStart;
          firstIconWritten = true;
        }
        pending |= group;
        WriteIcon(command, pending);
        pending = 0;
      }
    }
  }

  // The smallest action code from 1 up that no command uses (0 when none is free), without a
  // search over every command for each code: the codes in use only grow during a conversion, so
  // the smallest free one does too.
  uint16_t NextActionCode() {
    while (FNextActionCode < 0xFFFF && FUsedActionCodes[FNextActionCode]) ++FNextActionCode;
    // 0xFFFF is not handed out; reaching it means the codes are used up, and the command keeps 0.
    if (FNextActionCode == 0xFFFF) return 0;
    // Marking the code makes the next call move past it. With 1, 2 and 5 in use, three calls give
    // 3, 4 and 6.
    FUsedActionCodes[FNextActionCode] = true;
    return static_cast<uint16_t>(FNextActionCode);
  }

  void WriteIcon(const TIRCommand& command, uint16_t flags) {
    // An icon has at most two tiles, so columns from 32 on are not stored. A width of 17 already
    // takes two, the rest of the second tile being white.
    const int tiles = command.Bitmap.Width > kTileWidth ? 2 : 1;
    // The caller has made sure of one free entry; a wide icon needs two.
    if (FIcons + tiles > kRAXIconEntries) throw EIRError(kIconOverflow);
    for (int t = 0; t < tiles; ++t) {
      uint8_t* entry = IconEntry(FIcons + t);
      // The second tile must not carry the "first" bit, or the reader would end the run between
      // the two halves of the icon. Flags 0x2204 become 0x2201 here; the spacer count left in them
      // is not read from a continuation.
      uint16_t tileFlags =
          t == 0
              ? flags
              : static_cast<uint16_t>((flags | kIconContinuation) & ~(kIconFirst | kIconPageStart));
      if (command.Learned) tileFlags |= kIconLearned;
      if (command.PlayScript) tileFlags |= kIconScript;
      PutU16(entry + kIconFlags, tileFlags);
      PutText(entry + kIconLabel, kLabelFieldSize, command.LabelText);
      PutU16(entry + kIconAction, command.ActionCode);
      WriteKey(entry, command);
      // The script is written once, with the first tile. The second tile's offset of 0 is not
      // followed, because the reader takes nothing but pixels from a continuation.
      PutU16(entry + kIconScriptOffset,
             t == 0 && command.PlayScript ? WriteScript(command.Script) : uint16_t{0});
      DrawTile(entry, command.Bitmap, t);
    }
    FIcons += tiles;
  }

  void WriteKey(uint8_t* entry, const TIRCommand& command) {
    // Learned is tested first because the index then does not refer to the library's key table. A
    // learned key is stored as its index with key code 0, a library key as its two code characters
    // with index kNone, and a command with no usable key as kNone in both.
    if (command.KeyIndex >= 0 && command.Learned) {
      PutU16(entry + kIconKeyCode, 0);
      PutU16(entry + kIconKeyIndex, static_cast<uint16_t>(command.KeyIndex));
    } else if (command.KeyIndex >= 0 && command.KeyIndex < FLibrary.KeyCodeCount()) {
      PutText(entry + kIconKeyCode, kKeyCodeFieldSize, FLibrary.KeyCodes[command.KeyIndex].KeyCode);
      PutU16(entry + kIconKeyIndex, kNone);
    } else {
      PutU16(entry + kIconKeyCode, kNone);
      PutU16(entry + kIconKeyIndex, kNone);
    }
  }

  // Byte j of a half is column j; bit r is row r of the half. Pixels outside the bitmap count as
  // white, the icons' background.
  static void DrawTile(uint8_t* entry, const TIRBitmap& bitmap, int tile) {
    auto white = [&](int x, int y) {
      // The range tests come first so that IsWhite is not asked about a pixel outside the bitmap.
      return x >= bitmap.Width || y >= bitmap.Height || bitmap.IsWhite(x, y);
    };
    for (int j = 0; j < kTileWidth; ++j) {
      const int x = kTileWidth * tile + j;
      uint8_t upper = 0, lower = 0;
      for (int r = 0; r < kHalfTileRows; ++r) {
        // A set bit is a white pixel: a column whose upper half is black in row 2 alone gives
        // 0xFB, a wholly white one 0xFF.
        if (white(x, r)) upper |= static_cast<uint8_t>(1u << r);
        if (white(x, r + kHalfTileRows)) lower |= static_cast<uint8_t>(1u << r);
      }
      entry[kIconUpper + j] = upper;
      entry[kIconLower + j] = lower;
    }
  }

  // Appends the script's records; the result is where they start. A script that yields no
  // record gets an offset outside the table, so it cannot be read back as the next icon's script.
  uint16_t WriteScript(const TIRScript& script) {
    const int start = FScriptOffset;
    uint8_t* table = FImage.data() + kScriptBase;
    for (const auto& owned : script.Commands) {
      if (!owned) continue;
      const std::string text = EncodeScriptCommand(*owned, FLibrary);
      if (text.empty()) continue;
      // The start bit goes on the first record actually stored, found by the offset and not by the
      // position in the list, because elements before it may be empty or yield no text.
      uint8_t control = FScriptOffset == start ? kScriptStart : 0;
      if (const auto* key = dynamic_cast<const TIRScriptCommand_SendKey*>(owned.get()))
        control |= ScriptSourceGroupMask(key->Device ? key->Device->Input : TSourceCode::Invalid);
      // The 2 stands for the control byte and the terminating zero, so a text of 10 characters
      // takes 12 bytes. A record that ends exactly at the end of the table still fits.
      if (static_cast<int>(text.size()) + FScriptOffset + 2 > kRAXScriptSize)
        throw EIRError(kScriptOverflow);
      table[FScriptOffset] = control;
      std::memcpy(table + FScriptOffset + 1, text.data(), text.size());
      // The reader finds the end of a record by searching for this zero, so a zero byte inside the
      // text would cut the record short.
      table[FScriptOffset + 1 + static_cast<int>(text.size())] = 0;
      FScriptOffset += static_cast<int>(text.size()) + 2;
    }
    return FScriptOffset == start ? kNone : static_cast<uint16_t>(start);
  }

  void WriteLearnedKeys(const TIRDevice& device) {
    bool first = true;
    for (const auto& key : device.LearnedKeys) {
      if (!key) continue;
      if (FLearned >= kLearnedKeyLimit) throw EIRError(kLearnedOverflow);
      uint8_t* entry = LearnedEntry(FLearned++);
      // The mark goes on the first key stored, not on list position 0, which may be an empty
      // element. Without it the reader would add this device's keys to the run before.
      PutU16(entry + kKeyFirstWord, first ? kKeyFirstOfDevice : uint16_t{0});
      PutU16(entry + kKeyId, static_cast<uint16_t>(key->ID));
      PutText(entry + kKeyName, kKeyNameFieldSize, key->Name);
      first = false;
    }
  }

  TRAXBytes& FImage;
  const TInputList& FInputs;
  const TIRCodeLibrary& FLibrary;
  // One flag for each 16-bit value, so an action code can be used as the index without a check.
  std::vector<bool> FUsedActionCodes;
  uint32_t FNextActionCode = 1;
  // The first four count entries and double as the index of the next free one; FScriptOffset
  // counts bytes, as script records vary in length.
  int FSources = 0, FIcons = 0, FStrings = 0, FLearned = 0, FScriptOffset = 0;
};

// ---- Tables to devices ------------------------------------------------------------------------

class TRAXTableReader {
 public:
  TRAXTableReader(const TRAXBytes& image, const TInputList& inputs, const TIRCodeLibrary& library)
      : FImage(image), FInputs(inputs), FLibrary(library) {}

  // Gives the devices in table order, which need not be one per slot.
  TIRDeviceList Read() {
    TIRDeviceList devices;
    for (int k = 0; k < kRAXSourceLookupEntries; ++k) {
      const uint8_t* entry = FImage.data() + kSourceBase + k * kRAXSourceLookupEntrySize;
      const uint16_t id = GetU16(entry + kSrcIdentifier);
      const uint16_t flags = GetU16(entry + kSrcFlags);
      // An unused entry is skipped and does not end the loop, so used entries may follow a gap.
      if (flags == kNone || id == kNone || id == 0) continue;
      devices.push_back(ReadDevice(entry, id, flags));
    }
    // Has to wait until the list is complete, as a script can name a key of a device that is read
    // after its own.
    ResolveScriptKeys(devices);
    return devices;
  }

  int MaxLearnedKeyID() const { return FMaxLearnedKeyID; }

 private:
  // A library send-key read from a script record, bound once all devices are known.
  struct TLibraryKey {
    // Not owned. The command and its device are separate heap objects, so both pointers stay good
    // while the lists that hold them grow or are moved.
    TIRScriptCommand_SendKey* Key;
    TIRDevice* Owner;
    std::string TypeCode, DeviceCode;
    uint8_t Group;  // the record's source group bits
  };

  const uint8_t* IconEntry(int k) const {
    return FImage.data() + kIconBase + k * kRAXIconEntrySize;
  }
  const uint8_t* LearnedEntry(int k) const {
    return FImage.data() + kLearnedBase + k * kRAXLearnedKeyEntrySize;
  }

  const TInput* FindInput(uint16_t id) const {
    for (const auto& input : FInputs)
      if (input && SourceToTableCode(input->SourceCode) == id) return input.get();
    // An unknown identifier ends the whole read, so the caller can use the result without a null
    // check.
    throw EIRError("Unknown source identifier " + HexWord(id) + " in RAX table.");
  }

  std::unique_ptr<TIRDevice> ReadDevice(const uint8_t* entry, uint16_t id, uint16_t flags) {
    auto device = std::make_unique<TIRDevice>(FindInput(id)->SourceCode);
    device->IconMode = (flags & kDeviceIconMode) != 0;
    device->UserDefined = (flags & kDeviceUserDefined) != 0;
    // A user-defined device has no library code to look up, so a table holding no other kind can
    // be read without a code table.
    if (!device->UserDefined) {
      if (FLibrary.DeviceCodeCount() == 0) throw EIRError(kNoCodeTable);
      device->CodeIndex =
          FLibrary.FindDeviceCodeIgnoringCase(GetFixedText(entry + kSrcType, kTypeFieldSize),
                                              GetFixedText(entry + kSrcCode, kCodeFieldSize));
    }
    device->Description =
        TextFromStoredBytes(GetFixedText(entry + kSrcDescription, kDescriptionFieldSize));
    const uint16_t firstLearned = GetU16(entry + kSrcFirstLearned);
    // Learned keys are read before the icons: decoding an icon's script may bind a step to one of
    // this device's own keys, which must be in its list by then.
    if (firstLearned != kNone) ReadLearnedKeys(*device, firstLearned);
    const uint16_t firstCommand = GetU16(entry + kSrcFirstCommand);
    if (firstCommand != kNone && device->IconMode) ReadIcons(*device, firstCommand);
    return device;
  }

  // Reads at least the entry at `first`, whose own mark is not looked at, and goes on until the
  // next entry is marked or the table ends.
  void ReadLearnedKeys(TIRDevice& device, int first) {
    if (first >= kRAXLearnedKeyEntries) throw EIRError(kBadLearnedIndex);
    for (int k = first;; ++k) {
      const uint8_t* entry = LearnedEntry(k);
      auto key = std::make_unique<TLearnedKey>();
      key->ID = GetU16(entry + kKeyId);
      key->Name = TextFromStoredBytes(GetFixedText(entry + kKeyName, kKeyNameFieldSize));
      FMaxLearnedKeyID = std::max(FMaxLearnedKeyID, key->ID);
      device.LearnedKeys.push_back(std::move(key));
      if (k + 1 >= kRAXLearnedKeyEntries) break;
      // An entry that was never written stops the run as well, since its first word 0xFFFF
      // contains the mark.
      if (GetU16(LearnedEntry(k + 1) + kKeyFirstWord) & kKeyFirstOfDevice) break;
    }
  }

  void ReadIcons(TIRDevice& device, int first) {
    if (first >= kRAXIconEntries) throw EIRError(kBadIconIndex);
    // Remains valid while Commands grows, because the list holds pointers and the command itself
    // does not move.
    TIRCommand* icon = nullptr;  // the last icon read, which a continuation widens
    for (int k = first;; ++k) {
      const uint8_t* entry = IconEntry(k);
      const uint16_t flags = GetU16(entry + kIconFlags);
      if (flags & kIconContinuation) {
        if (icon == nullptr) throw EIRError(kFirstContinuation);
        // Taken before widening: the old width, 16 for a one-tile icon, is the column where the
        // new tile begins.
        const int x = icon->Bitmap.Width;
        icon->Bitmap.Widen(kTileWidth);
        DrawTile(icon->Bitmap, entry, x);
      } else {
        icon = ReadIcon(device, entry, flags);
      }
      if (k + 1 >= kRAXIconEntries) break;
      // Unwritten entries read 0xFFFF, which includes this bit, so the last device's run ends
      // there too.
      if (GetU16(IconEntry(k + 1) + kIconFlags) & kIconFirst) break;
    }
  }

  TIRCommand* ReadIcon(TIRDevice& device, const uint8_t* entry, uint16_t flags) {
    // Restores what the writer packed into the flags: 0x2204 yields two spacers, then a page
    // divider, then the icon. Spacers are put before the divider whatever their order was when
    // written.
    for (int s = 0; s < (flags >> 12); ++s) {
      auto spacer = std::make_unique<TIRCommand>();
      spacer->Spacer = true;
      device.Commands.push_back(std::move(spacer));
    }
    // A device's first icon has the page-start bit in any case, so there it does not stand for a
    // divider.
    if ((flags & kIconPageStart) && !(flags & kIconFirst)) {
      auto divider = std::make_unique<TIRCommand>();
      divider->PageDivider = true;
      device.Commands.push_back(std::move(divider));
    }
    auto command = std::make_unique<TIRCommand>();
    command->Learned = (flags & kIconLearned) != 0;
    command->PlayScript = (flags & kIconScript) != 0;
    command->LabelText = TextFromStoredBytes(GetFixedText(entry + kIconLabel, kLabelFieldSize));
    command->ActionCode = GetU16(entry + kIconAction);
    if (command->Learned) {
      // For a learned key the index is taken as stored; for a library key it is looked up from the
      // code characters, so it fits the library now loaded even if its order differs.
      command->KeyIndex = GetU16(entry + kIconKeyIndex);
    } else if (GetU16(entry + kIconKeyCode) != kNone) {
      // Only a command that names a library key needs the key table.
      if (FLibrary.KeyCodeCount() == 0) throw EIRError(kNoKeyTable);
      command->KeyIndex =
          FLibrary.FindKeyCode(GetFixedText(entry + kIconKeyCode, kKeyCodeFieldSize));
    }
    if (command->PlayScript) ReadScript(device, GetU16(entry + kIconScriptOffset), command->Script);
    command->Bitmap = TIRBitmap(kTileWidth, kTileHeight, kIRBlack);
    command->Bitmap.Transparent = true;
    DrawTile(command->Bitmap, entry, 0);
    device.Commands.push_back(std::move(command));
    return device.Commands.back().get();
  }

  // Columns x .. x + 15 of the bitmap from the tile: white where a bit is set.
  static void DrawTile(TIRBitmap& bitmap, const uint8_t* entry, int x) {
    for (int j = 0; j < kTileWidth; ++j)
      for (int r = 0; r < kHalfTileRows; ++r) {
        const uint8_t bit = static_cast<uint8_t>(1u << r);
        // Mirrors the writer's tile layout, so a tile that is written and read again gives the
        // same black and white pixels.
        bitmap.SetPixel(x + j, r, (entry[kIconUpper + j] & bit) ? kIRWhite : kIRBlack);
        bitmap.SetPixel(x + j, r + kHalfTileRows,
                        (entry[kIconLower + j] & bit) ? kIRWhite : kIRBlack);
      }
  }

  // Records from `offset` up to the next script's start or the end of the table. A record whose
  // terminating zero byte would lie beyond the table is incomplete and ends the script unread.
  void ReadScript(TIRDevice& owner, int offset, TIRScript& script) {
    const uint8_t* table = FImage.data() + kScriptBase;
    // Covers the offset kNone of a script without records. The test for a free byte has to precede
    // the next one, because 0xFF contains the start bit and would pass as a script.
    if (offset >= kRAXScriptSize || table[offset] == kFree) return;
    if (!(table[offset] & kScriptStart)) throw EIRError(kNonStartScript);
    int pos = offset;
    // The condition stands at the end because the first record carries the start bit that ends the
    // loop on later ones. Free space after the last script ends it in the same way.
    do {
      const uint8_t control = table[pos];
      const int textStart = pos + 1;
      const auto* zero = static_cast<const uint8_t*>(
          std::memchr(table + textStart, 0, static_cast<size_t>(kRAXScriptSize - textStart)));
      if (zero == nullptr) break;
      const std::string text(table + textStart, zero);
      // Moves on before decoding, so a text of no known form is skipped and the loop still
      // advances.
      pos = static_cast<int>(zero - table) + 1;
      auto command = DecodeScriptCommand(text, owner, FLibrary);
      if (!command) continue;
      // The pointer is noted before the command moves into the script, which hands over ownership
      // but leaves the object in place. Characters 3 and 4 of the text are the device type, 5 to 8
      // the device code.
      if (auto* key = dynamic_cast<TIRScriptCommand_SendKey*>(command.get()); key && !key->Learned)
        FLibraryKeys.push_back({key, &owner, Piece(text, 3, 2), Piece(text, 5, 4),
                                static_cast<uint8_t>(control & kScriptGroupBits)});
      script.Commands.push_back(std::move(command));
    } while (pos < kRAXScriptSize && !(table[pos] & kScriptStart));
  }

  void ResolveScriptKeys(TIRDeviceList& devices) {
    // Learned keys that are not the owner's: the device that has a key with that ID.
    for (auto& device : devices)
      for (auto& command : device->Commands) {
        if (!command->PlayScript) continue;
        for (auto& step : command->Script.Commands) {
          auto* key = dynamic_cast<TIRScriptCommand_SendKey*>(step.get());
          if (key == nullptr || key->Device != nullptr || !key->Learned) continue;
          // Until a learned key is bound, KeyIndex holds its ID; afterwards it is the position in
          // that device's list. ID 12 found as the fourth key becomes index 3. The ID is copied
          // because the search runs on after a match, so the last match counts. Without a match,
          // Device stays empty and KeyIndex remains the ID.
          const int id = key->KeyIndex;
          for (auto& other : devices)
            for (size_t i = 0; i < other->LearnedKeys.size(); ++i)
              if (other->LearnedKeys[i]->ID == id) {
                key->Device = other.get();
                key->KeyIndex = static_cast<int>(i);
              }
        }
      }
    for (const TLibraryKey& pending : FLibraryKeys)
      pending.Key->Device = LibraryKeyDevice(pending, devices);
  }

  // The device whose library code the record names, preferring the one on the record's source
  // group (the owner first); the owner when no device has that code.
  TIRDevice* LibraryKeyDevice(const TLibraryKey& pending, const TIRDeviceList& devices) const {
    auto named = [&](const TIRDevice& d) {
      const CodeRec* rec = LibraryCode(d, FLibrary);
      return rec && SameTextIgnoringCase(rec->DeviceType, pending.TypeCode) &&
             SameTextIgnoringCase(rec->Code, pending.DeviceCode);
    };
    auto onGroup = [&](const TIRDevice& d) {
      return ScriptSourceGroupMask(d.Input) == pending.Group;
    };
    // The order of choice is: the owner with matching code and group, another device with both,
    // the owner with matching code alone, another device with that code, and at last the owner
    // regardless. Where several other devices qualify equally, the last in the list is taken.
    if (named(*pending.Owner) && onGroup(*pending.Owner)) return pending.Owner;
    TIRDevice* lastNamed = nullptr;
    TIRDevice* lastOnGroup = nullptr;
    for (const auto& d : devices) {
      if (!named(*d)) continue;
      lastNamed = d.get();
      if (onGroup(*d)) lastOnGroup = d.get();
    }
    if (lastOnGroup) return lastOnGroup;
    if (named(*pending.Owner)) return pending.Owner;
    return lastNamed ? lastNamed : pending.Owner;
  }

  const TRAXBytes& FImage;
  const TInputList& FInputs;
  const TIRCodeLibrary& FLibrary;
  int FMaxLearnedKeyID = 0;
  // Filled while scripts are read and worked off at the end of Read.
  std::vector<TLibraryKey> FLibraryKeys;
};

}  // namespace

void ConvertIRDataToRouterFormat(TRouterImage* RI, TIRDeviceList* Devices, const TInputList& inputs,
                                 const TIRCodeLibrary& library) {
  if (RI == nullptr) throw EIRError(kNullRI);
  // With no devices the image is left untouched, not cleared.
  if (Devices == nullptr || Devices->empty()) return;
  // A typed list can only hold something else than a device as an empty element.
  for (const auto& device : *Devices)
    if (!device) throw EIRError(kBadList);

  // Built aside: a conversion that fails leaves the image as it was.
  auto scratch = std::make_unique<TRAXBytes>();
  TRAXTableWriter writer(*scratch, *Devices, inputs, library);
  for (size_t slot = 0; slot < Devices->size(); ++slot) writer.WriteDevice(*(*Devices)[slot], slot);
  RI->RAXImage = *scratch;
}

void BuildVOKIRImage(TRouterImage* RI, TIRDeviceList* Devices, const TInputList& inputs,
                     const TIRCodeLibrary& library) {
  // Refreshes the module image first. If that throws, the extract keeps its former content; with
  // an empty list it is made from the module image already there.
  ConvertIRDataToRouterFormat(RI, Devices, inputs, library);
  const uint8_t* rax = RI->RAXImage.data();
  uint8_t* vok = RI->VOKIRImage.data();
  RI->VOKIRImage.fill(kFree);
  // The extract is packed tighter than the source: entry i starts at 6 * i here, but at i times
  // the full entry size in the module image.
  for (int i = 0; i < kRAXSourceLookupEntries; ++i)
    std::memcpy(vok + kVOKSourceBase + kVOKSourceBytes * i,
                rax + kSourceBase + kRAXSourceLookupEntrySize * i, kVOKSourceBytes);
  for (int i = 0; i < kRAXIconEntries; ++i)
    std::memcpy(vok + kVOKIconBase + kVOKIconBytes * i, rax + kIconBase + kRAXIconEntrySize * i,
                kVOKIconBytes);
  for (int i = 0; i < kRAXStringEntries; ++i)
    std::memcpy(vok + kVOKStringBase + kVOKStringBytes * i,
                rax + kStringBase + kRAXStringEntrySize * i, kVOKStringBytes);
}

void ConvertRouterFormatToIRData(const TRouterImage* RI, const TInputList& inputs,
                                 TIRDeviceList& Devices, const TIRCodeLibrary& library,
                                 int& MaxLearnedKeyID) {
  if (RI == nullptr) throw EIRError("ConvertRouterFormatToIRData: RI must not be NULL.");
  // Read aside: tables that do not hold together leave the caller's devices as they were.
  TRAXTableReader reader(RI->RAXImage, inputs, library);
  TIRDeviceList devices = reader.Read();
  Devices = std::move(devices);
  // Raised but not lowered, so an ID the caller has already counted stays below or at the maximum.
  MaxLearnedKeyID = std::max(MaxLearnedKeyID, reader.MaxLearnedKeyID());
}

// One bit for each pair of inputs, placed to fit bits 8 to 11 of an icon's flags. The A and B
// input of a pair give the same mask, so the group alone cannot tell them apart.
uint16_t IconSourceGroupMask(TSourceCode source) {
  switch (source) {
    case TSourceCode::Invalid:
      return 0x0000;
    case TSourceCode::Input1A:
    case TSourceCode::Input1B:
      return 0x0100;
    case TSourceCode::Input2A:
    case TSourceCode::Input2B:
      return 0x0200;
    case TSourceCode::Input3A:
    case TSourceCode::Input3B:
      return 0x0400;
    case TSourceCode::Input4A:
    case TSourceCode::Input4B:
      return 0x0800;
    // Sources outside the four pairs get all four group bits.
    default:
      return 0x0F00;
  }
}

uint8_t ScriptSourceGroupMask(TSourceCode source) {
  // Moves the group from bits 8 to 11 down to bits 4 to 7: 0x0200 becomes 0x20 and 0x0F00 becomes
  // 0xF0, so the result fits a byte and leaves the start bit alone.
  return static_cast<uint8_t>(IconSourceGroupMask(source) >> 4);
}

}  // namespace kel
