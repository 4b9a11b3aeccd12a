// Conversions between the system model and the router memory image.
#include "model/SystemModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Bytes.h"

namespace kel {
namespace {

// Drives TSystemModel without a router: a test edits a model and builds its tables into FImage, or
// writes FImage by hand and loads a model from it. FState supplies what both directions share, the
// custom EQ list and the IR modulation. The helpers look controllers up by ID, decode a
// controller's source list and write single master entries.
class SystemModelTest : public ::testing::Test {
 protected:
  // Leaves four items in the list: index 0 is the built-in one, index 1 has identifier 102, index
  // 2 has 205 and index 3 has 102 again.
  SystemModelTest() {
    FState.CustomEQList = std::make_unique<TCustomEQList>();
    FState.CustomEQList->push_back(NoEqualizationItem());
    for (uint16_t id : {102, 205, 102}) {  // a repeated identifier: the first item wins
      auto item = std::make_unique<TCustomEQItem>();
      item->Identifier = id;
      // The list size goes into the name so that the two items with identifier 102 differ: "CURVE
      // 102/1" and "CURVE 102/3".
      item->Name =
          "CURVE " + std::to_string(id) + "/" + std::to_string(FState.CustomEQList->size());
      // Each coefficient differs from its neighbours (205000, 204999 and so on), so a shifted word
      // or the wrong curve shows in a comparison.
      for (int i = 0; i < kCustomEQCoefficients; ++i) item->Coefficients[i] = id * 1000 - i;
      FState.CustomEQList->push_back(std::move(item));
    }
  }
  // The list keeps ownership. Tests compare these addresses, because the model points at the
  // list's own items.
  const TCustomEQItem* Curve(size_t index) { return (*FState.CustomEQList)[index].get(); }

  TVOK& Controller(TSystemModel& model, TVOKID id) {
    for (auto& c : model.FControllers)
      if (c->ID == id) return *c;
    throw std::logic_error("no such controller");
  }
  // Throws in both failing cases: Controller does when the ID is missing, and the cast does when
  // the controller is not a TVOK30.
  TVOK30& SubZone(TSystemModel& model, TVOKID id) {
    return dynamic_cast<TVOK30&>(Controller(model, id));
  }
  // The (code, name) pairs of a controller table's source list.
  std::vector<std::pair<TSourceCode, std::string>> SourceList(TVOKID id) {
    std::vector<std::pair<TSourceCode, std::string>> list;
    const uint8_t* t = FImage.ControllerTable(Ord(id));
    // The count comes from the table itself, so the loop is also limited by kMaxControllerSources
    // and a wrong count cannot lead it past the entries.
    const int count = GetU16(t + kOffsetSourceCount);
    for (int k = 0; k < count && k < kMaxControllerSources; ++k) {
      // An entry is a 16-bit code followed directly by the name field, which is why the name is
      // read from entry + 2.
      const uint8_t* entry = t + kOffsetFirstSourceCode + kSourceEntryStride * k;
      list.emplace_back(TableCodeToSource(GetU16(entry)),
                        GetFixedText(entry + 2, kSourceNameFieldSize));
    }
    return list;
  }
  // A master source entry k written by hand.
  void PutEntry(int k, uint16_t code, const std::string& name, bool active = true, int trim = 0,
                uint32_t mask = 0) {
    // The code is written raw, so a test can store values that a build from the model would not
    // produce.
    FImage.SetMasterSourceCode(k, code);
    FImage.SetMasterSourceName(k, name);
    FImage.SetMasterSourceActive(k, active);
    FImage.SetMasterSourceTrim(k, trim);
    FImage.SetSourceRestriction(k, mask);
  }

