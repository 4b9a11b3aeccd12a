// The files sent through the router, checked whole before the first command goes out: controller
// firmware (.VOK), IR data for the controllers (.RCF), the volume table (default.vtb) and the
// firmware files with a header (.QRF, .FPW, .RAX). Each check reads the file (never more than a
// file of its kind can hold) and returns what is wrong with it as a sentence naming the file, or
// an empty text when it can be sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kel {

// Controller firmware: never empty nor wholly erased, at most 632 blocks of 64 bytes; a file for
// the newer router holds exactly those 632 blocks.
std::string ControllerFirmwareFileProblem(const std::string& fileName, bool newerRouter);
// The same over bytes already read.
std::string ControllerFirmwareProblem(const std::string& fileName,
                                      const std::vector<uint8_t>& bytes, bool newerRouter);

// IR data for the controllers: exactly 12,288 bytes.
std::string IRDataFileProblem(const std::string& fileName);
std::string IRDataProblem(const std::string& fileName, const std::vector<uint8_t>& bytes);

// The volume table: exactly 512 bytes.
std::string VolumeTableFileProblem(const std::string& fileName);
std::string VolumeTableProblem(const std::string& fileName, const std::vector<uint8_t>& bytes);

// For a reader that lets the operating system's error reach its caller: the problem when the
// regular file is larger than `maxBytes`, else empty.
std::string TooLargeProblem(const std::string& fileName, uint64_t maxBytes, const char* kind);

// The firmware files with a header, opened as their loader opens them; the texts are the
// loader's, with the reason when the header does not fit the file.
enum class TFirmwareKind { Router, FPGA, RAX };
std::string FirmwareFileProblem(TFirmwareKind kind, const std::string& fileName);

}  // namespace kel
