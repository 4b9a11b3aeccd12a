// The remote designer against the simulated RAX-232: icons dragged in and items moved with the
// drop marker, the keys, trying an icon's key through the module, OK with unassigned icons,
// Cancel, the icon folder and the preview beside it.
#include "ui/ir/TfrmIRDesign.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <filesystem>

#include "IRDialogFixture.h"
#include "ir/IRTableFixture.h"
#include "ui/common/IconDecoder.h"
#include "ui/ir/TfrmVOKPreview.h"

namespace kel {
namespace {

using R = TMsgResult;

class RecordingFolderStore : public TIconFolderStore {
 public:
  std::string ReadIconDir() override { return folder; }
  void WriteIconDir(const std::string& f) override { folder = f; }
  std::string folder;
};

class IRDesignTest : public IRDialogTest {
 protected:
  static constexpr int kSlot = 2;

  void SetUp() override {
    IRDialogTest::SetUp();
    FIr.ProgramFolder = KEL_SOURCE_DIR "/data/";
    FIr.Decoder = QtIconDecoder();
    FIr.FolderStore = &FStore;
    FIr.IRIconSet = std::make_unique<TIRIcons>(FIr.ProgramFolder, FIr.Decoder);
    FIr.IRIconSet->LoadIconDirectory(FIr.ProgramFolder + "Icons/", nullptr);
    // A DVD from the shipped library with three icons: POWER and PLAY keyed, MENU unassigned.
    TIRDevice& device = Slot(kSlot);
    device.CodeIndex = FIr.Library.FindDeviceCode("06", "Optivane", "6351");
    device.Description = "Lounge DVD";
    device.Commands.push_back(irtest::Icon("POWER", 0));
    device.Commands.push_back(irtest::Icon("PLAY", 1));
    device.Commands.push_back(irtest::Icon("MENU", -1));
    for (const auto& command : device.Commands) FOld.push_back(command.get());
  }

  TfrmIRDesign& Form() { return *FDialogs.frmIRDesign; }
  // Runs `act` in the open designer; true when it was closed with OK.
  bool Design(std::function<void(TfrmIRDesign&)> act) {
    Act("frmIRDesign", [this, act](QDialog&) { act(Form()); });
    return Form().ExecuteForSlot(*FRouter, kSlot, kBay);
  }
  // The working list by labels: "|" a divider, "_" a spacer.
  std::string Shape() const {
    std::string shape;
    for (const TIRCommand* item : FDialogs.frmIRDesign->Design().Items())
      shape += (shape.empty() ? "" : " ") + std::string(item->PageDivider ? "|"
                                                        : item->Spacer    ? "_"
                                                                          : item->LabelText);
    return shape;
  }
  std::string DeviceShape() {
    std::string shape;
    for (const auto& item : Slot(kSlot).Commands)
      shape += (shape.empty() ? "" : " ") + std::string(item->PageDivider ? "|"
                                                        : item->Spacer    ? "_"
                                                                          : item->LabelText);
    return shape;
  }
  // The middle of list item `row`, or a point below the last item.
  QPoint At(int row) {
    QListWidget& list = *Form().ListBox1;
    if (row < list.count()) return list.visualItemRect(list.item(row)).center();
    return {20, list.viewport()->height() - 3};
  }
  // A drag of the grid's icon `icon` (or of the list's selected item) moved over `at` and dropped.
  // The drag enters (which makes the list the drop target) and moves.
  void DragOver(bool fromList, QPoint at) {
    std::unique_ptr<QMimeData> data(Form().NewDragData(fromList));
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form().ListBox1->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form().ListBox1->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
  }
  void Drop(bool fromList, QPoint at) {
    DragOver(fromList, at);
    std::unique_ptr<QMimeData> data(Form().NewDragData(fromList));
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form().ListBox1->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
  }
  void DropIcon(int icon, QPoint at) {
    Form().GridMouseDown(icon);
    Drop(false, at);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(Form().ListBox1, &press);
  }
  void Label(int row, const char* label) { Form().Design().Item(row)->LabelText = label; }