  TAppState FState;
  // Refers to FState, which must therefore be declared before it.
  TSystemModel FModel{FState};
  TRouterImage FImage;
};

// ---- Model -> tables -> model ------------------------------------------------------------------

TEST_F(SystemModelTest, DefaultModelSurvivesTheTables) {
  // Gives eight module inputs, the local input at index 8 and the monitor inputs of VOK A to D at
  // 9 to 12. Other tests rely on these positions.
  FModel.CreateDefaultModel();
  EXPECT_EQ(FModel.FInputs.size(), 13u);
  EXPECT_EQ(FModel.FControllers.size(), 8u);
  for (const auto& c : FModel.FControllers) EXPECT_FALSE(c->Connected);
  EXPECT_TRUE(FModel.FModules.empty());
  for (const auto* eq : FModel.FCustomEQ) EXPECT_EQ(eq, nullptr);

  FModel.BuildRouterOptionsTable(FImage);
  FModel.BuildControllerTables(FImage);
  EXPECT_TRUE(FImage.HasOptionsSignature());
  EXPECT_EQ(FImage.GetOptionsFormat(), 10);
  // Both page options are on by default: 1 for routing plus 2 for receiving.
  EXPECT_EQ(FImage.GetRouterPageOptions(), 3);

  // A second, empty model, so what it holds after loading has travelled through FImage. It shares
  // FState and so finds the same curve list.
  TSystemModel back(FState);
  back.LoadInputsFromRouter(FImage);
  back.LoadControllersFromRouter(FImage, 200);
  back.LoadRouterOptionsFromRouter(FImage);
  back.LoadCustomEQFromRouter(FImage);
  // Without this step the main controllers would keep their built-in names instead of taking those
  // of the monitor inputs.
  CopyInputsToControllers(back.FControllers, back.FInputs);

  ASSERT_EQ(back.FInputs.size(), FModel.FInputs.size());
  for (size_t i = 0; i < back.FInputs.size(); ++i) {
    const TInput &a = *FModel.FInputs[i], &b = *back.FInputs[i];
    SCOPED_TRACE(a.Name);
    EXPECT_EQ(b.SourceCode, a.SourceCode);
    EXPECT_EQ(b.Kind, a.Kind);
    EXPECT_EQ(b.Number, a.Number);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.ConnectionName, a.ConnectionName);
    EXPECT_EQ(b.Active, a.Active);
    EXPECT_EQ(b.Trim, a.Trim);
    EXPECT_EQ(b.Restrict, a.Restrict);
  }
  ASSERT_EQ(back.FControllers.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    const TVOK &a = *FModel.FControllers[i], &b = *back.FControllers[i];
    SCOPED_TRACE(a.Name);
    EXPECT_EQ(b.ID, a.ID);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.AllowMonitor, a.AllowMonitor);
    EXPECT_EQ(b.PageLevel, a.PageLevel);
    EXPECT_EQ(b.Bass, a.Bass);
    EXPECT_EQ(b.EQ, a.EQ);
  }
  EXPECT_TRUE(back.RoutePages);
  EXPECT_TRUE(back.ReceivePages);
  for (const auto* eq : back.FCustomEQ) EXPECT_EQ(eq, nullptr);
}

