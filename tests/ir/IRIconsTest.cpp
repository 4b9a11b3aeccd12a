// The icon set: which bitmap files are accepted, the display copies, the folder scan and where the
// icon folder comes from. The decoder is faked over an in-memory map; the folder holds empty files
// so that the scan has names to find.
#include "ir/IRIcons.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ir/IRError.h"
#include "ir/IRSystem.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

// A picture that differs from one seed to the next and under any shift or flip.
TIRBitmap Pattern(int width, int height, int seed = 0) {
  // Only the remainder of the sum by 5 counts, so seeds five apart, such as 0 and 5, draw the same
  // picture at the same size. Tests that must tell pictures apart need seeds that differ modulo 5,
  // or different widths.
  TIRBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x * 7 + y * 3 + x * y + seed) % 5 < 2) bitmap.SetPixel(x, y, kIRBlack);
  // Loading makes an icon transparent, so the expected pictures are made transparent too and can
  // be compared with the loaded ones directly.
  bitmap.Transparent = true;
  return bitmap;
}

// Value stands for the stored setting: tests fill it before a load and read from it what
// SetIconDirectory wrote.
class FakeFolderStore : public TIconFolderStore {
 public:
  std::string Value;
  std::string ReadIconDir() override { return Value; }
  void WriteIconDir(const std::string& folder) override { Value = folder; }
};

// Names come from a real folder and pictures from FBitmaps, which is keyed by the full path. A
// path that is put together differently, say with a doubled slash, is not found in the map and
// counts as unreadable, so the tests check the joining of paths as well.
class IRIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    // The process number keeps test programs that run at the same time apart, and the counter does
    // the same for tests within one program.
    FRoot = fs::path(::testing::TempDir()) /
            ("iricons_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
    fs::create_directories(FRoot / "Icons");
    // FRoot has no slash at its end, while FProgram and FIcons do. Tests use the two forms to
    // check that a folder is accepted either way.
    FProgram = FRoot.string() + "/";
    FIcons = FProgram + "Icons/";
    for (const char* page : {kPageLeftFile, kPageRightFile, kPageExitFile})
      FBitmaps[FProgram + page] = Pattern(16, 16, static_cast<int>(FBitmaps.size()));
  }
  void TearDown() override { fs::remove_all(FRoot); }

  // An empty file in `folder` that the fake decoder reads as `bitmap`; returns its path.
  std::string Add(const std::string& folder, const std::string& name, const TIRBitmap& bitmap) {
    const std::string path = Touch(folder, name);
    // The key must be exactly the path that the code under test passes to the decoder.
    FBitmaps[path] = bitmap;
    return path;
  }
  // A file the decoder cannot read.
  std::string Touch(const std::string& folder, const std::string& name) {
    // The name is simply appended, so the folder must end with a slash. Folders that do not exist
    // yet are made on the way.
    fs::create_directories(folder);
    std::ofstream(folder + name).put('\0');
    return folder + name;
  }

  TIconDecoder Decoder() {
    // The function holds the fixture's pointer and looks into FBitmaps at each call. Pictures
    // added or erased after an icon set was made therefore count for its next load.
    return [this](const std::string& name) {
      const auto found = FBitmaps.find(name);
      if (found == FBitmaps.end()) throw EIRError("Cannot open file \"" + name + "\".");
      return found->second;
    };
  }

  // The folder scan reports an undecodable file with this text in place of the decoder's own
  // "Cannot open file" message. For page bitmaps the decoder's message is kept.
  static std::string Unreadable(const std::string& path) {
    return "The specified file, \"" + path +
           "\" could not be opened. It is either not a BMP file or has been corrupted.";
  }

  fs::path FRoot;
  std::string FProgram;
  std::string FIcons;
  std::map<std::string, TIRBitmap> FBitmaps;
};

