/*
 * Builds the system's tables in the image, sends them, reads them back and compares, then words
 * what became of each table. WriteSystemAndVerify runs the sequence of stop check, backup, build,
 * send and verify, and fills a TVerifiedWrite as far as it gets. The tables are copied out of the
 * image before the upload, and the read-back is compared with that copy. Confirmed and Agreed
 * count from the first table in the order of Names, which lets WriteAccountLines cut the names
 * into consecutive groups.
 */
#include "flows/ReadBack.h"

#include <algorithm>

#include "base/Hex.h"
#include "flows/SystemTransfers.h"

namespace kel {

// The order has to be the one in which the upload confirms its tables, because the Confirmed count
// is later used as an index into these names. The bytes are copied, so a later change to the image
// does not reach the returned tables.
std::vector<TSentTable> SentTables(const TRouterImage& image, bool subZones) {
  std::vector<TSentTable> tables;
  for (int id = 0; id < (subZones ? 8 : 4); ++id) {
    // The letters repeat after four: id 5 gives 5 % 4 = 1, so it is "VOK B Expansion Device Source
    // Table" at kSubZoneTableAddress[1].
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
    // A position past the end of a shorter read counts as a difference; bytes beyond the table's
    // own length are not looked at. For sent 10 20 30 and read 10 21 31 the count ends at 2 and
    // first stays at 1.
    if (i < read.size() && read[i] == table.Bytes[i]) continue;
    if (count++ == 0) first = i;
  }
  if (count == 0) return {};
  // When the read ended before the first difference there is no byte to show, and the text gives 0
  // in its place.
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
    // A sent 0x3C is prefilled as 0xC3: the complement differs in each bit, so an untouched byte
    // cannot equal the sent one whatever its value.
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
    // Counted only after a full match, and the loop ends at the first failure, so Agreed is the
    // length of the leading run of tables that matched.
    ++result.Agreed;
  }
  result.Ok = true;
  result.Message = std::to_string(tables.size()) + " tables";
  return result;
}

TVerifiedWrite WriteSystemAndVerify(TRouterInterface& router, TRouterImage& image,
                                    TSystemModel& model, const std::string& routerVersion,
                                    const TFlowEvents& events) {
  TVerifiedWrite result;
  if (StopAsked(events)) {
    result.Stopped = true;
    result.Message = kWriteStopped;
    return result;
  }
  // Before the tables are built: a backup that reads the system afresh reads into the image.
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::SourceTable); !backup.Ok) {
    result.Message = backup.Message;
    return result;
  }
  model.BuildControllerTables(image);
  model.BuildRouterOptionsTable(image);
  // Taken after both builds, so it holds the new bytes, and before the upload, so the check has a
  // fixed reference. The same version test has to decide here and in the upload whether the
  // sub-zone tables belong to the write, or names and counts would no longer fit together.
  const auto tables = SentTables(image, SendsSubZoneTables(routerVersion));
  result.Tables = tables.size();
  for (const auto& table : tables) result.Names.push_back(table.Name);
  // Set before the upload is called, so a failure on the very first table still counts as a
  // started write. Names is filled by now, and Confirmed at 0 says that no table was completed.
  result.Started = true;
  // A port that lost its line refuses the next write with its own text: the tables confirmed until
  // then are still the account of this write, so the refusal ends it like any failed table.
  TFlowResult sent;
  try {
    // Progress is stored through the pointer into result.Confirmed, so the count reached survives
    // an exception out of this call.
    sent =
        SendMasterSourceTable(router, image, routerVersion, model.State, events, &result.Confirmed);
  } catch (const std::exception& e) {
    sent = {false, e.what()};
  }
  if (!sent.Ok) {
    // A stop is told from a failure by the message text alone, so kWriteStopped has to arrive here
    // unchanged.
    result.Stopped = sent.Message == kWriteStopped;
    result.Message = sent.Message;
    return result;
  }
  result.Sent = true;
  ReportStatus(router, events, sent.Message);
  TReadBackResult verified;
  // An exception here leaves Sent true: the upload did succeed, and only the check of it is left
  // open.
  try {
    verified = VerifyTables(router, tables, events);
  } catch (const std::exception& e) {
    verified.CouldNotReadBack = true;
    verified.Message = e.what();
  }
  result.Ok = verified.Ok;
  result.CouldNotReadBack = verified.CouldNotReadBack;
  result.Agreed = verified.Agreed;
  result.Message = verified.Message;
  return result;
}

namespace {

// Joins the names in the half-open range from..to, so neighbouring groups can share a boundary
// without naming a table twice; an end past the list is cut off.
std::string NameList(const std::vector<std::string>& names, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to && i < names.size(); ++i)
    text += (text.empty() ? "" : ", ") + names[i];
  return text;
}

}  // namespace

// Meant for a write whose Ok is false: one with all tables agreed would still get the closing line
// that the router may hold tables that differ.
std::vector<std::string> WriteAccountLines(const TVerifiedWrite& write, const std::string& backupId,
                                           const std::string& restoreHow) {
  std::vector<std::string> lines;
  const size_t total = write.Names.size();
  // The two limits keep agreed <= confirmed <= total, so the groups below do not overlap and
  // Names[confirmed] exists whenever confirmed < total. With five tables, three confirmed, none
  // agreed and a failure, names 0 to 2 are listed as written but not verified, name 3 as
  // interrupted and name 4 as not written.
  const size_t confirmed = std::min(write.Confirmed, total);
  const size_t agreed = std::min(write.Agreed, confirmed);
  if (!write.Started || total == 0) {
    lines.push_back("Nothing was written to the router.");
    return lines;
  }
  if (agreed > 0)
    lines.push_back("Written and verified: " + NameList(write.Names, 0, agreed) + ".");
  if (confirmed > agreed)
    lines.push_back("Written (the router confirmed each sector), not verified by reading back: " +
                    NameList(write.Names, agreed, confirmed) + ".");
  // A stop takes effect between tables, so with none confirmed the router is unchanged and the
  // lines about restoring a backup are left out.
  if (confirmed == 0 && write.Stopped) {
    lines.push_back("Nothing was written to the router.");
    return lines;
  }
  if (confirmed < total && write.Stopped) {
    // Stopped between two tables: each is whole, old or new.
    lines.push_back("Not written: " + NameList(write.Names, confirmed, total) + ".");
    lines.push_back("The router now holds new tables beside old ones.");
  } else if (confirmed < total) {
    // The table under way when the write stopped may hold part of its new bytes.
    lines.push_back("Interrupted while being written: " + write.Names[confirmed] + ".");
    if (confirmed + 1 < total)
      lines.push_back("Not written: " + NameList(write.Names, confirmed + 1, total) + ".");
    lines.push_back("The router may now hold partly written tables.");
  } else {
    // All tables were confirmed, so what went wrong is the read-back: it found a difference or was
    // not completed.
    lines.push_back("The router may now hold tables that differ from what was meant.");
  }
  if (restoreHow.empty()) return lines;
  if (backupId.empty())
    lines.push_back("No backup was taken before this write.");
  else
    lines.push_back("The backup " + backupId +
                    " holds what the router held before the write: " + restoreHow + ".");
  return lines;
}

}  // namespace kel
