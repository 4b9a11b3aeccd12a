// Two configurations compared field by field: nothing between equal ones, exactly the edits
// between an edited copy and its original, and sources followed by what they are when moved.
#include "flows/Comparison.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/SystemConfigFile.h"

namespace kel {
namespace {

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
  // Also after the round trip through the file's text.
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

}  // namespace
}  // namespace kel