TEST(DisplayCopy, PlacesTheIconOnAWhiteSquare) {
  struct Case {
    int width;
    int left;
  };
  // The icon is centred: (32 - 16) / 2 gives 8 rows above it, and a 16 wide icon also gets 8
  // columns on the left. A 32 wide icon fills the whole width, so its left edge is 0.
  for (const Case c : {Case{16, 8}, Case{32, 0}}) {
    SCOPED_TRACE(c.width);
    const TIRBitmap icon = Pattern(c.width, 16, 3);
    const TIRBitmap copy = DisplayCopy(icon);
    ASSERT_EQ(copy.Width, 32);
    ASSERT_EQ(copy.Height, 32);
    EXPECT_FALSE(copy.Transparent);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool inside = x >= c.left && x < c.left + c.width && y >= 8 && y < 24;
        // For a 16 wide icon, point (8, 8) of the copy is the icon's (0, 0) and (23, 23) is its
        // (15, 15). All points outside must be white.
        const uint8_t want = inside ? icon.Pixel(x - c.left, y - 8) : kIRWhite;
        ASSERT_EQ(copy.Pixel(x, y), want) << "at " << x << "," << y;
      }
  }
}

TEST_F(IRIconsTest, LoadsThePageBitmapsFromTheProgramFolder) {
  for (const std::string& folder : {FProgram, FRoot.string()}) {  // with and without the slash
    TIRIcons icons(folder, Decoder());
    EXPECT_EQ(icons.PageLeft, FBitmaps[FProgram + "pageleft.bmp"]);
    EXPECT_EQ(icons.PageRight, FBitmaps[FProgram + "pageright.bmp"]);
    EXPECT_EQ(icons.PageExit, FBitmaps[FProgram + "pageexit.bmp"]);
    // Making the set reads just the page bitmaps. Icons come with a later scan, and the image list
    // is attached by whoever wants display copies.
    EXPECT_TRUE(icons.Icons.empty());
    EXPECT_EQ(icons.ImageList, nullptr);
  }
}

TEST_F(IRIconsTest, AnUnreadablePageBitmapIsDrawnBlankAndItsErrorKept) {
  const struct {
    const char* File;
    // The pointer to member ties each file name to the field it fills, so a bitmap that lands in
    // the wrong field is noticed.
    TIRBitmap TIRIcons::*Page;
  } pages[] = {{kPageLeftFile, &TIRIcons::PageLeft},
               {kPageRightFile, &TIRIcons::PageRight},
               {kPageExitFile, &TIRIcons::PageExit}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.File);
    // The map is put back at the end of each round, so exactly one page bitmap is missing at a
    // time and the other two must load normally.
    const auto saved = FBitmaps;
    FBitmaps.erase(FProgram + page.File);
    TIRIcons icons(FProgram, Decoder());
    EXPECT_EQ(icons.PageErrors,
              std::vector<std::string>{"Cannot open file \"" + FProgram + page.File + "\"."});
    TIRBitmap blank(16, 16);
    blank.Transparent = true;
    EXPECT_EQ(icons.*page.Page, blank);
    for (const auto& other : pages) {  // the others load as they are
      if (other.Page != page.Page) {
        EXPECT_EQ(icons.*other.Page, FBitmaps[FProgram + other.File]);
      }
    }
    FBitmaps = saved;
  }
  // With all three files back, the error list stays empty, so the messages above came from the
  // missing files alone.
  EXPECT_TRUE(TIRIcons(FProgram, Decoder()).PageErrors.empty());
}

TEST_F(IRIconsTest, AcceptsOnly16HighAnd16Or32Wide) {
  const std::string rule =
      " Bitmaps for use with the RAX-232 must always be 16 pixels high, and 16 or 32 pixels in "
      "width.";
  struct Case {
    int width, height;
    std::string message;  // after the file part; empty when accepted
  };
  // The 8 by 15 row breaks both rules but gets only the message about its height, which shows the
  // order of the checks.
  const Case cases[] = {
      {16, 16, ""},
      {32, 16, ""},
      {16, 48, "48 pixels in height." + rule},
      {24, 16, "24 pixels in width." + rule},
      {32, 32, "32 pixels in height." + rule},  // the height is judged first
      {33, 16, "33 pixels in width." + rule},
      {8, 15, "15 pixels in height." + rule},
  };
  TIRIcons icons(FProgram, Decoder());
  std::vector<TIRBitmap> images;
  icons.ImageList = &images;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Both lists are emptied for each row, so the counts below speak of this file alone.
    icons.Icons.clear();
    images.clear();
    const TIRBitmap bitmap = Pattern(c.width, c.height, c.width);
    const std::string path = Add(FIcons, "size.bmp", bitmap);
    std::vector<std::string> errors;
    // A wrong size does not make the call fail: it still returns true, and the refusal shows only
    // in the message and in the icon not being added. A file that cannot be decoded raises
    // instead.
    EXPECT_TRUE(icons.LoadIcon(path, &errors));
    if (c.message.empty()) {
      EXPECT_TRUE(errors.empty());
      ASSERT_EQ(icons.Icons.size(), 1u);
      EXPECT_EQ(icons.Icons[0], bitmap);
      EXPECT_EQ(images, std::vector<TIRBitmap>{DisplayCopy(bitmap)});
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{"The file \"" + path +
                                                 "\" contains a bitmap which is " + c.message});
      EXPECT_TRUE(icons.Icons.empty());
      EXPECT_TRUE(images.empty());
    }
  }
}

