// The nine devices as the RAX-232 module's tables (RAXImage), the controllers' extract of them
// (VOKIRImage), and the way back from a module's tables to devices.
#pragma once

#include <cstdint>

#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "model/Inputs.h"
#include "router/RouterImage.h"

namespace kel {

// Rebuilds RI->RAXImage from the devices in list order, giving commands without an action code
// one. Raises EIRError with the table's overflow message when the devices do not fit; the image
// is then left as it was (it is built aside and taken only when complete). A list holding an
// empty element raises the "not of correct type" message. Each device is looked up in `inputs`,
// the current input list: a device whose input the list lacks is left out when it holds nothing;
// one that holds a definition, a changed description, commands or learned keys raises, naming its
// slot. A device in string mode stores no commands.
void ConvertIRDataToRouterFormat(TRouterImage* RI, TIRDeviceList* Devices, const TInputList& inputs,
                                 const TIRCodeLibrary& library);

// The conversion, then VOKIRImage extracted from RAXImage.
void BuildVOKIRImage(TRouterImage* RI, TIRDeviceList* Devices, const TInputList& inputs,
                     const TIRCodeLibrary& library);

// Devices rebuilt from RI->RAXImage, one per source entry in use, each connected to the first
// input of `inputs` with the entry's source identifier.
// MaxLearnedKeyID is raised to the largest learned key ID met. Raises EIRError on tables that
// do not hold together; Devices and MaxLearnedKeyID are then left as they were.
// A script send-key of a library device is bound to the device whose library code the record
// names (on the input the record's source group names, when several share the code); only when
// no device has that code does it fall back to the script's own device.
void ConvertRouterFormatToIRData(const TRouterImage* RI, const TInputList& inputs,
                                 TIRDeviceList& Devices, const TIRCodeLibrary& library,
                                 int& MaxLearnedKeyID);

// The source group of an input's source code: icon flag bits 8-11, script control bits 4-7.
uint16_t IconSourceGroupMask(TSourceCode source);
uint8_t ScriptSourceGroupMask(TSourceCode source);

}  // namespace kel
