// The hand-over pack of a system with two IR devices over several pages: its text as a PDF reader
// extracts it (every room, source, device and icon label, "Küche" whole), each page rendered to
// a picture, and the remote pages embedded in the PDF compared pixel for pixel with the display
// preview's own paint box at the same scale.
#include "report/HandoverPack.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>

#include "UiTestUtil.h"
#include "base/TextEncoding.h"
#include "ir/IRSystem.h"
#include "ir/RemoteDesign.h"
#include "report/DisplayPage.h"
#include "support/TempFolder.h"
#include "ui/common/IconDecoder.h"
#include "ui/ir/TfrmVOKPreview.h"

namespace kel {
namespace {

const std::string kData = KEL_SOURCE_DIR "/data/";

std::string Text(const char* utf8) {
  return TextFromUtf8(utf8).value();
}

// A program's standard output; empty with `ok` false when it could not run or failed.
QString RunTool(const QString& program, const QStringList& args, bool& ok) {
  QProcess process;
  process.start(program, args);
  ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
       process.exitCode() == 0;
  return QString::fromUtf8(process.readAllStandardOutput());
}

class HandoverPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdftoppm", "pdfimages"})
      if (QStandardPaths::findExecutable(tool).isEmpty())
        GTEST_SKIP() << tool << " is missing: install poppler-utils";

    FModel.CreateDefaultModel();
    const char* rooms[] = {"Küche", "Wohnzimmer", "Büro", "Garten"};
    for (const auto& c : FModel.FControllers) {
      c->Name = Text(rooms[Ord(c->ID) % 4]);
      if (c->IsSubZone()) c->Name += " Terrasse";
      c->Connected = c->ID == TVOKID::VOKA || c->ID == TVOKID::VOKB || c->ID == TVOKID::VOKAE;
      c->Version = "2.0" + std::to_string(Ord(c->ID));
    }
    FModel.FControllers[1]->DenyPages = true;
    const char* sources[] = {"CD Spieler", "Radio Küche", "Satellit", "Plattenspieler"};
    for (int i = 0; i < 4; ++i) {
      FModel.FInputs[static_cast<size_t>(i)]->Name = Text(sources[i]);
      FModel.FInputs[static_cast<size_t>(i)]->ConnectionName = "Rack " + std::to_string(i + 1);
    }
    FModel.FInputs[2]->Trim = -3;
    FModel.BuildControllerTables(FImage);
    FModel.BuildRouterOptionsTable(FImage);

    std::ifstream keys(kData + "keycodes.csv");
    ASSERT_EQ(FLibrary.LoadKeyCodes(keys), 0);
    ASSERT_GT(FLibrary.KeyCodeCount(), 10);
    FIcons = std::make_unique<TIRIcons>(kData, QtIconDecoder());
    FIcons->LoadIconDirectory(kData + "Icons/", nullptr);
    ASSERT_GE(FIcons->Icons.size(), 45u);

    CreateDefaultIRDevices(FDevices);
    // A DVD player on the first input: three pages, a spacer and a wide icon among them.
    TIRDevice& dvd = *FDevices[0];
    dvd.UserDefined = true;
    dvd.Description = "DVD Player";
    Icon(dvd, 0, "Ein Aus", 0);
    Divider(dvd);
    Icon(dvd, 1, "Abspielen", 1);
    Icon(dvd, 2, "Pause", 2);
    Spacer(dvd);
    Icon(dvd, 44, "Lauter", 3);
    Divider(dvd);
    Icon(dvd, 6, "Menü", 4);
    // A satellite receiver on the third input: a learned key, a script, an unassigned icon.
    TIRDevice& sat = *FDevices[2];
    sat.UserDefined = true;
    sat.Description = "Sat Receiver";
    auto learned = std::make_unique<TLearnedKey>();
    learned->ID = 7;
    learned->Name = "Mediathek";
    sat.LearnedKeys.push_back(std::move(learned));
    Icon(sat, 7, "Mediathek", 0).Learned = true;
    TIRCommand& script = Icon(sat, 8, "Nachrichten", -1);
    script.PlayScript = true;
    auto step = std::make_unique<TIRScriptCommand_SendKey>(5);
    step->Device = &sat;
    script.Script.Commands.push_back(std::move(step));
    Divider(sat);
    Icon(sat, 9, "Leer", -1);
  }

