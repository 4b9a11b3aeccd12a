// Inputs of the master source table and their link with the controllers.
#include "model/Inputs.h"

#include <gtest/gtest.h>

#include "model/ModelError.h"

namespace kel {
namespace {

// Number 0 is accepted along with 1 to 8: it has no word after "INPUT " and its source code is
// Invalid. The first numbers to be refused are -1 and 9.
TEST(Inputs, NIVInputsAreNamedInWordsAndCarryTheirSourceCode) {
  const char* words[] = {"INPUT ",     "INPUT ONE", "INPUT TWO",   "INPUT THREE", "INPUT FOUR",
                         "INPUT FIVE", "INPUT SIX", "INPUT SEVEN", "INPUT EIGHT"};
  for (int n = 0; n <= 8; ++n) {
    const TNIVInput input(n);
    EXPECT_EQ(input.Name, words[n]);
    EXPECT_EQ(input.Number, n);
    EXPECT_EQ(input.Kind, ikNIV);
    EXPECT_EQ(Ord(input.SourceCode), n);  // Input1A .. Input4B, Invalid for 0
    EXPECT_EQ(input.ConnectionName, "KeL Input Module #" + std::to_string(n));
    EXPECT_TRUE(input.Active);
    EXPECT_EQ(input.Trim, 0);
    EXPECT_TRUE(input.Restrict.Empty());
  }
  for (int bad : {-1, 9}) {
    try {
      // The braces matter: with round brackets this statement would declare a variable called bad
      // instead of constructing an input from it.
      TNIVInput{bad};
      ADD_FAILURE() << bad << " accepted";
    } catch (const EModelError& e) {
      EXPECT_STREQ(e.what(), "Invalid input number.");
    }
  }
}

// The letter is the character that many places after '@', so 5 gives E and 0 gives '@' itself.
// Numbers outside 1 to 4 still construct an input, with VOKA as controller and the source code
// Invalid, so such an input can be told from the real A only by its number, source code or names.
TEST(Inputs, VOKInputsFollowTheirControllerWithoutARangeCheck) {
  struct Case {
    int number;
    TVOKID controller;
    TSourceCode code;
    const char *name, *connection;
  };
  const Case cases[] = {
      {1, TVOKID::VOKA, TSourceCode::MonitorA, "VOK A", "KEL AMP/CONTROLLER A"},
      {4, TVOKID::VOKD, TSourceCode::MonitorD, "VOK D", "KEL AMP/CONTROLLER D"},
      {5, TVOKID::VOKA, TSourceCode::Invalid, "VOK E", "KEL AMP/CONTROLLER E"},
      {0, TVOKID::VOKA, TSourceCode::Invalid, "VOK @", "KEL AMP/CONTROLLER @"},
  };
  for (const auto& c : cases) {
    const TVOKInput input(c.number);
    EXPECT_EQ(input.Kind, ikVOK);
    EXPECT_EQ(input.Number, c.number);
    EXPECT_EQ(input.Controller, c.controller) << c.number;
    EXPECT_EQ(input.SourceCode, c.code) << c.number;
    EXPECT_EQ(input.Name, c.name);
    EXPECT_EQ(input.ConnectionName, c.connection);
  }
}

TEST(Inputs, RouterInputAndGenericDefaults) {
  const TRouterInput local;
  EXPECT_EQ(local.Kind, ikRouter);
  EXPECT_TRUE(local.Active);
  EXPECT_EQ(local.Name, "LOCAL INPUT");
  EXPECT_EQ(local.ConnectionName, "Router Local Input");
  EXPECT_EQ(local.SourceCode, TSourceCode::LocalInput);
  // A plain TInput has "ERROR" as both names and an Invalid source code, so one that was never
  // given its real values stands out.
  const TInput generic;
  EXPECT_EQ(generic.Kind, ikGeneric);
  EXPECT_EQ(generic.Name, "ERROR");
  EXPECT_EQ(generic.ConnectionName, "ERROR");
  EXPECT_EQ(generic.SourceCode, TSourceCode::Invalid);
}

TEST(Inputs, DefaultListReplacesTheOldOneWithThirteenInputs) {
  TInputList inputs;
  // The entry put in beforehand must go: the count of 13 is eight numbered inputs, the local input
  // and four monitor inputs.
  inputs.push_back(std::make_unique<TRouterInput>());
  CreateDefaultInputs(inputs);
  ASSERT_EQ(inputs.size(), 13u);
  const TSourceCode want[] = {TSourceCode::Input1A,  TSourceCode::Input1B,  TSourceCode::Input2A,
                              TSourceCode::Input2B,  TSourceCode::Input3A,  TSourceCode::Input3B,
                              TSourceCode::Input4A,  TSourceCode::Input4B,  TSourceCode::LocalInput,
                              TSourceCode::MonitorA, TSourceCode::MonitorB, TSourceCode::MonitorC,
                              TSourceCode::MonitorD};
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(inputs[i]->SourceCode, want[i]) << i;
    // Indexes 0 to 8 are the numbered inputs and the local one; the monitor inputs follow at 9 to
    // 12. The order matters here, as the test goes by position.
    EXPECT_EQ(inputs[i]->Active, i < 9) << i;  // monitor inputs start inactive
  }
}

class MonitorLinkTest : public ::testing::Test {
 protected:
  MonitorLinkTest() {
    CreateDefaultControllers(FControllers, {});
    // Has number 1 but is not a monitor input. Were the copying to go by number alone, controller
    // A would be renamed "INPUT ONE".
    FInputs.push_back(std::make_unique<TNIVInput>(1));
    // The two inputs for B differ in both name and active state, so the tests can tell which of
    // them was used. A and C get no monitor input at all.
    FInputs.push_back(MakeVOKInput(2, "DEN", true));
    FInputs.push_back(MakeVOKInput(2, "SECOND DEN", false));  // never used: the first wins
    FInputs.push_back(MakeVOKInput(4, "PATIO", false));
  }
  // Replaces the name and active state the constructor chose, so that a copied value cannot be
  // mistaken for a default such as "VOK B".
  static std::unique_ptr<TInput> MakeVOKInput(int n, const char* name, bool active) {
    auto input = std::make_unique<TVOKInput>(n);
    input->Name = name;
    input->Active = active;
    return input;
  }
  TVOK& Controller(TVOKID id) {
    for (auto& c : FControllers)
      if (c->ID == id) return *c;
    // The method returns a reference and has no way to say "not found", so a missing controller
    // ends the test with an exception.
    throw std::logic_error("no such controller");
  }

