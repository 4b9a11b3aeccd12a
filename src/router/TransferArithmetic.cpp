// Transfer sizes and progress figures.
#include "router/TransferArithmetic.h"

#include <algorithm>

#include "base/Rounding.h"
#include "router/RouterImage.h"

namespace kel {

namespace {

// Sector 1 of each processor holds the first half sector of its image; the legacy layouts skip
// the second half of every sector after it.
constexpr int kSector = kFlashSectorSize;
constexpr int kHalfSector = kSector / 2;

}  // namespace

int PassCount(int dataLength) {
  if (dataLength <= 0) return 0;
  const int sectors = (dataLength + kFlashSectorSize - 1) / kFlashSectorSize;
  return (1 + kFlashSectorSize + 1) * sectors;  // "F", the sector, "N" or "D"
}

std::string SectorChecksumMismatch(int sector, int received, int sent) {
  return "Sector " + std::to_string(sector) + " did not reach the router intact: the router's " +
         "checksum is " + std::to_string(received) + ", the data sent adds up to " +
         std::to_string(sent) + ". Send the table again.";
}

int RAXReadProgress(int done) {
  return PercentHalfToEven(done, kRAXImageSize);
}

// Walks the same layout as the router firmware loader's LoadCommController and counts every byte it
// sends after the pass count: the router relays exactly that many, so a count that differs either
// leaves the communication controller short or hands image bytes to the router as commands.
int CommControllerPassCount(int l1, bool legacyLayout) {
  if (l1 <= 0) return 0;
  const int sectorBytes = 1 + kFlashSectorSize;  // "F" and the sector
  int count = sectorBytes;
  int pos = std::min(l1, kHalfSector);
  bool more = pos < l1;
  if (more && !legacyLayout) {
    count += 2;  // "D" and the "M" re-start
  } else if (more) {
    pos = std::min(l1, pos + kHalfSector);
    count += 1;  // "N"
    more = pos < l1;
  }
  while (more) {
    count += sectorBytes;
    pos = std::min(l1, pos + kSector);
    if (pos >= l1) break;
    if (legacyLayout) pos = std::min(l1, pos + kHalfSector);
    count += 1;  // "N"
    more = pos < l1;
  }
  return count + 1;  // the closing "D"
}

}  // namespace kel