  TIRCommand& Icon(TIRDevice& device, size_t icon, const char* label, int key) {
    auto command = NewIconCommand(FIcons->Icons[icon]);
    command->LabelText = Text(label);
    command->KeyIndex = key;
    device.Commands.push_back(std::move(command));
    return *device.Commands.back();
  }
  static void Divider(TIRDevice& device) { device.Commands.push_back(NewPageDivider()); }
  static void Spacer(TIRDevice& device) { device.Commands.push_back(NewSpacer()); }

  THandoverPackContent Content() {
    THandoverPackContent content;
    content.Model = &FModel;
    content.Image = &FImage;
    content.Devices = &FDevices;
    content.Library = &FLibrary;
    content.Icons = FIcons.get();
    content.RouterVersion = "HQ 2.0.3";
    content.CommVersion = "1.07";
    content.Installer = "Jürgen Maß";
    content.Date = "3 January 2027";
    return content;
  }
  std::string WritePack() {
    const std::string file = FTemp.Path("Übergabe.pdf");
    WriteHandoverPack(Content(), file);
    return file;
  }

  test::TTempFolder FTemp{"handover"};
  TAppState FState;
  TSystemModel FModel{FState};
  TRouterImage FImage;
  TIRCodeLibrary FLibrary;
  std::unique_ptr<TIRIcons> FIcons;
  TIRDeviceList FDevices;
};

TEST_F(HandoverPackTest, ItsTextNamesEveryRoomSourceDeviceAndIcon) {
  const std::string file = WritePack();
  bool ok = false;
  const QString text = RunTool("pdftotext", {QString::fromStdString(file), "-"}, ok);
  ASSERT_TRUE(ok);
  // One line of each section and of what each icon sends, as a reader sees it.
  const char* expected[] = {
      "Hand-over Pack", "Jürgen Maß", "3 January 2027", "HQ 2.0.3", "2.00", "2.04",
      // Rooms: the connected ones, with their sources and permissions.
      "Küche", "Wohnzimmer", "Küche Terrasse", "Receives pages", "May be monitored",
      "No Equalization",
      // Sources.
      "CD Spieler", "Radio Küche", "Satellit", "Plattenspieler", "Rack 3", "-3 dB",
      // Devices and their icons' labels and keys.
      "DVD Player", "Sat Receiver", "Ein Aus", "Abspielen", "Pause", "Lauter", "Menü", "Mediathek",
      "Nachrichten", "Leer", "Learned key: Mediathek", "Script: Send Key", "Key: Unassigned",
      // The appendix.
      "KEL SYSTEM CONFIGURATION SUMMARY", "VOK D CONFIGURATION"};
  for (const char* words : expected) EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
  // Every library key an icon sends, by the key list's name.
  for (int key : {0, 1, 2, 3, 4})
    EXPECT_TRUE(text.contains(
        QString::fromStdString("Key: " + FLibrary.KeyCodes[static_cast<size_t>(key)].Name)))
        << key;

  // Every page as a picture, to look at.
  const QString pictures = QString::fromStdString((ScreenshotFolder() / "HandoverPack").string());
  std::filesystem::create_directories(ScreenshotFolder());
  for (const QString& old :
       QDir(QString::fromStdString(ScreenshotFolder().string())).entryList({"HandoverPack-*.png"}))
    QFile::remove(QString::fromStdString(ScreenshotFolder().string()) + "/" + old);
  RunTool("pdftoppm", {"-png", "-r", "60", QString::fromStdString(file), pictures}, ok);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(QDir(QString::fromStdString(ScreenshotFolder().string()))
                   .entryList({"HandoverPack-*.png"})
                   .isEmpty());
}

