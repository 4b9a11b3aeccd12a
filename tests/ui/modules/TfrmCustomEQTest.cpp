// The custom EQ of each main zone and the chooser that groups the curves by manufacturer.
#include "ui/modules/TfrmCustomEQ.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "shell/ShellDialogFixture.h"
#include "ui/modules/TfrmCustomEQList.h"

namespace kel {
namespace {

// Gives each test a fresh curve list in the shared state and short ways to read and drive the two
// dialogs. A test first hands Act the code to run inside a named dialog, then calls Execute or
// clicks the button that opens it, because the opening call returns only once that code has closed
// the dialog. Where the chooser is opened from the zones dialog, its Act is nested and must come
// before the click. Checks on the chosen item or the model follow after Execute.
class CustomEQDialogTest : public ShellDialogTest {
 protected:
  CustomEQDialogTest() {
    // The list owns its items, and the tests compare raw pointers into it, so those pointers hold
    // only until the list is reset or replaced. The built-in item goes in first, and a later test
    // relies on finding it at the front.
    FState.CustomEQList = std::make_unique<TCustomEQList>();
    FState.CustomEQList->push_back(NoEqualizationItem());
    // Two spellings of one maker (and a third), and two curves sharing an identifier.
    Add("Acme", "Bookshelf 5", 101, 0x10);
    Add("ACME", "Tower 9", 102, 0x20);
    Add("Zeta Sound", "Ceiling 6", 200, 0x30);
    Add("Zeta Sound", "Ceiling 8", 200, 0x40);
    Add("acme", "In-Wall 3", 103, 0x50);
  }

  // The coefficients form a ramp from base, so each curve has its own data: "Bookshelf 5" gets
  // 0x10, 0x11, 0x12 and so on, which lets a test recognise it in the built table.
  void Add(const char* maker, const char* name, uint16_t id, int32_t base) {
    auto item = std::make_unique<TCustomEQItem>();
    item->Manufacturer = maker;
    item->Name = name;
    item->Description = std::string("The ") + name + " curve.";
    item->Identifier = id;
    for (int i = 0; i < kCustomEQCoefficients; ++i) item->Coefficients[i] = base + i;
    FState.CustomEQList->push_back(std::move(item));
  }
  // Looks up by name because names are unique in this list while identifier 200 is not. A miss is
  // recorded as a failure as well as returning null, so a mistyped name cannot pass where null
  // happens to be the expected value.
  const TCustomEQItem* Item(const std::string& name) const {
    for (const auto& item : *FState.CustomEQList)
      if (item->Name == name) return item.get();
    ADD_FAILURE() << "no item " << name;
    return nullptr;
  }