// Changes fields of every kind, sends the model through the tables, and checks three outcomes:
// values that return whole, values that return rounded or cut, and values that fall back to
// defaults because no table holds them.
TEST_F(SystemModelTest, EditedModelKeepsWhatTheTablesCarryAndDropsTheRest) {
  FModel.CreateDefaultModel();
  auto& in = FModel.FInputs;
  in[0]->Name = "CD PLAYER";
  in[1]->Trim = -2.5f;  // the table holds whole dB
  in[1]->Restrict = {TVOKID::VOKB, TVOKID::VOKD};
  in[2]->Active = false;
  in[3]->Name = "A NAME OF TWENTY CHR";  // the master table keeps 17 characters
  in[3]->ConnectionName = "not stored";
  in[9]->Active = true;  // monitor VOK A
  in[9]->Name = "KITCHEN";
  // Passes the name of the monitor input, "KITCHEN", on to VOK A.
  CopyInputsToControllers(FModel.FControllers, FModel.FInputs);

  TVOK& a = Controller(FModel, TVOKID::VOKA);
  a.PageLevel = -10;
  a.Bass = 30;
  a.Treble = 12;
  a.Balance = 40;
  a.EQ = 1;
  a.DenyMenu = true;
  // From 2.05 on, an allowed controller gets monitoring word 3 instead of 1, which is checked in
  // the image below.
  a.Version = "2.10";
  a.Connected = true;  // connection and versions come from queries, not tables
  a.NeedsReboot = true;
  TVOK& c = Controller(FModel, TVOKID::VOKC);
  c.DenyPages = true;
  c.PageLevel = 12;
  TVOK30& bs = SubZone(FModel, TVOKID::VOKBE);
  bs.Name = "BACK PATIO";
  bs.RepeatIR = false;
  bs.Options = kOptionLocalIR | kOptionFourOhm;
  bs.DenyPages = true;
  bs.DenyMenu = true;
  bs.PageLevel = -30;
  bs.Bass = 0;
  bs.EQ = 2;
  bs.AllowMonitor = true;  // a sub-zone has no monitoring of its own
  // This name has 19 characters and comes back with 17, as "EIGHTEEN CHARS LO".
  SubZone(FModel, TVOKID::VOKDE).Name = "EIGHTEEN CHARS LONG";
  // One entry per zone, A to D. Null means no curve, so B gets identifier 102 and D gets 205.
  FModel.FCustomEQ = {nullptr, Curve(1), nullptr, Curve(2)};
  FModel.RoutePages = false;
  FState.IRModulation = 26;

  FModel.BuildRouterOptionsTable(FImage);
  FModel.BuildControllerTables(FImage);

  // Taken before the list is moved, because Curve reads it through FState. The move hands over the
  // list but leaves the items at their addresses, so the pointers stay good for the comparisons at
  // the end.
  const TCustomEQItem* curve1 = Curve(1);
  const TCustomEQItem* curve2 = Curve(2);
  TAppState backState;  // the list lives for the whole run: the same items are found again
  backState.CustomEQList = std::move(FState.CustomEQList);
  TSystemModel back(backState);
  // Names B although A was marked connected in the first model, which shows that the flag follows
  // this set and not the tables.
  back.FConnectedSet = {TVOKID::VOKB};
  back.LoadInputsFromRouter(FImage);
  back.LoadControllersFromRouter(FImage, 203);
  back.LoadRouterOptionsFromRouter(FImage);
  back.LoadCustomEQFromRouter(FImage);

  ASSERT_EQ(back.FInputs.size(), 13u);
  EXPECT_EQ(back.FInputs[0]->Name, "CD PLAYER");
  // -2.5 lies halfway between two whole values and goes to the even one, -2.
  EXPECT_EQ(back.FInputs[1]->Trim, -2.0f);
  EXPECT_EQ(back.FInputs[1]->Restrict, (TVOKS{TVOKID::VOKB, TVOKID::VOKD}));
  EXPECT_FALSE(back.FInputs[2]->Active);
  // The first 17 characters are "A NAME OF TWENTY" and a space; trimming that space leaves 16.
  EXPECT_EQ(back.FInputs[3]->Name, "A NAME OF TWENTY");  // cut to 17, then trimmed
  // The connection name is made anew from the input's number, so the edited text is lost.
  EXPECT_EQ(back.FInputs[3]->ConnectionName, "KeL Input Module #4");
  EXPECT_TRUE(back.FInputs[9]->Active);

  ASSERT_EQ(back.FControllers.size(), 8u);
  TVOK& a2 = Controller(back, TVOKID::VOKA);
  EXPECT_EQ(a2.PageLevel, -10);
  EXPECT_EQ(a2.Bass, 30);
  EXPECT_EQ(a2.Treble, 12);
  EXPECT_EQ(a2.Balance, 40);
  EXPECT_EQ(a2.EQ, 1);
  EXPECT_TRUE(a2.DenyMenu);
  EXPECT_TRUE(a2.AllowMonitor);
  EXPECT_EQ(FImage.GetControllerWord(0, kOffsetAllowMonitor), 3);  // firmware 2.10
  // A main controller's name travels as its monitor input's name.
  EXPECT_EQ(a2.Name, "VOK A");
  CopyInputsToControllers(back.FControllers, back.FInputs);
  EXPECT_EQ(a2.Name, "KITCHEN");
  EXPECT_EQ(a2.Version, "Unknown");
  EXPECT_FALSE(a2.Connected);
  EXPECT_FALSE(a2.NeedsReboot);
  EXPECT_TRUE(Controller(back, TVOKID::VOKB).Connected);
  EXPECT_TRUE(Controller(back, TVOKID::VOKC).DenyPages);
  EXPECT_EQ(Controller(back, TVOKID::VOKC).PageLevel, 12);

  TVOK30& bs2 = SubZone(back, TVOKID::VOKBE);
  EXPECT_EQ(bs2.Name, "BACK PATIO");
  EXPECT_FALSE(bs2.RepeatIR);
  EXPECT_EQ(bs2.Options, kOptionLocalIR | kOptionFourOhm);
  EXPECT_TRUE(bs2.DenyPages);
  EXPECT_TRUE(bs2.DenyMenu);
  EXPECT_EQ(bs2.PageLevel, -30);
  EXPECT_EQ(bs2.Bass, 0);
  EXPECT_EQ(bs2.EQ, 2);
  // In a sub-zone's table the word that holds a main controller's monitoring flag holds RepeatIR,
  // so the flag set above has no place to go.
  EXPECT_FALSE(bs2.AllowMonitor);
  EXPECT_EQ(SubZone(back, TVOKID::VOKDE).Name, "EIGHTEEN CHARS LO");

  EXPECT_FALSE(back.RoutePages);
  EXPECT_TRUE(back.ReceivePages);
  EXPECT_EQ(backState.IRModulation, 26);
  EXPECT_EQ(back.FCustomEQ[0], nullptr);
  EXPECT_EQ(back.FCustomEQ[1], curve1);
  EXPECT_EQ(back.FCustomEQ[2], nullptr);
  EXPECT_EQ(back.FCustomEQ[3], curve2);
}

// ---- Tables -> model ---------------------------------------------------------------------------

