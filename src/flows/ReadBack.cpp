#include "flows/ReadBack.h"

#include "base/Hex.h"
#include "flows/SystemTransfers.h"

namespace kel {

std::vector<TSentTable> SentTables(const TRouterImage& image, bool subZones) {
  std::vector<TSentTable> tables;
  for (int id = 0; id < (subZones ? 8 : 4); ++id) {
    const std::string zone(1, static_cast<char>('A' + id % 4));
    const uint8_t* table = image.ControllerTable(id);
    tables.push_back({id < 4 ? "VOK " + zone + " Source Table"
                             : "VOK " + zone + " Expansion Device Source Table",
                      id < 4 ? kVOKTableAddress[id] : kSubZoneTableAddress[id - 4],
                      {table, table + TRouterImage::ControllerTableSize(id)}});
  }
  tables.push_back({"Router Options Table",
                    kRouterOptionsAddress,
                    {image.RouterOptionsTable.begin(), image.RouterOptionsTable.end()}});
  return tables;
}

std::string CompareReadBack(const TSentTable& table, const std::vector<uint8_t>& read) {
  size_t first = table.Bytes.size();
  size_t count = 0;
  for (size_t i = 0; i < table.Bytes.size(); ++i) {
    if (i < read.size() && read[i] == table.Bytes[i]) continue;
    if (count++ == 0) first = i;
  }
  if (count == 0) return {};
  const uint8_t got = first < read.size() ? read[first] : 0;
  return "Read-back check failed: the router's " + table.Name + " differs from what was sent in " +
         std::to_string(count) + (count == 1 ? " byte" : " bytes") + ", first at offset " +
         std::to_string(first) + " (sent " + PrefixedHexByte(table.Bytes[first]) + ", read " +
         PrefixedHexByte(got) + ").";
}

std::string ReadBackIncomplete(const TSentTable& table, const std::string& lastStatus) {
  std::string text = "Read-back check could not be completed: the router's " + table.Name +
                     " could not be read back";
  text += lastStatus.empty() ? "." : " (" + lastStatus + ").";
  return text +
         " The tables were sent, but whether the router holds them is not known: check the cable "
         "and read the system again.";
}

TReadBackResult VerifyTables(TRouterInterface& router, const std::vector<TSentTable>& tables,
                             const TFlowEvents& events) {
  TReadBackResult result;
  for (const auto& table : tables) {
    ReportStatus(router, events, "Reading back " + table.Name + ".");
    // A byte the router did not send back keeps the complement of what was sent, so that a read
    // that stopped early can never pass for agreement.
    std::vector<uint8_t> read(table.Bytes.size());
    for (size_t i = 0; i < read.size(); ++i) read[i] = static_cast<uint8_t>(~table.Bytes[i]);
    if (!router.Reading().ReadRouterMemory(read.data(), static_cast<int>(read.size()),
                                           table.Address)) {
      result.CouldNotReadBack = true;
      result.Message = ReadBackIncomplete(table, router.Channel().LastStatus());
      return result;
    }
    const std::string difference = CompareReadBack(table, read);
    if (!difference.empty()) {
      result.Message = difference;
      return result;
    }
  }
  result.Ok = true;
  result.Message = std::to_string(tables.size()) + " tables";
  return result;
}

TVerifiedWrite WriteSystemAndVerify(TRouterInterface& router, TRouterImage& image,
                                    TSystemModel& model, const std::string& routerVersion,
                                    const TFlowEvents& events) {
  TVerifiedWrite result;
  // Before the tables are built: a backup that reads the system afresh reads into the image.
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::SourceTable); !backup.Ok) {
    result.Message = backup.Message;
    return result;
  }
  model.BuildControllerTables(image);
  model.BuildRouterOptionsTable(image);
  const auto tables = SentTables(image, SendsSubZoneTables(routerVersion));
  result.Tables = tables.size();
  const TFlowResult sent = SendMasterSourceTable(router, image, routerVersion, model.State, events);
  if (!sent.Ok) {
    result.Message = sent.Message;
    return result;
  }
  result.Sent = true;
  ReportStatus(router, events, sent.Message);
  const TReadBackResult verified = VerifyTables(router, tables, events);
  result.Ok = verified.Ok;
  result.CouldNotReadBack = verified.CouldNotReadBack;
  result.Message = verified.Message;
  return result;
}

}  // namespace kel
