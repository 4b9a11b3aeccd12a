#include "ui/common/Translation.h"

#include <QCoreApplication>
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
  return translator;
}

}  // namespace kel
