// Reading the router's memory and tables, and a module's memory and the RAX-232's tables, into an
// image the caller holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "router/RouterImage.h"
#include "router/RouterService.h"

namespace kel {

class TRouterReading : public TRouterService {
 public:
  explicit TRouterReading(TRouterChannel& channel) : TRouterService(channel) {}

  static constexpr int kMaxReadPiece = 16;  // bytes one memory read request may ask for
  // A router memory request whose reply is malformed is asked this often in all before the read
  // fails: one disturbed reply is the usual fault, a second in a row is still a noisy line, a
  // third means the line needs looking at (a time-out still fails the read at once).
  static constexpr int kMemoryReadAttempts = 3;
  static constexpr const char* kMalformedRouterMemory =
      "Unable to read memory from main processor: its replies were incomplete or malformed.";

  // Reads Count bytes of router memory from Address, 16 bytes a request. A malformed reply is asked
  // again (kMemoryReadAttempts in all); a time-out ends the read. A failure is reported through
  // ReportStatus and gives false; the bytes not read keep what Buffer held.
  bool ReadRouterMemory(uint8_t* buffer, int count, uint16_t address);
  // The four VOKTables, A to D, each repaired by CheckControllerDefaults once read; a table that
  // fails does not stop the next.
  void ReadControllerTables(TRouterImage& image);
  // One of them (zone 0 = A .. 3 = D); false when it was not wholly read.
  bool ReadControllerTable(TRouterImage& image, int zone);
  // The four SubZoneTables, AE to DE, likewise (only routers above version 160 hold them).
  void ReadSubZoneTables(TRouterImage& image);
  bool ReadSubZoneTable(TRouterImage& image, int zone);
  // The RouterOptionsTable; its signature is left for the caller to check.
  bool ReadRouterOptionsTable(TRouterImage& image);
  // Each of these table reads is checked against what the tables can hold
  // (TablePlausibility.h): a table with a finding is read again until two reads agree,
  // at most kTableReadsInDoubt reads; with VerifyTableReads every table is read so, even without
  // a finding. A table that reads alike twice is believed; its findings are reported and kept in
  // TableFindings(). Reads that never agree fail the table ("... read differently each time").
  bool VerifyTableReads = false;
  static constexpr int kTableReadsInDoubt = 3;
  const std::vector<std::string>& TableFindings() const { return FTableFindings; }

  // Reads Count bytes of the memory of the module in Bay (1 = A .. 4 = D) from Address, 16 bytes a
  // request, each after a 5 ms pause that lets the router relay to the bay. A call tolerates 29
  // time-outs in all (each repeats its request); the 30th ends it. A malformed reply counts as a
  // time-out. False when it ended early or Bay is out of range (then nothing is sent).
  bool ReadModuleMemory(uint8_t* buffer, int count, int bay, uint16_t address);
  // Fills the image's RAXImage from the RAX-232 in Bay: each table is erased to 0xFF and read entry
  // by entry up to its first free (all 0xFF) entry, so a lightly configured module reads quickly.
  // Progress goes to OnFlashProgress; the first failed entry ends the read. True when every table
  // was read. With VerifyTableReads the whole block is read until two of its reads agree (at most
  // kTableReadsInDoubt reads), else the read fails ("... read differently each time").
  bool ReadRAXTables(TRouterImage& image, int bay);

 private:
  // Reads one table into `table` as described at VerifyTableReads; `name` as the texts give it.
  bool ReadCheckedTable(const std::string& name, uint8_t* table, int size, uint16_t address,
                        const std::function<std::vector<std::string>(const uint8_t*)>& check);
  std::vector<std::string> FTableFindings;  // the caller's thread
  // One read of the module's block, as ReadRAXTables.
  bool ReadRAXTablesOnce(TRouterImage& image, int bay);
};

}  // namespace kel
