// The controller display preview: the page chosen, the icons' places and the raster operations'
// pixels on white and on the blue display at two scales, the menu's scale, background and stay on
// top, and pictures at every scale on both backgrounds.
#include "ui/ir/TfrmVOKPreview.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QLabel>
#include <QPixmap>

#include <filesystem>

#include "UiTestUtil.h"
#include "ir/IRSystem.h"
#include "ir/RemoteDesign.h"
#include "report/RasterOps.h"
#include "support/TempFolder.h"
#include "ui/common/IconDecoder.h"

namespace kel {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kBlue = TfrmVOKPreview::kDisplayBlue;

TEST(RasterOps, EachOperationAsDefinedOnTheColourBits) {
  struct Case {
    TRasterOp op;
    QRgb source, destination, result;
  };
  const Case cases[] = {
      {TRasterOp::SrcCopy, kBlack, kBlue, kBlack},
      {TRasterOp::NotSrcCopy, kBlack, kWhite, kWhite},
      {TRasterOp::NotSrcCopy, kWhite, kWhite, kBlack},
      // On the blue display: the icon's black lights up white, its white lets the blue through.
      {TRasterOp::MergePaint, kBlack, kBlue, kWhite},
      {TRasterOp::MergePaint, kWhite, kBlue, kBlue},
      // The shown icon: its white is white, its black shows the blue.
      {TRasterOp::SrcPaint, kWhite, kBlue, kWhite},
      {TRasterOp::SrcPaint, kBlack, kBlue, kBlue},
      // Bit by bit on other colours: NOT 0x808080 = 0x7F7F7F, OR 0x1088C9.
      {TRasterOp::MergePaint, 0xFF808080, kBlue, 0xFF7FFFFF},
      {TRasterOp::SrcPaint, 0xFF404040, kBlue, 0xFF50C8C9},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyRasterOp(c.op, c.source, c.destination), c.result)
        << static_cast<int>(c.op) << " " << std::hex << c.source;
}

// Icons whose halves tell where and how they were drawn.
TIRBitmap LeftHalfBlack(int width) {
  TIRBitmap bitmap(width, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < width / 2; ++x) bitmap.SetPixel(x, y, kIRBlack);
  return bitmap;
}
TIRBitmap TopHalfBlack(int width) {
  TIRBitmap bitmap(width, 16);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, kIRBlack);
  return bitmap;
}

class VOKPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FIr.ProgramFolder = KEL_SOURCE_DIR "/data/";
    FIr.Decoder = QtIconDecoder();
    FIr.IRIconSet = std::make_unique<TIRIcons>(FIr.ProgramFolder, FIr.Decoder);
  }
  void Add(std::unique_ptr<TIRCommand> command, const char* label = "") {
    command->LabelText = label;
    FItems.push_back(command.get());
    FOwned.push_back(std::move(command));
  }
  void AddIcon(const TIRBitmap& bitmap, const char* label) { Add(NewIconCommand(bitmap), label); }
  // A | B _ C
  void BuildExample() {
    AddIcon(TopHalfBlack(16), "A");
    Add(NewPageDivider());
    AddIcon(LeftHalfBlack(16), "B");
    Add(NewSpacer());
    AddIcon(TopHalfBlack(32), "C");
  }
  // The colour of display pixel (x, y) when its whole square at the scale has one; 0 otherwise.
  static QRgb Block(const QImage& page, int x, int y, int scale) {
    const QRgb first = page.pixel(x * scale, y * scale);
    for (int dy = 0; dy < scale; ++dy)
      for (int dx = 0; dx < scale; ++dx)
        if (page.pixel(x * scale + dx, y * scale + dy) != first) return 0;
    return first;
  }
  // Whether any pixel of the display rectangle differs from `background`.
  static bool Drawn(const QImage& page, QRect display, int scale, QRgb background) {
    for (int y = display.top(); y <= display.bottom(); ++y)
      for (int x = display.left(); x <= display.right(); ++x)
        if (page.pixel(x * scale, y * scale) != background) return true;
    return false;
  }

  TIRSystem FIr;
  std::vector<std::unique_ptr<TIRCommand>> FOwned;
  std::vector<TIRCommand*> FItems;
  TfrmVOKPreview FPreview{FIr};
};

