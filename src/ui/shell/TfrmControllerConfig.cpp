/*
 * Edits one controller's name, page level and permissions, and the speaker impedance of a TVOK30.
 * Execute keeps pointers to the controller, inputs and router for the click handlers, fills the
 * widgets and runs the dialog. OK packs the widgets into a TControllerEdit, and the dialog closes
 * only if SaveControllerEdit accepts it. FFilling and FChanged separate the user's changes from
 * those made by filling. The further dialogs are reached through pointers, and a null one makes
 * its button do nothing.
 */
#include "ui/shell/TfrmControllerConfig.h"
#include "base/TrNoop.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "flows/ControllerEdits.h"
#include "flows/SourceEdits.h"
#include "model/SystemModel.h"
#include "router/RouterImage.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/common/WindowText.h"
#include "ui/shell/TfrmControllerAdvanced.h"
#include "ui/shell/TfrmSourceList.h"
#include "ui/shell/TfrmVokState.h"

namespace kel {

namespace {

// The span is 42 dB, so ticks every 3 dB make 14 intervals, and 0 dB falls on a tick.
constexpr int kMinPageLevel = -30;  // dB
constexpr int kMaxPageLevel = 12;

}  // namespace

TfrmControllerConfig::TfrmControllerConfig(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FState(state) {
  setObjectName("frmControllerConfig");
  setWindowTitle(tr("Configure Controller..."));
  SetDialogLook(*this);

  Panel1 = NewBanner(this, "Panel1", tr("Configure Controller"));
  Label7 = NewNamed<QLabel>(this, "Label7", tr("Connection Point:"));
  lblConnectionName = NewNamed<QLabel>(this, "lblConnectionName");
  Label9 = NewNamed<QLabel>(this, "Label9", tr("Connected:"));
  lblConnected = NewNamed<QLabel>(this, "lblConnected");
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Version:"));
  lblVersion = NewNamed<QLabel>(this, "lblVersion");
  Label4 = NewNamed<QLabel>(this, "Label4", tr("Controller Name (16 Characters):"));
  edtName = NewNamed<QLineEdit>(this, "edtName");
  Label4->setBuddy(edtName);
  Label1 = NewNamed<QLabel>(this, "Label1", tr("Page Level: "));
  lblPageLevel = NewNamed<QLabel>(this, "lblPageLevel", tr("0 dB"));
  // Sized for the widest value, so the slider does not change length as the number changes.
  lblPageLevel->setMinimumWidth(lblPageLevel->fontMetrics().horizontalAdvance(tr("-30 dB")) + 8);
  TrackBar1 = NewNamed<QSlider>(this, "TrackBar1", Qt::Horizontal);
  TrackBar1->setRange(kMinPageLevel, kMaxPageLevel);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setTickInterval(3);
  TrackBar1->setPageStep(3);
  cbDenyPages = NewNamed<QCheckBox>(this, "cbDenyPages", tr("Deny Pages"));
  cbAllowMenuAccess = NewNamed<QCheckBox>(this, "cbAllowMenuAccess", tr("Allow Menu Access"));
  Button7 = NewNamed<QPushButton>(this, "Button7", tr("Restrict Sources..."));
  lblOhm = NewNamed<QLabel>(this, "lblOhm", tr("Nominal Speaker Impedence:"));
  rb4Ohm = NewNamed<QRadioButton>(this, "rb4Ohm", tr("4 Ohm"));
  rb8Ohm = NewNamed<QRadioButton>(this, "rb8Ohm", tr("8 Ohm (Default)"));
  btnAdvanced = NewNamed<QPushButton>(this, "btnAdvanced", tr("Advanced..."));
  btnLiveState = NewNamed<QPushButton>(this, "btnLiveState", tr("Live State..."));
  Button3 = NewNamed<QPushButton>(this, "Button3", tr("OK"));
  Button3->setDefault(true);
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Cancel"));

  // textChanged is emitted for setText() too, so this also runs while Execute fills the form. The
  // check boxes use clicked, which setChecked() does not emit.
  connect(edtName, &QLineEdit::textChanged, this, [this] { Change(); });
  connect(cbDenyPages, &QCheckBox::clicked, this, [this] { Change(); });
  connect(cbAllowMenuAccess, &QCheckBox::clicked, this, [this] { Change(); });
  connect(TrackBar1, &QSlider::valueChanged, this, [this](int value) {
    lblPageLevel->setText(QString(tr("%1 dB")).arg(value));
    // The label follows every move of the slider, but only a move outside the filling counts as a
    // change.
    if (!FFilling) Change();
  });
  // Wraps a member function for connect() so that it runs inside Guarded. The inner lambda copies
  // the member pointer and therefore stays valid after the constructor returns.
  const auto guarded = [this](void (TfrmControllerConfig::*handler)()) {
    return [this, handler] {
      Guarded(FPrompts, kApplicationTitle, [this, handler] { (this->*handler)(); });
    };
  };
  connect(Button7, &QPushButton::clicked, this, guarded(&TfrmControllerConfig::Button7Click));
  connect(btnAdvanced, &QPushButton::clicked, this,
          guarded(&TfrmControllerConfig::btnAdvancedClick));
  connect(btnLiveState, &QPushButton::clicked, this,
          guarded(&TfrmControllerConfig::btnLiveStateClick));
  // Not connected to accept(): Button3Click decides whether the dialog may close.
  connect(Button3, &QPushButton::clicked, this, guarded(&TfrmControllerConfig::Button3Click));
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  auto* info = new QGridLayout;
  info->setHorizontalSpacing(10);
  info->addWidget(Label7, 0, 0);
  info->addWidget(lblConnectionName, 0, 1, 1, 2);
  info->addWidget(Label9, 1, 0);
  info->addWidget(lblConnected, 1, 1, 1, 2);
  info->addWidget(Label3, 2, 0);
  info->addWidget(lblVersion, 2, 1, 1, 2);
  info->addWidget(Label4, 3, 0);
  info->addWidget(edtName, 3, 1, 1, 2);
  info->addWidget(Label1, 4, 0);
  info->addWidget(TrackBar1, 4, 1);
  info->addWidget(lblPageLevel, 4, 2);
  info->setColumnMinimumWidth(1, 200);

  auto* checks = new QHBoxLayout;
  checks->addWidget(cbDenyPages);
  checks->addWidget(cbAllowMenuAccess);
  checks->addStretch();
  checks->addWidget(Button7);

  auto* ohm = new QHBoxLayout;
  ohm->addWidget(lblOhm);
  ohm->addWidget(rb4Ohm);
  ohm->addWidget(rb8Ohm);
  ohm->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAdvanced);
  buttons->addWidget(btnLiveState);
  buttons->addStretch();
  buttons->addWidget(Button3);
  buttons->addWidget(Button2);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 14, 16, 12);
  body->setSpacing(10);
  body->addLayout(info);
  body->addLayout(checks);
  body->addLayout(ohm);
  body->addSpacing(6);
  body->addLayout(buttons);

