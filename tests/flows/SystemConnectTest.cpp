// Judging a router by its version texts, and reading a connected system into the model.
#include "flows/SystemConnect.h"

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/TextCase.h"
#include "sim/SimRouterMemory.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"
#include "support/ScriptedPrompts.h"

namespace kel {
namespace {

// The first half runs free functions over pairs of router and communications versions, each row
// standing alone. The second half starts a simulated router, asks its version and hands router,
// image and model to ReadConnectedSystem. The logged status and wait events show how far a read
// got, and the simulator's command list shows which addresses it asked for. Start must come before
// Read, since it links the router and fills the default model that a skipped or failed read has to
// leave in place. Faults are raised from status callbacks, which puts them at a chosen point of
// the read.
struct TVersionCase {
  const char* Router;
  const char* CommReply;  // as ReadCommVersion returned it; empty: no reply
  bool Failure;           // the user is asked whether to go on
  int Step;
  const char* File;
};

class ForcedUpgradeTest : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(ForcedUpgradeTest, FirstMatchingStepOfTheChainApplies) {
  const TVersionCase& c = GetParam();
  // An empty reply becomes "Unknown" first, and both judgements below work on that text.
  const std::string comm = CommVersionOrUnknown(c.CommReply);
  // The question to the user and the upgrade step are separate answers: HQ 1.0.3 with no reply
  // gives both a failure and step 3, while HQ 2.0.3 with no reply gives a failure and no step.
  EXPECT_EQ(CommunicationFailure(c.Router, comm), c.Failure);
  const TUpgradeStep step = ForcedUpgradeStep(c.Router, comm);
  EXPECT_EQ(step.Step, c.Step);
  EXPECT_EQ(step.FileName, c.File);
  // A message is there exactly when a step is forced.
  EXPECT_EQ(step.Message.empty(), c.Step == 0);
}

// The router version alone does not pick the step: HQ 1.0.3 takes step 1 beside 1.0.3 but step 3
// beside 2.0.1. Pairs that match nothing give step 0 with an empty file name.
INSTANTIATE_TEST_SUITE_P(
    VersionPairs, ForcedUpgradeTest,
    ::testing::Values(TVersionCase{"HQ 2.0.3", "2.0.1", false, 0, ""},
                      TVersionCase{"HQ 1.6.5", "1.0.5", false, 0, ""},
                      TVersionCase{"HQ 1.0.3", "1.0.3", false, 1, "QRF_1-0-4.QRF"},
                      // Communications first: the router's own 1.0.4 does not stop step 2.
                      TVersionCase{"HQ 1.0.4", "1.0.4", false, 2, "QRF_1-0-6.QRF"},
                      TVersionCase{"HQ 1.0.3", "2.0.1", false, 3, "QRF_1-0-6A.QRF"},
                      // Step 1 excludes a router at 1.0.4, step 2 needs the comm processor at it.
                      TVersionCase{"HQ 1.0.4", "1.0.3", false, 4, "QRF_1-0-6B.QRF"},
                      // A silent comm processor is expected mid-upgrade: no question.
                      TVersionCase{"HQ 1.0.4", "", false, 4, "QRF_1-0-6B.QRF"},
                      TVersionCase{"HQ 2.0.3", "", true, 0, ""},
                      TVersionCase{"HQ 1.0.3", "", true, 3, "QRF_1-0-6A.QRF"}));

TEST(ForcedUpgradeMarkersTest, StepsSetTheLayoutMarkersTheLoaderNeeds) {
  struct {
    const char* Router;
    const char* Comm;
    // Leaving a marker alone differs from setting it to false. Steps 1 and 2 touch only part 1,
    // first to true and then to false; steps 3 and 4 do the same with part 2.
    bool SetsPart1, Part1, SetsPart2, Part2;
  } const cases[] = {
      {"HQ 1.0.3", "1.0.3", true, true, false, false},
      {"HQ 1.0.4", "1.0.4", true, false, false, false},
      {"HQ 1.0.3", "2.0.1", false, false, true, true},
      {"HQ 1.0.4", "1.0.3", false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Router) + " / " + c.Comm);
    const TUpgradeStep step = ForcedUpgradeStep(c.Router, c.Comm);
    EXPECT_EQ(step.SetsPart1, c.SetsPart1);
    // The value has a meaning only when the step sets the marker, so it is compared only then.
    if (c.SetsPart1) {
      EXPECT_EQ(step.Part1Value, c.Part1);
    }
    EXPECT_EQ(step.SetsPart2, c.SetsPart2);
    if (c.SetsPart2) {
      EXPECT_EQ(step.Part2Value, c.Part2);
    }
  }
  // The text is compared whole, down to the space at its end.
  EXPECT_EQ(ForcedUpgradeStep("HQ 1.0.3", "1.0.3").Message,
            "The firmware in the connected router is not compatible with this application. You "
            "will need to upgrade your router firmware in four steps before you can use it with "
            "this application. First, YOU MUST UPGRADE TO VERSION 1.0.4. The Load Firmware "
            "dialog will automatically be opened for you now. ");
}

TEST(VersionTextTest, Version2RouterHasTwoAtTheFourthCharacter) {
  // The position decides, not the prefix: "XY 2.1" counts, while "2.0.3" has a dot at the fourth
  // character and "HQ 12.0" has a 1 there. "HQ 2" has its 2 in the right place but nothing after
  // it, and does not count.
  const struct {
    const char* Text;
    bool Version2;
  } cases[] = {{"HQ 2.0.3", true}, {"XY 2.1", true}, {"HQ 1.6.5", false}, {"2.0.3", false},
               {"HQ 2", false},    {"HQ", false},    {"", false},         {"HQ 12.0", false}};
  for (const auto& c : cases) EXPECT_EQ(IsVersion2Router(c.Text), c.Version2) << c.Text;
  EXPECT_EQ(CommVersionOrUnknown(""), "Unknown");
  EXPECT_EQ(CommVersionOrUnknown("2.0.1"), "2.0.1");
}

TEST(RouterFirmwareRefusalTest, OnlyARouterPastTheChainRefusesTheChainsFiles) {
  // A refusal needs both a pair past the chain and a file of the chain: for HQ 2.0.3 with 2.0.1,
  // QRF_1-0-6 is refused and QRF_2-1-0 is not. A folder in front of the name makes no difference.
  // An unknown communications version does not hold the refusal back when the router's own 203 is
  // above 106.
  const struct {
    const char* Router;
    const char* Comm;
    const char* File;
    bool Refused;
  } cases[] = {
      {"HQ 2.0.3", "2.0.1", "/fw/QRF_1-0-6.QRF", true},
      {"HQ 2.0.3", "2.0.1", "/fw/QRF_1-0-4.QRF", true},
      {"HQ 2.0.3", "2.0.1", "/fw/QRF_2-1-0.QRF", false},
      {"1.0.7", "1.0.6", "QRF_1-0-4.QRF", true},
      // 106 is not above 106: the chain's last file may be loaded again.
      {"1.0.6B", "1.0.6", "QRF_1-0-6.QRF", false},
      // A router or comm processor still in the chain never refuses.
      {"HQ 2.0.3", "1.0.4", "QRF_1-0-6.QRF", false},
      {"HQ 1.0.3", "2.0.1", "QRF_1-0-6A.QRF", false},
      {"HQ 2.0.3", "Unknown", "QRF_1-0-6B.QRF", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefusesEarlierRouterFirmware(c.Router, c.Comm, c.File), c.Refused)
        << c.Router << " / " << c.Comm << " " << c.File;
  }
}

TEST(RouterFirmwareRefusalTest, VersionDigitsReadAsOneNumber) {
  // The digits are strung together and everything else is dropped, so "V10.2" gives 102. A text
  // without digits gives 0, which is below 106 and so cannot by itself put a router past the
  // chain. More digits than an int can hold stop at its largest value instead of overflowing.
  const std::pair<const char*, int> cases[] = {{"1.0.6B", 106},
                                               {"HQ 1.0.4", 104},
                                               {"2.0.3", 203},
                                               {"Unknown", 0},
                                               {"", 0},
                                               {"V10.2", 102},
                                               {"9999999999999", std::numeric_limits<int>::max()}};
  for (const auto& [text, number] : cases) EXPECT_EQ(VersionDigitsNumber(text), number) << text;
}

TEST(RouterFirmwareRefusalTest, PastTheUpgradeSequence) {
  // One number above 106 is enough unless the other version is still in the chain: 203 beside 104
  // is not past it, although 203 is above 106.
  const struct {
    const char* Router;
    const char* Comm;
    bool Past;
  } cases[] = {
      {"1.0.6B", "1.0.6", false},      // 106 / 106: neither above
      {"1.0.7", "1.0.6", true},        //
      {"1.0.6", "1.0.7", true},        // either one suffices
      {"HQ 2.0.3", "2.0.1", true},     //
      {"HQ 2.0.3", "1.0.4", false},    // communications still in the chain
      {"HQ 1.0.3", "2.0.1", false},    // primary still in the chain
      {"HQ 1.0.4", "Unknown", false},  //
      {"Unknown", "Unknown", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PastUpgradeSequence(c.Router, c.Comm), c.Past) << c.Router << " / " << c.Comm;
}

// The read that follows a successful version check, against the simulated router.
class ReadConnectedSystemTest : public ::testing::Test {
 protected:
  void Start(kelsim::TSimOptions options) {
    FSim = std::make_unique<kelsim::TSimulator>(test::OnVirtualClock(std::move(options), FTiming));
    FSimClock.emplace(FTiming, *FSim);
    test::LinkInProcess(FRouter, *FSim);
    FModel.CreateDefaultModel();
  }
  // FSimClock was built from *FSim, so it goes before the simulator.
  void TearDown() override {
    FSimClock.reset();
    FSim.reset();
  }

  void Read(bool noSuck) {
    // The version is asked first because NewRouterExperience is set from it before the tables are
    // read. This happens outside the events, so FLog begins with ReadConnectedSystem itself.
    FVersion = FRouter.Status().ReadRouterVersion();
    FRouter.NewRouterExperience = IsVersion2Router(FVersion);
    TFlowEvents events;
    events.Status = [this](const std::string& s) {
      FLog.push_back("status " + s);
      // Lets a test act at a named point of the read, for example to start dropping replies once
      // the version queries are announced.
      if (FOnStatus) FOnStatus(s);
    };
    // Waits are noted and not slept, so a test can check their lengths without spending the time.
    events.Wait = [this](int ms) { FLog.push_back("wait " + std::to_string(ms)); };
    FResult = ReadConnectedSystem(FRouter, FImage, FModel, FVersion, noSuck, FPrompts, events);
  }
  // Searches by id, so the tests do not depend on the order of FControllers. A missing id throws,
  // as there is no controller to refer to.
  const TVOK& Controller(TVOKID id) const {
    for (const auto& c : FModel.FControllers)
      if (c->ID == id) return *c;
    throw std::logic_error("no such controller");
  }
  // Router memory addresses the read asked for.
  std::vector<unsigned> ReadAddresses() const {
    std::vector<unsigned> addresses;
    for (const auto& command : FSim->CommandsSeen()) {
      // A memory read is "~R" followed by four hexadecimal digits of address, so "~R1F40" gives
      // 0x1F40, or 8000. Shorter commands are passed over, which keeps from_chars inside the text.
      if (!command.starts_with("~R") || command.size() < 6) continue;
      unsigned a = 0;
      std::from_chars(command.data() + 2, command.data() + 6, a, 16);
      addresses.push_back(a);
    }
    return addresses;
  }
  // The range runs from the first address up to, but not including, from + size. Only the start of
  // each request is compared, so one that begins before the table and runs into it does not count.
  bool ReadAnyOf(uint16_t from, int size) const {
    for (unsigned a : ReadAddresses())
      if (a >= from && a < from + static_cast<unsigned>(size)) return true;
    return false;
  }

  testing::TVirtualTiming FTiming{0.01};
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  std::unique_ptr<kelsim::TSimulator> FSim;
  std::optional<test::TSimOnVirtualClock> FSimClock;
  TAppState FState;
  TSystemModel FModel{FState};
  TScriptedPrompts FPrompts;
  std::string FVersion;
  std::vector<std::string> FLog;
  std::function<void(const std::string&)> FOnStatus;
  TFlowResult FResult;
};

TEST_F(ReadConnectedSystemTest, Version2RouterGivesEightControllersWithVersionsAndModules) {
  Start({});
  Read(false);

  // The whole log is compared, so an extra wait or two steps in the wrong order fail as well.
  EXPECT_EQ(FLog, (std::vector<std::string>{
                      "status Retrieving status of controllers.", "wait 500", "wait 250",
                      "status Retrieving version info from controllers.", "wait 500",
                      "status Retrieving Expansion Module info."}));
  ASSERT_EQ(FModel.FControllers.size(), 8u);
  // VOKCE is the one controller the simulated system lacks: its version text gives the state
  // instead, and Connected is false for it alone.
  const struct {
    TVOKID Id;
    const char* Version;
  } versions[] = {{TVOKID::VOKA, "2.05"},           {TVOKID::VOKB, "1.98"}, {TVOKID::VOKC, "2.05"},
                  {TVOKID::VOKD, "2.05"},           {TVOKID::VOKAE, "119"}, {TVOKID::VOKBE, "119"},
                  {TVOKID::VOKCE, "Not Connected"}, {TVOKID::VOKDE, "119"}};
  for (const auto& v : versions) {
    EXPECT_EQ(Controller(v.Id).Version, v.Version) << Ord(v.Id);
    EXPECT_EQ(Controller(v.Id).Connected, v.Id != TVOKID::VOKCE) << Ord(v.Id);
  }
  // The tables went into the model: names from the monitor inputs and the sub-zone tables.
  EXPECT_EQ(Controller(TVOKID::VOKA).Name, "KITCHEN");
  // The default is kToneDefault, as the NOSUCK test shows, so 28 can only have come from the
  // router's table.
  EXPECT_EQ(Controller(TVOKID::VOKA).Bass, 28);
  EXPECT_EQ(Controller(TVOKID::VOKDE).Name, "POOL HOUSE");
  EXPECT_TRUE(ReadAnyOf(kSubZoneTableAddress[3], kSubZoneTableSize));
  // The model now matches the router, so nothing is marked as waiting to be written.
  EXPECT_FALSE(FState.SourceTableChanged);
  EXPECT_FALSE(FState.ControllersChanged);

  ASSERT_EQ(FModel.FModules.size(), 4u);
  EXPECT_EQ(FModel.FModules[0]->ModuleType, mtRAX232);
  EXPECT_EQ(FModel.FModules[1]->ModuleType, mtNone);
  EXPECT_TRUE(FPrompts.Shown().empty());
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

TEST_F(ReadConnectedSystemTest, NoSuckKeepsTheDefaultsButReadsStateVersionsAndModules) {
  kelsim::TSimOptions options;
  // A module kind chosen here and found again at the end shows that the bays are asked even though
  // the tables are skipped.
  options.Bays[2] = kelsim::TSimModuleKind::PGX11;
  Start(options);
  const std::string defaultName = Controller(TVOKID::VOKA).Name;
  Read(true);

  EXPECT_TRUE(ReadAddresses().empty()) << "no table was read";
  ASSERT_EQ(FModel.FControllers.size(), 8u);
  EXPECT_EQ(Controller(TVOKID::VOKA).Name, defaultName);
  EXPECT_EQ(Controller(TVOKID::VOKA).Bass, kToneDefault);
  EXPECT_EQ(Controller(TVOKID::VOKA).Version, "2.05");
  EXPECT_TRUE(Controller(TVOKID::VOKA).Connected);
  EXPECT_EQ(Controller(TVOKID::VOKCE).Version, "Not Connected");
  EXPECT_EQ(FModel.FModules[2]->ModuleType, mtPGX11);
}

TEST_F(ReadConnectedSystemTest, FirmwareNumber160BuildsSubZonesWithoutReadingTheirTables) {
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  options.RouterVersion = "HQ 1.6.0";
  Start(options);
  Read(false);

  for (int z = 0; z < 4; ++z) {
    // This check keeps the next one honest: a read that asked for nothing would also leave the
    // sub-zone tables unread.
    EXPECT_TRUE(ReadAnyOf(kVOKTableAddress[z], kVOKTableSize)) << z;
    EXPECT_FALSE(ReadAnyOf(kSubZoneTableAddress[z], kSubZoneTableSize)) << z;
  }
  ASSERT_EQ(FModel.FControllers.size(), 8u);
  // The unread tables are the image's cleared ones, not the router's named sub-zones.
  EXPECT_NE(Controller(TVOKID::VOKDE).Name, "POOL HOUSE");
  // The older router's reply carries the hardware code after the version.
  EXPECT_EQ(Controller(TVOKID::VOKA).Version, "2.05 01");
  EXPECT_EQ(Controller(TVOKID::VOKA).Number, 1) << "the zone number stays";
  EXPECT_EQ(Controller(TVOKID::VOKBE).Version, "119");
}

TEST_F(ReadConnectedSystemTest, RouterWithoutTheOptionsSignatureLeavesEverythingToBeWritten) {
  Start({});
  // Filling the whole options table with 0xFF removes its signature. It is done after Start, which
  // creates the memory, and before Read looks at it.
  const std::vector<uint8_t> erased(kRouterOptionsTableSize, 0xFF);
  FSim->Router().WriteMemory(kRouterOptionsAddress, erased);
  // A second model with its own state supplies the default input names, since Read works on
  // FModel.
  TAppState defaults;
  TSystemModel fresh(defaults);
  fresh.CreateDefaultModel();
  Read(false);

  EXPECT_TRUE(FState.SourceTableChanged);
  EXPECT_TRUE(FState.ControllersChanged);
  ASSERT_EQ(FModel.FInputs.size(), fresh.FInputs.size());
  for (size_t i = 0; i < fresh.FInputs.size(); ++i)
    EXPECT_EQ(FModel.FInputs[i]->Name, fresh.FInputs[i]->Name) << i;
  EXPECT_EQ(Controller(TVOKID::VOKA).Bass, 28) << "the controller tables are still taken";
}

TEST_F(ReadConnectedSystemTest, ControllersSilentOnTheVersionQueryShowUnknown) {
  Start({});
  FOnStatus = [this](const std::string& s) {
    // The drops begin only when the version query is announced, so the tables are already in. They
    // last into the bay queries too, which is why the first bay, a RAX-232 in the earlier test,
    // comes back as mtNone.
    if (s == "Retrieving version info from controllers.") FSim->Faults().DropNext(1000);
  };
  Read(false);
  // Which controllers are connected was learnt before the drops began, so VOKCE still shows "Not
  // Connected" and not "Unknown".
  for (const auto& c : FModel.FControllers)
    EXPECT_EQ(c->Version, c->ID == TVOKID::VOKCE ? "Not Connected" : "Unknown") << Ord(c->ID);
  ASSERT_EQ(FModel.FModules.size(), 4u) << "the read goes on to the bays";
  EXPECT_EQ(FModel.FModules[0]->ModuleType, mtNone);
}

// The line stops answering, or answers garbled, at the start of one table.
struct TFailedTableCase {
  const char* StatusAtFault;  // the router's status just before the table's first request
  bool Garbled;               // a malformed reply instead of none
  const char* Table;
  const char* LastStatus;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class FailedTableReadTest : public ReadConnectedSystemTest,
                            public ::testing::WithParamInterface<TFailedTableCase> {};

// Connecting must never end with a model that is part router, part defaults: that model would be
// saved back over the router's tables.
TEST_P(FailedTableReadTest, EndsTheReadNamingTheTableAndLeavesTheModelAsItWas) {
  const TFailedTableCase& c = GetParam();
  Start({});
  // These marks stand out from the defaults, so a read that touched the model, or reset it after
  // failing, would lose them.
  FModel.FInputs[0]->Name = "MINE";
  FModel.FControllers[0]->Name = "MY ROOM";
  FState.IRModulation = 0x1234;
  auto snapshot = [this] {
    std::vector<std::string> lines;
    for (const auto& input : FModel.FInputs)
      lines.push_back(input->Name + (input->Active ? " active" : ""));
    for (const auto& controller : FModel.FControllers)
      lines.push_back(controller->Name + " " + controller->Version +
                      (controller->Connected ? " connected" : ""));
    return lines;
  };
  const auto before = snapshot();
  // The router's own messages name each table just before its first request, which is finer than
  // the flow's status events and lets the fault hit one chosen table.
  FRouter.OnStatusMessage = [this, &c](const std::string& s) {
    // A garbled reply is asked again: every attempt is garbled.
    const bool retry = s.starts_with("Malformed reply from main processor. Retrying");
    if (s != c.StatusAtFault && !(c.Garbled && retry)) return;
    // One dropped reply is enough to end the read, while a garbled one has to be garbled again on
    // each retry.
    if (c.Garbled)
      FSim->Faults().GarbleNext(kelsim::TSimGarble::Corrupt);
    else
      FSim->Faults().DropNext(1);
  };

  Read(false);

  EXPECT_FALSE(FResult.Ok);
  EXPECT_EQ(FResult.Message, TableReadFailedMessage(c.Table, c.LastStatus));
  EXPECT_EQ(snapshot(), before);
  // The controllers' status was asked for before the tables, yet none of it is kept once a table
  // fails.
  EXPECT_TRUE(FModel.FConnectedSet.Empty());
  EXPECT_TRUE(FModel.FModules.empty());
  EXPECT_EQ(FState.IRModulation, 0x1234);
  EXPECT_FALSE(FState.SourceTableChanged);
  EXPECT_FALSE(FState.ControllersChanged);
  // The read ends there: no versions, no modules.
  EXPECT_EQ(FLog, (std::vector<std::string>{"status Retrieving status of controllers.", "wait 500",
                                            "wait 250"}));
}

// StatusAtFault must match the router's message exactly, which is why the VOK A row ends in a full
// stop. With a text that never appears, no fault would be raised and the read would succeed,
// failing the test.
INSTANTIATE_TEST_SUITE_P(
    , FailedTableReadTest,
    ::testing::Values(TFailedTableCase{"Reading VOK B Table", false, "VOK B Table",
                                       "Unable to read memory from main processor."},
                      TFailedTableCase{"Reading VOK C Expansion Table", false,
                                       "VOK C Expansion Table",
                                       "Unable to read memory from main processor."},
                      TFailedTableCase{"Reading Master Source Table", false, "Master Source Table",
                                       "Unable to read memory from main processor."},
                      TFailedTableCase{"Reading VOK A Table.", true, "VOK A Table",
                                       TRouterReading::kMalformedRouterMemory}),
    // Each case named by its fault and table, so a failure says which without a lookup.
    [](const ::testing::TestParamInfo<TFailedTableCase>& info) {
      std::string name = info.param.Garbled ? "Garbled" : "Silent";
      // GoogleTest allows only letters, digits and underscores in these names, so the spaces are
      // dropped: a silent "VOK B Table" becomes SilentVOKBTable. A character whose upper and lower
      // case differ is a letter.
      for (const char* c = info.param.Table; *c; ++c)
        if (IsAsciiDigit(*c) || AsciiUpper(*c) != AsciiLower(*c)) name += *c;
      return name;
    });

TEST(TableReadFailedMessageTest, NamesTheTableTheReasonAndWhatToDo) {
  // The reason is put in as it stands, its own full stop included, so one appears before the
  // closing bracket.
  EXPECT_EQ(TableReadFailedMessage("VOK B Table", "Unable to read memory from main processor."),
            "Could not read the VOK B Table from the router (Unable to read memory from main "
            "processor.). Nothing was loaded from this router. Check the cable and its "
            "connections, power cycle the KEL system, and try again.");
}

}  // namespace
}  // namespace kel
