/*
 * Checks the files meant for the router and puts what is wrong into a sentence for the user, with
 * an empty text meaning that no problem was found. Files without a header are tested for size,
 * read whole and then judged by the same code that serves callers who already hold the bytes.
 * Files with a header are opened through their loader classes, whose exceptions are turned into
 * sentences. No state is kept between calls, and the bytes read here are dropped, so a caller that
 * goes on to send the file has to read it itself.
 */
#include "router/TransferFiles.h"

#include "base/Bytes.h"
#include "base/InputFile.h"
#include "base/Quoted.h"
#include "firmware/FirmwareFiles.h"
#include "router/ControllerFirmware.h"
#include "router/ControllerTransfers.h"
#include "router/TransferArithmetic.h"

namespace kel {

namespace {

// 632 blocks of 64 bytes, 40,448 in all.
constexpr size_t kFirmwareBytes =
    size_t{TControllerFirmware::kFirmwareBlockCount} * TControllerFirmware::kBlockSize;

constexpr const char* kFirmwareKind = "controller firmware";

std::string Named(const std::string& fileName) {
  return "The file " + Quoted(fileName);
}

// The operating system's reason, with the file's name unless the text already has it.
std::string ReadProblem(const std::string& fileName, const std::string& reason) {
  // Keeps the name from appearing twice in one sentence.
  if (reason.find(fileName) != std::string::npos) return reason;
  return Named(fileName) + " could not be read: " + reason;
}

// Reads a file of at most `maxBytes`; on a problem leaves `problem` set and returns nothing.
std::vector<uint8_t> ReadChecked(const std::string& fileName, size_t maxBytes, const char* kind,
                                 std::string& problem) {
  // The size is asked for first, so an oversized file gets its own sentence without being read.
  // Callers must test `problem` and not the result: an empty vector also stands for an empty file.
  problem = TooLargeProblem(fileName, maxBytes, kind);
  if (!problem.empty()) return {};
  try {
    // The limit is passed on as well, because the file can change after its size was asked for.
    // Exceptions other than EMappingError go through to the caller.
    return ReadInputFile(fileName, maxBytes);
  } catch (const EMappingError& e) {
    problem = ReadProblem(fileName, e.what());
    return {};
  }
}

std::string ExactSizeProblem(const std::string& fileName, const std::vector<uint8_t>& bytes,
                             size_t want, const char* kind) {
  if (bytes.size() != want)
    return Named(fileName) + " is " + std::to_string(bytes.size()) + " bytes long; " + kind +
           " holds exactly " + std::to_string(want) + " bytes.";
  return {};
}

// The wanted size doubles as the reading limit, so the two directions are worded differently: for
// a 512-byte table, 513 bytes are reported as more than it "holds at most", and 511 as not what it
// "holds exactly".
std::string ExactSize(const std::string& fileName, size_t want, const char* kind) {
  std::string problem;
  const std::vector<uint8_t> bytes = ReadChecked(fileName, want, kind, problem);
  if (!problem.empty()) return problem;
  return ExactSizeProblem(fileName, bytes, want, kind);
}

constexpr const char* kIRDataKind = "a controller command file";
constexpr const char* kVolumeTableKind = "a volume table file";

}  // namespace

// A file of exactly `maxBytes` passes.
std::string TooLargeProblem(const std::string& fileName, uint64_t maxBytes, const char* kind) {
  const uint64_t size = RegularFileSize(fileName);
  if (size <= maxBytes) return {};
  return Named(fileName) + " is " + std::to_string(size) + " bytes long; " + kind +
         " holds at most " + std::to_string(maxBytes) + " bytes.";
}

// Judges bytes already in memory; `fileName` only serves the wording and is not opened.
std::string IRDataProblem(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  return ExactSizeProblem(fileName, bytes, TControllerFirmware::kIRDataSize, kIRDataKind);
}

std::string VolumeTableProblem(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  return ExactSizeProblem(fileName, bytes, TControllerTransfers::kVolumeTableSize,
                          kVolumeTableKind);
}

std::string ControllerFirmwareProblem(const std::string& fileName,
                                      const std::vector<uint8_t>& bytes, bool newerRouter) {
  // Comes first so that an empty file gets its own sentence for either router and the test for
  // erased bytes has something to look at.
  if (bytes.empty()) return Named(fileName) + " is empty; it holds no controller firmware.";
  // Without `newerRouter` any length from 1 to 40,448 passes, and it need not be a multiple of the
  // block size; with it, 40,447 bytes are refused as well.
  if (bytes.size() > kFirmwareBytes || (newerRouter && bytes.size() != kFirmwareBytes))
    return Named(fileName) + " is " + std::to_string(bytes.size()) +
           " bytes long; controller firmware " + (newerRouter ? "for this router" : "") +
           (newerRouter ? " holds exactly " : " holds at most ") +
           std::to_string(TControllerFirmware::kFirmwareBlockCount) + " blocks of " +
           std::to_string(TControllerFirmware::kBlockSize) + " bytes (" +
           std::to_string(kFirmwareBytes) + " bytes).";
  // Nothing but erased bytes would erase the controller and program nothing.
  if (AllBytesAre(bytes.data(), bytes.size(), kErasedByte))
    return Named(fileName) + " holds only erased bytes (0xFF); it holds no controller firmware.";
  return {};
}

std::string ControllerFirmwareFileProblem(const std::string& fileName, bool newerRouter) {
  std::string problem;
  // The limit is the same for both routers, so a file that is too long is already refused here,
  // and only the shorter ones reach the rule for the newer router.
  const std::vector<uint8_t> bytes = ReadChecked(fileName, kFirmwareBytes, kFirmwareKind, problem);
  if (!problem.empty()) return problem;
  return ControllerFirmwareProblem(fileName, bytes, newerRouter);
}

std::string IRDataFileProblem(const std::string& fileName) {
  return ExactSize(fileName, TControllerFirmware::kIRDataSize, kIRDataKind);
}

std::string VolumeTableFileProblem(const std::string& fileName) {
  return ExactSize(fileName, TControllerTransfers::kVolumeTableSize, kVolumeTableKind);
}

std::string FirmwareFileProblem(TFirmwareKind kind, const std::string& fileName) {
  const char* name = kind == TFirmwareKind::Router ? "QRF"
                     : kind == TFirmwareKind::RAX  ? "RAX"
                                                   : "FPGA";
  // Handlers are tried from the top, so an exception class derived from another one caught here
  // has to stay above it, or its more precise sentence would be lost.
  try {
    switch (kind) {
      case TFirmwareKind::Router:
        // Constructing the loader is the whole check: the object is gone at the semicolon, and
        // only an exception tells of a problem. The braces matter, since with parentheses the
        // statement would declare a new variable called fileName and never open the file.
        TQRFFirmwareFile{fileName};
        break;
      case TFirmwareKind::FPGA:
        TXilinxFirmwareFile{fileName};
        break;
      case TFirmwareKind::RAX:
        TRAXFirmwareFile{fileName};
        break;
    }
    return {};
  } catch (const EBadVersion&) {
    return "The firmware file " + Quoted(fileName) +
           " is a version not supported by this application.";
  } catch (const EBadLayout& e) {
    // The one refusal of a header that passes on the loader's own reason.
    return Named(fileName) + " does not appear to be a valid " + name + " firmware file. " +
           e.what();
  } catch (const EBadFormat&) {
    return Named(fileName) + " does not appear to be a valid " + name + " firmware file.";
  } catch (const EMappingError& e) {
    // What is left is treated as a failure to read the file, worded as in ReadChecked.
    return ReadProblem(fileName, e.what());
  }
}

}  // namespace kel
