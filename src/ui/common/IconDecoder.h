// The icon layer's links to Qt: decoding bitmap files into the IR layer's 8-bit pictures, showing
// those pictures, and remembering the icon folder between runs.
#pragma once

#include <QImage>
#include <QSettings>
#include <QString>
#include <cstdint>
#include <string>

#include "ir/IRBitmap.h"
#include "ir/IRIcons.h"

namespace kel {

// Reads a BMP file of any depth as a black-and-white picture: a pixel whose grey level is at least
// mid-grey becomes white (255), every other one black (0); alpha is ignored. The result is
// transparent in white. Raises EIRError when the file cannot be opened or decoded.
TIconDecoder QtIconDecoder();

// Icons, page bitmaps and skins: pictures of a few hundred pixels; far larger is no picture of
// ours.
inline constexpr uint64_t kImageFileLimit = 16 * 1024 * 1024;

// A picture file of the program's (a skin, a page bitmap), decoded from the bytes read; a null
// image with `error` naming the file and the reason when it cannot be read or decoded.
QImage ReadImageFile(const std::string& fileName, std::string& error);

// The picture as Qt shows it: opaque grey levels, or white made see-through when Transparent.
QImage ToQImage(const TIRBitmap& bitmap);

inline constexpr const char* kIconSettingsOrganization = "TANVER CORPORATION";
inline constexpr const char* kIconSettingsApplication = "KEL AUDIO/KEL CONFIG";
inline constexpr const char* kIconDirValue = "ICONDIR";

// The icon folder kept in the platform's settings under "TANVER CORPORATION", "KEL AUDIO/KEL
// CONFIG", value "ICONDIR".
class TQtIconFolderStore : public TIconFolderStore {
 public:
  // User scope: written per user; read from the user's settings, else the machine-wide ones.
  explicit TQtIconFolderStore(QSettings::Scope scope = QSettings::UserScope);
  // A settings file of its own (INI format), e.g. for tests.
  explicit TQtIconFolderStore(const QString& fileName);

  std::string ReadIconDir() override;
  void WriteIconDir(const std::string& folder) override;

 private:
  QSettings FSettings;
};

}  // namespace kel
