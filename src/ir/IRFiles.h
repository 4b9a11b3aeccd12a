// An IR configuration on disk: the module configuration file (.MCF, header + RAXImage) and the
// controller command file (.RCF, VOKIRImage). Saves replace the old file only once the new one
// is completely written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "model/Inputs.h"
#include "router/RouterImage.h"

namespace kel {

inline constexpr int kMCFHeaderSize = 16;
inline constexpr int kMCFFileSize = kMCFHeaderSize + kRAXImageSize;  // 28,688
// Bytes after the image are ignored, so a longer module file is read, up to this bound.
inline constexpr uint64_t kModuleFileLimit = 64 * 1024;

// Conversion errors raise before any file is touched; a file that cannot be created raises
// EIRError with the system's text. True when every byte was written; the new file replaces the
// old one only then, so a failed save leaves the old file as it was.
bool SaveModuleConfiguration(TRouterImage* RI, TIRDeviceList* Devices, const TInputList& inputs,
                             const TIRCodeLibrary& library, const std::string& fileName);
bool SaveControllerCommandFile(TRouterImage* RI, TIRDeviceList* Devices, const TInputList& inputs,
                               const TIRCodeLibrary& library, const std::string& fileName);

// fileName with its extension replaced by ".RCF".
std::string ControllerCommandFileName(const std::string& moduleFileName);
// The module configuration file for a chosen name: the name itself, unless it ends in ".RCF" (any
// case), the controller file's form, when it takes ".MCF" instead; the two files never share a
// path.
std::string ModuleConfigurationFileName(const std::string& chosenName);

// What is wrong with the bytes of a module configuration file as a sentence about "it", or empty:
// exactly 28,688 bytes (nothing after the image) whose header word at offset 4 is 256.
std::string ModuleConfigurationProblem(const std::vector<uint8_t>& bytes);
// The same for a file, read only when it is not larger than such a file can be.
std::string ModuleConfigurationFileProblem(const std::string& fileName);

// False, with RAXImage and Devices untouched, for a file that ModuleConfigurationProblem refuses
// (a short or long file, a header whose word at offset 4 is not 256). Otherwise the image is taken
// and the devices rebuilt (table errors raise, with Devices untouched). A file that cannot be
// opened or read raises EIRError with the system's text.
bool LoadModuleConfiguration(TRouterImage* RI, const TInputList& inputs, TIRDeviceList& Devices,
                             const TIRCodeLibrary& library, int& MaxLearnedKeyID,
                             const std::string& fileName);

}  // namespace kel