TEST_F(VOKPreviewTest, TheExamplePageOnBothBackgroundsAtTwoScales) {
  BuildExample();
  FPreview.ShowList(&FItems);
  FPreview.ShowItem(2);  // B
  EXPECT_EQ(FPreview.Current(), 2);
  EXPECT_TRUE(FPreview.ShowLeft());
  EXPECT_FALSE(FPreview.ShowRight());

  struct Case {
    int scale;
    bool white;
    QRgb background, bBlack, bWhite, cBlack, cWhite;  // what B's and C's pixels become
  };
  const Case cases[] = {
      // On white: B inverted, C copied.
      {1, true, kWhite, kWhite, kBlack, kBlack, kWhite},
      {2, true, kWhite, kWhite, kBlack, kBlack, kWhite},
      // On blue: B painted (white stays, black shows blue), C merged (black lights up).
      {1, false, kBlue, kBlue, kWhite, kWhite, kBlue},
      {2, false, kBlue, kBlue, kWhite, kWhite, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.white ? " white" : " blue"));
    FPreview.WhiteBackground1->setChecked(c.white);
    FPreview.WhiteBackground1Click();
    FPreview.SetScale(c.scale);
    const QImage page = FPreview.PageImage();
    ASSERT_EQ(page.size(), QSize(132 * c.scale, 34 * c.scale));
    // The paint box shows the same picture.
    EXPECT_EQ(FPreview.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32), page);

    // B at x = 10: its black left half and white right half.
    EXPECT_EQ(Block(page, 9, 4, c.scale), c.background);
    EXPECT_EQ(Block(page, 10, 4, c.scale), c.bBlack);
    EXPECT_EQ(Block(page, 17, 12, c.scale), c.bBlack);
    EXPECT_EQ(Block(page, 18, 4, c.scale), c.bWhite);
    EXPECT_EQ(Block(page, 25, 15, c.scale), c.bWhite);
    // Then 3 pixels of gap and the spacer's 8: C at 37, black on top.
    const int cx = 10 + 16 + 3 + 8;
    EXPECT_EQ(Block(page, cx - 1, 2, c.scale), c.background);
    EXPECT_EQ(Block(page, cx, 2, c.scale), c.cBlack);
    EXPECT_EQ(Block(page, cx + 31, 7, c.scale), c.cBlack);
    EXPECT_EQ(Block(page, cx, 8, c.scale), c.cWhite);
    EXPECT_EQ(Block(page, cx + 32, 2, c.scale), c.background);
    // The left arrow, no right arrow, EXIT under the icons; A is on the other page.
    EXPECT_TRUE(Drawn(page, {0, 0, 8, 16}, c.scale, c.background));
    EXPECT_FALSE(Drawn(page, {124, 0, 8, 34}, c.scale, c.background));
    EXPECT_TRUE(Drawn(page, {53, 24, 26, 10}, c.scale, c.background));
    EXPECT_FALSE(Drawn(page, {0, 16, 53, 18}, c.scale, c.background));
  }
}

TEST_F(VOKPreviewTest, ADividerKeepsThePageAndNoSelectionDropsTheArrows) {
  BuildExample();
  FPreview.ShowList(&FItems);
  EXPECT_EQ(FPreview.Current(), -1);
  FPreview.ShowItem(2);
  const QImage pageOfB = FPreview.PageImage();
  FPreview.ShowItem(1);  // the divider
  EXPECT_EQ(FPreview.Current(), 2);
  EXPECT_EQ(FPreview.PageImage(), pageOfB);
  FPreview.ShowItem(0);  // A: its page, with the right arrow only
  const QImage pageOfA = FPreview.PageImage();
  EXPECT_NE(pageOfA, pageOfB);
  EXPECT_TRUE(Drawn(pageOfA, {124, 0, 8, 16}, 1, kBlue));
  EXPECT_FALSE(Drawn(pageOfA, {0, 0, 8, 16}, 1, kBlue));
  FPreview.ShowItem(-1);
  EXPECT_FALSE(FPreview.ShowLeft() || FPreview.ShowRight());
}