TEST_F(SystemModelTest, MasterSourceEntriesBecomeInputs) {
  // The low four bits of the mask are 0101, which bars VOKA and VOKC. The higher bits are dropped,
  // and the name loses its spaces at both ends.
  PutEntry(0, 0x4003, "  FIRST TWO A ", true, -30, 0xFFFFFFF5);
  // One above 0x4015, the code of the last monitor input, so the entry is skipped.
  PutEntry(1, 0x4016, "NO SUCH CODE");
  PutEntry(2, 0x40FF, "MONITOR MODE");
  PutEntry(3, 0x4003, "SECOND TWO A", false);  // a repeated code: the first entry wins
  // Without the 0x40 high byte the low byte still counts, so 9 is read as the local input, like
  // 0x4009.
  PutEntry(4, 0x0009, "OLD LOCAL", false, 6);  // an ordinal from an older table
  PutEntry(5, 0x0113, "OLD MONITOR B");        // ordinal 19 in the low byte
  PutEntry(6, 0x400A, "EXPANSION ONE");        // Exp1 has no input class
  // Bit 4 would be the sub-zone VOKAE. Restrictions cover the four main controllers, so the input
  // ends up with none.
  PutEntry(7, 0x4015, "PATIO", true, 0, 0x10);
  PutEntry(8, 0x0000, "EMPTY");
  // The highest of the 21 entries. It is reached because an empty code, as in entry 8, skips that
  // entry and does not end the scan.
  PutEntry(20, 0x4001, "LAST ENTRY");
  FModel.LoadInputsFromRouter(FImage);

  struct Want {
    TSourceCode code;
    TInputKind kind;
    const char* name;
    bool active;
    float trim;
    TVOKS restrict;
  };
  // The inputs come out in table order with the skipped entries closed up, so entry 20 becomes
  // input 4.
  const Want want[] = {
      {TSourceCode::Input2A, ikNIV, "FIRST TWO A", true, -30, {TVOKID::VOKA, TVOKID::VOKC}},
      {TSourceCode::LocalInput, ikRouter, "OLD LOCAL", false, 6, {}},
      {TSourceCode::MonitorB, ikVOK, "OLD MONITOR B", true, 0, {}},
      {TSourceCode::MonitorD, ikVOK, "PATIO", true, 0, {}},
      {TSourceCode::Input1A, ikNIV, "LAST ENTRY", true, 0, {}},
  };
  ASSERT_EQ(FModel.FInputs.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const TInput& input = *FModel.FInputs[i];
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(input.SourceCode, want[i].code);
    EXPECT_EQ(input.Kind, want[i].kind);
    EXPECT_EQ(input.Name, want[i].name);
    EXPECT_EQ(input.Active, want[i].active);
    EXPECT_EQ(input.Trim, want[i].trim);
    EXPECT_EQ(input.Restrict, want[i].restrict);
  }
  // The monitor input also has to know which controller it listens to, and that is worked out from
  // the code alone.
  EXPECT_EQ(dynamic_cast<const TVOKInput&>(*FModel.FInputs[2]).Controller, TVOKID::VOKB);
  EXPECT_EQ(FModel.FInputs[4]->ConnectionName, "KeL Input Module #1");
}

// The first byte decides whether the field holds a name. Zero and values above 128 give the
// built-in name, while 1 to 128 are accepted and the text is taken as stored.
TEST_F(SystemModelTest, SubZoneNameField) {
  struct Case {
    std::vector<uint8_t> field;
    const char* want;
  };
  const Case cases[] = {
      {{'B', 'A', 'C', 'K', ' ', 'P', 'A', 'T', 'I', 'O'}, "BACK PATIO"},
      {{0, 'X', 'Y'}, "VOK A SUBZONE"},
      {{129, 'X'}, "VOK A SUBZONE"},
      {{0xFF, 0xFF, 0xFF}, "VOK A SUBZONE"},  // erased memory
      {{128, 'X'}, "\x80X"},
      {{1}, "\x01"},
      {std::vector<uint8_t>(18, 'Z'), "ZZZZZZZZZZZZZZZZZZ"},  // no terminator: the whole field
  };
  for (const auto& c : cases) {
    // Clears the whole field first, so a short name is followed by zeros and not by the tail of
    // the previous case.
    std::fill_n(FImage.SubZoneTable[0].begin() + kOffsetSubZoneName, kSubZoneNameFieldSize, 0);
    std::copy(c.field.begin(), c.field.end(), FImage.SubZoneTable[0].begin() + kOffsetSubZoneName);
    // Loading replaces the controllers, so the sub-zone is looked up again for each case.
    FModel.LoadControllersFromRouter(FImage, 200);
    EXPECT_EQ(SubZone(FModel, TVOKID::VOKAE).Name, c.want);
  }
}

