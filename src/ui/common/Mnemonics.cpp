/*
 * Converts between button captions with '&' markers and the plain text a reader sees.
 */
#include "ui/common/Mnemonics.h"

#include <QAbstractButton>

namespace kel {

QString WithoutMnemonic(const QString& caption) {
  QString text;
  text.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // For "A&&B" this adds one '&' and the step below skips its twin, giving "A&B"; a lone '&'
      // at the end just vanishes.
      if (i + 1 < caption.size() && caption[i + 1] == '&') text += '&';
      ++i;
      if (i < caption.size() && caption[i] != '&') text += caption[i];
      continue;
    }
    text += caption[i];
  }
  return text;
}

void SetMnemonic(QAbstractButton& button, QChar letter) {
  QString text = button.text();
  if (text.contains('&')) return;
  // The search is case-sensitive: 's' does not find the S of "Save".
  const qsizetype at = text.indexOf(letter);
  if (at >= 0) button.setText(text.insert(at, '&'));
}

QString CaptionOf(const QAbstractButton& button) {
  return WithoutMnemonic(button.text());
}

}  // namespace kel
