// The window in German. The walk builds the main window and every window it owns once in English
// and once under the German translation, and reports each text a user reads (a caption, a label, a
// button, a list's headings, a tooltip, what a screen reader says) that stays English: a text never
// marked for translation, or one the translation lacks. A few texts German writes alike are listed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QTreeWidget>
#include <map>
#include <set>

#include "MainWindowFixture.h"
#include "ui/common/Translation.h"

namespace kel {
namespace {

// Texts that read the same in German, reviewed: names, units and words German has taken over.
const std::set<QString> kSameInGerman = {
    "OK",
    "KEL Config",
    "Router",
    "Name",
    "Status:",
    "Version:",
    "Problem",
    "EQ:",
    "Bass:",
    "Balance:",
    "Rock",
    "Jazz",
    "A Sub",
    "B Sub",
    "C Sub",
    "D Sub",
    "-6dB",
    "0dB",
    "+6dB",
    "0 dB",
    "-30 dB",
    "4 Ohm",
    "CR / LF",
    "Loudness",
    " ms",
    "kHz",
    "L",
    "R",
    "Peakshield (tm)",
    "Auto-Mellow (tm)",
};

// Texts the layers below the window still make in English with their values in them (listed in
// HACKING.md, "Translations"): they reach the window whole, without a form to translate.
const QRegularExpression kMadeBelowInEnglish(
    R"(^\d+(\.\d+)? (Milliseconds|Seconds)$|^The file ".*" does not exist\.$)");

// Texts the program fills in from data, not from its own words: the version, a number, a device.
bool IsData(const QString& text) {
  static const QRegularExpression version(R"(^(Kel Config )?\d+\.\d+\.\d+ \(Build \d+\)$)");
  static const QRegularExpression words("[A-Za-z]{3}");
  QString rest = text;
  rest.remove(QRegularExpression(R"(\S*/\S*)"));  // paths
  return version.match(text).hasMatch() || !words.match(rest).hasMatch();
}

// "window/control (Class) what" -> text, for every text of `window` a user reads.
using TTexts = std::map<QString, QString>;

class TTextWalk {
 public:
  explicit TTextWalk(TTexts& texts) : FTexts(texts) {}

  void Window(QWidget& window) {
    FPrefix = window.objectName();
    Add(" title", window.windowTitle());
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (w->window() != &window && !qobject_cast<QMenu*>(w)) continue;
      const QString key = "/" + w->objectName() + " (" + w->metaObject()->className() + ")";
      if (auto* label = qobject_cast<QLabel*>(w)) Add(key + " text", label->text());
      if (auto* button = qobject_cast<QAbstractButton*>(w)) Add(key + " text", button->text());
      if (auto* group = qobject_cast<QGroupBox*>(w)) Add(key + " title", group->title());
      if (auto* edit = qobject_cast<QLineEdit*>(w))
        Add(key + " placeholder", edit->placeholderText());
      if (auto* box = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < box->count(); ++i) Add(key + " item", box->itemText(i));
      if (auto* tree = qobject_cast<QTreeWidget*>(w))
        for (int c = 0; c < tree->columnCount(); ++c)
          Add(key + " heading", tree->headerItem()->text(c));
      if (auto* table = qobject_cast<QTableWidget*>(w))
        for (int c = 0; c < table->columnCount(); ++c)
          if (table->horizontalHeaderItem(c))
            Add(key + " heading", table->horizontalHeaderItem(c)->text());
      for (QAction* action : w->actions()) Add(key + " action", action->text());
      Add(key + " tooltip", w->toolTip());
      Add(key + " accessible name", w->accessibleName());
      Add(key + " accessible description", w->accessibleDescription());
    }
  }

 private:
  // Keys repeat for controls without a name: the n-th of them is told apart by its number. The
  // mnemonics are left out: the window picks them for the texts it shows, in either language.
  void Add(const QString& what, QString text) {
    text.remove(QRegularExpression("&(?!&)"));
    if (text.trimmed().isEmpty()) return;
    QString key = FPrefix + what;
    for (int n = 2; FTexts.count(key); ++n) key = FPrefix + what + " #" + QString::number(n);
    FTexts[key] = text;
  }

  TTexts& FTexts;
  QString FPrefix;
};

// A translation installed for the length of a test, removed again whatever happens.
class TInstalled {
 public:
  explicit TInstalled(QTranslator* translator) : FTranslator(translator) {}
  ~TInstalled() {
    if (FTranslator) QCoreApplication::removeTranslator(FTranslator);
    delete FTranslator;
  }
  QTranslator* Get() const { return FTranslator; }