TEST_F(HandoverPackTest, TheRemotePagesAreThePreviewsOwnPictures) {
  const std::string file = WritePack();
  bool ok = false;
  RunTool("pdfimages",
          {"-png", QString::fromStdString(file), QString::fromStdString(FTemp.Path("img"))}, ok);
  ASSERT_TRUE(ok);
  // The displays, in the order the pack shows them (the icons beside the labels are smaller).
  std::vector<QImage> displays;
  const QSize displaySize(kDisplayWidth * kPackDisplayScale, kDisplayHeight * kPackDisplayScale);
  QStringList names = QDir(QString::fromStdString(FTemp.Path(""))).entryList({"img-*.png"});
  names.sort();
  for (const QString& name : names) {
    const QImage image(QString::fromStdString(FTemp.Path(name.toStdString())));
    if (image.size() == displaySize)
      displays.push_back(image.convertToFormat(QImage::Format_RGB32));
  }

  TIRSystem ir;
  ir.IRIconSet = std::make_unique<TIRIcons>(kData, QtIconDecoder());
  ir.ProgramFolder = kData;
  TfrmVOKPreview preview(ir);
  preview.SetScale(kPackDisplayScale);
  size_t shown = 0;
  for (const TIRDevice* device : PackDevices(&FDevices)) {
    std::vector<TIRCommand*> items;
    for (const auto& command : device->Commands) items.push_back(command.get());
    preview.ShowList(&items);
    for (const TPreviewPage& page : DisplayPages(items)) {
      SCOPED_TRACE(testing::Message() << device->Description << " page " << shown);
      preview.ShowItem(page.Current);
      const QImage painted =
          preview.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_LT(shown, displays.size());
      EXPECT_EQ(displays[shown], painted);
      // Another icon of the page chosen is another picture: the comparison sees a difference.
      const auto placed = PlacePageIcons(items, page.Current);
      if (placed.size() > 1) {
        preview.ShowItem(placed[1].Index);
        EXPECT_NE(displays[shown],
                  preview.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32));
      }
      ++shown;
    }
    preview.Forget();
  }
  EXPECT_EQ(shown, 5u);  // three pages of the DVD player, two of the receiver
  EXPECT_EQ(displays.size(), shown);
}

TEST_F(HandoverPackTest, AFileThatCannotBeWrittenIsToldAndNothingIsLeft) {
  const std::string file = FTemp.Path("missing/pack.pdf");
  EXPECT_THROW(WriteHandoverPack(Content(), file), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(FTemp.Path("missing")));

  // An earlier pack stays whole until the new one is complete, then is replaced.
  const std::string earlier = FTemp.Path("pack.pdf");
  test::WriteRaw(earlier, "old");
  WriteHandoverPack(Content(), earlier);
  std::ifstream in(earlier, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  for (const auto& entry : std::filesystem::directory_iterator(FTemp.Path("")))
    EXPECT_EQ(entry.path().extension(), ".pdf") << entry.path();
}

TEST(HandoverPackPages, EachPageOnceWithItsFirstIconChosen) {
  // icon | divider | divider | spacer icon icon | icon
  std::vector<std::unique_ptr<TIRCommand>> owned;
  std::vector<TIRCommand*> items;
  const auto add = [&](std::unique_ptr<TIRCommand> c) {
    items.push_back(c.get());
    owned.push_back(std::move(c));
  };
  const TIRBitmap icon(16, 16);
  add(NewIconCommand(icon));
  add(NewPageDivider());
  add(NewPageDivider());
  add(NewSpacer());
  add(NewIconCommand(icon));
  add(NewIconCommand(icon));
  add(NewPageDivider());
  add(NewIconCommand(icon));
  const std::vector<TPreviewPage> pages = DisplayPages(items);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].Current, 0);
  EXPECT_FALSE(pages[0].ShowLeft);
  EXPECT_TRUE(pages[0].ShowRight);
  EXPECT_EQ(pages[1].Current, 4);
  EXPECT_TRUE(pages[1].ShowLeft && pages[1].ShowRight);
  EXPECT_EQ(pages[2].Current, 7);
  EXPECT_TRUE(pages[2].ShowLeft);
  EXPECT_FALSE(pages[2].ShowRight);
  EXPECT_TRUE(DisplayPages({}).empty());
}

}  // namespace
}  // namespace kel
