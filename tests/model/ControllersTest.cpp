// Main and sub-zone controllers: names by number, defaults, the number check, the default list.
#include "model/Controllers.h"

#include <gtest/gtest.h>

#include "model/ModelError.h"

namespace kel {
namespace {

// The letter follows the number: 3 gives "VOK C" and ID VOKC for the main controller, "VOK C
// SUBZONE" and VOKCE for its sub-zone. With 0 both classes report VOKA and the same base names, so
// there only IsSubZone tells the two apart.
TEST(Controllers, NamesAndIdsFollowTheNumber) {
  struct Case {
    int number;
    TVOKID id, subId;
    const char *name, *connection, *subName, *subConnection;
  };
  const Case cases[] = {
      {1, TVOKID::VOKA, TVOKID::VOKAE, "VOK A", "KEL AMP/CONTROLLER A", "VOK A SUBZONE",
       "KEL AMP/CONTROLLER A EXPANSION"},
      {2, TVOKID::VOKB, TVOKID::VOKBE, "VOK B", "KEL AMP/CONTROLLER B", "VOK B SUBZONE",
       "KEL AMP/CONTROLLER B EXPANSION"},
      {3, TVOKID::VOKC, TVOKID::VOKCE, "VOK C", "KEL AMP/CONTROLLER C", "VOK C SUBZONE",
       "KEL AMP/CONTROLLER C EXPANSION"},
      {4, TVOKID::VOKD, TVOKID::VOKDE, "VOK D", "KEL AMP/CONTROLLER D", "VOK D SUBZONE",
       "KEL AMP/CONTROLLER D EXPANSION"},
      // 0 is accepted and keeps the base defaults.
      {0, TVOKID::VOKA, TVOKID::VOKA, "CONTROLLER", "CONNECTION", "CONTROLLER", "CONNECTION"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const TVOK vok(c.number);
    EXPECT_EQ(vok.Number, c.number);
    EXPECT_EQ(vok.ID, c.id);
    EXPECT_EQ(vok.Name, c.name);
    EXPECT_EQ(vok.ConnectionName, c.connection);
    EXPECT_FALSE(vok.IsSubZone());
    const TVOK30 sub(c.number);
    EXPECT_EQ(sub.Number, c.number);
    EXPECT_EQ(sub.ID, c.subId);
    EXPECT_EQ(sub.Name, c.subName);
    EXPECT_EQ(sub.ConnectionName, c.subConnection);
    EXPECT_TRUE(sub.IsSubZone());
  }
}

TEST(Controllers, StartWithTheirDefaults) {
  // One sub-zone object is enough for the whole check, because the fields tested here are
  // reachable through it. The number 2 is just a valid one; no default below depends on it.
  const TVOK30 sub(2);  // carries every field of TController and TVOK too
  EXPECT_TRUE(sub.Connected);
  EXPECT_EQ(sub.Version, "Unknown");
  EXPECT_FALSE(sub.NeedsReboot);
  EXPECT_FALSE(sub.DenyMenu);
  EXPECT_FALSE(sub.AllowMonitor);
  EXPECT_FALSE(sub.DenyPages);
  EXPECT_EQ(sub.PageLevel, 0);
  EXPECT_EQ(sub.Bass, 24);
  EXPECT_EQ(sub.Treble, 24);
  EXPECT_EQ(sub.Balance, 24);
  EXPECT_EQ(sub.EQ, 3);
  EXPECT_TRUE(sub.RepeatIR);
  EXPECT_EQ(sub.Options, 7u);
}

TEST(Controllers, NumbersOutsideZeroToFourAreRefused) {
  for (int n : {-1, 5, 100}) {
    for (bool sub : {false, true}) {
      try {
        // The braces matter. Written as TVOK30(n); the statement would declare a new variable n
        // instead of building a temporary from the loop's value, and the number check would not be
        // exercised.
        if (sub)
          TVOK30{n};
        else
          TVOK{n};
        ADD_FAILURE() << n << " accepted";
      } catch (const EModelError& e) {
        EXPECT_STREQ(e.what(), "Invalid VOK Controller Number.");
      }
    }
  }
}

TEST(Controllers, DefaultListPairsEachZoneWithItsSubZoneAndMarksConnection) {
  TControllerList list;
  list.push_back(std::make_unique<TVOK>(3));  // the list is appended to, not replaced
  // The set names one main controller and the sub-zone of another zone, so a connected main
  // controller must not mark its own sub-zone and a connected sub-zone must not mark its main
  // controller.
  CreateDefaultControllers(list, TVOKS{TVOKID::VOKB, TVOKID::VOKCE});
  const TVOKID want[] = {TVOKID::VOKC, TVOKID::VOKA,  TVOKID::VOKAE, TVOKID::VOKB, TVOKID::VOKBE,
                         TVOKID::VOKC, TVOKID::VOKCE, TVOKID::VOKD,  TVOKID::VOKDE};
  ASSERT_EQ(list.size(), std::size(want));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->ID, want[i]) << i;
    EXPECT_EQ(list[i]->IsSubZone(), Ord(want[i]) >= 4) << i;
    // Entry 0 was in the list before the call and is VOKC, which is not in the set. It must read
    // as not connected too, so the marking covers the whole list and not only the eight appended
    // controllers.
    const bool connected = want[i] == TVOKID::VOKB || want[i] == TVOKID::VOKCE;
    EXPECT_EQ(list[i]->Connected, connected) << i;
  }
}

TEST(Controllers, MainControllerOfASubZone) {
  EXPECT_EQ(MainControllerOf(TVOKID::VOKAE), TVOKID::VOKA);
  EXPECT_EQ(MainControllerOf(TVOKID::VOKDE), TVOKID::VOKD);
  // A main controller's ID comes back unchanged, so callers may pass either kind.
  EXPECT_EQ(MainControllerOf(TVOKID::VOKC), TVOKID::VOKC);
}

}  // namespace
}  // namespace kel