  TControllerList FControllers;
  TInputList FInputs;
};

TEST_F(MonitorLinkTest, InputsToControllersTakesTheFirstMatchingMonitorInput) {
  // Set to the opposite of the PATIO input's state, so the false expected below can only come from
  // the copy.
  Controller(TVOKID::VOKD).AllowMonitor = true;
  CopyInputsToControllers(FControllers, FInputs);
  EXPECT_EQ(Controller(TVOKID::VOKB).Name, "DEN");
  // True comes from DEN; the second input for B is inactive and would have given false.
  EXPECT_TRUE(Controller(TVOKID::VOKB).AllowMonitor);
  EXPECT_EQ(Controller(TVOKID::VOKD).Name, "PATIO");
  EXPECT_FALSE(Controller(TVOKID::VOKD).AllowMonitor);
  EXPECT_EQ(Controller(TVOKID::VOKA).Name, "VOK A");           // no monitor input: unchanged
  EXPECT_EQ(Controller(TVOKID::VOKBE).Name, "VOK B SUBZONE");  // sub-zones never match
  EXPECT_FALSE(Controller(TVOKID::VOKBE).AllowMonitor);
}

TEST_F(MonitorLinkTest, ControllersToInputsFillsEveryMonitorInputFromItsController) {
  Controller(TVOKID::VOKB).Name = "STUDY";
  // Both controllers get the opposite of what their inputs start with: DEN is active and PATIO
  // inactive, so each expected state shows a real copy.
  Controller(TVOKID::VOKB).AllowMonitor = false;
  Controller(TVOKID::VOKD).AllowMonitor = true;
  CopyControllersToInputs(FControllers, FInputs);
  EXPECT_EQ(FInputs[0]->Name, "INPUT ONE");  // not a monitor input
  EXPECT_EQ(FInputs[1]->Name, "STUDY");
  EXPECT_FALSE(FInputs[1]->Active);
  EXPECT_EQ(FInputs[2]->Name, "STUDY");  // every VOK input of B, not only the first
  // D's name was not changed in this test, so its default replaces "PATIO": the copy overwrites a
  // name the input already had.
  EXPECT_EQ(FInputs[3]->Name, "VOK D");
  EXPECT_TRUE(FInputs[3]->Active);
}

}  // namespace
}  // namespace kel