// A sub-zone accepts tone and balance from 0 to 48, otherwise 24; an EQ position from 0 to 3,
// otherwise 3; and options from 0 to 128, otherwise 7. A main controller takes the same words
// without a check, so a stored bass of 49 gives 24 in the sub-zone and 49 in the main controller.
TEST_F(SystemModelTest, OutOfRangeSubZoneValuesTakeDefaultsWhileMainValuesStandAsRead) {
  struct Case {
    int offset;
    uint32_t stored;
    int want;  // read back from the sub-zone
  };
  const Case cases[] = {
      {kOffsetBass, 48, 48},
      {kOffsetBass, 49, 24},
      {kOffsetTreble, 0xFFFF, 24},
      {kOffsetBalance, 0, 0},
      {kOffsetEQPosition, 3, 3},
      {kOffsetEQPosition, 4, 3},
      {kOffsetSubZoneOptions, 128, 128},
      {kOffsetSubZoneOptions, 129, 7},
      {kOffsetSubZoneOptions, 0xFFFFFFFF, 7},
      {kOffsetSubZoneOptions, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset << " = " << c.stored);
    // A new image for each case, so an out-of-range word from one case cannot affect the next.
    TRouterImage image;
    for (int id : {1, 5}) {  // VOKB and its sub-zone hold the same word
      if (c.offset == kOffsetSubZoneOptions)
        image.SetSubZoneOptions(id, c.stored);
      else
        image.SetControllerWord(id, c.offset, static_cast<uint16_t>(c.stored));
    }
    // 160 is the lowest firmware number that yields sub-zones; with 159 the lookup below would
    // throw.
    FModel.LoadControllersFromRouter(image, 160);
    const TVOK30& sub = SubZone(FModel, TVOKID::VOKBE);
    const TVOK& main = Controller(FModel, TVOKID::VOKB);
    switch (c.offset) {
      case kOffsetBass:
        EXPECT_EQ(sub.Bass, c.want);
        EXPECT_EQ(main.Bass, static_cast<int>(c.stored));
        break;
      case kOffsetTreble:
        EXPECT_EQ(sub.Treble, c.want);
        EXPECT_EQ(main.Treble, static_cast<int>(c.stored));
        break;
      case kOffsetBalance:
        EXPECT_EQ(sub.Balance, c.want);
        break;
      case kOffsetEQPosition:
        EXPECT_EQ(sub.EQ, c.want);
        EXPECT_EQ(main.EQ, static_cast<int>(c.stored));
        break;
      default:
        EXPECT_EQ(sub.Options, static_cast<uint32_t>(c.want));
    }
  }
}

