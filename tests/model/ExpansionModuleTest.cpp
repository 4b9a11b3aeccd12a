// Expansion modules: identification, reading the four bays, the offline module.
#include "model/ExpansionModule.h"

#include <gtest/gtest.h>

#include <map>

#include "model/SystemModel.h"
#include "support/ScriptedPrompts.h"

namespace kel {
namespace {

// Bays 1 to 4 are A to D. Numbers outside are accepted and kept, only their name becomes
// "Unknown". A new module has type mtNone and the texts "N/A", which differs from the mtUnknown
// that a failed identification leaves.
TEST(ExpansionModule, BayNames) {
  const char* want[] = {"Unknown",         "Expansion Bay A", "Expansion Bay B",
                        "Expansion Bay C", "Expansion Bay D", "Unknown"};
  for (int bay = 0; bay <= 5; ++bay) {
    const TExpansionModule module(bay);
    EXPECT_EQ(module.Bay, bay);
    EXPECT_EQ(module.BayName, want[bay]);
    EXPECT_EQ(module.ModuleType, mtNone);
    EXPECT_EQ(module.ModuleName, "N/A");
    EXPECT_EQ(module.Version, "N/A");
    EXPECT_EQ(module.TypeName, "N/A");
  }
}

TEST(ExpansionModule, IdentifiesByTypeCode) {
  struct Case {
    const char* text;
    int type;
    const char* typeName;
  };
  // The number may have blanks around it but must match in full, so "25005600" is not taken for
  // 2500560. The name RAX matches in any case, while "pgx" is no accepted name for the module that
  // 2500560 identifies.
  const Case cases[] = {
      {"RAX", mtRAX232, "RAX-232 Device Commander"},
      {"rax", mtRAX232, "RAX-232 Device Commander"},
      {"2500550", mtRAX232, "RAX-232 Device Commander"},
      {" 2500550\t", mtRAX232, "RAX-232 Device Commander"},
      {" 2500560 ", mtPGX11, "PGX-11 Page Interface Module"},
      {"2500601", mtBLX3, "BLX3 Doorbell Module"},
      {" RAX", mtUnknown, "Unknown"},  // the name is compared untrimmed
      {"2500777", mtUnknown, "Unknown"},
      {"25005600", mtUnknown, "Unknown"},
      {"pgx", mtUnknown, "Unknown"},
  };
  for (const auto& c : cases) {
    TExpansionModule module(1);
    // The expected result comes from the type's value, so this line relies on the known types
    // being above zero and mtUnknown not.
    EXPECT_EQ(module.Identify(c.text), c.type > 0) << '"' << c.text << '"';
    EXPECT_EQ(module.ModuleType, c.type) << '"' << c.text << '"';
    EXPECT_EQ(module.TypeName, c.typeName) << '"' << c.text << '"';
  }
}

// Answers the identity query per bay from a script; an exhausted script means a silent bay.
class BayScript {
 public:
  // The fields are in the order type code, name, version, but the query hands over version before
  // name. Keep that in mind when editing either side, since all three are strings and a swap would
  // compile.
  struct TAnswer {
    std::string typeCode, name, version;
  };
  void Add(int bay, TAnswer answer) { FAnswers[bay].push_back(std::move(answer)); }
  TModuleIdentify Identify() {
    // The returned function works on this object's own script and counters, so the BayScript must
    // outlive it.
    return [this](int bay, std::string& typeCode, std::string& version, std::string& name) {
      // Counted before the script is looked at, so queries that get no answer count as well.
      ++FAsked[bay];
      auto& queue = FAnswers[bay];
      // A bay never scripted gets an empty queue from the map access above and so needs no set-up.
      // The name is left untouched here, which lets the test see what the model keeps for a silent
      // bay.
      if (queue.empty()) {
        typeCode.clear();
        version.clear();
        return;
      }
      typeCode = queue.front().typeCode;
      name = queue.front().name;
      version = queue.front().version;
      queue.erase(queue.begin());
    };
  }
  int Asked(int bay) { return FAsked[bay]; }

 private:
  std::map<int, std::vector<TAnswer>> FAnswers;
  std::map<int, int> FAsked;
};

TEST(ReadExpansionModules, IdentifiesEachBayAsksASilentBayTwiceAndReportsUnknownModules) {
  TAppState state;
  TSystemModel model(state);
  model.CreateOfflineModules();  // replaced by what the bays report
  BayScript bays;
  bays.Add(1, {"2500550", "RAX-232", "1.3.2"});
  // bay 2 silent
  bays.Add(3, {"", "", ""});
  bays.Add(3, {"2500601", "BLX3", "1.2.4"});
  bays.Add(4, {"2500777", "ZX-7 Zone Expander", "3.0.1"});
  TScriptedPrompts prompts;
  model.ReadExpansionModules(bays.Identify(), prompts);

  ASSERT_EQ(model.FModules.size(), 4u);
  struct Want {
    int asked, type;
    const char *name, *version, *bayName;
  };
  // Bays 1 and 4 answer at once and are asked once, even though bay 4's code is unknown. Bay 3
  // answers blank first and is identified by the second query. Bay 2 stays silent for both: its
  // name remains "N/A" while its version becomes empty.
  const Want want[] = {
      {1, mtRAX232, "RAX-232", "1.3.2", "Expansion Bay A"},
      {2, mtNone, "N/A", "", "Expansion Bay B"},
      {2, mtBLX3, "BLX3", "1.2.4", "Expansion Bay C"},
      {1, mtUnknown, "ZX-7 Zone Expander", "3.0.1", "Expansion Bay D"},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& m = *model.FModules[i];
    EXPECT_EQ(bays.Asked(i + 1), want[i].asked);
    EXPECT_EQ(m.Bay, i + 1);
    EXPECT_EQ(m.BayName, want[i].bayName);
    EXPECT_EQ(m.ModuleType, want[i].type);
    EXPECT_EQ(m.ModuleName, want[i].name);
    EXPECT_EQ(m.Version, want[i].version);
  }
  // Only bay 4 causes a message; a silent bay is left without one.
  ASSERT_EQ(prompts.Shown().size(), 1u);
  EXPECT_EQ(prompts.Shown()[0].type, TMsgType::Plain);
  EXPECT_EQ(prompts.Shown()[0].text,
            std::string("The expansion module connected to Expansion Bay D is not supported by "
                        "this version of the software. You will not be able to configure any "
                        "specific features of this module. Check the downloads section of ") +
                kMakerWebSite +
                " to ensure you are running the latest version of this application.");
}

TEST(ReadExpansionModules, OfflineModelHoldsOneRAXInBayA) {
  TAppState state;
  TSystemModel model(state);
  // A module in another bay is put in first, so the single entry in bay A shows that the old list
  // is replaced, not added to.
  model.FModules.push_back(std::make_unique<TExpansionModule>(3));
  model.CreateOfflineModules();
  ASSERT_EQ(model.FModules.size(), 1u);
  EXPECT_EQ(model.FModules[0]->Bay, 1);
  EXPECT_EQ(model.FModules[0]->ModuleType, mtRAX232);
  EXPECT_EQ(model.FModules[0]->TypeName, "RAX-232 Device Commander");
}

}  // namespace
}  // namespace kel
