/*
 * Turns the flows' questions into modal Qt dialogs and the user's answers back into the flows' own
 * types. Message picks icon, buttons and escape button through small mapping functions that must
 * agree with one another. Both file methods go through ChooseFile, which has NameFilters rewrite
 * the '|'-separated filter and then takes the default suffix from the first result. Each dialog
 * runs in exec, so a call returns only after the answer, while the program's other events go on
 * being handled.
 */
#include "ui/common/QtPrompts.h"
#include "ui/common/WindowText.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace kel {
namespace {

QMessageBox::Icon IconOf(TMsgType type) {
  switch (type) {
    case TMsgType::Information:
      return QMessageBox::Information;
    case TMsgType::Warning:
      return QMessageBox::Warning;
    case TMsgType::Error:
      return QMessageBox::Critical;
    case TMsgType::Confirmation:
      return QMessageBox::Question;
    case TMsgType::Plain:
      break;
  }
  return QMessageBox::NoIcon;
}

// The order counts: Message makes the first button the default, or the last one for
// YesNoDefaultNo, so No has to stay last there.
QList<QMessageBox::StandardButton> ButtonsOf(TMsgButtons buttons) {
  switch (buttons) {
    case TMsgButtons::OK:
      break;
    case TMsgButtons::OKCancel:
      return {QMessageBox::Ok, QMessageBox::Cancel};
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoDefaultNo:
      return {QMessageBox::Yes, QMessageBox::No};
    case TMsgButtons::YesNoCancel:
      return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
  }
  return {QMessageBox::Ok};
}

// What closing the box without a button (Escape, the window frame) means.
QMessageBox::StandardButton EscapeOf(TMsgButtons buttons) {
  // Each answer must be among the buttons ButtonsOf gives for the same value, since a message box
  // takes only a button it contains as its escape button.
  switch (buttons) {
    case TMsgButtons::OK:
      break;
    case TMsgButtons::OKCancel:
    case TMsgButtons::YesNoCancel:
      return QMessageBox::Cancel;
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoDefaultNo:
      return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

TMsgResult ResultOf(int button) {
  switch (button) {
    case QMessageBox::Yes:
      return TMsgResult::Yes;
    case QMessageBox::No:
      return TMsgResult::No;
    case QMessageBox::Cancel:
      return TMsgResult::Cancel;
    default:
      return TMsgResult::OK;
  }
}

// A pattern list ("*.SCF", "*.a;*.b") rather than a label.
bool IsPattern(const QString& part) {
  // The first piece needs a '*' or '?', and no piece may hold blanks, parentheses or '|'. So "*.a;
  // *.b" matches, while "SCF Files (*.SCF)" does not.
  static const QRegularExpression pattern(
      R"(^\s*[^\s()|;]*[*?][^\s()|;]*(\s*;\s*[^\s()|;]+)*\s*$)");
  return pattern.match(part).hasMatch();
}

}  // namespace

TQtPrompts::TQtPrompts(QWidget* parent) : FParent(parent) {}

TMsgResult TQtPrompts::Message(TMsgType type, const std::string& caption, const std::string& text,
                               TMsgButtons buttons) {
  QMessageBox box(FParent);
  box.setIcon(IconOf(type));
  box.setWindowTitle(FromMessage(caption));
  box.setText(FromMessage(text));
  // Without this, Qt guesses the format, and a text with something like "<b>" in it could be shown
  // as rich text with the tag gone.
  box.setTextFormat(Qt::PlainText);
  const auto list = ButtonsOf(buttons);
  for (auto b : list) box.addButton(b);
  box.setDefaultButton(buttons == TMsgButtons::YesNoDefaultNo ? list.back() : list.front());
  box.setEscapeButton(EscapeOf(buttons));
  box.exec();
  // The clicked button, or the escape button when the box was closed otherwise.
  auto* clicked = box.clickedButton();
  return ResultOf(clicked ? box.standardButton(clicked) : EscapeOf(buttons));
}

// Walks the '|' parts, taking a label together with the pattern part after it, if there is one. In
// "SCF Files (*.SCF)|*.SCF" the second part is consumed with the first; in "Label (*.a)|Label 2
// (*.b;*.c)" the second part is no pattern list and becomes a filter of its own.
QStringList TQtPrompts::NameFilters(const std::string& filter) {
  // Qt reads the patterns from a trailing "(...)", separated by spaces.
  static const QRegularExpression shown(R"(\(([^()]*)\)\s*$)");
  // "*.b; *.c" is split at the ';', loses its blanks and is joined again as "*.b *.c".
  const auto spaced = [](const QString& patterns) {
    return patterns.split(';', Qt::SkipEmptyParts).replaceInStrings(" ", "").join(' ');
  };
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QString label = parts[i].trimmed();
    // An empty filter string splits into one empty part, so it ends as an empty list.
    if (label.isEmpty()) continue;
    if (IsPattern(label)) {  // a pattern list without a label
      filters << spaced(label);
      continue;
    }
    // The ++i steps over the pattern part, which the loop would otherwise add as a second filter.
    const QString patterns = i + 1 < parts.size() && IsPattern(parts[i + 1]) ? parts[++i] : "";
    const auto match = shown.match(label);
    // Patterns already shown in the label win, and those of the following part are dropped. Only a
    // label without them gets the part appended: "SCF Files|*.SCF" gives "SCF Files (*.SCF)".
    if (match.hasMatch()) {
      label.replace(match.capturedStart(1), match.capturedLength(1), spaced(match.captured(1)));
    } else if (!patterns.isEmpty()) {
      label += " (" + spaced(patterns) + ")";
    }
    filters << label;
  }
  return filters;
}

QString TQtPrompts::DefaultSuffix(const QStringList& nameFilters) {
  if (nameFilters.isEmpty()) return {};
  // "SCF Files (*.SCF)" gives "SCF". "(*.b *.c)" and "(*.*)" do not match, nor does a bare "*.SCF"
  // without parentheses, and the empty result means no suffix is added.
  static const QRegularExpression single(R"(\(\s*\*\.([A-Za-z0-9_]+)\s*\)\s*$)");
  const auto match = single.match(nameFilters.front());
  return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<std::string> TQtPrompts::ChooseFile(bool save, const std::string& caption,
                                                  const std::string& filter,
                                                  const std::string& initialDir) {
  QFileDialog dialog(FParent, QString::fromStdString(caption), QString::fromStdString(initialDir));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(DefaultSuffix(filters));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> TQtPrompts::OpenFileName(const std::string& caption,
                                                    const std::string& filter,
                                                    const std::string& initialDir) {
  return ChooseFile(false, caption, filter, initialDir);
}

std::optional<std::string> TQtPrompts::SaveFileName(const std::string& caption,
                                                    const std::string& filter,
                                                    const std::string& initialDir) {
  return ChooseFile(true, caption, filter, initialDir);
}

}  // namespace kel