  RecordingFolderStore FStore;
  std::vector<TIRCommand*> FOld;
};

TEST_F(IRDesignTest, OpensOnTheDevicesListWithTheIconSet) {
  EXPECT_FALSE(Design([&](TfrmIRDesign& f) {
    EXPECT_EQ(f.windowTitle(), "Design Controls for Lounge DVD");
    EXPECT_EQ(Shape(), "POWER PLAY MENU");
    EXPECT_EQ(f.Selected(), 0);
    EXPECT_FALSE(f.Modified());
    EXPECT_EQ(f.DragIndex(), -1);
    EXPECT_EQ(f.ListBox1->visualItemRect(f.ListBox1->item(1)).height(), 36);
    EXPECT_EQ(f.ImageList1().size(), FIr.IRIconSet->Icons.size());
    EXPECT_EQ(f.GridCells(), static_cast<int>(FIr.IRIconSet->Icons.size()));
    EXPECT_EQ(f.ImageList1()[0], DisplayCopy(FIr.IRIconSet->Icons[0]));
    EXPECT_TRUE(f.btnEdit->isEnabled());
    f.btnCancel->click();  // nothing changed: no question
  }));
  EXPECT_TRUE(FPrompts.Shown().empty());

  // An empty device: nothing selected, nothing to edit or delete.
  Slot(kSlot).Commands.clear();
  EXPECT_FALSE(Design([&](TfrmIRDesign& f) {
    EXPECT_EQ(f.Selected(), -1);
    EXPECT_FALSE(f.btnEdit->isEnabled());
    EXPECT_FALSE(f.btnDelete->isEnabled());
    f.btnCancel->click();
  }));
}

TEST_F(IRDesignTest, IconsDropBeforeTheItemUnderThePointerOrAtTheEnd) {
  EXPECT_TRUE(Design([&](TfrmIRDesign& f) {
    // Over item 2 from the grid: a red bar on its top edge; over the selected item: none.
    f.GridMouseDown(4);
    DragOver(false, At(2));
    EXPECT_EQ(f.MarkOf(2), TDropMark::Top);
    EXPECT_EQ(f.MarkOf(1), TDropMark::None);
    DragOver(false, At(0));
    EXPECT_EQ(f.MarkOf(0), TDropMark::None);
    f.ListBox1EndDrag();
    EXPECT_EQ(f.MarkOf(2), TDropMark::None);

    DropIcon(4, At(2));  // before the old item 2
    EXPECT_EQ(f.Selected(), 2);
    EXPECT_TRUE(f.Modified());
    Label(2, "NEW");
    EXPECT_EQ(f.Design().Item(2)->Bitmap, FIr.IRIconSet->Icons[4]);
    DropIcon(5, At(9));  // on no item: appended
    Label(4, "END");
    EXPECT_EQ(Shape(), "POWER PLAY NEW MENU END");
    EXPECT_EQ(f.Selected(), 4);
    EXPECT_EQ(f.MarkOf(2), TDropMark::None);  // the drop ended the drag

    // Moving within the list: the selected item goes to the target's place, with the bar at the
    // bottom of the target when dragged down.
    f.ListBox1->setCurrentRow(0);
    DragOver(true, At(2));
    EXPECT_EQ(f.MarkOf(2), TDropMark::Bottom);
    Drop(true, At(2));
    EXPECT_EQ(Shape(), "PLAY NEW POWER MENU END");
    EXPECT_EQ(f.Selected(), 2);
    Drop(true, At(9));  // on no item: last
    EXPECT_EQ(Shape(), "PLAY NEW MENU END POWER");

    // A drag from another designer is not taken.
    QMimeData foreign;
    foreign.setData(TfrmIRDesign::kIconMime, "1");
    bool fromList = true;
    EXPECT_FALSE(f.TakesDrag(&foreign, fromList));
    FPrompts.Answer(R::Yes);  // NEW, MENU and END have no key
    f.btnOK->click();
  }));
  EXPECT_EQ(DeviceShape(), "PLAY NEW MENU END POWER");
}

TEST_F(IRDesignTest, DividersAndSpacersGoAfterTheSelection) {
  EXPECT_TRUE(Design([&](TfrmIRDesign& f) {
    f.btnDivider->click();  // after POWER
    EXPECT_EQ(f.Selected(), 1);
    f.ListBox1->setCurrentRow(3);
    f.btnSpacer->click();  // after the last
    EXPECT_EQ(f.Selected(), 4);
    f.ListBox1->setCurrentRow(-1);
    f.btnSpacer->click();  // no selection: appended, the last selected
    EXPECT_EQ(Shape(), "POWER | PLAY MENU _ _");
    EXPECT_EQ(f.Selected(), 5);
    f.Design().Item(3)->KeyIndex = 4;
    f.btnOK->click();  // every icon has a key: no question
  }));
  EXPECT_TRUE(FPrompts.Shown().empty());
  EXPECT_EQ(DeviceShape(), "POWER | PLAY MENU _ _");
  EXPECT_TRUE(FIr.IRConfigModified);
}

TEST_F(IRDesignTest, KeysDeleteMoveAndTryTheSelectedIcon) {
  const size_t emitted = Sim().Bays().Emissions().size();
  std::vector<const TIRScript*> played;
  Form().PlayScript = [&](const TIRScript& script) { played.push_back(&script); };
  EXPECT_FALSE(Design([&](TfrmIRDesign& f) {
    // Ctrl+Up on the first item does nothing, not even count as a change.
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Shape(), "POWER PLAY MENU");
    EXPECT_FALSE(f.Modified());
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Shape(), "PLAY POWER MENU");
    EXPECT_EQ(f.Selected(), 1);
    EXPECT_TRUE(f.Modified());
    f.ListBox1->setCurrentRow(2);
    Key(Qt::Key_Down, Qt::ControlModifier);  // the last stays last
    EXPECT_EQ(Shape(), "PLAY POWER MENU");
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Shape(), "PLAY MENU POWER");

    // Enter on POWER (library key 0) sends it through the module in the bay.
    ASSERT_EQ(f.Selected(), 1);
    f.ListBox1->setCurrentRow(2);
    Key(Qt::Key_Return);
    ASSERT_EQ(Sim().Bays().Emissions().size(), emitted + 1);
    EXPECT_EQ(Sim().Bays().Emissions().back(), "bay A: IR type 06 device 6351 key 01");
    // An unassigned icon and a spacer send nothing; a script icon plays its script.
    f.ListBox1->setCurrentRow(1);
    Key(Qt::Key_Enter);
    f.btnSpacer->click();
    Key(Qt::Key_Return);
    EXPECT_EQ(Sim().Bays().Emissions().size(), emitted + 1);
    f.Design().Item(0)->PlayScript = true;
    f.ListBox1->setCurrentRow(0);
    Key(Qt::Key_Return);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], &f.Design().Item(0)->Script);
    EXPECT_EQ(Sim().Bays().Emissions().size(), emitted + 1);

