#include "ir/IRFiles.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/InputFile.h"
#include "base/ReplaceFile.h"
#include "base/TextCase.h"
#include "ir/IRError.h"
#include "ir/IRTables.h"

namespace kel {

namespace {

constexpr uint16_t kMCFVersion = 1;
constexpr uint16_t kMCFMarker = 256;  // the one header field a reader tests
constexpr int kMCFMarkerOffset = 4;

std::string SystemText(const std::string& what, const std::string& fileName, int error) {
  return what + " \"" + fileName + "\". " + std::strerror(error);
}

// Replaces the file whole or not at all. False when not every byte could be written; a file that
// cannot be created or put in place raises with the system's text. Either way the old file stays.
bool WriteWholeFile(const std::string& fileName, const uint8_t* data, size_t size) {
  TReplaceStep failedStep{};
  const int error = ReplaceFileContents(
      fileName, std::string_view(reinterpret_cast<const char*>(data), size), &failedStep);
  if (error == 0) return true;
  if (failedStep == TReplaceStep::Write) return false;
  throw EIRError(SystemText("Cannot create file", fileName, error));
}

// The whole file; raises with the system's text when it cannot be opened or read (a folder or a
// device given by mistake is refused, never waited on).
std::vector<uint8_t> ReadModuleFile(const std::string& fileName) {
  try {
    return ReadInputFile(fileName, kModuleFileLimit);
  } catch (const EInputFileError& e) {
    throw EIRError(e.what());
  }
}

}  // namespace

bool SaveModuleConfiguration(TRouterImage* RI, TIRDeviceList* Devices, const TInputList& inputs,
                             const TIRCodeLibrary& library, const std::string& fileName) {
  ConvertIRDataToRouterFormat(RI, Devices, inputs, library);
  std::vector<uint8_t> bytes(kMCFFileSize, 0);
  bytes[0] = 'Q';
  bytes[1] = 'J';
  PutU16(&bytes[2], kMCFVersion);
  PutU16(&bytes[kMCFMarkerOffset], kMCFMarker);
  PutU16(&bytes[6], kMCFHeaderSize);
  PutU16(&bytes[8], kRAXImageSize);
  std::memcpy(&bytes[kMCFHeaderSize], RI->RAXImage.data(), kRAXImageSize);
  return WriteWholeFile(fileName, bytes.data(), bytes.size());
}

bool SaveControllerCommandFile(TRouterImage* RI, TIRDeviceList* Devices, const TInputList& inputs,
                               const TIRCodeLibrary& library, const std::string& fileName) {
  BuildVOKIRImage(RI, Devices, inputs, library);
  return WriteWholeFile(fileName, RI->VOKIRImage.data(), RI->VOKIRImage.size());
}

std::string ControllerCommandFileName(const std::string& moduleFileName) {
  const size_t dot = moduleFileName.find_last_of('.');
  const size_t slash = moduleFileName.find_last_of('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? moduleFileName.substr(0, dot) : moduleFileName) + ".RCF";
}

std::string ModuleConfigurationProblem(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != static_cast<size_t>(kMCFFileSize))
    return "It is " + std::to_string(bytes.size()) +
           " bytes long; a module configuration file holds exactly " +
           std::to_string(kMCFFileSize) + " bytes.";
  if (GetU16(&bytes[kMCFMarkerOffset]) != kMCFMarker)
    return "Its header is not that of a module configuration file.";
  return {};
}

std::string ModuleConfigurationFileProblem(const std::string& fileName) {
  const uint64_t size = RegularFileSize(fileName);
  if (size > static_cast<uint64_t>(kMCFFileSize))
    return "It is " + std::to_string(size) + " bytes long; a module configuration file holds " +
           "exactly " + std::to_string(kMCFFileSize) + " bytes.";
  return ModuleConfigurationProblem(ReadModuleFile(fileName));
}

std::string ModuleConfigurationFileName(const std::string& chosenName) {
  const std::string commands = ControllerCommandFileName(chosenName);
  if (!SameTextIgnoringCase(chosenName, commands)) return chosenName;
  return chosenName.substr(0, chosenName.size() - 4) + ".MCF";
}

bool LoadModuleConfiguration(TRouterImage* RI, const TInputList& inputs, TIRDeviceList& Devices,
                             const TIRCodeLibrary& library, int& MaxLearnedKeyID,
                             const std::string& fileName) {
  if (RI == nullptr) throw EIRError("LoadModuleConfiguration: RI must not be NULL.");
  // Read aside: a rejected file leaves the image as well as the devices untouched.
  const std::vector<uint8_t> bytes = ReadModuleFile(fileName);
  if (!ModuleConfigurationProblem(bytes).empty()) return false;
  std::memcpy(RI->RAXImage.data(), &bytes[kMCFHeaderSize], kRAXImageSize);
  ConvertRouterFormatToIRData(RI, inputs, Devices, library, MaxLearnedKeyID);
  return true;
}

}  // namespace kel
