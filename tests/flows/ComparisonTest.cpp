// Two configurations compared field by field: nothing between equal ones, exactly the edits
// between an edited copy and its original, and sources followed by what they are when moved.
#include "flows/Comparison.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "flows/Backups.h"

namespace kel {
namespace {

// Turns comparison results into text and checks whole lists of lines, so a missing, extra or
// reordered difference fails as surely as a wrong word. The fixture supplies two default models,
// which the tests edit or compare with a model of their own; each line reads from the first
// argument to the second. The IR test needs no fixture: it compares two device lists, but through
// the same line helper.
std::vector<std::string> Lines(const std::vector<TDifference>& differences) {
  std::vector<std::string> lines;
  for (const auto& d : differences) lines.push_back(DifferenceLine(d));
  return lines;
}

class ComparisonTest : public ::testing::Test {
 protected:
  ComparisonTest() {
    FBefore.CreateDefaultModel();
    FAfter.CreateDefaultModel();
  }
  TAppState FBeforeState, FAfterState;
  TSystemModel FBefore{FBeforeState}, FAfter{FAfterState};
};

TEST_F(ComparisonTest, EqualConfigurationsHaveNoDifference) {
  EXPECT_TRUE(CompareConfigurations(FBefore, FAfter).empty());
  // Also after the round trip through the file's text, which reads an inactive source as barred
  // from every zone: so is the one it was written from.
  for (auto& input : FBefore.FInputs)
    if (!input->Active)
      input->Restrict = TVOKS{TVOKID::VOKA, TVOKID::VOKB, TVOKID::VOKC, TVOKID::VOKD};
  TIniFile ini;
  WriteSources(ini, FBefore);
  WriteControllers(ini, FBefore);
  WriteRouterOptions(ini, FBefore);
  TAppState state;
  TSystemModel loaded(state);
  ReadSources(ini, loaded);
  ReadControllers(ini, loaded);
  ReadRouterOptions(ini, loaded);
  EXPECT_TRUE(CompareConfigurations(FBefore, loaded).empty())
      << ::testing::PrintToString(Lines(CompareConfigurations(FBefore, loaded)));
}

TEST_F(ComparisonTest, EachEditIsListedAloneInTheInstallersWords) {
  const struct {
    const char* Name;
    std::function<void(TSystemModel&)> Edit;
    const char* Line;
  } cases[] = {
      {"source name", [](TSystemModel& m) { m.FInputs[0]->Name = "VINYL"; },
       "Input module input 1 \"INPUT ONE\": name \"INPUT ONE\" -> \"VINYL\""},
      {"connection name", [](TSystemModel& m) { m.FInputs[1]->ConnectionName = "Rack 2"; },
       "Input module input 2 \"INPUT TWO\": connection name \"KeL Input Module #2\" -> \"Rack "
       "2\""},
      {"trim", [](TSystemModel& m) { m.FInputs[2]->Trim = -2.5f; },
       "Input module input 3 \"INPUT THREE\": trim 0 dB -> -2.5 dB"},
      {"active", [](TSystemModel& m) { m.FInputs[8]->Active = false; },
       "Router input \"LOCAL INPUT\": active yes -> no"},
      {"restriction",
       [](TSystemModel& m) {
         m.FInputs[3]->Restrict = TVOKS{TVOKID::VOKB, TVOKID::VOKD};
       },
       "Input module input 4 \"INPUT FOUR\": zones that may not select it none -> B, D"},
      {"controller name", [](TSystemModel& m) { m.FControllers[2]->Name = "DEN"; },
       "Controller VOK B: name \"VOK B\" -> \"DEN\""},
      {"page level", [](TSystemModel& m) { m.FControllers[0]->PageLevel = -6; },
       "Controller VOK A: page level 0 dB -> -6 dB"},
      {"menu", [](TSystemModel& m) { m.FControllers[1]->DenyMenu = true; },
       "Controller VOK A sub-zone: menu allowed yes -> no"},
      {"pages", [](TSystemModel& m) { m.FControllers[4]->DenyPages = true; },
       "Controller VOK C: pages allowed yes -> no"},
      {"monitoring", [](TSystemModel& m) { m.FControllers[6]->AllowMonitor = true; },
       "Controller VOK D: monitoring allowed no -> yes"},
      {"bass", [](TSystemModel& m) { m.FControllers[0]->Bass = 40; },
       "Controller VOK A: bass 24 -> 40"},
      {"treble", [](TSystemModel& m) { m.FControllers[3]->Treble = 10; },
       "Controller VOK B sub-zone: treble 24 -> 10"},
      {"balance", [](TSystemModel& m) { m.FControllers[0]->Balance = 30; },
       "Controller VOK A: balance 24 -> 30"},
      {"EQ", [](TSystemModel& m) { m.FControllers[0]->EQ = 1; },
       "Controller VOK A: EQ off -> Jazz"},
      {"route pages", [](TSystemModel& m) { m.RoutePages = false; },
       "Router: route pages to other routers yes -> no"},
      {"receive pages", [](TSystemModel& m) { m.ReceivePages = false; },
       "Router: receive pages from other routers yes -> no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TAppState state;
    TSystemModel edited(state);
    edited.CreateDefaultModel();
    c.Edit(edited);
    EXPECT_EQ(Lines(CompareConfigurations(FBefore, edited)), std::vector<std::string>{c.Line});
  }
}

TEST_F(ComparisonTest, AMovedSourceIsANewPositionNotNewNames) {
  std::swap(FAfter.FInputs[0], FAfter.FInputs[1]);
  EXPECT_EQ(Lines(CompareConfigurations(FBefore, FAfter)),
            (std::vector<std::string>{"Input module input 1 \"INPUT ONE\": position 1 -> 2",
                                      "Input module input 2 \"INPUT TWO\": position 2 -> 1"}));
}

TEST_F(ComparisonTest, SourcesAndControllersOnOneSideOnly) {
  FAfter.FInputs.erase(FAfter.FInputs.begin() + 8);    // the router input
  FAfter.FControllers.pop_back();                      // VOK D's sub-zone
  FBefore.FInputs.erase(FBefore.FInputs.begin() + 2);  // input 3 only after
  EXPECT_EQ(Lines(CompareConfigurations(FBefore, FAfter)),
            (std::vector<std::string>{
                "Router input \"LOCAL INPUT\": removed from the master source table",
                "Input module input 3 \"INPUT THREE\": added at position 3",
                "Controller VOK D sub-zone \"VOK D SUBZONE\": removed"}));
}

// A model as a write builds it, with a custom EQ curve and a sub-zone set apart from the defaults,
// so that each table holds more than zeros and defaults.
class TableComparisonTest : public ::testing::Test {
 protected:
  static constexpr int kFirmware = 200;

  TableComparisonTest() {
    FState.CustomEQList = CurveList();
    FModel.CreateDefaultModel();
    FModel.FCustomEQ[1] = (*FState.CustomEQList)[1].get();
    FModel.FInputs[4]->Active = false;
    FModel.FInputs[4]->Restrict = TVOKS{TVOKID::VOKC};
    FModel.FControllers[1]->Name = "PATIO";
    static_cast<TVOK30&>(*FModel.FControllers[3]).Options = kOptionLocalIR | kOptionFourOhm;
    FState.IRModulation = 21;
    Build(FModel, FImage);
  }

  static std::unique_ptr<TCustomEQList> CurveList() {
    auto list = std::make_unique<TCustomEQList>();
    list->push_back(NoEqualizationItem());
    for (uint16_t id : {0x101, 0x102}) {
      auto item = std::make_unique<TCustomEQItem>();
      item->Identifier = id;
      item->Manufacturer = "Acme";
      item->Name = "Küche " + std::to_string(id);
      for (int i = 0; i < kCustomEQCoefficients; ++i) item->Coefficients[i] = id * 100 + i;
      list->push_back(std::move(item));
    }
    return list;
  }

  static void Build(const TSystemModel& model, TRouterImage& image) {
    model.BuildRouterOptionsTable(image);
    model.BuildControllerTables(image);
  }

  // What the read of a router makes of the tables.
  static void Load(const TRouterImage& image, TSystemModel& model) {
    model.LoadInputsFromRouter(image);
    model.LoadControllersFromRouter(image, kFirmware);
    model.LoadRouterOptionsFromRouter(image);
    CopyInputsToControllers(model.FControllers, model.FInputs);
    model.LoadCustomEQFromRouter(image);
  }

  static bool SameTables(const TRouterImage& a, const TRouterImage& b) {
    return a.RouterOptionsTable == b.RouterOptionsTable && a.VOKTable == b.VOKTable &&
           a.SubZoneTable == b.SubZoneTable;
  }

  TAppState FState;
  TSystemModel FModel{FState};
  TRouterImage FImage;
};

TEST_F(TableComparisonTest, TheModelRoundTripsThroughTheTables) {
  TAppState state;
  state.CustomEQList = CurveList();
  TSystemModel read(state);
  Load(FImage, read);
  EXPECT_TRUE(CompareConfigurations(FModel, read).empty())
      << ::testing::PrintToString(Lines(CompareConfigurations(FModel, read)));
  TRouterImage rebuilt;
  Build(read, rebuilt);
  EXPECT_TRUE(SameTables(FImage, rebuilt));
}

// Each byte of each table changed in turn, as a router read could hold it: whenever the tables a
// write then sends differ from the ones the model builds, the comparison names a difference. A
// byte the read ignores (a derived source list, padding after a name) sends nothing new.
TEST_F(TableComparisonTest, EveryByteAWriteWouldChangeIsReported) {
  struct TTable {
    std::string Name;
    std::function<uint8_t*(TRouterImage&)> Bytes;
    int Size;
  };
  std::vector<TTable> tables = {{"router options",
                                 [](TRouterImage& i) { return i.RouterOptionsTable.data(); },
                                 kRouterOptionsTableSize}};
  for (int id = 0; id < kControllerCount; ++id)
    tables.push_back({"controller table " + std::to_string(id),
                      [id](TRouterImage& i) { return i.ControllerTable(id); },
                      TRouterImage::ControllerTableSize(id)});
  for (const TTable& table : tables) {
    int changing = 0;
    for (int offset = 0; offset < table.Size; ++offset) {
      for (uint8_t flip : {uint8_t(0x01), uint8_t(0x20), uint8_t(0x80)}) {
        TRouterImage changed = FImage;
        table.Bytes(changed)[offset] ^= flip;
        TAppState state;
        state.CustomEQList = CurveList();
        TSystemModel read(state);
        Load(changed, read);
        TRouterImage rebuilt;
        Build(read, rebuilt);
        if (SameTables(FImage, rebuilt)) continue;
        ++changing;
        EXPECT_FALSE(CompareConfigurations(read, FModel).empty())
            << table.Name << " byte " << offset << " ^ " << int(flip);
      }
    }
    // The property holds over something: every table has bytes a write changes back.
    EXPECT_GT(changing, 0) << table.Name;
  }
}

// Each setting of a saved configuration file changed alone, as `kelcfg diff` reads two files:
// every change that reaches the model is reported.
TEST_F(TableComparisonTest, EveryKeyOfAFileChangedAloneIsReported) {
  TIniFile saved;
  WriteSources(saved, FModel);
  WriteControllers(saved, FModel);
  WriteRouterOptions(saved, FModel);
  const auto load = [](const TIniFile& ini, TSystemModel& into) {
    ReadSources(ini, into);
    ReadControllers(ini, into);
    ReadRouterOptions(ini, into);
  };
  TAppState originalState;
  TSystemModel original(originalState);
  load(saved, original);
  int keys = 0;
  for (const std::string& section : saved.ReadSections()) {
    for (const std::string& key : saved.ReadSection(section)) {
      const std::string value = saved.ReadString(section, key, "");
      for (const std::string& other :
           {std::string(value == "1" ? "0" : "1"), value + "X", std::string("7")}) {
        if (other == value) continue;
        TIniFile edited;
        edited.SetText(saved.Text());
        edited.WriteString(section, key, other);
        TAppState state;
        TSystemModel changed(state);
        try {
          load(edited, changed);
        } catch (const std::exception&) {
          continue;  // refused as a whole: nothing to compare
        }
        if (ConfigurationText(changed) == ConfigurationText(original)) continue;
        // Controller number 0 stands for VOK A's table: the same controller, nothing else sent.
        if (key == "NUMBER" && section.starts_with("CONTROL") && other == "0") continue;
        ++keys;
        EXPECT_FALSE(CompareConfigurations(original, changed).empty())
            << "[" << section << "] " << key << "=" << other;
      }
    }
  }
  EXPECT_GT(keys, 100);
}

}  // namespace
}  // namespace kel