    // Delete selects the same place, or the new last item.
    f.ListBox1->setCurrentRow(1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Shape(), "PLAY _ POWER");
    EXPECT_EQ(f.Selected(), 1);
    f.ListBox1->setCurrentRow(2);
    f.btnDelete->click();
    EXPECT_EQ(Shape(), "PLAY _");
    EXPECT_EQ(f.Selected(), 1);
    EXPECT_TRUE(f.isVisible());  // Enter never closed the dialog
    FPrompts.Answer(R::Yes);
    f.btnCancel->click();
  }));
  // Cancelled: the device keeps its list and its commands.
  ASSERT_EQ(Slot(kSlot).Commands.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Slot(kSlot).Commands[i].get(), FOld[i]);
  EXPECT_FALSE(FIr.IRConfigModified);
}

TEST_F(IRDesignTest, OkWithAnUnassignedIconAnsweredNoStaysOpenWithTheListAlreadyReplaced) {
  EXPECT_FALSE(Design([&](TfrmIRDesign& f) {
    f.ListBox1->setCurrentRow(0);
    f.btnDelete->click();
    FPrompts.Answer(R::No);
    f.btnOK->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(DeviceShape(), "PLAY MENU");
    EXPECT_TRUE(FIr.IRConfigModified);
    // Working on: the design still holds the device's own commands.
    EXPECT_EQ(f.Design().Item(0), Slot(kSlot).Commands[0].get());
    f.btnDivider->click();
    FPrompts.Answer(R::Yes);  // cancel after all
    f.btnCancel->click();
  }));
  ASSERT_GE(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Are you sure?");
  EXPECT_EQ(FPrompts.Shown()[0].text,
            "One or more icons do not have keys assigned. The unassigned icons are displayed in "
            "red in the list above. Are you sure you want to exit anyway?");
  EXPECT_EQ(FPrompts.Shown()[1].text,
            "Are you sure to want to cancel? If you click 'Yes', all changes will be lost.");
  EXPECT_EQ(DeviceShape(), "PLAY MENU");  // what OK put there stays

  // Answered Yes it closes with OK.
  EXPECT_TRUE(Design([&](TfrmIRDesign& f) {
    FPrompts.Answer(R::Yes);
    f.btnOK->click();
  }));
}

TEST_F(IRDesignTest, CancelAsksOnlyAfterAChangeAndKeepsEditsMadeInPlace) {
  Form().EditCommand = [](TIRCommand& command) {
    command.LabelText = "EDITED";
    command.KeyIndex = 7;
    return true;
  };
  EXPECT_FALSE(Design([&](TfrmIRDesign& f) {
    f.ListBox1->setCurrentRow(2);
    f.btnEdit->click();
    EXPECT_EQ(Shape(), "POWER PLAY EDITED");
    EXPECT_FALSE(f.Modified());
    f.btnSpacer->click();
    FPrompts.Answer(R::No);
    f.btnCancel->click();
    EXPECT_TRUE(f.isVisible());
    FPrompts.Answer(R::Yes);
    f.reject();  // Escape or the close box ask the same
  }));
  EXPECT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(DeviceShape(), "POWER PLAY EDITED");
  EXPECT_EQ(Slot(kSlot).Commands[2]->KeyIndex, 7);
  EXPECT_EQ(Slot(kSlot).Commands[2].get(), FOld[2]);
  EXPECT_TRUE(FIr.IRConfigModified);  // the edit stays, so the configuration changed
}

TEST_F(IRDesignTest, SelectIconDirectoryReloadsTheGridAndRemembersTheFolder) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kel-design-icons-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (const char* name : {"02-PLAY.BMP", "52-VOL+.BMP"})
    std::filesystem::copy_file(std::string(KEL_SOURCE_DIR "/data/Icons/") + name, folder / name,
                               std::filesystem::copy_options::overwrite_existing);
  bool cancelled = true;
  Form().ChooseIconFolder = [&]() -> std::optional<std::string> {
    if (cancelled) return std::nullopt;
    return folder.string();
  };
  EXPECT_FALSE(Design([&](TfrmIRDesign& f) {
    f.Button2->click();  // cancelled: nothing changes
    EXPECT_GT(f.GridCells(), 40);
    cancelled = false;
    f.Button2->click();
    EXPECT_EQ(f.GridCells(), 2);
    ASSERT_EQ(f.ImageList1().size(), 2u);
    EXPECT_EQ(f.ImageList1()[1].Width, 32);
    DropIcon(1, At(9));
    EXPECT_EQ(f.Design().Item(3)->Bitmap.Width, 32);
    FPrompts.Answer(R::Yes);
    f.btnCancel->click();
  }));
  EXPECT_EQ(FStore.folder, folder.string());
  EXPECT_EQ(FIr.IconDirectory, folder.string());
  EXPECT_EQ(FIr.IRIconSet->Icons.size(), 2u);
  std::filesystem::remove_all(folder);
}