TEST_F(VOKPreviewTest, AnIconPastTheRightLimitIsNotDrawn) {
  // 16-wide icons every 19 pixels: the sixth ends at 121, the seventh would reach 140.
  for (int i = 0; i < 7; ++i) AddIcon(TopHalfBlack(16), "X");
  FPreview.WhiteBackground1->setChecked(true);
  FPreview.WhiteBackground1Click();
  FPreview.ShowList(&FItems);
  FPreview.ShowItem(0);
  const QImage page = FPreview.PageImage();
  EXPECT_EQ(Block(page, 105, 0, 1), kBlack);
  EXPECT_EQ(Block(page, 120, 0, 1), kBlack);
  EXPECT_FALSE(Drawn(page, {121, 0, 11, 16}, 1, kWhite));
}

TEST_F(VOKPreviewTest, NothingButTheBackgroundWithoutAListOrIcons) {
  EXPECT_FALSE(Drawn(FPreview.PageImage(), {0, 0, 132, 34}, 1, kBlue));
  BuildExample();
  FPreview.ShowList(&FItems);
  FPreview.ShowItem(2);
  FIr.IRIconSet.reset();
  EXPECT_FALSE(Drawn(FPreview.PageImage(), {0, 0, 132, 34}, 1, kBlue));
}

