// Learning and trying keys through the simulated RAX-232: what is stored under which number, the
// code shown, and the texts for the module's errors.
#include "flows/IRLearning.h"

#include <sstream>

#include "FlowFixture.h"
#include "sim/SimRAX.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

class IRLearningTest : public test::FlowTest {
 protected:
  void SetUp() override { Start(); }
  // Bay 1 is the same one the tests pass as the last argument to the flows, so what is set up here
  // is what they talk to.
  kelsim::TSimRAX& RAX() { return *FSim->Bays().RAX(1); }
};

// The flow is given the last number used and stores under the one after it: 29999 gives 30000,
// sent in hex as 7530.
TEST_F(IRLearningTest, StoresTheKeyUnderTheNextNumber) {
  RAX().SetLearning(0, 0ms);
  RAX().SetRemoteKey("0000 0071 0002");
  const TLearnResult result = LearnKeyIntoModule(FRouter, 29999, 1);
  EXPECT_TRUE(result.Learned);
  EXPECT_EQ(result.NewID, 30000);
  EXPECT_EQ(result.Status, "Key saved successfully.");
  EXPECT_EQ(result.Memo, "");
  EXPECT_EQ(Seen("~EAILS"), std::vector<std::string>{"~EAILS7530"});
  EXPECT_EQ(RAX().LearnedKeys().at(30000), "0000 0071 0002");
  // Works only because the key was stored just above.
  EXPECT_EQ(TestLearnedKey(FRouter, 30000, 1), "Key transmitted successfully.");
  EXPECT_EQ(FSim->Bays().Emissions().back(), "bay A: IR learned key 7530: 0000 0071 0002");
}

TEST_F(IRLearningTest, LearningErrorsComeWithTheModulesNumber) {
  RAX().SetLearning(kelsim::kRAXNoKeyReceived, 0ms);
  const TLearnResult result = LearnKeyIntoModule(FRouter, 4, 1);
  EXPECT_FALSE(result.Learned);
  EXPECT_EQ(result.Status, "Error reading key. Error code(s) shown below.");
  EXPECT_EQ(result.Memo, "Could not read IR key, try again.(1)");
  // The failed learning would have stored under 4 + 1 = 5. Nothing is there, so sending key 5 gets
  // the module's error 2.
  EXPECT_EQ(TestLearnedKey(FRouter, 5, 1), "Error transmitting key. Error code: (2)");
}

TEST_F(IRLearningTest, ShowsTheLearnedCodeWithoutStoringIt) {
  RAX().SetLearning(0, 0ms);
  // Ten characters more than one upload piece, so the memo matches only if both pieces are joined
  // in order.
  const std::string code(kelsim::TSimRAX::kUploadPiece + 10, '7');  // two upload lines
  RAX().SetRemoteKey(code);
  // The whole table is compared afterwards, so a key stored under any number would show. Learned
  // stays false here although the decoding succeeded.
  const auto before = RAX().LearnedKeys();
  const TLearnResult shown = LearnKeyCode(FRouter, 1);
  EXPECT_FALSE(shown.Learned);
  EXPECT_EQ(shown.Status, "Key decoded successfully. Hex data shown below.");
  EXPECT_EQ(shown.Memo, code);
  EXPECT_EQ(RAX().LearnedKeys(), before);

  RAX().SetLearning(kelsim::kRAXNoKeyReceived, 0ms);
  const TLearnResult failed = LearnKeyCode(FRouter, 1);
  EXPECT_EQ(failed.Status, "Error reading key. Error code(s) shown below.");
  // The same simulated fault as in the storing test, but this path shows 6 and puts a space before
  // the bracket.
  EXPECT_EQ(failed.Memo, "Could not read IR key, try again. (6)");
}

TEST_F(IRLearningTest, TestsLibraryAndLearnedKeys) {
  TIRCodeLibrary library;
  std::istringstream keys("01,Power\n09,Play\n");
  library.LoadKeyCodes(keys);
  TLearnedKey held;
  held.ID = 1;  // the factory tables' learned key
  TLearnedKey missing;
  missing.ID = 77;
  // A library key is given by its place in the list, counted from 0, with no learned key; a
  // learned one has -1 and a pointer. An empty result means it was sent.
  EXPECT_EQ(TestKey(FRouter, library, {"09 Play", 1, nullptr}, "04", "0037", 1), "");
  EXPECT_EQ(TestKey(FRouter, library, {"LEARNED: x", -1, &held}, "04", "0037", 1), "");
  EXPECT_EQ(TestKey(FRouter, library, {"LEARNED: y", -1, &missing}, "04", "0037", 1),
            "The key could not be transmitted. Error code (2)");
  // Three calls but two entries, as the missing key sent nothing. The first joins "04", "0037",
  // Play's "09" and "8000"; the second ends in the held key's number, 1.
  EXPECT_EQ(RAX().IRSent(), (std::vector<std::string>{"040037098000", "00000000A00001"}));
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

}  // namespace
}  // namespace kel