TEST_F(IRDesignTest, ThePreviewFollowsTheBoxBesideTheDesignerAndClosesWithIt) {
  TfrmVOKPreview& preview = *FDialogs.frmVOKPreview;
  EXPECT_FALSE(Design([&](TfrmIRDesign& f) {
    EXPECT_FALSE(preview.isVisible());
    f.CheckBox1->click();
    ASSERT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.pos().x(), f.frameGeometry().x() + f.frameGeometry().width() + 1);
    EXPECT_EQ(preview.pos().y(), f.frameGeometry().y());
    EXPECT_EQ(preview.Current(), 0);
    f.ListBox1->setCurrentRow(1);
    EXPECT_EQ(preview.Current(), 1);
    // Closing the preview clears the box; ticking it again shows it.
    preview.close();
    EXPECT_FALSE(f.CheckBox1->isChecked());
    f.CheckBox1->click();
    EXPECT_TRUE(preview.isVisible());
    f.btnCancel->click();
  }));
  EXPECT_FALSE(preview.isVisible());
  // The box kept its tick: the next showing opens the preview again.
  EXPECT_FALSE(Design([&](TfrmIRDesign& f) {
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_TRUE(preview.isVisible());
    f.CheckBox1->click();
    EXPECT_FALSE(preview.isVisible());
    f.btnCancel->click();
  }));
}

TEST_F(IRDesignTest, Picture) {
  TIRDevice& device = Slot(kSlot);
  device.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
  device.LearnedKeys[0]->Name = "Zoom";
  device.LearnedKeys[0]->ID = 1;
  EXPECT_FALSE(Design([&](TfrmIRDesign& f) {
    f.ListBox1->setCurrentRow(2);
    f.btnDivider->click();
    for (int icon : {3, 5, 44}) DropIcon(icon, At(99));
    f.btnSpacer->click();
    DropIcon(47, At(99));
    f.Design().Item(4)->KeyIndex = 3;
    f.Design().Item(4)->LabelText = "STOP";
    f.Design().Item(5)->Learned = true;
    f.Design().Item(5)->KeyIndex = 0;
    f.Design().Item(5)->LabelText = "ZOOM";
    f.Design().Item(6)->PlayScript = true;
    f.Design().Item(6)->LabelText = "MOVIE";
    f.ListBox1->setCurrentRow(4);
    f.GridMouseDown(44);
    f.ListBox1->viewport()->update();
    SaveScreenshot(&f);
    FPrompts.Answer(R::Yes);
    f.btnCancel->click();
  }));
}

}  // namespace
}  // namespace kel