// The flags read their words differently. Monitoring is on for 1 and 3, the two deny flags for
// exactly 1, and RepeatIR for any of the tested words but 0. The word 2 therefore turns on
// RepeatIR alone.
TEST_F(SystemModelTest, FlagWords) {
  struct Case {
    uint16_t word;
    bool allowMonitor, repeatIR, deny;
  };
  const Case cases[] = {
      {0, false, false, false}, {1, true, true, true},        {2, false, true, false},
      {3, true, true, false},   {0xFFFF, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // Both tables get the same three words. The first means AllowMonitor in the main controller's
    // table and RepeatIR in the sub-zone's.
    for (int offset : {kOffsetAllowMonitor, kOffsetDenyPages, kOffsetDenyMenu}) {
      FImage.SetControllerWord(0, offset, c.word);
      FImage.SetControllerWord(4, offset, c.word);
    }
    FModel.LoadControllersFromRouter(FImage, 200);
    const TVOK& a = Controller(FModel, TVOKID::VOKA);
    const TVOK30& ae = SubZone(FModel, TVOKID::VOKAE);
    EXPECT_EQ(a.AllowMonitor, c.allowMonitor);
    EXPECT_EQ(a.DenyPages, c.deny);
    EXPECT_EQ(a.DenyMenu, c.deny);
    EXPECT_EQ(ae.RepeatIR, c.repeatIR);
    EXPECT_EQ(ae.DenyPages, c.deny);
    EXPECT_EQ(ae.DenyMenu, c.deny);
  }
}

TEST_F(SystemModelTest, SubZonesOnlyFromRouterFirmware160) {
  struct Case {
    int firmware;
    std::vector<TVOKID> want;
  };
  using enum TVOKID;
  // Each sub-zone stands right after its main controller. That is not the order of the IDs, where
  // the four sub-zones follow all the main ones.
  const Case cases[] = {
      {159, {VOKA, VOKB, VOKC, VOKD}},
      {0, {VOKA, VOKB, VOKC, VOKD}},
      {160, {VOKA, VOKAE, VOKB, VOKBE, VOKC, VOKCE, VOKD, VOKDE}},
      {200, {VOKA, VOKAE, VOKB, VOKBE, VOKC, VOKCE, VOKD, VOKDE}},
  };
  // VOKAE is in the set for the old firmware too, where it must not bring a sub-zone into the
  // list.
  FModel.FConnectedSet = {VOKC, VOKAE};
  for (const auto& c : cases) {
    // Each load starts the list afresh; otherwise the controllers of the earlier cases would pile
    // up in ids.
    FModel.LoadControllersFromRouter(FImage, c.firmware);
    std::vector<TVOKID> ids;
    for (const auto& controller : FModel.FControllers) {
      ids.push_back(controller->ID);
      EXPECT_EQ(controller->Connected, controller->ID == VOKC || controller->ID == VOKAE);
    }
    EXPECT_EQ(ids, c.want) << c.firmware;
  }
}

TEST_F(SystemModelTest, CustomEQIsFoundAgainByIdentifier) {
  // The words match no item's coefficients. The curve is still found, because loading goes by the
  // identifier and does not compare the stored words.
  const std::vector<uint32_t> words(70, 0xAB);
  // The second argument is the marker: 7 means a curve is assigned to the zone. Block 2 has marker
  // 6, so its valid identifier 102 is ignored.
  FImage.SetCustomEQBlock(0, 7, 205, words);
  FImage.SetCustomEQBlock(1, 7, 0, words);    // identifier 0: none
  FImage.SetCustomEQBlock(2, 6, 102, words);  // not assigned
  FImage.SetCustomEQBlock(3, 7, 102, words);  // the first item with 102
  FModel.LoadCustomEQFromRouter(FImage);
  EXPECT_EQ(FModel.FCustomEQ[0], Curve(2));
  EXPECT_EQ(FModel.FCustomEQ[1], nullptr);
  EXPECT_EQ(FModel.FCustomEQ[2], nullptr);
  // Index 3 of the list has identifier 102 as well, but the search stops at index 1.
  EXPECT_EQ(FModel.FCustomEQ[3], Curve(1));

  // Zone A already points at a curve from the first load, so this also shows that an identifier
  // not in the list clears the old choice.
  FImage.SetCustomEQBlock(0, 7, 999, words);  // unknown identifier
  FModel.LoadCustomEQFromRouter(FImage);
  EXPECT_EQ(FModel.FCustomEQ[0], nullptr);

  // With no list at all, loading must not dereference it and must leave all four zones without a
  // curve.
  FState.CustomEQList.reset();  // CUSTOMEQ.TXT failed to load
  FModel.LoadCustomEQFromRouter(FImage);
  for (const auto* eq : FModel.FCustomEQ) EXPECT_EQ(eq, nullptr);
}

// Bit 0 routes pages and bit 1 receives them. Other bits are not kept, so the word 7 is written
// back as 3 and the word 4 as 0.
TEST_F(SystemModelTest, PageOptionsWord) {
  for (uint16_t word = 0; word < 8; ++word) {
    FImage.SetRouterPageOptions(word);
    FModel.LoadRouterOptionsFromRouter(FImage);
    EXPECT_EQ(FModel.RoutePages, (word & 1) != 0);
    EXPECT_EQ(FModel.ReceivePages, (word & 2) != 0);
    TRouterImage built;
    FModel.BuildRouterOptionsTable(built);
    EXPECT_EQ(built.GetRouterPageOptions(), word & 3);
  }
}

// ---- Model -> tables ---------------------------------------------------------------------------

TEST(TrimToTableDb, RoundsToNearestWithTiesToEven) {
  struct Case {
    float trim;
    int want;
  };
  // The result has to fit a signed byte, so values beyond it stop at -128 or 127, infinity
  // included, and NaN becomes 0. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4,
  // while -2.51 is past the half and gives -3.
  const Case cases[] = {
      {-2.5f, -2},
      {2.5f, 2},
      {3.5f, 4},
      {-0.5f, 0},
      {0.5f, 0},
      {1.5f, 2},
      {6, 6},
      {0.49f, 0},
      {-2.51f, -3},
      {-30, -30},
      {127, 127},
      {1000, 127},
      {-1000, -128},
      {1e30f, 127},
      {-1e30f, -128},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 127},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimToTableDb(c.trim), c.want) << c.trim;
}

TEST_F(SystemModelTest, MasterSourceEntriesFromInputs) {
  FModel.CreateDefaultModel();
  FModel.FInputs[0]->Trim = -2.5f;
  FModel.FInputs[1]->Trim = 6;
  // The sub-zone is included to show that its bit is left out: VOKA is bit 0 and VOKD is bit 3,
  // which makes 0x9.
  FModel.FInputs[1]->Restrict = {TVOKID::VOKA, TVOKID::VOKD, TVOKID::VOKAE};
  FModel.FInputs[2]->Active = false;
  auto generic = std::make_unique<TInput>();  // from a file; has no source code of its own
  generic->Name = "GENERIC";
  FModel.FInputs.push_back(std::move(generic));
  // No input belongs in this entry, so a build that wrote the used entries and nothing else would
  // leave the code standing.
  FImage.SetMasterSourceCode(20, 0x4001);  // stale: cleared by the build
  FModel.BuildRouterOptionsTable(FImage);

  EXPECT_EQ(FImage.GetMasterSourceCode(0), 0x4001);
  EXPECT_EQ(FImage.GetMasterSourceTrim(0), -2);
  EXPECT_EQ(FImage.GetMasterSourceTrim(1), 6);
  EXPECT_EQ(FImage.GetSourceRestriction(1), 0x9u);  // bits of VOKA..VOKD only
  EXPECT_FALSE(FImage.IsMasterSourceActive(2));
  EXPECT_TRUE(FImage.IsMasterSourceActive(3));
  EXPECT_EQ(FImage.GetMasterSourceCode(8), 0x4009);   // LOCAL INPUT
  // The code is not simply the index plus one: the local input at index 8 has 0x4009, while the
  // monitor inputs at 9 to 12 have 0x4012 to 0x4015.
  EXPECT_EQ(FImage.GetMasterSourceCode(12), 0x4015);  // VOK D
  // An input without a code of its own still takes an entry, with nothing in the low byte.
  EXPECT_EQ(FImage.GetMasterSourceCode(13), 0x4000);  // the generic input
  EXPECT_EQ(FImage.GetMasterSourceCode(20), 0);
  EXPECT_EQ(FImage.GetCustomEQMarker(0), 0);
}

