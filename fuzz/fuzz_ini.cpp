// INI text from arbitrary bytes, then the system configuration file read from it. The text must
// survive a round trip through the object unchanged, every listed key must be readable, and a
// model loaded from the file must come back the same after being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "model/ModelError.h"

namespace {

void CheckIni(const kel::TIniFile& ini) {
  kel::TIniFile again;
  again.SetText(ini.Text());
  if (again.Text() != ini.Text()) std::abort();
  for (const std::string& section : ini.ReadSections()) {
    if (!ini.SectionExists(section)) std::abort();
    for (const std::string& key : ini.ReadSection(section)) {
      if (!ini.ValueExists(section, key)) std::abort();
      const std::string value = ini.ReadString(section, key, "");
      if (again.ReadString(section, key, "?") != value) std::abort();
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadFloat(section, key, 0);
    }
  }
}

void CheckEdits(kel::TIniFile ini) {
  const auto sections = ini.ReadSections();
  const std::string section = sections.empty() ? "NEW" : sections.front();
  const bool fresh = !sections.empty() && !ini.ValueExists(section, "FUZZKEY");
  const std::string before = ini.Text();
  ini.WriteString(section, "FUZZKEY", "v\r\nx");
  if (ini.ReadString(section, "fuzzkey", "") != "v  x") std::abort();
  ini.DeleteKey(section, "FUZZKEY");
  if (fresh && ini.Text() != before) std::abort();  // the added line, and only it, is gone
  ini.EraseSection(section);
  CheckIni(ini);
}

void CheckSystemConfig(const kel::TIniFile& ini) {
  kel::TAppState state;
  kel::TSystemModel model(state);
  try {
    kel::ReadSources(ini, model);
    kel::ReadControllers(ini, model);
    kel::ReadRouterOptions(ini, model);
  } catch (const kel::EModelError&) {
    return;  // the specified outcome of a bad number
  }
  kel::TIniFile written;
  kel::WriteSources(written, model);
  kel::WriteControllers(written, model);
  kel::WriteRouterOptions(written, model);
  kel::TSystemModel back(state);
  kel::ReadSources(written, back);
  kel::ReadControllers(written, back);
  if (back.FInputs.size() != model.FInputs.size()) std::abort();
  if (back.FControllers.size() != model.FControllers.size()) std::abort();
  for (size_t k = 0; k < model.FInputs.size(); ++k) {
    if (back.FInputs[k]->Name != model.FInputs[k]->Name) std::abort();
    if (back.FInputs[k]->Trim != model.FInputs[k]->Trim) std::abort();
  }
  for (size_t k = 0; k < model.FControllers.size(); ++k)
    if (back.FControllers[k]->ID != model.FControllers[k]->ID) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::TIniFile ini;
  ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckIni(ini);
  CheckEdits(ini);
  CheckSystemConfig(ini);
  return 0;
}
