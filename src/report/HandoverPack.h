// The hand-over pack: a PDF for the homeowner, made from the model and the IR configuration
// alone (nothing is read from the router for it). A cover, the rooms, the sources, every remote
// page of each IR device drawn as the controllers' display shows it with what each icon sends,
// the modules, and the configuration summary as an appendix.
#pragma once

#include <QImage>
#include <map>
#include <string>
#include <vector>

#include "base/TrNoop.h"
#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "ir/IRIcons.h"
#include "model/SystemModel.h"
#include "router/RouterImage.h"

namespace kel {

inline constexpr const char* kHandoverPackTitle = KEL_TR_NOOP("kel::Messages", "Hand-over Pack");
// The pack's remote pages: the display at this scale (the preview's largest), on blue.
inline constexpr int kPackDisplayScale = 4;

// What the pack is made of. Names, sources and IR texts are the program's 8-bit text, as the
// model holds them; the installer's name, the site's and the date are UTF-8 (they never reach
// a controller).
struct THandoverPackContent {
  const TSystemModel* Model = nullptr;  // required
  const TRouterImage* Image = nullptr;  // the tables as built from the model: the appendix
  // The IR configuration: nullptr (or no defined device) leaves the remote pages out.
  const TIRDeviceList* Devices = nullptr;
  const TIRCodeLibrary* Library = nullptr;  // the names of the library keys
  const TIRIcons* Icons = nullptr;          // the page bitmaps; nullptr: drawn without them
  std::string SourceFile;     // made from this configuration file: no versions, no modules known
  std::string RouterVersion;  // empty: not connected
  std::string CommVersion;
  std::string Installer;
  std::string SiteName;  // the site book's, when it has them
  std::string SiteNotes;
  std::string Date;
  // What the module dialogs last read or sent, by bay (1..4), one line each; a bay without
  // lines says its settings were not read in this run.
  std::map<int, std::vector<std::string>> ModuleSettings;
};

// One remote page of a device as the pack prints it: the display's picture and, left to right,
// what each of its icons sends.
struct TPackRemotePage {
  QImage Display;  // RenderDisplayPage at kPackDisplayScale, on blue
  struct TIcon {
    const TIRCommand* Command = nullptr;
    std::string Label;  // the icon's label text
    std::string Sends;  // "Key: POWER", "Learned key: ...", "Script: ...", "Key: Unassigned"
  };
  std::vector<TIcon> Icons;
};
// The pages of `device` in the order the display pages through them.
std::vector<TPackRemotePage> PackRemotePages(const TIRDevice& device, const TIRCodeLibrary* library,
                                             const TIRIcons* icons, const TInputList* inputs);

// The devices that get remote pages: defined and holding an icon, in slot order.
std::vector<const TIRDevice*> PackDevices(const TIRDeviceList* devices);

// The pack's document as HTML (UTF-8), its pictures named "pack:N" in `pictures`.
std::string HandoverPackHtml(const THandoverPackContent& content,
                             std::vector<QImage>* pictures = nullptr);

// The pack as a PDF (A4). Needs a QGuiApplication (fonts); raises std::runtime_error when the
// PDF cannot be made.
std::string HandoverPackBytes(const THandoverPackContent& content);

// Writes the pack to `fileName` (A4), replacing it whole or not at all. Needs a
// QGuiApplication (fonts). Raises std::runtime_error naming the file when it cannot be written.
void WriteHandoverPack(const THandoverPackContent& content, const std::string& fileName);

}  // namespace kel
