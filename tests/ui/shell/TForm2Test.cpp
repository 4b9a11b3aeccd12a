// The input dialog: filling it, what counts as a change, the OK questions in their order, and
// Cancel with its question.
#include "ui/shell/TForm2.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "ShellDialogFixture.h"
#include "ui/common/WindowText.h"

namespace kel {
namespace {

// Each test first plans a script with Act and then calls Execute, which runs the modal loop and
// returns once the dialog has closed. The script works the controls from inside that loop. What it
// did to the input, the change flags and the recorded prompts is checked after Execute returns,
// while the state of the open dialog has to be read inside the script.
class Form2Test : public ShellDialogTest {
 protected:
  TForm2& Form() { return *FDialogs.Form2; }

  // Opens the dialog for `input`, lets `edit` change it and presses OK; true when it closed.
  bool EditAndOK(TInput& input, std::function<void(TForm2&)> edit) {
    bool leftOpen = false;
    // The plan must be in place before Execute is called, since nothing after that call runs until
    // the dialog has closed. For the same reason the script can capture `edit` and `leftOpen` by
    // reference.
    Act(
        "Form2",
        [&](QDialog&) {
          edit(Form());
          Form().btnSave->click();
        },
        &leftOpen);
    // The return value of Execute is not used here: an OK that was refused leaves the dialog
    // visible, Act notes that in `leftOpen` and closes it with done(), and this helper then
    // returns false.
    Form().Execute(input, FModel.FInputs);
    return !leftOpen;
  }
};

TEST_F(Form2Test, IsFilledFromTheInput) {
  struct TCase {
    TInputKind Kind;
    const char* KindText;
  };
  const TCase kinds[] = {{ikGeneric, "Generic Input"},
                         {ikNIV, "KeL Input Module (NIV)"},
                         {ikVOK, "KeL Amplified Controller Microphone Out"},
                         {ikExpansion, "KeL Expansion Module, Bay #0"},
                         {ikRouter, "Router Local Input"}};
  for (const TCase& c : kinds) EXPECT_EQ(TForm2::KindText(c.Kind), c.KindText);

  TInput& vokB = Input("VOK B");
  // A fraction, because the slider holds whole numbers: -7.6 has to be rounded to -8, where
  // cutting it off would give -7.
  vokB.Trim = -7.6f;
  Act("Form2", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Configure Input");
    EXPECT_EQ(Form().lblKind->text(), "KeL Amplified Controller Microphone Out");
    EXPECT_EQ(Form().lblConnectionName->text(), "KEL AMP/CONTROLLER B");
    EXPECT_EQ(Form().edtName->text(), "VOK B");
    EXPECT_EQ(Form().cmbActive->currentText(), "NO");
    EXPECT_EQ(Form().TrackBar1->value(), -8);
    EXPECT_EQ(Form().lblTrim->text(), "-8 dB");
    EXPECT_EQ(Form().TrackBar1->minimum(), -30);
    EXPECT_EQ(Form().TrackBar1->maximum(), 6);
    EXPECT_TRUE(Form().Button4->isHidden());
    EXPECT_TRUE(Form().btnSave->isDefault());
    EXPECT_EQ(dialog.focusWidget(), Form().edtName);
    SaveScreenshot(&dialog, "TForm2.png");
    Form().Button2->click();  // nothing changed: closes without asking
  });
  EXPECT_EQ(Form().Execute(vokB, FModel.FInputs), QDialog::Rejected);
  // The slider stands at -8 while the input holds -7.6, so the empty list also shows that the
  // rounding done while filling does not count as a change.
  EXPECT_TRUE(FPrompts.Shown().empty());
}

// Filling the controls is no change: OK at once asks nothing and marks nothing, even for an input
// with gain after one without.
TEST_F(Form2Test, OKWithoutChangesAsksNothingAndMarksNothing) {
  TInput& one = Input("INPUT ONE");
  TInput& two = Input("INPUT TWO");
  // Moving the slider above zero raises the gain question on OK, as the cases further down show. A
  // gain of 3 that was already stored must not raise it. Both inputs go through the same dialog
  // object, so the second filling moves the slider off the first input's value.
  two.Trim = 3;
  EXPECT_TRUE(EditAndOK(one, [](TForm2&) {}));
  EXPECT_TRUE(EditAndOK(two, [](TForm2&) {}));
  EXPECT_TRUE(FPrompts.Shown().empty());
  EXPECT_FALSE(Flags());
  EXPECT_EQ(two.Trim, 3);
  EXPECT_EQ(two.Name, "INPUT TWO");
}

TEST_F(Form2Test, EachControlCountsAsAChange) {
  const std::function<void(TForm2&)> edits[] = {
      [](TForm2& f) { f.edtName->setText("INPUT 1"); },
      [](TForm2& f) { f.cmbActive->setCurrentIndex(1); },
      [](TForm2& f) { f.TrackBar1->setValue(-3); },
  };
  for (const auto& edit : edits) {
    // Flags left over from the previous edit would let the next pass succeed without having
    // changed anything, so each pass starts with both cleared. The input is reset as well: with
    // Active already false, choosing index 1 (NO) would be no change.
    FState.SourceTableChanged = FState.ControllersChanged = false;
    TInput& input = *FModel.FInputs[0];
    input.Name = "INPUT ONE";
    input.Trim = 0;
    input.Active = true;
    EXPECT_TRUE(EditAndOK(input, edit));
    EXPECT_TRUE(BothFlags());
  }
  EXPECT_TRUE(FPrompts.Shown().empty());
  // Trim goes back to 0 at the start of each pass, so -3 can only come from the last edit, the
  // slider's.
  EXPECT_EQ(FModel.FInputs[0]->Trim, -3);
}

// One press of OK: the name typed and the slider position, the answers handed out in order, and
// the captions expected in that order. Stored covers closing, both flags and the new values
// together; StoredName is not looked at when Stored is false.
struct TOKCase {
  const char* Name;  // typed
  int Trim;          // slider position moved to (from -6); 99: not moved
  std::vector<TMsgResult> Answers;
  std::vector<std::string> Captions;
  bool Stored;
  const char* StoredName;
};

// WithParamInterface rather than TestWithParam, because Form2Test already brings in
// ::testing::Test and a second copy of that base would be ambiguous.
class Form2OKTest : public Form2Test, public ::testing::WithParamInterface<TOKCase> {};

TEST_P(Form2OKTest, QuestionsComeInOrderAndANoStoresNothing) {
  const TOKCase& c = GetParam();
  TInput& input = Input("INPUT THREE");
  // Starting at -6 lets a case raise the trim to -3 and still stay below zero, which must not
  // count as gain.
  input.Trim = -6;
  for (TMsgResult answer : c.Answers) FPrompts.Answer(answer);
  const bool closed = EditAndOK(input, [&](TForm2& f) {
    f.edtName->setText(c.Name);
    // 99 lies outside the slider's range of -30 to 6, so it cannot be mistaken for a real
    // position.
    if (c.Trim != 99) f.TrackBar1->setValue(c.Trim);
  });
  EXPECT_EQ(closed, c.Stored);
  // Comparing the whole list checks the number of questions as well as their order: one asked
  // after a No would show up as an extra caption.
  EXPECT_EQ(Captions(), c.Captions);
  EXPECT_EQ(BothFlags(), c.Stored);
  EXPECT_EQ(input.Name, c.Stored ? c.StoredName : "INPUT THREE");
  // Name and trim are stored together or not at all. With "TUNER", 2 and a No, the name stays
  // "INPUT THREE" and the trim -6.
  EXPECT_EQ(input.Trim, c.Stored && c.Trim != 99 ? c.Trim : -6);
}

using R = TMsgResult;
// The names sit on the limits. "MEDIA ROOM DVD" has exactly 14 characters and passes, and one more
// letter asks. With two spaces at either end it is 18 long as typed, but it is trimmed first and
// asks nothing. "INPUT ONE  " likewise matches the existing input only after trimming.
INSTANTIATE_TEST_SUITE_P(
    , Form2OKTest,
    ::testing::Values(
        TOKCase{"MEDIA ROOM DVD", 99, {}, {}, true, "MEDIA ROOM DVD"},
        TOKCase{"DVD#1", 99, {R::Yes}, {"Invalid Characters"}, true, "DVD#1"},
        TOKCase{"DVD#1", 99, {R::No}, {"Invalid Characters"}, false, ""},
        TOKCase{"MEDIA ROOM DVDS", 99, {R::Yes}, {"Source Name too Long"}, true, "MEDIA ROOM DVDS"},
        TOKCase{"MEDIA ROOM DVDS", 99, {R::No}, {"Source Name too Long"}, false, ""},
        TOKCase{"  MEDIA ROOM DVD  ", 99, {}, {}, true, "MEDIA ROOM DVD"},
        TOKCase{"TUNER", -3, {}, {}, true, "TUNER"},
        TOKCase{"TUNER", 2, {R::Yes}, {"Gain Warning"}, true, "TUNER"},
        TOKCase{"TUNER", 2, {R::No}, {"Gain Warning"}, false, ""},
        TOKCase{"INPUT ONE  ", 99, {R::Yes}, {"Duplicate Name"}, true, "INPUT ONE"},
        TOKCase{"VOK D", 99, {R::No}, {"Duplicate Name"}, false, ""},
        // Every question, in order; the first No ends them.
        TOKCase{"INPUT #ONE NAME X",
                2,
                {R::Yes, R::Yes, R::Yes},
                {"Invalid Characters", "Source Name too Long", "Gain Warning"},
                true,
                "INPUT #ONE NAME X"},
        TOKCase{
            "INPUT#TWO", 2, {R::Yes, R::No}, {"Invalid Characters", "Gain Warning"}, false, ""}));

TEST_F(Form2Test, QuestionTextsAsTheUserReadsThem) {
  TInput& input = Input("INPUT THREE");
  // Gives another input the name typed below, so that a single OK meets all four questions: four
  // characters that cannot be displayed, a length of 15 against the limit of 14, a gain of 1, and
  // a duplicate.
  Input("INPUT TWO").Name = "MEDIA ROOM \"<%>";
  for (int i = 0; i < 4; ++i) FPrompts.Answer(R::Yes);
  EditAndOK(input, [](TForm2& f) {
    f.edtName->setText("MEDIA ROOM \"<%>");
    f.TrackBar1->setValue(1);
  });
  const auto& shown = FPrompts.Shown();
  // An ASSERT, because the entries are indexed from here on and a shorter list would be read past
  // its end.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].type, TMsgType::Confirmation);
  EXPECT_EQ(shown[0].buttons, TMsgButtons::YesNo);
  EXPECT_EQ(shown[0].text,
            "The source name \"MEDIA ROOM \"<%>\" contains characters that cannot be displayed on "
            "the VOK. The following characters will be replaced with spaces: \" < % > . Do you "
            "want to save the name anyway?");
  EXPECT_EQ(shown[1].type, TMsgType::Plain);
  EXPECT_EQ(shown[1].text,
            "The source name \"MEDIA ROOM \"<%>\" is too long, source names over 14 characters "
            "will be truncated to 14 characters. Do you want to proceed anyway?");
  EXPECT_EQ(shown[2].type, TMsgType::Warning);
  EXPECT_EQ(shown[2].text,
            "Warning! Gain should only be applied to low-level analog sources. Applying gain to "
            "digital sources or high-level analog source may cause distortion. Are you sure you "
            "want to apply gain to this source?");
  EXPECT_EQ(shown[3].caption, "Duplicate Name");
  // rfind with position 0 can match only at the start, so this is a test for the prefix; the rest
  // of the text is left open.
  EXPECT_EQ(shown[3].text.rfind("There is already a controller named ", 0), 0u);
}

TEST_F(Form2Test, EveryUndisplayableCharacterIsListed) {
  TInput& input = Input("INPUT THREE");
  // The No ends the questions after the first one. The name is also far longer than 14 characters,
  // and a Yes would bring up the length question too.
  FPrompts.Answer(R::No);
  // Allowed: space ! & ' ( ) + , - . / 0-9 : ; A-Z a-z; a non-ASCII letter counts once.
  EditAndOK(input, [](TForm2& f) { f.edtName->setText("Az09 !&'()+,-./:;\"#$%*<=>?@[_{é"); });
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  const std::string& text = FPrompts.Shown()[0].text;
  // The name is 8-bit text below the window: "é" is one byte, and the box shows it as typed.
  EXPECT_NE(text.find("with spaces: \" # $ % * < = > ? @ [ _ { \xE9 . Do you"), std::string::npos)
      << text;
  // Back in the window the single byte E9 has to become U+00E9. Decoding it as UTF-8 would fail,
  // since E9 followed by a space is not a valid sequence there.
  EXPECT_TRUE(FromMessage(text).contains(QString::fromUtf8("{ \u00e9 . Do you")));
}

TEST_F(Form2Test, AMonitorInputsActiveChangeIsExplained) {
  // Told is the expected message, or null where the change must pass without one, as for an input
  // that monitors no controller.
  struct TCase {
    const char* Input;
    int Choice;  // cmbActive index: 0 YES, 1 NO
    const char* Told;
  };
  // The rows share one model and depend on their order: the first leaves VOK A active, which makes
  // choosing NO in the second a change again.
  const TCase cases[] = {
      {"VOK A", 0,
       "Changing this VOK Monitoring input to Active has enabled monitoring on the selected VOK."},
      {"VOK A", 1,
       "Changing this VOK Monitoring input to Inactive has disabled monitoring on the selected "
       "VOK."},
      {"INPUT ONE", 1, nullptr},
  };
  for (const TCase& c : cases) {
    // Prompts pile up over the rows, so each row compares with the count taken before it.
    const size_t before = FPrompts.Shown().size();
    TInput& input = Input(c.Input);
    EXPECT_TRUE(EditAndOK(input, [&](TForm2& f) { f.cmbActive->setCurrentIndex(c.Choice); }));
    EXPECT_EQ(input.Active, c.Choice == 0);
    if (!c.Told) {
      EXPECT_EQ(FPrompts.Shown().size(), before);
      continue;
    }
    ASSERT_EQ(FPrompts.Shown().size(), before + 1);
    EXPECT_EQ(FPrompts.Shown().back().caption, "Attention!");
    EXPECT_EQ(FPrompts.Shown().back().type, TMsgType::Information);
    EXPECT_EQ(FPrompts.Shown().back().text, c.Told);
  }
}

TEST_F(Form2Test, CancelAsksOnlyAfterAChangeAndNoKeepsTheDialog) {
  TInput& input = Input("INPUT FOUR");
  // Taken in order: the No answers the first press of Cancel, the Yes the second.
  FPrompts.Answer(R::No);
  FPrompts.Answer(R::Yes);
  bool stillOpenAfterNo = false;
  Act("Form2", [&](QDialog& dialog) {
    Form().edtName->setText("CD");
    Form().TrackBar1->setValue(4);
    EXPECT_EQ(Form().lblTrim->text(), "4 dB");
    Form().Button2->click();
    // Has to be read here: once Execute has returned, the dialog is closed whatever the No did.
    stillOpenAfterNo = dialog.isVisible();
    Form().Button2->click();
  });
  EXPECT_EQ(Form().Execute(input, FModel.FInputs), QDialog::Rejected);
  EXPECT_TRUE(stillOpenAfterNo);
  // Two presses of Cancel, two prompts: the gain of 4 adds no warning, because that question
  // belongs to OK.
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Are you sure?");
  EXPECT_EQ(FPrompts.Shown()[0].text,
            "Are you sure to want to cancel? If you click 'Yes', all changes made to this input "
            "will be lost.");
  EXPECT_EQ(FPrompts.Shown()[0].buttons, TMsgButtons::YesNoDefaultNo);
  EXPECT_EQ(input.Name, "INPUT FOUR");
  EXPECT_EQ(input.Trim, 0);
  EXPECT_FALSE(Flags());

  // Escape is Cancel: it asks too.
  FPrompts.Answer(R::Yes);
  Act("Form2", [&](QDialog& dialog) {
    Form().edtName->setText("CD");
    // QDialog turns the Escape key into a call of reject(), so the question has to hang on that
    // path too and not just on the button's click.
    dialog.reject();
  });
  EXPECT_EQ(Form().Execute(input, FModel.FInputs), QDialog::Rejected);
  EXPECT_EQ(FPrompts.Shown().size(), 3u);
  EXPECT_EQ(input.Name, "INPUT FOUR");
}

}  // namespace
}  // namespace kel