  SetBannerLayout(*this, Panel1, body);
}

// The arguments are kept by address, so they must live for as long as the dialog runs.
int TfrmControllerConfig::Execute(TVOK& controller, TInputList& inputs, TRouterInterface& router) {
  FController = &controller;
  FInputList = &inputs;
  FRouter = &router;
  FFilling = true;
  lblVersion->setText(QString::fromStdString(controller.Version));
  lblConnectionName->setText(QString::fromStdString(controller.ConnectionName));
  edtName->setText(FromText(controller.Name));
  lblConnected->setText(controller.Connected ? tr("Yes") : tr("No"));
  cbDenyPages->setChecked(controller.DenyPages);
  // The controller stores a denial while the box shows a permission: DenyMenu true leaves it
  // unticked. The edit takes the box as shown, not inverted back.
  cbAllowMenuAccess->setChecked(!controller.DenyMenu);
  TrackBar1->setValue(controller.PageLevel);

  // A TVOK30 gets the impedance choice; other controllers get "Restrict Sources..." and "Deny
  // Pages" instead.
  auto* sub = dynamic_cast<TVOK30*>(&controller);
  // The casts give the list a single element type, which a mix of label and radio button pointers
  // would not have.
  for (QWidget* impedance : {static_cast<QWidget*>(lblOhm), static_cast<QWidget*>(rb4Ohm),
                             static_cast<QWidget*>(rb8Ohm)})
    impedance->setVisible(sub != nullptr);
  Button7->setVisible(sub == nullptr);
  cbDenyPages->setVisible(sub == nullptr);
  if (sub) {
    const bool fourOhm = (sub->Options & kOptionFourOhm) != 0;
    rb4Ohm->setChecked(fourOhm);
    rb8Ohm->setChecked(!fourOhm);
  }
  // The order matters: the availability hook is tested before it is called, so an empty one just
  // hides the button.
  btnLiveState->setVisible(VokState && LiveStateAvailable && LiveStateAvailable(controller));
  // Set directly because an unchanged slider position emits no signal. Reading the slider instead
  // of the controller shows the clamped value: a stored 20 appears as 12 dB.
  lblPageLevel->setText(QString(tr("%1 dB")).arg(TrackBar1->value()));
  FFilling = false;
  // Must come after the filling, since setting the name has already gone through Change().
  FChanged = false;
  edtName->setFocus();
  return exec();
}

void TfrmControllerConfig::Button7Click() {
  if (!SourceList || !FController || !FInputList) return;
  SourceList->Execute(FController->ID, *FInputList);
  // Counts as a change however the source list was closed.
  FChanged = true;
}

void TfrmControllerConfig::btnAdvancedClick() {
  // That dialog stores on its own OK, so a later Cancel here does not take its changes back.
  if (Advanced && FRouter) Advanced->Execute(FController, *FRouter);
}

void TfrmControllerConfig::btnLiveStateClick() {
  if (VokState && FController && FRouter) VokState->Execute(*FController, *FRouter);
}

void TfrmControllerConfig::Button3Click() {
  if (!FController || !FInputList) return;
  const std::optional<std::string> name = ToText(edtName->text());
  // A name that ToText cannot convert is refused with a message, and the dialog stays open for
  // correction.
  if (!name)
    return RefuseUnstorableText(FPrompts, KEL_TR_NOOP("kel::Messages", "controller name"),
                                edtName->text().toStdString());
  TControllerEdit edit;
  edit.Name = *name;
  // Hidden boxes are read like visible ones. Execute loads this one for every controller, so a
  // TVOK30, which does not show it, passes its value on unchanged.
  edit.DenyPages = cbDenyPages->isChecked();
  edit.AllowMenuAccess = cbAllowMenuAccess->isChecked();
  edit.PageLevel = TrackBar1->value();
  edit.FourOhm = rb4Ohm->isChecked();
  edit.Changed = FChanged;
  // When saving reports false the dialog stays open with the entries intact.
  if (SaveControllerEdit(FPrompts, FState, *FController, *FInputList, edit)) accept();
}

}  // namespace kel
