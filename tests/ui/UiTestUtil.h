// What the UI tests share: readable Qt values in failure messages, finding a control by its
// name, and pictures of the windows and dialogs for review.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{' << list.join("|").toStdString() << '}';
}

namespace kel {

// The control of that objectName within parent; a missing one fails the test.
template <typename T = QWidget>
T* FindControl(const QWidget& parent, const char* name) {
  T* widget = parent.findChild<T*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// The lines a text box shows, none when it is empty.
inline QStringList TextLines(const QPlainTextEdit* box) {
  if (box->document()->isEmpty()) return {};
  return box->toPlainText().split('\n');
}

// build/screenshots/ of the build tree the test runs from (or $KEL_SCREENSHOT_DIR).
inline std::filesystem::path ScreenshotFolder() {
  if (const char* dir = std::getenv("KEL_SCREENSHOT_DIR")) return dir;
  std::filesystem::path at = QCoreApplication::applicationDirPath().toStdString();
  for (auto p = at; p.has_relative_path(); p = p.parent_path())
    if (p.filename() == "build") return p / "screenshots";
  return at / "screenshots";
}

// Saves a picture of the widget as `name`, by default its class name ("TfrmSelectPort.png");
// `size`, when given, is the size the picture must have.
inline void SaveScreenshot(QWidget* widget, std::string name = {}, QSize size = {}) {
  if (name.empty()) {
    name = widget->metaObject()->className();
    name = name.substr(name.rfind(':') + 1) + ".png";  // without the namespace
  }
  std::filesystem::create_directories(ScreenshotFolder());
  const QPixmap picture = widget->grab();
  ASSERT_FALSE(picture.isNull()) << name;
  if (size.isValid()) {
    EXPECT_EQ(picture.size(), size) << name;
  }
  const auto file = ScreenshotFolder() / name;
  EXPECT_TRUE(picture.save(QString::fromStdString(file.string()))) << file;
}

}  // namespace kel