TEST_F(IRIconsTest, LoadedIconsAreTransparentInWhite) {
  TIRBitmap opaque = Pattern(16, 16, 1);
  // The decoder delivers an opaque bitmap here, so the flag checked below must have been set by
  // the load.
  opaque.Transparent = false;
  TIRIcons icons(FProgram, Decoder());
  icons.LoadIcon(Add(FIcons, "a.bmp", opaque), nullptr);
  ASSERT_EQ(icons.Icons.size(), 1u);
  EXPECT_TRUE(icons.Icons[0].Transparent);
}

TEST_F(IRIconsTest, ScansOnlyBitmapFilesInNameOrderWhateverTheirCase) {
  // Sorted by plain character codes, the capitals B, D and F would come before a, c and e. The
  // expected order a to F holds only if case is ignored.
  const char* names[] = {"a.bmp", "B.BMP", "c.Bmp", "D.bmp", "e.BMP", "F.bmp"};
  std::vector<TIRBitmap> want, wantCopies;
  for (int i = 0; i < 6; ++i) {
    // The widths alternate between 16 and 32. That also keeps the first and last picture apart,
    // since seeds 0 and 5 draw the same pattern.
    want.push_back(Pattern(i % 2 ? 32 : 16, 16, i));
    wantCopies.push_back(DisplayCopy(want.back()));
  }
  // The files are made in reverse, so the order of creation cannot pass for the sorted one.
  for (int i = 5; i >= 0; --i) Add(FIcons, names[i], want[i]);
  Touch(FIcons, "notes.txt");
  Touch(FIcons, "old.bmp.bak");
  fs::create_directories(FIcons + "sub.bmp");  // a folder is no icon

  TIRIcons icons(FProgram, Decoder());
  // A scan must clear the attached image list and the error list before filling them. The old
  // bitmap and the old message would otherwise show up in the comparisons.
  std::vector<TIRBitmap> images{TIRBitmap(32, 32)};  // left from an earlier scan
  icons.ImageList = &images;
  std::vector<std::string> errors{"old message"};
  icons.LoadIconDirectory(FIcons, &errors);

  EXPECT_EQ(icons.Icons, want);
  EXPECT_EQ(images, wantCopies);
  EXPECT_TRUE(errors.empty());

  icons.LoadIconDirectory(FIcons, &errors);  // a rescan replaces, it does not append
  EXPECT_EQ(icons.Icons, want);
  EXPECT_EQ(images, wantCopies);
}

