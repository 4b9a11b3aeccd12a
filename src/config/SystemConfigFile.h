// The system configuration file (.SCF): one installation's master source table, controller
// settings and router page options as an INI file. Sections: SOURCE<k> per input, CONTROL<k> per
// main controller and C30<k> per sub-zone (k = position in its list), and ROUTER.
//
// The file does not carry custom EQ choices, the IR modulation, sub-zone options, repeat-IR and
// deny-pages settings, expansion modules or IR data.
#pragma once

#include <string>
#include <vector>

#include "config/IniFile.h"
#include "model/SystemModel.h"

namespace kel {

inline constexpr const char* kSCFFileFilter = "SCF Files (*.SCF)|*.SCF";

// Writing: one section per list entry, keys in their fixed order. Existing keys of the same
// sections are replaced; other sections are left as they are.
void WriteSources(TIniFile& ini, const TSystemModel& model);
void WriteControllers(TIniFile& ini, const TSystemModel& model);
void WriteRouterOptions(TIniFile& ini, const TSystemModel& model);

// Reading. ReadSources replaces FInputs with the inputs of the SOURCE sections in file order,
// skipping sections of an unknown kind, of kind EXPANSION or without a number; the reason for
// each skip is appended to `warnings` when given. ReadControllers replaces FControllers and marks
// each Connected by FConnectedSet. Both let the model's exceptions through ("Invalid input
// number.", "Invalid VOK Controller Number.") with the section and the line of its NUMBER added;
// what was appended before stays appended.
// ReadControllers refuses (EModelError naming the sections) a file in which two sections describe
// the same controller, or a C30 section numbered 0, which would stand for VOK A: each controller's
// table comes from one controller.
void ReadSources(const TIniFile& ini, TSystemModel& model,
                 std::vector<std::string>* warnings = nullptr);
void ReadControllers(const TIniFile& ini, TSystemModel& model);
// The two page options; IRModulation is reset to 0.
void ReadRouterOptions(const TIniFile& ini, TSystemModel& model);

// What keeps a file from being written to a router whole, one sentence per problem naming the
// section: no SOURCE section, no controller section (CONTROL<k>, C30<k>), no ROUTER section, or a
// last section that lacks keys every saved file carries in it (the file was cut there). Empty for
// a whole file. Sections before the last may lack keys: their defaults apply, as for a file
// written by hand.
std::vector<std::string> SystemConfigFileProblems(const TIniFile& ini);

// Section order of a saved file, by caller.
enum class TSCFWriteOrder {
  SourcesFirst,        // sources, controllers, router options
  RouterOptionsFirst,  // router options, sources, controllers
};

// Writes a whole file: it holds exactly the sections of this save, and replaces the old file only
// once it is complete. Raises EIniFileError.
void SaveSystemConfigFile(const std::string& fileName, const TSystemModel& model,
                          TSCFWriteOrder order);
// The text such a file holds, for writing elsewhere (standard output).
std::string SystemConfigFileText(const TSystemModel& model, TSCFWriteOrder order);

}  // namespace kel
