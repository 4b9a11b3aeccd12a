// Writing the system's tables with a check: after the upload every table is read back from router
// memory and compared byte for byte with what was sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flows/FlowEvents.h"
#include "model/SystemModel.h"
#include "router/RouterInterface.h"

namespace kel {

struct TSentTable {
  std::string Name;  // "VOK A Source Table", "Router Options Table" ...
  uint16_t Address;
  std::vector<uint8_t> Bytes;
};

// The tables an upload sends, as the image holds them now: VOK A..D, the sub-zone tables when
// subZones, the router options table.
std::vector<TSentTable> SentTables(const TRouterImage& image, bool subZones);

// Empty when `read` equals the table, else the failure text naming the first difference.
std::string CompareReadBack(const TSentTable& table, const std::vector<uint8_t>& read);

// The failure text when a table could not be read back at all (the router's status given): the
// check was not completed, which says nothing about what the router holds.
std::string ReadBackIncomplete(const TSentTable& table, const std::string& lastStatus);

// Reads every table back (Status "Reading back <name>.") and compares; the first table that cannot
// be read (ReadBackIncomplete) or differs (CompareReadBack) ends the check.
struct TReadBackResult : TFlowResult {
  bool CouldNotReadBack = false;  // the failure is a table not read back, not a difference
  size_t Agreed = 0;              // tables read back alike, from the first
};
TReadBackResult VerifyTables(TRouterInterface& router, const std::vector<TSentTable>& tables,
                             const TFlowEvents& events);

// The model's tables built into the image, the master source table sent (its success text goes to
// events.Status), then every table sent read back and compared. A stop asked before the backup
// writes nothing.
struct TVerifiedWrite : TFlowResult {
  bool Sent = false;               // the upload succeeded; Ok tells whether the read-back agreed
  bool CouldNotReadBack = false;   // the read-back was not completed: no difference was seen
  size_t Tables = 0;               // tables sent
  bool Started = false;            // the backup passed and the first table went out
  bool Stopped = false;            // stopped as asked, between two tables (kWriteStopped)
  std::vector<std::string> Names;  // the tables in the order they are sent
  size_t Confirmed = 0;            // from the first: the router confirmed their transfer
  size_t Agreed = 0;               // from the first: read back alike
};
TVerifiedWrite WriteSystemAndVerify(TRouterInterface& router, TRouterImage& image,
                                    TSystemModel& model, const std::string& routerVersion,
                                    const TFlowEvents& events);

// What a write that did not end verified did to the router, line by line: the tables written and
// read back alike, those written whose read-back did not agree or was not reached, those not
// written, that the router may hold partly written data, and the backup that holds what was
// there before (`backupId`, empty: none) with how to restore it (`restoreHow`, e.g. the command;
// empty: the caller tells the backup itself).
std::vector<std::string> WriteAccountLines(const TVerifiedWrite& write, const std::string& backupId,
                                           const std::string& restoreHow);

}  // namespace kel