// Both tables have room for 21 sources. Of the 25 inputs, IN0 to IN20 are stored and the last four
// are left out without an error.
TEST_F(SystemModelTest, OnlyTheFirst21InputsReachTheTables) {
  FModel.FInputs.clear();
  for (int i = 0; i < 25; ++i) {
    // The module number runs from 1 to 8 and repeats, so codes occur several times here; the names
    // tell the inputs apart.
    auto input = std::make_unique<TNIVInput>(i % 8 + 1);
    input->Name = "IN" + std::to_string(i);
    FModel.FInputs.push_back(std::move(input));
  }
  FModel.FControllers.push_back(std::make_unique<TVOK>(1));
  FModel.BuildRouterOptionsTable(FImage);
  FModel.BuildControllerTables(FImage);
  EXPECT_EQ(FImage.GetMasterSourceName(20), "IN20");
  // The source count is the first word of a controller's table. It has to give the number of
  // entries stored, not the 25 inputs of the model.
  EXPECT_EQ(GetU16(FImage.VOKTable[0].data()), 21);
  const auto list = SourceList(TVOKID::VOKA);
  ASSERT_EQ(list.size(), 21u);
  EXPECT_EQ(list.back().second, "IN20");
}

// A controller's list leaves out inactive inputs, inputs barred for it and its own monitor input.
// The remaining entries move up without gaps, and a sub-zone gets the same list as its main
// controller.
TEST_F(SystemModelTest, SourceListsCloseUpAroundBarredInactiveAndOwnMonitorInputs) {
  FModel.CreateDefaultModel();
  auto& in = FModel.FInputs;
  in[1]->Active = false;                              // INPUT TWO: nowhere
  in[3]->Restrict = {TVOKID::VOKB};                   // INPUT FOUR: not in B or its sub-zone
  // The list entry becomes "A LONG LOWER-C", which is 14 characters.
  in[4]->Name = "a long lower-case name";             // upper case, 14 characters
  for (int i = 9; i < 13; ++i) in[i]->Active = true;  // every monitor input active
  FModel.BuildControllerTables(FImage);

  using S = TSourceCode;
  // Ten of the 13 inputs remain: INPUT TWO is inactive, INPUT FOUR is barred, and VOK B is the
  // controller's own monitor input.
  const std::vector<std::pair<S, std::string>> forB = {
      {S::Input1A, "INPUT ONE"},      {S::Input2A, "INPUT THREE"}, {S::Input3A, "A LONG LOWER-C"},
      {S::Input3B, "INPUT SIX"},      {S::Input4A, "INPUT SEVEN"}, {S::Input4B, "INPUT EIGHT"},
      {S::LocalInput, "LOCAL INPUT"}, {S::MonitorA, "VOK A"},      {S::MonitorC, "VOK C"},
      {S::MonitorD, "VOK D"}};
  EXPECT_EQ(SourceList(TVOKID::VOKB), forB);
  EXPECT_EQ(SourceList(TVOKID::VOKBE), forB);
  EXPECT_EQ(GetU16(FImage.SubZoneTable[1].data()), forB.size());

  const auto forA = SourceList(TVOKID::VOKA);
  // One more than for B, because INPUT FOUR is allowed here; the list lacks INPUT TWO and VOK A.
  ASSERT_EQ(forA.size(), 11u);
  EXPECT_EQ(forA[2].first, S::Input2B);  // INPUT FOUR is barred for B only
  // Seven module inputs and the local input fill places 0 to 7, so the first monitor input left,
  // VOK B, is at 8.
  EXPECT_EQ(forA[8], (std::pair<S, std::string>{S::MonitorB, "VOK B"}));
  EXPECT_EQ(SourceList(TVOKID::VOKAE), forA);
}