  TfrmCustomEQ& Zones() { return *FDialogs.frmCustomEQ; }
  TfrmCustomEQList& Chooser() { return *FDialogs.frmCustomEQList; }
  QStringList Manufacturers() {
    QStringList texts;
    for (int i = 0; i < Chooser().cbManufacturer->count(); ++i)
      texts << Chooser().cbManufacturer->itemText(i);
    return texts;
  }
  QStringList Settings() {
    QStringList texts;
    for (int i = 0; i < Chooser().lbAvailableSettings->count(); ++i)
      texts << Chooser().lbAvailableSettings->item(i)->text();
    return texts;
  }
  // No selection gives an empty string, which compares equal to the "" used in the tables of
  // expected values.
  QString Selected() {
    const auto selected = Chooser().lbAvailableSettings->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
  }
  // The manufacturer as the user picks it from the drop-down list.
  void PickManufacturer(int index) {
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand. The index is set first so that a slot reading the combo box already sees the new
    // entry.
    Chooser().cbManufacturer->setCurrentIndex(index);
    emit Chooser().cbManufacturer->activated(index);
  }
  std::array<QString, 4> Shown() {
    return {Zones().edtCustomEQA->text(), Zones().edtCustomEQB->text(),
            Zones().edtCustomEQC->text(), Zones().edtCustomEQD->text()};
  }
};

TEST_F(CustomEQDialogTest, ManufacturersAppearOnceButListOnlyTheirExactSpelling) {
  Act("frmCustomEQList", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Available Custom EQ Settings");
    // Six items give three entries: "ACME" and "acme" fold into "Acme", the spelling met first,
    // and the entries follow the order of the list.
    EXPECT_EQ(Manufacturers(), (QStringList{"Generic", "Acme", "Zeta Sound"}));
    // Identifier 0: the built-in item.
    EXPECT_EQ(Chooser().cbManufacturer->currentText(), "Generic");
    EXPECT_EQ(Settings(), QStringList{"No Equalization"});
    EXPECT_EQ(Selected(), "No Equalization");
    EXPECT_EQ(Chooser().lblIdentifier->text(), "0");
    EXPECT_EQ(Chooser().memDescription->toPlainText(), "Apply no custom equaliation to this zone.");

    PickManufacturer(1);
    EXPECT_EQ(Settings(), QStringList{"Bookshelf 5"});  // not "Tower 9" nor "In-Wall 3"
    EXPECT_EQ(Selected(), "Bookshelf 5");
    EXPECT_EQ(Chooser().lblIdentifier->text(), "101");
    EXPECT_EQ(Chooser().memDescription->toPlainText(), "The Bookshelf 5 curve.");

    PickManufacturer(2);
    EXPECT_EQ(Settings(), (QStringList{"Ceiling 6", "Ceiling 8"}));
    EXPECT_EQ(Selected(), "Ceiling 6");  // the first of a refilled list
    // Both rows carry identifier 200, so the identifier label stays the same and only the
    // description shows that the selection moved.
    Chooser().lbAvailableSettings->setCurrentRow(1);
    EXPECT_EQ(Chooser().lblIdentifier->text(), "200");
    EXPECT_EQ(Chooser().memDescription->toPlainText(), "The Ceiling 8 curve.");
    Chooser().Button1->click();
  });
  EXPECT_EQ(Chooser().Execute(FState.CustomEQList.get(), 0), QDialog::Accepted);
  // Compares the item itself, not its identifier, since "Ceiling 6" would also have answered to
  // 200.
  EXPECT_EQ(Chooser().SelectedItem(), Item("Ceiling 8"));
}

// Each case opens the same chooser again, so it also shows that nothing stays selected from the
// case before. For 200 both Ceiling curves match and the later one wins. For 103 the match is
// "In-Wall 3" by "acme", which leads to the "Acme" entry, but that entry lists exact spellings, so
// no row is selected.
TEST_F(CustomEQDialogTest, TheLastItemWithTheIdentifierIsPreselected) {
  const struct {
    uint16_t identifier;
    const char* manufacturer;
    QStringList settings;
    const char* selected;  // "": none, and OK chooses nothing
    const char* shownId;
  } cases[] = {
      {200, "Zeta Sound", {"Ceiling 6", "Ceiling 8"}, "Ceiling 8", "200"},
      {101, "Acme", {"Bookshelf 5"}, "Bookshelf 5", "101"},
      // The maker's entry is found whatever its spelling, but the item is not listed under it.
      {103, "Acme", {"Bookshelf 5"}, "", ""},
      // An identifier no item has: nothing shown, nothing chosen.
      {999, "", {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    Act("frmCustomEQList", [&](QDialog&) {
      EXPECT_EQ(Chooser().cbManufacturer->currentText(), c.manufacturer);
      EXPECT_EQ(Settings(), c.settings);
      EXPECT_EQ(Selected(), c.selected);
      EXPECT_EQ(Chooser().lblIdentifier->text(), c.shownId);
      EXPECT_FALSE(Chooser().lblProblem->isVisible());  // a list: nothing to say
      if (c.identifier == 200) SaveScreenshot(&Chooser(), "TfrmCustomEQList.png");
      Chooser().Button1->click();
    });
    EXPECT_EQ(Chooser().Execute(FState.CustomEQList.get(), c.identifier), QDialog::Accepted);
    // An empty name starts with the terminating zero, so the test yields null there without
    // calling Item, which would record a failure.
    EXPECT_EQ(Chooser().SelectedItem(), *c.selected ? Item(c.selected) : nullptr);
  }
}

TEST_F(CustomEQDialogTest, WithoutAListTheChooserIsEmptyAndOKChoosesNothing) {
  TCustomEQItem kept;  // from a list read before; OK with nothing chosen keeps it
  kept.Manufacturer = "Kept";
  kept.Name = "Curve";
  FModel.FCustomEQ[3] = &kept;
  // Slot 3 points at the local item and not into the list, so it stays valid when the list is
  // freed here.
  FState.CustomEQList.reset();
  // Why there is no list is said above it.
  FState.CustomEQProblem = "The file \"/opt/kel/CUSTOMEQ.TXT\" cannot be read: permission denied.";
  Act("frmCustomEQ", [&](QDialog&) {
    Act("frmCustomEQList", [&](QDialog&) {
      EXPECT_EQ(Chooser().cbManufacturer->count(), 0);
      EXPECT_EQ(Chooser().lbAvailableSettings->count(), 0);
      EXPECT_TRUE(Chooser().lblProblem->isVisible());
      EXPECT_EQ(Chooser().lblProblem->text().toStdString(), FState.CustomEQProblem);
      SaveScreenshot(&Chooser(), "TfrmCustomEQList-unreadable.png");
      Chooser().Button1->click();
    });
    // Button4 opens the chooser for the fourth zone, index 3, the one holding the kept item;
    // Button5 then accepts the zones dialog.
    Zones().Button4->click();
    Zones().Button5->click();
  });
  Zones().Execute(FModel.FCustomEQ);
  EXPECT_EQ(FModel.FCustomEQ[3], &kept);
  EXPECT_EQ(Shown()[3], "Kept: Curve");
}

// The shipped list cut inside its third curve: the two curves before it can be chosen, and the
// chooser says above them what is wrong with the file.
TEST_F(CustomEQDialogTest, ADamagedListOffersTheCurvesBeforeTheFaultAndSaysWhy) {
  // mkdtemp replaces the six X characters in place, so it needs the writable buffer, and the file
  // path may be built only afterwards.
  std::string folder = (std::filesystem::temp_directory_path() / "kel-eqlist-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string file = folder + "/CUSTOMEQ.TXT";
  {
    // The inner block closes both streams, so the cut file is fully flushed before it is loaded.
    std::ifstream shipped(std::string(KEL_SOURCE_DIR) + "/data/CUSTOMEQ.TXT");
    std::ofstream cut(file);
    int dataLines = 0;
    // Stops after 46 data lines: 36 for two whole curves of 18 lines, and 10 of the third. Lines
    // starting with ';' are copied but not counted, while empty lines do count.
    for (std::string line; std::getline(shipped, line) && dataLines < 2 * 18 + 10;) {
      cut << line << "\n";
      dataLines += line.empty() || line.front() != ';';
    }
  }
  try {
    // The loader is expected to throw and still leave the curves read so far in the list,
    // replacing the fixture's own six items.
    LoadCustomEQList(file, FState.CustomEQList);
    ADD_FAILURE() << "a cut list loaded";
  } catch (const std::exception& e) {
    FState.CustomEQProblem = e.what();
  }
  ASSERT_TRUE(FState.CustomEQList);
  ASSERT_EQ(FState.CustomEQList->size(), 3u);  // the built-in curve and two of the file
  Act("frmCustomEQList", [&](QDialog&) {
    EXPECT_TRUE(Chooser().lblProblem->isVisible());
    const std::string said = Chooser().lblProblem->text().toStdString();
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_NE(said.find("ends inside its last curve (curve 3"), std::string::npos) << said;
    EXPECT_GE(Chooser().cbManufacturer->count(), 2);  // Generic and the file's makers
    SaveScreenshot(&Chooser(), "TfrmCustomEQList-damaged.png");
    Chooser().Button1->click();
  });
  // The chooser is opened directly here, so the problem text is handed to it before Execute.
  Chooser().ShowProblem(FState.CustomEQProblem);
  // Item 2 is the last in the list, so it is the one preselected even if another curve shares its
  // identifier.
  EXPECT_EQ(Chooser().Execute(FState.CustomEQList.get(), (*FState.CustomEQList)[2]->Identifier),
            QDialog::Accepted);
  EXPECT_EQ(Chooser().SelectedItem(), (*FState.CustomEQList)[2].get());
  // The error_code overload keeps a failed clean-up from throwing out of the test.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

TEST_F(CustomEQDialogTest, NoEqualizationForBReachesTheRouterOptionsTable) {
  // Index 2 is zone C; the other three slots stay null and read "No custom EQ selected."
  FModel.FCustomEQ[2] = Item("Bookshelf 5");
  Act("frmCustomEQ", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Custom Zone Equalization");
    EXPECT_EQ(Zones().Labels[1]->text(), "Equalization Data (.KEQ) for Kel Amp/Controller B");
    EXPECT_TRUE(Zones().Labels[1]->font().bold());
    EXPECT_EQ(Shown(), (std::array<QString, 4>{"No custom EQ selected.", "No custom EQ selected.",
                                               "Acme: Bookshelf 5", "No custom EQ selected."}));
    EXPECT_TRUE(Zones().edtCustomEQB->isReadOnly());  // the chooser makes an assignment
    EXPECT_TRUE(Zones().Button5->isDefault());
    Act("frmCustomEQList", [&](QDialog&) {
      EXPECT_EQ(Selected(), "No Equalization");
      Chooser().Button1->click();
    });
    Zones().Button2->click();
    EXPECT_EQ(Shown()[1], "Generic: No Equalization");
    SaveScreenshot(&dialog, "TfrmCustomEQ.png");
    Zones().Button5->click();
  });
  EXPECT_EQ(Zones().Execute(FModel.FCustomEQ), QDialog::Accepted);
  ASSERT_NE(FModel.FCustomEQ[1], nullptr);  // the built-in item, not "none"
  EXPECT_EQ(FModel.FCustomEQ[1], FState.CustomEQList->front().get());
  EXPECT_FALSE(FState.RouterOptionsChanged || Flags());  // an assignment marks nothing

  FModel.BuildRouterOptionsTable(FImage);
  // Each zone has a block of 284 bytes, starting at 552: 4 leading bytes and 70 coefficients of 4
  // bytes. Zone C, j = 2, covers bytes 1120 to 1403.
  const auto block = [&](int j) {
    return std::vector<uint8_t>(FImage.RouterOptionsTable.begin() + 552 + 284 * j,
                                FImage.RouterOptionsTable.begin() + 552 + 284 * (j + 1));
  };
  // The marker is what separates a chosen "No Equalization" from no assignment, as all the other
  // bytes are zero in both.
  std::vector<uint8_t> noEqualization(284, 0);
  noEqualization[0] = 7;  // marker 7, identifier 0, 70 zero coefficients
  EXPECT_EQ(block(1), noEqualization);
  EXPECT_EQ(block(0), std::vector<uint8_t>(284, 0));  // no assignment: all zero
  EXPECT_EQ(block(2)[0], 7);
  // The identifier starts at byte 2 and the coefficients at byte 4, low byte first, so small
  // values show in the first byte of each.
  EXPECT_EQ(block(2)[2], 101);
  EXPECT_EQ(block(2)[4], 0x10);  // the item's first coefficient
}

TEST_F(CustomEQDialogTest, CancellingTheChooserLeavesTheAssignment) {
  FModel.FCustomEQ[2] = Item("Ceiling 6");
  Act("frmCustomEQ", [&](QDialog&) {
    // Opened on Ceiling 6, the chooser preselects Ceiling 8 (same identifier, later): Cancel.
    Act("frmCustomEQList", [&](QDialog&) {
      // The preselected curve differs from the assigned one, so a Cancel that wrongly took the
      // selection would show up in the zone's text.
      EXPECT_EQ(Selected(), "Ceiling 8");
      Chooser().Button2->click();
    });
    Zones().Button3->click();
    EXPECT_EQ(Shown()[2], "Zeta Sound: Ceiling 6");
    // Another manufacturer picked, then Cancel.
    Act("frmCustomEQList", [&](QDialog&) {
      // Picking a maker already selects "Bookshelf 5" inside the chooser; Cancel must drop that,
      // and the same pick followed by OK must keep it.
      PickManufacturer(1);
      Chooser().Button2->click();
    });
    Zones().Button3->click();
    EXPECT_EQ(Shown()[2], "Zeta Sound: Ceiling 6");
    // And OK takes it.
    Act("frmCustomEQList", [&](QDialog&) {
      PickManufacturer(1);
      Chooser().Button1->click();
    });
    Zones().Button3->click();
    EXPECT_EQ(Shown()[2], "Acme: Bookshelf 5");
    Zones().Button5->click();
  });
  Zones().Execute(FModel.FCustomEQ);
  EXPECT_EQ(FModel.FCustomEQ[2], Item("Bookshelf 5"));
  EXPECT_EQ(FModel.FCustomEQ[0], nullptr);
}

TEST_F(CustomEQDialogTest, OnlyFourAssignmentsAreTaken) {
  // An array of three compiles as an argument, so the size is checked when Execute runs, and it
  // throws before any dialog opens.
  std::array<const TCustomEQItem*, 3> three{};
  try {
    Zones().Execute(three);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Invalid custom EQ settings array used as parameter.");
  }
  EXPECT_TRUE(FDriver.Seen().empty());  // never shown
}

}  // namespace
}  // namespace kel
