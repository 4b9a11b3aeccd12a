// Writes the program's icon (the window icon's artwork) as PNG files for the desktop:
//   kel_export_icons OUTDIR NAME  ->  OUTDIR/SIZExSIZE/NAME.png for every desktop icon size.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

#include "ui/common/Artwork.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kel_export_icons OUTDIR NAME\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  const QIcon icon = kel::Artwork::WindowIcon();
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    QPixmap pm = icon.pixmap(size, size);
    // The window icon is drawn up to 128 px; the largest desktop size is scaled from that.
    if (pm.width() != size)
      pm = pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString dir = QString("%1/%2x%2").arg(outDir).arg(size);
    const QString file = QString("%1/%2.png").arg(dir, name);
    if (!QDir().mkpath(dir) || !pm.save(file, "PNG")) {
      std::fprintf(stderr, "kel_export_icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
