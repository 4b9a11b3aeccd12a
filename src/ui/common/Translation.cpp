#include "ui/common/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kel {

QTranslator* InstallTranslation(QCoreApplication& app, const QLocale& locale) {
  auto* translator = new QTranslator(&app);
  // ":/i18n/kelconfig_de.qm" for de_DE, de_AT, de ...
  if (!translator->load(locale, "kelconfig", "_", ":/i18n") ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  // Qt's own texts in the same language (the message boxes' Yes and No, the file chooser), when
  // the system has them (Debian's qt6-translations-l10n); without them those stay English.
  // A child of ours: removed and deleted with it.
  auto* qt = new QTranslator(translator);
  if (!qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(qt))
    delete qt;
  return translator;
}

}  // namespace kel