// A controller that may not be monitored gets 0 whatever its version. An allowed one gets 3 from
// firmware 2.05 on and 1 below it, and a text that is not a version counts as old firmware. Text
// after the number does not matter: "2.05 01" gives 3 like "2.05".
TEST_F(SystemModelTest, MonitoringWordDependsOnTheControllerFirmware) {
  struct Case {
    bool allow;
    const char* version;
    uint16_t want;
  };
  const Case cases[] = {
      // Controllers report "d.dd", and "d.dd hh" through an older router.
      {false, "3.00", 0},         {true, "2.05", 3},
      {true, "2.05 01", 3},       {true, "2.10", 3},
      {true, "3.00 00", 3},       {true, "2.04", 1},
      {true, "2.04 01", 1},       {true, "1.99", 1},
      {true, "Unknown", 1},       {true, "", 1},
      {true, "Not Connected", 1}, {true, "205", 1},  // no point: not a version text
  };
  for (const auto& c : cases) {
    FModel.FControllers.clear();
    // Controller number 3 is VOKC. Tables count from 0, so its word is read from table 2.
    auto vok = std::make_unique<TVOK>(3);
    vok->AllowMonitor = c.allow;
    vok->Version = c.version;
    FModel.FControllers.push_back(std::move(vok));
    FModel.BuildControllerTables(FImage);
    EXPECT_EQ(FImage.GetControllerWord(2, kOffsetAllowMonitor), c.want) << '"' << c.version << '"';
  }
}

TEST_F(SystemModelTest, ControllerTablesAreRebuiltFromScratch) {
  // Filled with 0xFF so that any byte the build neither clears nor writes shows up in the
  // comparison.
  std::fill(FImage.VOKTable[0].begin(), FImage.VOKTable[0].end(), 0xFF);
  std::fill(FImage.SubZoneTable[0].begin(), FImage.SubZoneTable[0].end(), 0xFF);
  CreateDefaultControllers(FModel.FControllers, {});
  FModel.BuildControllerTables(FImage);
  // The expected tables are put together by hand, starting from cleared ones and adding just the
  // default settings. They have no source entries.
  TRouterImage fresh;
  for (int id : {0, 4}) fresh.ClearControllerTable(id);
  fresh.SetPageGain(0, 0);
  fresh.SetPageGain(4, 0);
  for (int id : {0, 4}) {
    // 24 is the middle of the range 0 to 48 that a sub-zone accepts for tone and balance.
    for (int offset : {kOffsetBass, kOffsetTreble, kOffsetBalance})
      fresh.SetControllerWord(id, offset, 24);
    fresh.SetControllerWord(id, kOffsetEQPosition, 3);
  }
  // RepeatIR, the options and the name are set for ID 4 alone, because they belong to the
  // sub-zone's table.
  fresh.SetControllerWord(4, kOffsetRepeatIR, 1);
  fresh.SetSubZoneOptions(4, 7);
  fresh.SetSubZoneName(4, "VOK A SUBZONE");
  // Whole tables are compared, so a stray write between the known fields fails the test too.
  EXPECT_EQ(FImage.VOKTable[0], fresh.VOKTable[0]);
  EXPECT_EQ(FImage.SubZoneTable[0], fresh.SubZoneTable[0]);
}

TEST_F(SystemModelTest, CustomEQBlocksAndIRModulation) {
  FModel.FCustomEQ = {Curve(2), nullptr, Curve(0), nullptr};
  // Uses the top bit and two different bytes, so a lost high byte, a sign error or swapped bytes
  // would show.
  FState.IRModulation = 0xBEEF;
  FModel.BuildRouterOptionsTable(FImage);
  EXPECT_EQ(FImage.GetCustomEQMarker(0), 7);
  EXPECT_EQ(FImage.GetCustomEQId(0), 205);
  // Checks each word by its place: word 0 is 205000 and word 69 is 204931.
  for (int i = 0; i < 70; ++i)
    EXPECT_EQ(FImage.GetCustomEQWord(0, i), static_cast<uint32_t>(205 * 1000 - i)) << i;
  // A zone with no curve gets marker 0 and an empty first word, unlike zone C below, where the
  // built-in item was chosen.
  EXPECT_EQ(FImage.GetCustomEQMarker(1), 0);
  EXPECT_EQ(FImage.GetCustomEQWord(1, 0), 0u);
  // The built-in item is a choice like any other: assigned, identifier 0.
  EXPECT_EQ(FImage.GetCustomEQMarker(2), 7);
  EXPECT_EQ(FImage.GetCustomEQId(2), 0);
  EXPECT_EQ(FImage.GetIRModulation(), 0xBEEF);
  // Read back, identifier 0 means none.
  FModel.LoadCustomEQFromRouter(FImage);
  EXPECT_EQ(FModel.FCustomEQ[0], Curve(2));
  EXPECT_EQ(FModel.FCustomEQ[2], nullptr);
}

}  // namespace
}  // namespace kel
