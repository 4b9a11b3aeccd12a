// Marks a text of the program for translation where no translator is at hand: the layers below
// the window hold English texts and the window translates them where it shows them (context
// "kel::Messages", see ui/common/WindowText.h). lupdate reads KEL_TR_NOOP as QT_TRANSLATE_NOOP.
#pragma once

#define KEL_TR_NOOP(context, text) text
