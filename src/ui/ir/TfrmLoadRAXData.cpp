/*
 * Converts the IR devices into the module's tables and sends them to the module, using the router,
 * image, bay and inputs that the shared base dialog holds while it is open. The start button runs
 * StartDownload inside Guarded. That asks for confirmation, then either builds the tables only or
 * writes them and closes with the outcome.
 */
#include "ui/ir/TfrmLoadRAXData.h"
#include "base/TrNoop.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "flows/IRTransfers.h"
#include "model/SystemModel.h"
#include "ui/common/WaitCursor.h"

namespace kel {

namespace {
constexpr const char* kOverwriteQuestion = KEL_TR_NOOP(
    "kel::Messages",
    "Loading data to the RAX-232 module will overwrite any data currently stored in the RAX-232 "
    "Module, are you sure you want to continue?");
constexpr const char* kBuiltOnly =
    KEL_TR_NOOP("kel::Messages", "The tables were built; nothing was sent to the module.");
}  // namespace

TfrmLoadRAXData::TfrmLoadRAXData(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent)
    : TRAXTablesDialog(prompts, ir, "frmLoadRAXData", tr("Loading RAX-232 Data..."),
                       tr("Start Download"), parent) {
  ControlKeyDown = [] {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
  };
  // Connections already made from Close to this dialog are dropped, so that only the handler below
  // answers the click and the result is kNotSaved.
  disconnect(btnClose, nullptr, this, nullptr);
  connect(btnClose, &QPushButton::clicked, this, [this] { done(kNotSaved); });
  connect(btnStart, &QPushButton::clicked, this, &TfrmLoadRAXData::btnStartClick);
}

int TfrmLoadRAXData::Execute(TRouterInterface& router, TRouterImage& image, int bay,
                             const TInputList& inputs) {
  return Open(router, image, bay, inputs);
}

void TfrmLoadRAXData::StartDownload() {
  if (!IsOpen() || Transferring()) return;
  if (FPrompts.Message(TMsgType::Confirmation, KEL_TR_NOOP("kel::Messages", "Are you sure?"),
                       kOverwriteQuestion, TMsgButtons::YesNo) != TMsgResult::Yes)
    return;
  // The Control key is read as the conversion starts: the installer holds it while clicking.
  const bool buildOnly = ControlKeyDown && ControlKeyDown();
  if (buildOnly) {
    // IRConfigModified is left alone here, since the module has not received the data.
    BuildModuleIRData(*FImage, FIR.IRDevices, *FInputs, FIR.Library);
    lblActivity->setText(kBuiltOnly);
    return;
  }
  TFlowResult written;
  {
    // The wait cursor and the transfer object end with this block, before the result message
    // opens.
    TWaitCursor cursor;
    const TTransfer transfer(*this);
    written = WriteModuleIRData(*FRouter, *FImage, FBay, FIR.IRDevices, *FInputs, FIR.Library,
                                RepaintingEvents(lblActivity));
  }
  FPrompts.Message(TMsgType::Plain, kApplicationTitle, written.Message);
  // A failed write leaves the modified flag as it was, so the changes still count as not stored in
  // the module.
  if (written.Ok) FIR.IRConfigModified = false;
  done(written.Ok ? kSaved : kNotSaved);
}

void TfrmLoadRAXData::btnStartClick() {
  Guarded(FPrompts, kApplicationTitle, [this] { StartDownload(); });
}

}  // namespace kel
