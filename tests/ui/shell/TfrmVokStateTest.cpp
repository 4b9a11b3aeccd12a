// The live view against the in-process simulator: every field of the status block, the flag
// labels and state texts, the live controls moving what it shows, and the polling interval.
#include "ui/shell/TfrmVokState.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "ShellDialogFixture.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"

namespace kel {
namespace {

using TBlock = std::array<uint8_t, kStatusBlockSize>;

class VokStateTest : public ShellDialogTest {
 protected:
  VokStateTest() {
    test::LinkInProcess(FRouter, FSim);
    FRouter.NewRouterExperience = true;
  }
  ~VokStateTest() override { FSim.SetOutput(nullptr); }

  TfrmVokState& View() { return *FDialogs.frmVokState; }

  // Processes events until the view has polled `count` more times (at most 10 s).
  void WaitForPolls(int count) {
    const int target = View().Polls() + count;
    QElapsedTimer clock;
    clock.start();
    while (View().Polls() < target && clock.elapsed() < 10'000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(View().Polls(), target);
  }

  static TBlock ValidBlock() {
    TBlock b{};
    b[2] = '@';
    b[20] = 'J';
    b[21] = 'Q';
    return b;
  }
  static bool Bold(const QLabel* label) { return label->font().bold(); }
  QLabel* Flag(const char* name) { return View().findChild<QLabel*>(name); }

  kelsim::TSimulator FSim;
};

TEST_F(VokStateTest, EveryFieldOfTheBlockIsShown) {
  TBlock b = ValidBlock();
  b[1] = 7;                                   // source
  b[3] = 0x12;                                // flags: Deny Pages, Mute
  b[4] = 0x41;                                // IR Page, Deny Menu
  b[6] = 0x02;                                // keypad: selecting a source
  b[14] = 30;                                 // treble
  b[15] = 10;                                 // bass
  b[16] = 44;                                 // balance
  b[17] = static_cast<uint8_t>(2 << 6 | 45);  // Voice, volume 45
  View().ShowBlock(b);
  EXPECT_EQ(View().cbSource->currentText(), "7");
  EXPECT_EQ(View().tbTreble->value(), 30);
  EXPECT_EQ(View().tbBass->value(), 10);
  EXPECT_EQ(View().tbBalance->value(), 44);
  EXPECT_EQ(View().cbEQ->currentText(), "Voice");
  EXPECT_EQ(View().tbVolume->value(), 45);
  EXPECT_EQ(View().edtFlags->text(), "02004112");
  EXPECT_EQ(View().edtCSB->text(),
            "00 07 40 12 41 00 02 00 00 00 00 00 00 00 1E 0A 2C AD 00 00 4A 51 00 ");
  EXPECT_EQ(View().lblState->text(), "Select Source");

  const std::pair<const char*, bool> flags[] = {
      {"lblAllowMonitor", false}, {"lblDenyPages", true}, {"lblPowerupSeq", false},
      {"lblMute", true},          {"lblLoudness", false}, {"lblPTTDown", false},
      {"lblAmpMute", false},      {"lblIRPage", true},    {"lblAlwaysLit", false},
      {"lblAsleep", false},       {"lblDenyMenu", true}};
  for (const auto& [name, bold] : flags) {
    ASSERT_NE(Flag(name), nullptr) << name;
    EXPECT_EQ(Bold(Flag(name)), bold) << name;
  }
  const std::pair<const char*, uint32_t> tags[] = {
      {"Allow Monitor", 1}, {"Deny Pages", 2}, {"Powerup Seq", 4},  {"Mute", 16},
      {"Loudness", 32},     {"PTT Down", 64},  {"Amp Mute", 128},   {"IR Page", 256},
      {"Always Lit", 512},  {"Asleep", 2048},  {"Deny Menu", 16384}};
  for (size_t i = 0; i < std::size(tags); ++i) {
    EXPECT_EQ(View().lblFlags[i]->text(), tags[i].first);
    EXPECT_EQ(View().lblFlags[i]->property("tag").toUInt(), tags[i].second);
  }

  // An invalid block (zeros after a time-out, a mark missing) changes nothing.
  TBlock zeros{};
  TBlock unmarked = b;
  unmarked[21] = 'X';
  unmarked[1] = 3;
  for (const TBlock& bad : {zeros, unmarked}) {
    View().ShowBlock(bad);
    EXPECT_EQ(View().cbSource->currentText(), "7");
    EXPECT_EQ(View().lblState->text(), "Select Source");
  }
  // A source beyond the list shows none.
  b[1] = 17;
  View().ShowBlock(b);
  EXPECT_EQ(View().cbSource->currentIndex(), -1);
}

TEST_F(VokStateTest, StateTextsAndThePowerButton) {
  const std::pair<uint8_t, const char*> states[] = {
      {1, "Volume Control"},   {2, "Select Source"}, {4, "Menuing"},         {8, "Paging"},
      {16, "Control Display"}, {32, "Power Off"},    {64, "Receiving Page"}, {0, "Un-named"},
      {3, "Un-named"},         {128, "Un-named"}};
  for (const auto& [keypad, text] : states) {
    TBlock b = ValidBlock();
    b[6] = keypad;
    View().ShowBlock(b);
    EXPECT_EQ(View().lblState->text(), text) << int(keypad);
    EXPECT_EQ(View().btnPower->text(), keypad == 32 ? "Power On" : "Power Off");
  }
}

TEST_F(VokStateTest, PollsTheControllerAndFollowsTheLiveControls) {
  TVOK& a = Controller(TVOKID::VOKA);
  EXPECT_FALSE(View().Timer1->isActive());
  Act("frmVokState", [&](QDialog& dialog) {
    EXPECT_TRUE(View().Timer1->isActive());
    EXPECT_EQ(View().Timer1->interval(), 300);
    EXPECT_EQ(View().edtInterval->text(), "300");
    WaitForPolls(1);
    // Zone A of the simulated house: Input2A at volume 32, volume control on its keypad.
    EXPECT_EQ(View().cbSource->currentText(), "3");
    EXPECT_EQ(View().tbVolume->value(), 32);
    EXPECT_EQ(View().tbTreble->value(), 26);
    EXPECT_EQ(View().tbBass->value(), 28);
    EXPECT_EQ(View().cbEQ->currentText(), "Off");
    EXPECT_EQ(View().lblState->text(), "Volume Control");
    EXPECT_TRUE(Bold(Flag("lblAllowMonitor")));
    EXPECT_FALSE(Bold(Flag("lblMute")));
    SaveScreenshot(&dialog, "TfrmVokState.png");

    // The router routes Input4B to DAP A and mutes it; the next poll shows both.
    FRouter.Status().SetSourceA(TSourceCode::Input4B);
    FRouter.Status().SetMuteMode({TDAPID::DAPA});
    WaitForPolls(1);
    EXPECT_EQ(View().cbSource->currentText(), "8");
    EXPECT_TRUE(Bold(Flag("lblMute")));
    FRouter.Status().SetPageMode({TDAPID::DAPA});
    FRouter.Status().SetMuteMode({});
    WaitForPolls(1);
    EXPECT_FALSE(Bold(Flag("lblMute")));
    EXPECT_EQ(View().lblState->text(), "Receiving Page");
    dialog.reject();
  });
  View().Execute(a, FRouter);
  EXPECT_FALSE(View().Timer1->isActive()) << "closing stops the polling";
  EXPECT_TRUE(FSim.ProtocolErrors().empty());

  // Hidden, the view does not poll.
  const int polls = View().Polls();
  View().Timer1Timer();
  EXPECT_EQ(View().Polls(), polls);
}

TEST_F(VokStateTest, OnlyAWholeIntervalOtherThanMinusOneIsTaken) {
  const std::pair<const char*, int> cases[] = {{"1000", 1000}, {"-1", 1000},   {"abc", 1000},
                                               {"", 1000},     {"12.5", 1000}, {"0", 1000},
                                               {"-20", 1000},  {" 450 ", 450}, {"300", 300}};
  for (const auto& [text, interval] : cases) {
    View().edtInterval->setText(text);
    EXPECT_EQ(View().Timer1->interval(), interval) << text;
  }
}

// At the real interval: with 1000 ms the view polls about once a second, not every 300 ms.
TEST_F(VokStateTest, AnIntervalOf1000PollsOnceASecond) {
  int polls = 0;
  Act("frmVokState", [&](QDialog& dialog) {
    View().edtInterval->setText("1000");
    const int before = View().Polls();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2'500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    polls = View().Polls() - before;
    dialog.reject();
  });
  View().Execute(Controller(TVOKID::VOKB), FRouter);
  // 300 ms would give eight; a busy machine may delay a tick but never brings one early.
  EXPECT_GE(polls, 1);
  EXPECT_LE(polls, 3);
}

}  // namespace
}  // namespace kel
