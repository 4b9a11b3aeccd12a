// The window's language: the translation compiled into the program for a locale, installed on
// the application. English is the source language: it needs no translation.
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace kel {

// Installs the translation for `locale` (the first of its UI languages the program has) and
// returns it, owned by `app`; nullptr when the program speaks none of them (English). Qt's own
// translation of that language goes with it where the system has one.
QTranslator* InstallTranslation(QCoreApplication& app, const QLocale& locale);

}  // namespace kel
