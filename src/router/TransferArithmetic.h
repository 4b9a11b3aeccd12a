// The sizes of flash transfers and the numbers computed from them: pass counts the router relays,
// progress figures and the text of a sector that arrived damaged.
#pragma once

#include <cstdint>
#include <string>

namespace kel {

// A flash sector, of the router as of the controllers and modules behind it. What the data
// leaves of a sector of firmware or of a controller transfer is filled with kSectorPadByte (the
// configuration tables are filled with zeros).
inline constexpr int kFlashSectorSize = 512;
inline constexpr uint8_t kSectorPadByte = 0x88;
// Erased flash; a sector or block of nothing else is blank and is erased rather than written.
inline constexpr uint8_t kErasedByte = 0xFF;

// Bytes a relayed transfer of L data bytes announces: "F", 512 bytes and "N" or "D" a sector.
int PassCount(int dataLength);
// The communication controller's pass count for an image of L1 bytes: the number of bytes
// that follow it up to the closing "D" in the layout given (514 for each sector, one for the
// "M" re-start, one for an "N" after a skip that used the image up).
int CommControllerPassCount(int l1, bool legacyLayout = false);
// Percent of the 28,672-byte module block read so far, rounded to the nearest, halves to even.
int RAXReadProgress(int done);
// The failure of a table upload whose sector (from 1) came back with another checksum than the
// sum of the bytes sent (both modulo 256, in decimal).
std::string SectorChecksumMismatch(int sector, int received, int sent);

}  // namespace kel
