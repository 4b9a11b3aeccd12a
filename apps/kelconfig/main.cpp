// kelconfig: the installer's configuration tool.
//   kelconfig [--port COMn|DEVICE] [--screenshot FILE] [--quit-after-connect]
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

#include "ui/kser.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KEL Config");
  QApplication::setOrganizationName("KEL Audio");

  QCommandLineParser args;
  args.setApplicationDescription("Configuration tool for the KEL multi-zone audio system.");
  args.addHelpOption();
  QCommandLineOption port("port", "Serial port: COMn or a device path.", "port", "COM1");
  QCommandLineOption shot("screenshot", "Save a picture of the window after connecting.", "file");
  QCommandLineOption quit("quit-after-connect", "Exit once connected (and the picture saved).");
  args.addOptions({port, shot, quit});
  args.process(app);

  kel::TForm1 form;
  form.show();
  // The window paints first; connecting starts from the event loop.
  QTimer::singleShot(1500, &form, [&] {
    const bool ok = form.ConnectToRouter(args.value(port));
    if (args.isSet(shot)) {
      const QString file = args.value(shot);
      if (form.grab().save(file))
        std::printf("screenshot: %s\n", qPrintable(file));
      else
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
      std::fflush(stdout);
    }
    if (args.isSet(quit)) QApplication::exit(ok ? 0 : 1);
  });
  return app.exec();
}
