#include "flows/SystemTransfers.h"

namespace kel {

namespace {

constexpr int kSubZoneTablesFrom = 160;  // routers from this firmware on hold sub-zone tables

// One upload as the dialog shows it: the activity text, the bar back to 0, then the transfer.
bool Send(const TTransferEvents& events, const std::string& activity,
          const std::function<bool()>& upload) {
  if (events.Activity) events.Activity(activity);
  if (events.Progress) events.Progress(0);
  return upload();
}

}  // namespace

bool SendsSubZoneTables(const std::string& routerVersion) {
  return TRouterInterface::VersionToNumber(routerVersion) >= kSubZoneTablesFrom;
}

bool SendMasterSourceTable(TRouterInterface& router, const std::string& routerVersion,
                           const TTransferEvents& events) {
  for (int id = 0; id < (SendsSubZoneTables(routerVersion) ? 8 : 4); ++id) {
    const std::string zone(1, static_cast<char>('A' + id % 4));
    const std::string activity = id < 4 ? "Sending Controller " + zone + " Data..."
                                        : "Sending Controller " + zone + " Subzone Data...";
    const auto controller = static_cast<TVOKID>(id);
    if (!Send(events, activity, [&] { return router.FlashSourceTable(controller); })) return false;
  }
  return Send(events, "Sending Master Source Data...",
              [&] { return router.FlashRouterOptionsTable(); });
}

}  // namespace kel
