// The status message log: newest first with the time, capped, cleared, kept on top on request.
#include "ui/shell/TfrmStatusMessageLog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <utility>

#include "UiTestUtil.h"

namespace kel {
namespace {

// Drives the log window through AddMessage and its buttons, then reads the lines back from Memo1.
// A message's first line starts with a time stamp and ": ", which this helper cuts off so that
// tests can compare the message alone: "9:05:07: one" gives "one". The colons inside the time do
// no harm, as no space follows them. A line without ": " would lose its first character, since
// indexOf then returns -1 and the cut starts at 1.
QString Text(const QString& line) {
  return line.mid(line.indexOf(": ") + 2);
}

TEST(StatusMessageLog, NewestFirstWithTheLocaleTime) {
  TfrmStatusMessageLog log;
  log.AddMessage("Retrieving status of controllers.");
  log.AddMessage("Retrieving version info from controllers.");
  const QStringList lines = TextLines(log.Memo1);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(Text(lines[0]), "Retrieving version info from controllers.");
  EXPECT_EQ(Text(lines[1]), "Retrieving status of controllers.");
  const QString stamp = lines[0].left(lines[0].indexOf(": "));
  // Parsing the stamp with the format the log itself offers checks its form without depending on
  // the clock or the machine's locale.
  EXPECT_TRUE(QLocale().toTime(stamp, TfrmStatusMessageLog::TimeFormat(QLocale())).isValid())
      << stamp.toStdString();
}

TEST(StatusMessageLog, KeepsTheTwoHundredNewestLines) {
  TfrmStatusMessageLog log;
  for (int i = 1; i <= 250; ++i) log.AddMessage(QString("message %1").arg(i));
  QStringList lines = TextLines(log.Memo1);
  ASSERT_EQ(lines.size(), 200);
  EXPECT_EQ(Text(lines.front()), "message 250");
  // With 250 messages and room for 200, numbers 1 to 50 have dropped off the end, leaving 51 as
  // the oldest.
  EXPECT_EQ(Text(lines.back()), "message 51");
  // A text of several lines cannot push the log past the cap.
  log.AddMessage("first\nsecond\nthird");
  lines = TextLines(log.Memo1);
  ASSERT_EQ(lines.size(), 200);
  EXPECT_EQ(Text(lines[0]), "first");
  // Continuation lines carry no stamp, so this one is compared whole; Text would turn it into
  // "hird".
  EXPECT_EQ(lines[2], "third");
  // Three new lines push out three old ones, 51 to 53.
  EXPECT_EQ(Text(lines.back()), "message 54");
}

TEST(StatusMessageLog, ClearEmptiesAndCloseHides) {
  TfrmStatusMessageLog log;
  log.show();
  log.AddMessage("one");
  log.AddMessage("two");
  FindControl<QPushButton>(log, "Button2")->click();
  EXPECT_TRUE(TextLines(log.Memo1).isEmpty());
  log.AddMessage("three");
  // Exactly one line after clearing: neither an old message nor an empty line stays behind.
  ASSERT_EQ(TextLines(log.Memo1).size(), 1);
  EXPECT_EQ(Text(TextLines(log.Memo1)[0]), "three");
  FindControl<QPushButton>(log, "Button1")->click();
  EXPECT_FALSE(log.isVisible());
  EXPECT_EQ(TextLines(log.Memo1).size(), 1);  // closing keeps the log
  EXPECT_TRUE(FindControl<QPlainTextEdit>(log, "Memo1")->isReadOnly());
}

TEST(StatusMessageLog, StaysOnTopFollowsTheBoxFromItsFirstClick) {
  TfrmStatusMessageLog log;
  log.show();
  auto* box = FindControl<QCheckBox>(log, "CheckBox1");
  const auto onTop = [&] { return log.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
  EXPECT_TRUE(box->isChecked());
  // The box starts checked although the window is not on top yet. The first click therefore just
  // unchecks it, and the second is the one that sets the flag.
  EXPECT_FALSE(onTop());
  box->click();
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(onTop());
  box->click();
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(onTop());
  EXPECT_TRUE(log.isVisible());  // changing the flags must not leave the window hidden
  box->click();
  EXPECT_FALSE(onTop());
  EXPECT_TRUE(log.isVisible());
}

TEST(StatusMessageLog, TimeFormatDropsTheTimeZone) {
  const std::pair<const char*, QString> cases[] = {
      {"en_US", "h:mm:ss AP"},
      {"de_DE", "HH:mm:ss"},
      {"zh_CN", "HH:mm:ss"},                // zone first
      {"fr_CA", "HH 'h' mm 'min' ss 's'"},  // quoted letters stay
      {"bg_BG", "H:mm:ss 'ч'."}};
  for (const auto& [name, format] : cases) {
    const QLocale locale(name);
    // The long format comes from the locale data in use; where it has no time zone to drop, the
    // expected text may not apply and the case is passed over.
    if (!locale.timeFormat(QLocale::LongFormat).contains('t')) continue;
    EXPECT_EQ(TfrmStatusMessageLog::TimeFormat(locale), format) << name;
  }
}

TEST(StatusMessageLog, PictureForReview) {
  TfrmStatusMessageLog log;
  log.show();
  log.AddMessage("Retrieving status of controllers.");
  log.AddMessage("Retrieving version info from controllers.");
  SaveScreenshot(&log);
}

}  // namespace
}  // namespace kel