 private:
  QTranslator* FTranslator;
};

// The German translation without one text, as if its entry had been removed.
class TWithout : public QTranslator {
 public:
  TWithout(QTranslator& german, QString removed) : FGerman(german), FRemoved(std::move(removed)) {}
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    if (FRemoved == QString::fromUtf8(source)) return {};
    return FGerman.translate(context, source, disambiguation, n);
  }
  bool isEmpty() const override { return false; }

 private:
  QTranslator& FGerman;
  QString FRemoved;
};

const QLocale kGerman(QLocale::German, QLocale::Germany);

class TranslationTest : public MainWindowTest {
 protected:
  std::vector<QWidget*> Windows() {
    std::vector<QWidget*> windows{FForm.get()};
    for (QWidget* w : FForm->findChildren<QWidget*>())
      if (w->isWindow() && w->windowType() != Qt::Popup) windows.push_back(w);
    return windows;
  }
  TTexts Texts() {
    CreateForm();
    TTexts texts;
    TTextWalk walk(texts);
    for (QWidget* window : Windows()) walk.Window(*window);
    return texts;
  }
  // "key: text" for each text that reads the same as in English.
  static QStringList StillEnglish(const TTexts& english, const TTexts& translated) {
    QStringList same;
    for (const auto& [key, text] : translated) {
      const auto it = english.find(key);
      if (it == english.end() || it->second != text) continue;
      if (kSameInGerman.count(text) || IsData(text) || kMadeBelowInEnglish.match(text).hasMatch())
        continue;
      same << key + ": " + text;
    }
    return same;
  }
};

TEST_F(TranslationTest, EveryWindowReadsInGerman) {
  const TTexts english = Texts();
  ASSERT_GT(english.size(), 400u);  // the walk reached the dialogs
  FForm.reset();
  TInstalled german(InstallTranslation(*QCoreApplication::instance(), kGerman));
  ASSERT_NE(german.Get(), nullptr) << "the German translation is compiled in";
  const TTexts translated = Texts();
  EXPECT_EQ(StillEnglish(english, translated), QStringList{});

  // The pictures: every page of the main window and each window it owns, in German.
  auto* pages = Find<QStackedWidget>("PageControl1");
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    QApplication::processEvents();
    SaveScreenshot(FForm.get(),
                   "TForm1-de-" +
                       pages->currentWidget()->objectName().mid(3).toLower().toStdString() +
                       ".png");
  }
  for (QWidget* window : Windows()) {
    if (window == FForm.get()) continue;
    window->show();
    QApplication::processEvents();
    SaveScreenshot(window, window->objectName().toStdString() + "-de.png");
    window->hide();
  }
}

// The check itself: a text whose translation is taken away is reported where it shows.
TEST_F(TranslationTest, ATextWithoutItsTranslationIsReported) {
  const TTexts english = Texts();
  FForm.reset();
  QTranslator german;
  ASSERT_TRUE(german.load(kGerman, "kelconfig", "_", ":/i18n"));
  TInstalled without(new TWithout(german, "Send Changes to Controllers"));
  ASSERT_TRUE(QCoreApplication::installTranslator(without.Get()));
  const QStringList same = StillEnglish(english, Texts());
  EXPECT_EQ(
      same,
      QStringList{"Form1/btnUpdateControllers (QPushButton) text: Send Changes to Controllers"});
}

// Qt's own texts come in the same language where the system has them: the message boxes'
// buttons read German too, and go again with the program's translation.
TEST_F(TranslationTest, QtsOwnButtonsFollowWhereTheSystemHasThem) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(folder + "/qtbase_de.qm"))
    GTEST_SKIP() << "Qt's German texts are missing: install qt6-translations-l10n";
  const auto yes = [] {
    QMessageBox box;
    return box.addButton(QMessageBox::Yes)->text().remove('&');
  };
  ASSERT_EQ(yes(), "Yes");
  {
    TInstalled german(InstallTranslation(*QCoreApplication::instance(), kGerman));
    ASSERT_NE(german.Get(), nullptr);
    EXPECT_EQ(yes(), "Ja");
  }
  EXPECT_EQ(yes(), "Yes");
}

// Without a translation for the locale the window stays English.
TEST_F(TranslationTest, ALanguageWithoutATranslationKeepsEnglish) {
  EXPECT_EQ(InstallTranslation(*QCoreApplication::instance(), QLocale(QLocale::English)), nullptr);
  EXPECT_EQ(InstallTranslation(*QCoreApplication::instance(), QLocale(QLocale::Japanese)), nullptr);
  EXPECT_EQ(CreateForm().findChild<QAbstractButton*>("btnUpdateControllers")->text().remove('&'),
            "Send Changes to Controllers");
}

}  // namespace
}  // namespace kel
