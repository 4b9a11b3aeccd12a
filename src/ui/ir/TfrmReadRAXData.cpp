/*
 * Fills the device slots from the module, by way of the router image that the shared base dialog
 * holds while open. The start button runs StartReading inside Guarded; problems met during the
 * transfer are collected, and shown once it is over.
 */
#include "ui/ir/TfrmReadRAXData.h"
#include "base/TrNoop.h"

#include <QPushButton>

#include "flows/IRTransfers.h"
#include "model/SystemModel.h"
#include "ui/common/WaitCursor.h"

namespace kel {

TfrmReadRAXData::TfrmReadRAXData(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent)
    : TRAXTablesDialog(prompts, ir, "frmReadRAXData", tr("Reading RAX-232 data..."),
                       tr("Start Reading"), parent) {
  // Leaves the handler below as the one answer to Close, so the result is kNotRead.
  disconnect(btnClose, nullptr, this, nullptr);
  connect(btnClose, &QPushButton::clicked, this, [this] { done(kNotRead); });
  connect(btnStart, &QPushButton::clicked, this, &TfrmReadRAXData::btnStartClick);
}

int TfrmReadRAXData::Execute(TRouterInterface& router, TRouterImage& image, int bay,
                             const TInputList& inputs) {
  return Open(router, image, bay, inputs);
}

void TfrmReadRAXData::StartReading() {
  if (!IsOpen() || Transferring()) return;
  TFlowResult read;
  std::vector<std::string> problems;
  {
    TWaitCursor cursor;
    const TTransfer transfer(*this);
    TFlowEvents events = RepaintingEvents(lblActivity);
    // Problems are gathered rather than shown at once, so no message box interrupts the transfer
    // or opens under the wait cursor.
    events.Problem = [&problems](const std::string& text) { problems.push_back(text); };
    // A conversion error escapes to the button's handler, which shows it; the slots are kept.
    read = ReadModuleIRData(*FRouter, *FImage, FBay, *FInputs, FIR.Library, FIR.IRDevices,
                            FIR.MaxLearnedKeyID, events);
  }
  for (const auto& text : problems) FPrompts.Message(TMsgType::Warning, kApplicationTitle, text);
  FPrompts.Message(read.Ok ? TMsgType::Plain : TMsgType::Error, kApplicationTitle, read.Message);
  // After a failure the user can start again, or leave through Close.
  if (read.Ok) done(kRead);
}

void TfrmReadRAXData::btnStartClick() {
  Guarded(FPrompts, kApplicationTitle, [this] { StartReading(); });
}

}  // namespace kel