TEST_F(IRIconsTest, AFolderWithoutBitmapsEmptiesTheSetAndIsTold) {
  Add(FIcons, "one.bmp", Pattern(16, 16));
  TIRIcons icons(FProgram, Decoder());
  std::vector<TIRBitmap> images;
  icons.ImageList = &images;
  icons.LoadIconDirectory(FIcons, nullptr);
  // One icon is loaded first, so that an empty set after the failed scan means it was emptied and
  // not merely never filled.
  ASSERT_EQ(icons.Icons.size(), 1u);

  const std::string empty = FRoot.string() + "/Empty/";
  Touch(empty, "readme.txt");
  const std::string missing = FRoot.string() + "/NoSuchFolder/";
  // With the slash after its name the file is treated as a folder, and the system's own text, "Not
  // a directory", ends the message.
  std::ofstream(FRoot.string() + "/AFile") << "x";  // a file where the folder should be
  const struct {
    std::string Folder;
    std::string Error;
  } cases[] = {
      {empty, "The icon folder \"" + empty + "\" holds no bitmap (.BMP) files."},
      {missing, "The icon folder \"" + missing + "\" does not exist."},
      {FRoot.string() + "/AFile/",
       "The icon folder \"" + FRoot.string() + "/AFile/\" cannot be read: Not a directory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder);
    std::vector<std::string> errors{"old message"};
    icons.LoadIconDirectory(c.Folder, &errors);
    EXPECT_TRUE(icons.Icons.empty());
    EXPECT_TRUE(images.empty());
    // Exactly one message remains: the old one is removed and the reason for the empty set takes
    // its place.
    EXPECT_EQ(errors, std::vector<std::string>{c.Error});
  }
}

TEST_F(IRIconsTest, AnUnreadableFileIsLeftOutAndTheScanGoesOn) {
  // Two good files surround one of a wrong size and one that the decoder refuses. The fourth icon
  // therefore proves that neither problem ends the scan.
  const TIRBitmap first = Pattern(16, 16, 1);
  Add(FIcons, "1.bmp", first);
  const std::string tall = Add(FIcons, "2.bmp", Pattern(16, 48));
  const std::string broken = Touch(FIcons, "3.bmp");
  const TIRBitmap fourth = Pattern(16, 16, 4);
  Add(FIcons, "4.bmp", fourth);

  TIRIcons icons(FProgram, Decoder());
  std::vector<TIRBitmap> images;
  icons.ImageList = &images;
  std::vector<std::string> errors;
  EXPECT_NO_THROW(icons.LoadIconDirectory(FIcons, &errors));
  EXPECT_EQ(icons.Icons, (std::vector<TIRBitmap>{first, fourth}));
  // Refused files leave no gap in either list, so the display copy at an index belongs to the icon
  // at the same index.
  EXPECT_EQ(images, (std::vector<TIRBitmap>{DisplayCopy(first), DisplayCopy(fourth)}));
  // Loaded alone, the unreadable file still raises.
  EXPECT_THROW(icons.LoadIcon(broken, nullptr), EIRError);
  ASSERT_EQ(errors.size(), 2u);
  // The messages come in the order of the scan, the wrong size of 2.bmp before the unreadable
  // 3.bmp.
  EXPECT_NE(errors[0].find("\"" + tall + "\""), std::string::npos);
  EXPECT_EQ(errors[1], Unreadable(broken));
}

TEST_F(IRIconsTest, WithoutAListNoMessagesAreKeptAndNothingBreaks) {
  const TIRBitmap good = Pattern(32, 16, 2);
  // The 24 wide bitmap is refused without a message list to write to, and the good one after it is
  // still taken.
  Add(FIcons, "a.bmp", Pattern(24, 16));
  Add(FIcons, "b.bmp", good);
  TIRIcons icons(FProgram, Decoder());  // no image list either
  icons.LoadIconDirectory(FIcons, nullptr);
  EXPECT_EQ(icons.Icons, std::vector<TIRBitmap>{good});

  // An undecodable file raises inside the load, unlike a wrong size. The scan must swallow that
  // too when nobody asked for messages.
  Touch(FIcons, "c.bmp");
  EXPECT_NO_THROW(icons.LoadIconDirectory(FIcons, nullptr));
  EXPECT_EQ(icons.Icons, std::vector<TIRBitmap>{good});
}

class IRDefaultsTest : public IRIconsTest {
 protected:
  void SetUp() override {
    // The base class has to go first: it makes the folders and sets FProgram, which is used below.
    IRIconsTest::SetUp();
    CreateDefaultInputs(FInputs);
    FIr.ProgramFolder = FProgram;
    FIr.Decoder = Decoder();
  }
  TInputList FInputs;
  TIRSystem FIr;
  FakeFolderStore FStore;
};

TEST_F(IRDefaultsTest, ResetsTheDevicesAndLoadsTheIconsFromTheRightFolder) {
  const TIRBitmap standard = Pattern(16, 16, 1), chosen = Pattern(32, 16, 2);
  Add(FIcons, "standard.bmp", standard);
  const std::string other = FRoot.string() + "/Mine";
  Add(other + "/", "chosen.bmp", chosen);
  // The user's own icons in their data folder.
  const TIRBitmap users = Pattern(16, 16, 3);
  const std::string user = FRoot.string() + "/user-data/kelconfig/Icons";
  Add(user + "/", "own.bmp", users);

  struct Case {
    const char* what;
    bool withStore;
    std::string stored;
    std::string userFolder;  // TIRSystem::UserIconFolder
    std::string folder;      // IconDirectory afterwards
    TIRBitmap icon;
  };
  // The rows show the order of choice: a stored folder wins, then the user's icon folder if it
  // exists, then Icons in the program folder. A stored folder is kept in IconDirectory as written,
  // without a slash, while the user's folder gets one added.
  const Case cases[] = {
      {"no store", false, "", "", FIcons, standard},
      {"nothing stored", true, "", "", FIcons, standard},
      {"stored folder", true, other, "", other, chosen},
      {"the user's icon folder before the shipped one", true, "", user, user + "/", users},
      {"a stored folder before the user's", true, other, user, other, chosen},
      {"no user's folder there", true, "", FRoot.string() + "/none", FIcons, standard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FIr.FolderStore = c.withStore ? &FStore : nullptr;
    FStore.Value = c.stored;
    FIr.UserIconFolder = c.userFolder;
    // The values are put out of step on purpose, so that the device slots and the 0 checked below
    // must come from the reset.
    FIr.MaxLearnedKeyID = 17;
    FIr.IRDevices.clear();
    std::vector<TIRBitmap> images;
    std::vector<std::string> errors{"old message"};

    LoadIRDefaults(FIr, &errors, &images);

    EXPECT_EQ(FIr.IRDevices.size(), static_cast<size_t>(kIRDeviceSlots));
    EXPECT_EQ(FIr.MaxLearnedKeyID, 0);
    EXPECT_EQ(FIr.IconDirectory, c.folder);
    ASSERT_TRUE(FIr.IRIconSet);
    // The set keeps the caller's pointer and not a copy of the list, so the list must live as long
    // as the set is used with it.
    EXPECT_EQ(FIr.IRIconSet->ImageList, &images);
    EXPECT_EQ(FIr.IRIconSet->PageExit, FBitmaps[FProgram + "pageexit.bmp"]);
    EXPECT_EQ(FIr.IRIconSet->Icons, std::vector<TIRBitmap>{c.icon});
    EXPECT_EQ(images, std::vector<TIRBitmap>{DisplayCopy(c.icon)});
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(IRDefaultsTest, ReportsIconErrorsIntoTheGivenList) {
  const std::string wide = Add(FIcons, "wide.bmp", Pattern(48, 16));
  std::vector<std::string> errors;
  // The image list may be null. The scan then makes no display copies but still reports its
  // messages.
  LoadIRDefaults(FIr, &errors, nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "The file \"" + wide +
                           "\" contains a bitmap which is 48 pixels in width. Bitmaps for use "
                           "with the RAX-232 must always be 16 pixels high, and 16 or 32 pixels "
                           "in width.");
  EXPECT_TRUE(FIr.IRIconSet->Icons.empty());
}

TEST_F(IRDefaultsTest, AMissingPageBitmapStillLeavesTheIconSetAndIsTold) {
  const TIRBitmap icon = Pattern(16, 16, 3);
  Add(FIcons, "x.bmp", icon);
  const std::string wide = Add(FIcons, "y.bmp", Pattern(48, 16));
  // The page bitmap fails before the icons are scanned. The load must still go on to fill the set
  // and reset the devices, and must collect both messages in one list.
  FBitmaps.erase(FProgram + "pageright.bmp");
  FIr.MaxLearnedKeyID = 5;
  std::vector<std::string> errors;
  LoadIRDefaults(FIr, &errors, nullptr);
  ASSERT_TRUE(FIr.IRIconSet);
  EXPECT_EQ(FIr.IRIconSet->Icons, std::vector<TIRBitmap>{icon});
  EXPECT_EQ(FIr.MaxLearnedKeyID, 0);
  ASSERT_EQ(errors.size(), 2u);  // the page bitmap's first
  EXPECT_EQ(errors[0], "Cannot open file \"" + FProgram + "pageright.bmp\".");
  EXPECT_NE(errors[1].find(wide), std::string::npos);
}

TEST_F(IRDefaultsTest, ProgramFolderWithoutSlashStillFindsTheIcons) {
  const TIRBitmap icon = Pattern(16, 16, 9);
  Add(FIcons, "x.bmp", icon);
  FIr.ProgramFolder = FRoot.string();
  LoadIRDefaults(FIr, nullptr, nullptr);
  // The slash missing after the program folder is put in, so the result is the same as for a
  // folder given with it.
  EXPECT_EQ(FIr.IconDirectory, FIcons);
  EXPECT_EQ(FIr.IRIconSet->Icons, std::vector<TIRBitmap>{icon});
}

TEST_F(IRDefaultsTest, SettingTheFolderReloadsTheSetIntoItsImageList) {
  Add(FIcons, "standard.bmp", Pattern(16, 16, 1));
  const TIRBitmap chosen = Pattern(32, 16, 2);
  const std::string other = FRoot.string() + "/Mine";
  Add(other + "/", "chosen.BMP", chosen);
  FIr.FolderStore = &FStore;
  std::vector<TIRBitmap> images;
  LoadIRDefaults(FIr, nullptr, &images);
  ASSERT_EQ(images.size(), 1u);

  // The folder is passed without a slash at its end. It is kept and stored exactly so, yet the
  // scan finds the file inside it.
  SetIconDirectory(FIr, other);
  EXPECT_EQ(FIr.IconDirectory, other);
  EXPECT_EQ(FStore.Value, other);
  EXPECT_EQ(FIr.IRIconSet->ImageList, &images);
  EXPECT_EQ(FIr.IRIconSet->Icons, std::vector<TIRBitmap>{chosen});
  // The list passed to LoadIRDefaults stays attached, so the change of folder replaces its
  // contents without a new call to connect it.
  EXPECT_EQ(images, std::vector<TIRBitmap>{DisplayCopy(chosen)});

  // The next defaults load comes back to the folder chosen.
  images.clear();
  LoadIRDefaults(FIr, nullptr, &images);
  EXPECT_EQ(images, std::vector<TIRBitmap>{DisplayCopy(chosen)});
}

// Devices read from a module or a file come without the defaults' icon set: choosing a folder
// then makes the set, from that folder.
TEST_F(IRDefaultsTest, SettingTheFolderBeforeAnySetMakesItFromThatFolder) {
  Add(FIcons, "standard.bmp", Pattern(16, 16, 1));
  const std::string other = FRoot.string() + "/Mine/";
  const TIRBitmap chosen = Pattern(16, 16, 2);
  Add(other, "chosen.bmp", chosen);
  // The loop needs elements of a single type, hence the casts. The second round has no store: the
  // folder must still take effect, only without being saved.
  for (TIconFolderStore* store :
       {static_cast<TIconFolderStore*>(&FStore), static_cast<TIconFolderStore*>(nullptr)}) {
    // Each round starts without a set, otherwise the second would only reload the one made by the
    // first.
    FIr.IRIconSet.reset();
    FIr.FolderStore = store;
    SetIconDirectory(FIr, other);
    EXPECT_EQ(FIr.IconDirectory, other);
    ASSERT_TRUE(FIr.IRIconSet);
    EXPECT_EQ(FIr.IRIconSet->Icons, std::vector<TIRBitmap>{chosen});
  }
  // The value dates from the first round, since the second had no store to write to.
  EXPECT_EQ(FStore.Value, other);
}

// The set is made once, when there is none, from the folder the defaults would use.
TEST_F(IRDefaultsTest, EnsureIconSetMakesTheSetOnlyWhenThereIsNone) {
  const TIRBitmap icon = Pattern(16, 16, 1);
  Add(FIcons, "standard.bmp", icon);
  std::vector<std::string> errors;
  EXPECT_TRUE(EnsureIconSet(FIr, &errors));
  ASSERT_TRUE(FIr.IRIconSet);
  EXPECT_EQ(FIr.IRIconSet->Icons, std::vector<TIRBitmap>{icon});
  EXPECT_TRUE(FIr.IRDevices.empty());  // the devices are not touched
  const TIRIcons* made = FIr.IRIconSet.get();
  // The result tells whether a set was made. The unchanged address shows that the second call kept
  // the existing set and did not build an equal one.
  EXPECT_FALSE(EnsureIconSet(FIr, &errors));
  EXPECT_EQ(FIr.IRIconSet.get(), made);
}

}  // namespace
}  // namespace kel
