/*
 * Sends the master source table and, when that fails, adds to the message what the router had
 * taken by then. Execute lends the image and stores the version, which also decides whether the
 * sub-zone tables count.
 */
#include "ui/transfers/TfrmLoadVOKData.h"

#include "flows/Backups.h"
#include "flows/ReadBack.h"
#include "flows/SystemTransfers.h"
#include "model/AppState.h"

namespace kel {

TfrmLoadVOKData::TfrmLoadVOKData(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : TUploadDialog(prompts, "frmLoadVOKData", tr("Saving Master Source Table..."), parent),
      FState(state) {}

int TfrmLoadVOKData::Execute(TRouterInterface& router, const TRouterImage& image,
                             const std::string& routerVersion) {
  FRouterVersion = routerVersion;
  FImage = &image;
  const int result = ExecuteUpload(router);
  FImage = nullptr;
  return result;
}

TFlowResult TfrmLoadVOKData::Upload(TRouterInterface& router, const TFlowEvents& events) {
  TVerifiedWrite write;
  TFlowResult sent =
      SendMasterSourceTable(router, *FImage, FRouterVersion, FState, events, &write.Confirmed);
  if (sent.Ok) return sent;
  // What the router took, table by table: the message tells it after the failure.
  for (const auto& table : SentTables(*FImage, SendsSubZoneTables(FRouterVersion)))
    write.Names.push_back(table.Name);
  // False just when the write was stopped with nothing confirmed: 0 confirmed and another failure
  // counts as started, as do 2 confirmed and a stop. Both comparisons need the bare message, so
  // they come before any lines are added.
  write.Started = write.Confirmed > 0 || sent.Message != kWriteStopped;
  write.Stopped = sent.Message == kWriteStopped;
  if (!sent.Message.starts_with(kBackupFailed)) {
    for (const std::string& line : WriteAccountLines(write, "", "")) sent.Message += "\n" + line;
    for (const std::string& line : BackupLines()) sent.Message += "\n" + line;
  }
  return sent;
}

}  // namespace kel
