#include "flows/SystemTransfers.h"
#include "router/VersionNumbers.h"

#include <functional>

namespace kel {

namespace {

constexpr int kSubZoneTablesFrom = 160;  // routers from this firmware on hold sub-zone tables

// One upload as the dialog shows it: the activity text, the bar back to 0, then the transfer.
bool Send(TRouterInterface& router, const TFlowEvents& events, const std::string& activity,
          const std::function<bool()>& upload) {
  Say(router, events, activity);
  ShowProgress(events, 0);
  return upload();
}

// The tables of the master source table save, once the backup passed.
TFlowResult SendTables(TRouterInterface& router, const TRouterImage& image,
                       const std::string& routerVersion, TAppState& state,
                       const TFlowEvents& events, size_t* confirmed) {
  TFlowProgress progress(router, events);
  const auto failed = [&router] {
    return TFlowResult{false, WithLastStatus(kSourceTableSaveFailed, router)};
  };
  const int controllerTables = SendsSubZoneTables(routerVersion) ? 8 : 4;
  const int steps = controllerTables + 1;  // and the master source table
  for (int id = 0; id < controllerTables; ++id) {
    const std::string zone(1, static_cast<char>('A' + id % 4));
    const std::string activity = id < 4 ? "Sending Controller " + zone + " Data..."
                                        : "Sending Controller " + zone + " Subzone Data...";
    const auto controller = static_cast<TVOKID>(id);
    if (StopAsked(events)) return {false, kWriteStopped};
    ShowStep(events, id, steps);
    if (!Send(router, events, activity,
              [&] { return router.Uploads().FlashSourceTable(image, controller); }))
      return failed();
    if (confirmed) ++*confirmed;
  }
  if (StopAsked(events)) return {false, kWriteStopped};
  ShowStep(events, controllerTables, steps);
  if (!Send(router, events, "Sending Master Source Data...",
            [&] { return router.Uploads().FlashRouterOptionsTable(image); }))
    return failed();
  if (confirmed) ++*confirmed;
  state.SourceTableChanged = false;
  state.RouterOptionsChanged = false;
  return {true, kSourceTableSaved};
}

// A port whose line was lost refuses the next write by raising its text (at once, or before its
// reader has noticed the hang-up): that ends the upload as a failure with that text, so the
// caller still tells what the router took.
TFlowResult RefusedOnALostLine(const std::function<TFlowResult()>& work) {
  try {
    return work();
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
}

}  // namespace

bool SendsSubZoneTables(const std::string& routerVersion) {
  return VersionToNumber(routerVersion) >= kSubZoneTablesFrom;
}

TFlowResult SendMasterSourceTable(TRouterInterface& router, const TRouterImage& image,
                                  const std::string& routerVersion, TAppState& state,
                                  const TFlowEvents& events, size_t* confirmed) {
  if (confirmed) *confirmed = 0;
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::SourceTable); !backup.Ok) return backup;
  return RefusedOnALostLine(
      [&] { return SendTables(router, image, routerVersion, state, events, confirmed); });
}

TFlowResult SendRouterOptions(TRouterInterface& router, const TRouterImage& image, TAppState& state,
                              const TFlowEvents& events) {
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::RouterOptions); !backup.Ok)
    return backup;
  return RefusedOnALostLine([&]() -> TFlowResult {
    TFlowProgress progress(router, events);
    if (!Send(router, events, "Sending Router Options...",
              [&] { return router.Uploads().FlashRouterOptionsTable(image); }))
      return {false, WithLastStatus(kRouterDataSaveFailed, router)};
    state.RouterOptionsChanged = false;
    return {true, kRouterDataSaved};
  });
}

}  // namespace kel