TEST_F(VOKPreviewTest, TheMenuScalesRecoloursAndKeepsOnTop) {
  EXPECT_TRUE(FPreview.ScaleX11->isChecked());
  EXPECT_EQ(FPreview.ScaleX11->text(), "Scale X1");
  EXPECT_EQ(FPreview.WhiteBackground1->text(), "White Background");
  EXPECT_EQ(FPreview.StayonTop1->text(), "Stay on Top");
  EXPECT_EQ(FPreview.windowTitle(), "VOK-60 Preview");
  for (int scale : {1, 2, 4}) {
    QAction* item = scale == 1   ? FPreview.ScaleX11
                    : scale == 2 ? FPreview.ScaleX21
                                 : FPreview.ScaleX41;
    item->trigger();
    EXPECT_EQ(FPreview.Scale(), scale);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(FPreview.size(), QSize(197 * scale, 99 * scale));
    EXPECT_EQ(FPreview.PaintBox1->geometry(),
              QRect(33 * scale, 52 * scale, 132 * scale, 34 * scale));
    // The skin of the scale: as large as the window, the display's colour where the box sits.
    const QImage skin = FPreview.imgBackground->pixmap().toImage();
    EXPECT_EQ(skin.size(), QSize(197 * scale, 99 * scale));
    EXPECT_EQ(skin.pixel(100 * scale, 70 * scale), kBlue);
  }
  FPreview.WhiteBackground1->trigger();
  EXPECT_TRUE(FPreview.White());
  EXPECT_EQ(FPreview.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(FPreview.imgBackground->pixmap().toImage().pixel(400, 280), kWhite);
  FPreview.WhiteBackground1->trigger();
  EXPECT_EQ(FPreview.palette().color(QPalette::Window), QColor(0, 0, 128));

  FPreview.show();
  FPreview.StayonTop1->trigger();
  EXPECT_TRUE(FPreview.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(FPreview.isVisible());
  FPreview.StayonTop1->trigger();
  EXPECT_FALSE(FPreview.windowFlags() & Qt::WindowStaysOnTopHint);

  int closed = 0;
  FPreview.OnPreviewClose = [&] { ++closed; };
  FPreview.close();
  EXPECT_EQ(closed, 1);
}

// A page of the shipped icons at every scale on both backgrounds.
TEST_F(VOKPreviewTest, Pictures) {
  std::vector<TIRBitmap> images;
  FIr.IRIconSet->LoadIconDirectory(FIr.ProgramFolder + "Icons/", nullptr);
  const auto& icons = FIr.IRIconSet->Icons;
  ASSERT_GE(icons.size(), 45u);
  AddIcon(icons[0], "POWER");
  Add(NewPageDivider());
  AddIcon(icons[1], "PLAY");
  AddIcon(icons[2], "PAUSE");
  AddIcon(icons[3], "STOP");
  Add(NewSpacer());
  AddIcon(icons[44], "VOL+");  // a wide one
  AddIcon(icons[5], "REW");
  Add(NewPageDivider());
  AddIcon(icons[6], "FFWD");
  FPreview.ShowList(&FItems);
  FPreview.ShowItem(3);
  for (bool white : {true, false}) {
    FPreview.WhiteBackground1->setChecked(white);
    FPreview.WhiteBackground1Click();
    for (int scale : {1, 2, 4}) {
      FPreview.SetScale(scale);
      SaveScreenshot(
          &FPreview,
          "TfrmVOKPreview-x" + std::to_string(scale) + (white ? "-white" : "-blue") + ".png",
          QSize(197 * scale, 99 * scale));
    }
  }
  // And under the class's own name, at the scale an installer reads it best.
  FPreview.SetScale(2);
  SaveScreenshot(&FPreview, {}, QSize(197 * 2, 99 * 2));
}

// A skin that cannot be read (a FIFO, bytes that are no picture, none at all) is named where the
// controller would be and told once, whatever the scale changes; the page is still drawn.
TEST(VOKPreviewSkins, AnUnreadableSkinIsNamedInThePreviewAndToldOnce) {
  test::TTempFolder dir("kel-skins");
  const std::string folder = dir.Root().string() + "/";
  for (const char* page : {kPageLeftFile, kPageRightFile, kPageExitFile})
    std::filesystem::copy_file(std::string(KEL_SOURCE_DIR "/data/") + page, folder + page);
  const std::string fifo = folder + "vokskin1blue.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string garbage = folder + "vokskin2blue.bmp";
  test::WriteRaw(garbage, std::string(300, '\x5A'));
  const std::string missing = folder + "vokskin4blue.bmp";

  TIRSystem ir;
  ir.ProgramFolder = folder;
  ir.Decoder = QtIconDecoder();
  ir.IRIconSet = std::make_unique<TIRIcons>(ir.ProgramFolder, ir.Decoder);
  std::vector<std::string> told;
  TfrmVOKPreview preview(ir);
  preview.OnFileProblem = [&told](const std::string& text) { told.push_back(text); };
  const struct {
    int Scale;
    std::string Text;
  } cases[] = {
      {2, "The file \"" + garbage + "\" holds no picture that can be shown."},
      {4, "The file \"" + missing + "\" does not exist."},
      {1,
       "The file \"" + fifo + "\" cannot be read: it is a FIFO (named pipe), not a regular file."},
  };
  for (const auto& c : cases) {
    preview.SetScale(c.Scale);
    EXPECT_EQ(preview.imgBackground->text().toStdString(), c.Text);
    EXPECT_TRUE(preview.imgBackground->pixmap().isNull());
  }
  preview.SetScale(2);  // again: told once only
  ASSERT_EQ(told.size(), 3u);
  for (size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], cases[i].Text);
  preview.ShowList(nullptr);
  SaveScreenshot(&preview, "TfrmVOKPreview-unreadable-skin.png", QSize(197 * 2, 99 * 2));
  preview.close();

  // The shipped skin is shown as a picture, with no text.
  TIRSystem shipped;
  shipped.ProgramFolder = KEL_SOURCE_DIR "/data/";
  TfrmVOKPreview good(shipped);
  good.OnFileProblem = [&told](const std::string& text) { told.push_back(text); };
  good.SetScale(2);
  EXPECT_FALSE(good.imgBackground->pixmap().isNull());
  EXPECT_TRUE(good.imgBackground->text().isEmpty());
  EXPECT_EQ(told.size(), 3u);
}

}  // namespace
}  // namespace kel
