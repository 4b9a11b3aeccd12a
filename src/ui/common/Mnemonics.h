// Mnemonics: the underlined letter of a caption that Alt presses ("&Save" shows "Save" with the S
// underlined). The program's texts are the captions without the marker.
#pragma once

#include <QChar>
#include <QString>

class QAbstractButton;

namespace kel {

// The caption as it reads: each single '&' dropped, "&&" (a shown '&') kept as one.
QString WithoutMnemonic(const QString& caption);

// Underlines the first `letter` of the button's caption, unless it has a mnemonic already or no
// such letter; the caption reads as before.
void SetMnemonic(QAbstractButton& button, QChar letter);

// The button's caption as it reads.
QString CaptionOf(const QAbstractButton& button);

}  // namespace kel
