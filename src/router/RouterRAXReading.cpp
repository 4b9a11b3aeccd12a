// Reading an expansion module's memory, and the RAX-232's IR tables into an image's RAXImage.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/Bytes.h"
#include "base/Hex.h"
#include "base/Rounding.h"
#include "router/CommandText.h"
#include "router/RouterReading.h"
#include "router/TransferArithmetic.h"

namespace kel {

namespace {

constexpr int kMaxPiece = TRouterReading::kMaxReadPiece;
constexpr int kModuleReadPauseMs = 5;    // before each request, for the router's relay
constexpr int kModuleReadTimeouts = 30;  // the time-out that ends a call

bool AllErased(const uint8_t* bytes, int count) {
  return AllBytesAre(bytes, static_cast<size_t>(count), kErasedByte);
}

// One table of entries read up to the first free one.
struct TRAXTable {
  const char* Name;  // as the status texts call it
  uint16_t Address;
  int Entries;
  int EntrySize;
  int Erased;  // bytes erased (kErasedByte) before the read
  bool ProgressPerEntry;
  int DoneAfter;  // progress "done" once the table is finished
};

constexpr TRAXTable kRAXTables[] = {
    {"Source Lookup Table", kRAXSourceLookupAddress, kRAXSourceLookupEntries,
     kRAXSourceLookupEntrySize, 2000, true, 2048},
    {"Icon Table", kRAXIconTableAddress, kRAXIconEntries, kRAXIconEntrySize, 8160, true, 10240},
    {"String Table", kRAXStringTableAddress, kRAXStringEntries, kRAXStringEntrySize, 8000, false,
     18432},
    {"Learned Key Table", kRAXLearnedKeyAddress, kRAXLearnedKeyEntries, kRAXLearnedKeyEntrySize,
     6000, true, 24576},
};

}  // namespace

bool TRouterReading::ReadModuleMemory(uint8_t* buffer, int count, int bay, uint16_t address) {
  const std::string prefix = BayPrefix(bay);  // "~EA" .. "~ED"
  if (prefix.empty()) return false;
  int timeouts = 0;
  uint8_t piece[kMaxPiece];
  while (count > 0) {
    const int n = std::min(count, kMaxPiece);
    const std::string command = prefix + "R" + HexWord(address) + " " + std::to_string(n) + "\r";
    // A late reply to a request that failed is waited out first (AwaitLateReplies); the pause
    // comes before the state is published too, so whatever lands in it is dropped.
    FChannel.AwaitLateReplies();
    Pause(kModuleReadPauseMs);
    BeginCommand(pcModuleMemory);
    SendCommand(command);
    const bool answered = WaitForReply(pcModuleMemory);
    // A reply cut short or disturbed counts as no reply: the request is asked again.
    if (!answered || !DecodeMemoryReply(ReplyText(), piece, n)) {
      FChannel.ExpectLateReply();
      if (++timeouts >= kModuleReadTimeouts) {
        ReportStatus("Unable to read memory from expansion module in bay " + std::to_string(bay) +
                     ".");
        return false;
      }
      ReportStatus("Unable to read memory. Retrying, #" + std::to_string(timeouts));
      continue;
    }
    std::memcpy(buffer, piece, static_cast<size_t>(n));
    buffer += n;
    address = static_cast<uint16_t>(address + n);
    count -= n;
  }
  return true;
}

bool TRouterReading::ReadRAXTables(TRouterImage& image, int bay) {
  if (!VerifyTableReads) return ReadRAXTablesOnce(image, bay);
  // The module's tables carry no check of their own and hold names, codes and scripts of any
  // value, so a digit changed on the line is seen only by a second read that differs.
  // Any two reads that agree will do, as for the router's tables.
  std::vector<std::vector<uint8_t>> earlier;
  for (int read = 1; read <= kTableReadsInDoubt; ++read) {
    if (!ReadRAXTablesOnce(image, bay)) return false;
    if (std::any_of(earlier.begin(), earlier.end(), [&](const auto& e) {
          return std::equal(e.begin(), e.end(), image.RAXImage.begin());
        }))
      return true;
    earlier.emplace_back(image.RAXImage.begin(), image.RAXImage.end());
  }
  ReportStatus("The RAX-232 tables read differently each time (" +
               std::to_string(kTableReadsInDoubt) +
               " reads): replies are being damaged on the line.");
  return false;
}

bool TRouterReading::ReadRAXTablesOnce(TRouterImage& image, int bay) {
  int done = 0;
  auto progress = [&] { Progress(RAXReadProgress(done)); };

  for (const TRAXTable& table : kRAXTables) {
    ReportStatus(std::string("Reading RAX ") + table.Name + ".");
    const int base = RAXOffset(table.Address);
    std::fill_n(image.RAXImage.begin() + base, table.Erased, kErasedByte);
    for (int k = 0; k < table.Entries; ++k) {
      const std::string number = std::to_string(k);
      ReportStatus(std::string("Reading RAX ") + table.Name + " Entry #" + number);
      uint8_t* entry = image.RAXImage.data() + base + k * table.EntrySize;
      const auto address = static_cast<uint16_t>(table.Address + k * table.EntrySize);
      if (!ReadModuleMemory(entry, table.EntrySize, bay, address)) {
        ReportStatus(std::string("Could not read RAX ") + table.Name + " entry #" + number);
        return false;
      }
      if (table.ProgressPerEntry) {
        done += table.EntrySize;
        progress();
      }
      if (AllErased(entry, table.EntrySize)) break;  // the first free entry ends the table
    }
    done = table.DoneAfter;
    progress();
  }

  ReportStatus("Reading RAX Script Table.");
  const int base = RAXOffset(kRAXScriptAddress);
  std::fill_n(image.RAXImage.begin() + base, kRAXScriptSize, kErasedByte);
  int offset = 0;
  int remaining = kRAXScriptSize;
  while (remaining > 0) {
    const int n = std::min(kMaxPiece, remaining);
    uint8_t* piece = image.RAXImage.data() + base + offset;
    if (!ReadModuleMemory(piece, n, bay, static_cast<uint16_t>(kRAXScriptAddress + offset))) {
      ReportStatus("Could not read RAX Script Table at offset " + std::to_string(offset));
      return false;
    }
    done += n;
    progress();
    if (AllErased(piece, n)) break;  // the rest of the table is free
    offset += n;
    remaining -= n;
  }
  Progress(100);
  return true;
}

}  // namespace kel
