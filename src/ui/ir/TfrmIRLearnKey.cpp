/*
 * Runs the modal dialog that has the module learn a key and then, on OK, adds it to a device under
 * a typed name. Execute stores the router, IR state, device and bay, and resets the controls
 * before it enters the modal loop. The learn handler either shows a key's codes or stores the key
 * in the module; in the second case it keeps the number in FNewID and sets FLearned. Test and OK
 * work from that number, so both buttons stay disabled until a key has been stored.
 */
#include "ui/ir/TfrmIRLearnKey.h"
#include "base/TrNoop.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "flows/IRLearning.h"
#include "flows/SourceEdits.h"
#include "ir/IRDeviceEdit.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"

namespace kel {

TfrmIRLearnKey::TfrmIRLearnKey(TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmIRLearnKey");
  setWindowTitle(tr("Learn New IR Key"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("Key Name:"));
  edtName = NewNamed<QLineEdit>(this, "edtName");
  Label1->setBuddy(edtName);
  Label2 = NewNamed<QLabel>(this, "Label2", tr("Select a Learning Method:"));
  auto* rgMethod = NewNamed<QGroupBox>(this, "rgMethod");
  rbSave = NewNamed<QRadioButton>(rgMethod, "rbSave",
                                  tr("Learn key from the IR input and save it for use. (Default)"));
  rbDisplay = NewNamed<QRadioButton>(
      rgMethod, "rbDisplay", tr("Learn key from the IR input and display its HEX codes below."));
  // Both buttons have rgMethod as parent, which makes them exclude each other. The default is set
  // only here, so a later showing starts with the method picked last.
  rbSave->setChecked(true);
  auto* methods = new QVBoxLayout(rgMethod);
  methods->addWidget(rbSave);
  methods->addWidget(rbDisplay);
  btnLearn = NewNamed<QPushButton>(this, "btnLearn", tr("Begin Learning"));
  btnTest = NewNamed<QPushButton>(this, "btnTest", tr("Test Learned Key"));
  auto* panel = NewNamed<QFrame>(this, "Panel1");
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  Label3 = NewNamed<QLabel>(panel, "Label3", tr("Status:"));
  lblStatus = NewNamed<QLabel>(panel, "lblStatus");
  lblStatus->setMinimumWidth(320);
  auto* status = new QHBoxLayout(panel);
  status->setContentsMargins(8, 4, 8, 4);
  status->addWidget(Label3);
  status->addWidget(lblStatus, 1);
  Memo1 = NewNamed<QPlainTextEdit>(this, "Memo1");
  Memo1->setAccessibleName(tr("Learned key codes"));
  Memo1->setReadOnly(true);
  Memo1->setMinimumHeight(110);
  btnOK = NewNamed<QPushButton>(this, "btnOK", tr("OK"));
  btnCancel = NewNamed<QPushButton>(this, "btnCancel", tr("Cancel"));

  // Turns a handler into a slot that runs it through Guarded. The member pointer is captured by
  // value because the slot outlives this constructor.
  const auto guarded = [this](void (TfrmIRLearnKey::*handler)()) {
    return [this, handler] {
      Guarded(FPrompts, kApplicationTitle, [this, handler] { (this->*handler)(); });
    };
  };
  connect(btnLearn, &QPushButton::clicked, this, guarded(&TfrmIRLearnKey::btnLearnClick));
  connect(btnTest, &QPushButton::clicked, this, guarded(&TfrmIRLearnKey::btnTestClick));
  connect(btnOK, &QPushButton::clicked, this, guarded(&TfrmIRLearnKey::btnOKClick));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* name = new QHBoxLayout;
  name->addWidget(Label1);
  name->addWidget(edtName, 1);
  auto* learning = new QHBoxLayout;
  learning->addWidget(btnLearn);
  learning->addWidget(btnTest);
  learning->addStretch();
  auto* closing = new QHBoxLayout;
  closing->addStretch();
  closing->addWidget(btnOK);
  closing->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addLayout(name);
  layout->addSpacing(4);
  layout->addWidget(Label2);
  layout->addWidget(rgMethod);
  layout->addLayout(learning);
  layout->addWidget(panel);
  layout->addWidget(Memo1);
  layout->addLayout(closing);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Each showing starts without a learned key. FDevice is cleared again once the modal loop ends, so
// btnOKClick does nothing outside a showing.
int TfrmIRLearnKey::Execute(TRouterInterface& router, TIRSystem& ir, TIRDevice& device, int bay) {
  FRouter = &router;
  FIR = &ir;
  FDevice = &device;
  FBay = bay;
  Memo1->clear();
  lblStatus->clear();
  edtName->clear();
  FLearned = false;
  btnLearn->setEnabled(true);
  btnTest->setEnabled(false);
  btnOK->setEnabled(false);
  const int result = exec();
  FDevice = nullptr;
  return result;
}

void TfrmIRLearnKey::btnLearnClick() {
  if (!FRouter || !FIR) return;
  if (LearnedKeyMemoryFull(FIR->MaxLearnedKeyID)) {
    FPrompts.Message(TMsgType::Warning, kApplicationTitle, kLearnedKeyMemoryFull);
    return;
  }
  Memo1->clear();
  // setText only schedules a paint, and this handler does not return to the event loop before the
  // learning call, so the label is painted at once.
  lblStatus->setText(kLearnBegin);
  lblStatus->repaint();  // the installer presses the key while the module listens
  TWaitCursor wait;
  // Held in an optional so that the guard can be released before the function ends.
  std::optional<TDisabledWhile> busy;
  busy.emplace(
      std::initializer_list<QWidget*>{btnLearn, btnTest, btnOK, btnCancel, rbSave, rbDisplay});
  if (rbDisplay->isChecked()) {
    // Showing codes leaves FLearned and FNewID alone, so a key stored earlier in this showing can
    // still be tested or accepted.
    const TLearnResult result = LearnKeyCode(*FRouter, FBay);
    lblStatus->setText(FromMessage(result.Status));
    Memo1->setPlainText(FromMessage(result.Memo));
    return;
  }
  // MaxLearnedKeyID is not raised here but left to OK. A second attempt in the same showing
  // therefore starts from the same number: at 12, both calls are passed 12.
  const TLearnResult result = LearnKeyIntoModule(*FRouter, FIR->MaxLearnedKeyID, FBay);
  // Released before btnTest and btnOK are enabled below, so that the end of the guard cannot come
  // later and undo it.
  busy.reset();
  FNewID = result.NewID;
  lblStatus->setText(FromMessage(result.Status));
  Memo1->setPlainText(FromMessage(result.Memo));
  if (result.Learned) {
    FLearned = true;
    btnTest->setEnabled(true);
    btnOK->setEnabled(true);
  }
}

void TfrmIRLearnKey::btnTestClick() {
  if (!FRouter) return;
  TWaitCursor wait;
  const TDisabledWhile busy{btnLearn, btnTest, btnOK, btnCancel};
  lblStatus->setText(QString::fromStdString(TestLearnedKey(*FRouter, FNewID, FBay)));
}

void TfrmIRLearnKey::btnOKClick() {
  if (!FIR || !FDevice || !FLearned) return;
  const std::optional<std::string> typed = ToText(edtName->text());
  // A name that cannot be converted, or that LearnedKeyNameProblem objects to, leaves the dialog
  // open for correction. The device's list is touched only after both checks.
  if (!typed)
    return RefuseUnstorableText(FPrompts, KEL_TR_NOOP("kel::Messages", "key name"),
                                edtName->text().toStdString());
  const std::string name = *typed;
  if (const std::string problem = LearnedKeyNameProblem(*FDevice, name); !problem.empty()) {
    FPrompts.Message(TMsgType::Warning, kApplicationTitle, problem);
    return;
  }
  AddLearnedKey(*FIR, *FDevice, name, FNewID);
  accept();
}

}  // namespace kel
