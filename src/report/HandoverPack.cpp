/*
 * Turns a system model into an A4 PDF for printing. TPackHtml writes one HTML text and sets its
 * images aside in a vector, HandoverPackBytes lays that text out and paints it page by page, and
 * WriteHandoverPack puts the bytes into a file. HTML and images are joined only by the names
 * pack:0, pack:1 and so on, so both have to come from the same HandoverPackHtml call. PackDevices
 * and PackRemotePages pick the remote control pages and describe what their icons send. Texts from
 * the content are HTML-escaped on their way in.
 */
#include "report/HandoverPack.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "base/ReplaceFile.h"
#include "base/TextEncoding.h"
#include "flows/IRScripts.h"
#include "flows/Summary.h"
#include "model/Controllers.h"
#include "report/DisplayPage.h"
#include "report/IconImages.h"

namespace kel {

namespace {

constexpr int kPdfResolution = 300;         // dots per inch of the page's layout
// 132 display dots at 3.5 units each; the height is 34 at the same 3.5, so the two change
// together.
constexpr int kPrintedDisplayWidth = 462;   // the display's width on paper, at 96 per inch
constexpr int kPrintedDisplayHeight = 119;  // keeps the display's 132 : 34
constexpr int kIconPictureScale = 2;        // an icon beside its label

// The model's 8-bit text as HTML.
QString Text(const std::string& text) {
  return QString::fromStdString(Utf8FromText(text)).toHtmlEscaped();
}
// For text that is UTF-8 already, such as the site's name and notes; Text would convert it a
// second time.
QString Utf8(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}
QString YesNo(bool yes) {
  return yes ? "Yes" : "No";
}

QString Row(const QString& name, const QString& value) {
  return "<tr><td width=\"35%\"><b>" + name + "</b></td><td>" + value + "</td></tr>";
}
QString TableStart() {
  return "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">";
}
// The page break makes each section start on a fresh page. The cover writes its own h1 without it,
// so the document does not open with a blank page.
QString Heading(const QString& text) {
  return "<h1 style=\"page-break-before: always\">" + text + "</h1>";
}

// Bass and treble as the controllers show them: 0..48 in quarter dB from -6 dB.
QString ToneText(int value) {
  // Examples: 0 is -6 dB, 24 is 0 dB without a sign, 30 is +1.5 dB.
  const double db = value / 4.0 - 6.0;
  return (db > 0 ? "+" : "") + QString::number(db) + " dB";
}
// A position other than the three presets reads as "Off", the position that stands for no EQ
// included.
QString EQText(int eq) {
  switch (eq) {
    case 0:
      return "Rock";
    case 1:
      return "Jazz";
    case 2:
      return "Voice";
    default:
      return "Off";
  }
}

std::string ZoneLabel(const TVOK& controller) {
  // Ordinals 0..3 are the main controllers and 4..7 their sub-zones, so the remainder gives both
  // the same letter: ordinal 5 becomes "Zone B sub-zone".
  std::string label = std::string("Zone ") + static_cast<char>('A' + Ord(controller.ID) % 4);
  return controller.IsSubZone() ? label + " sub-zone" : label;
}

// The rooms shown: the connected controllers, or every main controller when none is (a pack
// made from a file that says nothing of connections).
std::vector<const TVOK*> PackControllers(const TControllerList& controllers) {
  // The pointers are borrowed from the list and last as long as it is left unchanged.
  std::vector<const TVOK*> shown;
  for (const auto& c : controllers)
    if (c->Connected) shown.push_back(c.get());
  if (shown.empty())
    for (const auto& c : controllers)
      if (!c->IsSubZone()) shown.push_back(c.get());
  return shown;
}

// Says in words what an icon sends. A script is looked at first, so a command that plays one is
// described by its steps whatever its key index holds.
std::string KeySends(const TIRCommand& command, const TIRDevice& device,
                     const TIRCodeLibrary* library, const TInputList* inputs) {
  if (command.PlayScript) {
    static const TIRCodeLibrary kNoLibrary;  // learned keys, serial strings and delays still named
    std::string steps;
    for (const auto& step : command.Script.Commands) {
      const auto [kind, detail] = ScriptRowTexts(library ? *library : kNoLibrary, inputs, *step);
      if (!steps.empty()) steps += "; ";
      steps += kind + ": " + detail;
    }
    return "Script: " + (steps.empty() ? std::string("(no steps)") : steps);
  }
  // A negative KeyIndex becomes a huge value here; the check on the next line returns before it is
  // used as an index.
  const auto index = static_cast<size_t>(command.KeyIndex);
  if (command.KeyIndex < 0) return "Key: Unassigned";
  // For a learned key the index counts in the device's own LearnedKeys, otherwise in the library's
  // KeyCodes. An index past the end gives a text instead of a read out of range.
  if (command.Learned)
    return "Learned key: " +
           (index < device.LearnedKeys.size() ? device.LearnedKeys[index]->Name : "(missing)");
  if (library && index < library->KeyCodes.size()) return "Key: " + library->KeyCodes[index].Name;
  return "Key: (not in the key list)";
}

// Each pixel value becomes an equal amount of red, green and blue, in a format without
// transparency.
QImage OpaqueIcon(const TIRBitmap& bitmap) {
  QImage picture(bitmap.Width, bitmap.Height, QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height; ++y)
    for (int x = 0; x < bitmap.Width; ++x) {
      const int level = bitmap.Pixel(x, y);
      picture.setPixel(x, y, qRgb(level, level, level));
    }
  // The fast transformation repeats pixels instead of blending them, so a dot becomes a sharp 2 x
  // 2 block.
  return picture.scaled(bitmap.Width * kIconPictureScale, bitmap.Height * kIconPictureScale,
                        Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Collects the HTML of one pack in FHtml, section by section. It keeps references to the content
// and the model, which must outlive it, and the constructor dereferences content.Model, so
// HandoverPackHtml tests that for null first.
class TPackHtml {
 public:
  TPackHtml(const THandoverPackContent& content, std::vector<QImage>* pictures)
      : FContent(content), FModel(*content.Model), FPictures(pictures) {}

  // The order of the calls is the order of the sections on paper. Meant for one call per object: a
  // second would append every section again and go on counting the pictures.
  QString Make() {
    Cover();
    Rooms();
    Sources();
    Remotes();
    Modules();
    Appendix();
    return "<html><head><meta charset=\"utf-8\"><style>"
           "h1 { font-size: 18pt; } h2 { font-size: 14pt; } h3 { font-size: 12pt; }"
           "td, p { font-size: 10pt; } pre { font-size: 8pt; }"
           "</style></head><body>" +
           FHtml + "</body></html>";
  }

 private:
  // The number in the name is the picture's position in FPictures, which holds as long as that
  // vector starts empty and all pictures are added here. The count also runs without a vector, so
  // the HTML is the same either way. Width and height are the size on the page, independent of the
  // image's own pixels.
  QString Picture(const QImage& image, int width, int height) {
    const int n = FCount++;
    if (FPictures) FPictures->push_back(image);
    return QString("<img src=\"pack:%1\" width=\"%2\" height=\"%3\">")
        .arg(n)
        .arg(width)
        .arg(height);
  }

  void Cover() {
    FHtml += "<h1 style=\"font-size: 26pt\">" + QString(kHandoverPackTitle) + "</h1>";
    if (!FContent.SiteName.empty())
      FHtml += "<h2 style=\"font-size: 20pt\">" + Utf8(FContent.SiteName) + "</h2>";
    // Escaping comes first and line breaks second; the other way round the <br> tags would be
    // escaped and printed as text.
    if (!FContent.SiteNotes.empty())
      FHtml += "<p>" + Utf8(FContent.SiteNotes).replace('\n', "<br>") + "</p>";
    FHtml += TableStart();
    FHtml += Row("Date", Utf8(FContent.Date));
    FHtml += Row("Installer", FContent.Installer.empty() ? "-" : Utf8(FContent.Installer));
    if (!FContent.SourceFile.empty()) FHtml += Row("Made from the file", Utf8(FContent.SourceFile));
    FHtml += Row("Router firmware",
                 FContent.RouterVersion.empty() ? "Not connected" : Text(FContent.RouterVersion));
    if (!FContent.CommVersion.empty())
      FHtml += Row("Communications processor", Text(FContent.CommVersion));
    // The same selection as in Rooms, so each room described later has its firmware row here.
    for (const TVOK* c : PackControllers(FModel.FControllers))
      FHtml += Row("Controller firmware, " + Utf8(ZoneLabel(*c)) + " (" + Text(c->Name) + ")",
                   Text(c->Version));
    FHtml += "</table>";
    FHtml += "<h2>Paging between routers</h2>" + TableStart();
    FHtml += Row("Pages are passed on to other routers", YesNo(FModel.RoutePages));
    FHtml += Row("Pages from other routers are received", YesNo(FModel.ReceivePages));
    FHtml += "</table>";
  }

  void Rooms() {
    FHtml += Heading("Rooms");
    for (const TVOK* c : PackControllers(FModel.FControllers)) {
      FHtml += "<h2>" + Text(c->Name) + " &mdash; " + Utf8(ZoneLabel(*c)) + "</h2>";
      FHtml += TableStart();
      // The list is the one WriteSourceList stores for the controller, so the printed numbers are
      // the positions in the controller's own table: the first source is 1.
      QStringList sources;
      for (const TInput* input : ControllerSources(c->ID, FModel.FInputs))
        sources << QString::number(sources.size() + 1) + ". " + Text(input->Name);
      FHtml +=
          Row("Sources it may select, in order", sources.isEmpty() ? "None" : sources.join("<br>"));
      FHtml += Row("Receives pages", YesNo(!c->DenyPages));
      FHtml += Row("Page level", QString::number(c->PageLevel) + " dB");
      // Sub-zones have no monitoring word in their table, so the row would say nothing about them.
      if (!c->IsSubZone())
        FHtml += Row("May be monitored from other rooms", YesNo(c->AllowMonitor));
      FHtml += Row("Menu", c->DenyMenu ? "Locked" : "Open");
      FHtml += Row("Bass / treble", ToneText(c->Bass) + " / " + ToneText(c->Treble));
      FHtml += Row("Balance (0-48, 24 centre)", QString::number(c->Balance));
      FHtml += Row("EQ preset", EQText(c->EQ));
      // FCustomEQ has four slots, one per main zone; a sub-zone therefore shows the curve of its
      // main controller.
      const int zone = Ord(MainControllerOf(c->ID));
      const TCustomEQItem* eq = FModel.FCustomEQ[static_cast<size_t>(zone)];
      FHtml += Row("Custom EQ", eq ? Text(eq->Manufacturer + " " + eq->Name).trimmed()
                                   : QString("No Equalization"));
      // These settings exist in the sub-zone class alone. The first four are single bits of
      // Options.
      if (const auto* sub = dynamic_cast<const TVOK30*>(c)) {
        FHtml += Row("Speakers", sub->Options & kOptionFourOhm ? "4 ohm" : "8 ohm");
        FHtml += Row("Peak protection", YesNo(sub->Options & kOptionPeakProtection));
        FHtml += Row("Auto mellow", YesNo(sub->Options & kOptionAutoMellow));
        FHtml += Row("Local IR", YesNo(sub->Options & kOptionLocalIR));
        FHtml += Row("Repeat IR", YesNo(sub->RepeatIR));
      }
      FHtml += "</table>";
    }
  }

  void Sources() {
    FHtml += Heading("Sources") + TableStart();
    FHtml +=
        "<tr><td><b>Name</b></td><td><b>Comes from</b></td><td><b>Trim</b></td>"
        "<td><b>Active</b></td></tr>";
    // Inactive inputs are listed too. The trim is rounded as for the master source table, so 2.5
    // prints as 2 dB, the value the router would store.
    for (const auto& input : FModel.FInputs)
      FHtml += "<tr><td>" + Text(input->Name) + "</td><td>" + Text(input->ConnectionName) +
               "</td><td>" + QString::number(TrimToTableDb(input->Trim)) + " dB</td><td>" +
               YesNo(input->Active) + "</td></tr>";
    FHtml += "</table>";
  }

  void Remotes() {
    const std::vector<const TIRDevice*> devices = PackDevices(FContent.Devices);
    // Returns before the heading, so a pack without icons has no empty section page.
    if (devices.empty()) return;
    FHtml += Heading("Remote control pages");
    FHtml +=
        "<p>Each page is drawn as the controllers' display shows it, its first icon "
        "chosen; the table under it says what each icon sends, left to right.</p>";
    for (const TIRDevice* device : devices) {
      // A device that belongs to no input is headed by its description alone.
      const TInput* input = DeviceInput(*device, FModel.FInputs);
      FHtml += "<h2>" + (input ? Text(input->Name) + " &mdash; " : QString()) +
               Text(device->Description) + "</h2>";
      // Page numbers start again at 1 for each device.
      int pageNumber = 0;
      for (const TPackRemotePage& page :
           PackRemotePages(*device, FContent.Library, FContent.Icons, &FModel.FInputs)) {
        FHtml += "<h3>Page " + QString::number(++pageNumber) + "</h3>";
        FHtml +=
            "<p>" + Picture(page.Display, kPrintedDisplayWidth, kPrintedDisplayHeight) + "</p>";
        FHtml += TableStart();
        // Numbers the icons in the order PackRemotePages lists them.
        int n = 0;
        for (const TPackRemotePage::TIcon& icon : page.Icons) {
          const TIRBitmap& bitmap = icon.Command->Bitmap;
          FHtml += "<tr><td width=\"8%\">" + QString::number(++n) + "</td><td width=\"12%\">" +
                   Picture(OpaqueIcon(bitmap), bitmap.Width * kIconPictureScale,
                           bitmap.Height * kIconPictureScale) +
                   "</td><td width=\"30%\">" + Text(icon.Label) + "</td><td>" + Text(icon.Sends) +
                   "</td></tr>";
        }
        FHtml += "</table>";
      }
      if (!device->LearnedKeys.empty()) {
        QStringList keys;
        for (const auto& key : device->LearnedKeys) keys << Text(key->Name);
        FHtml += "<p><b>Keys learned from its remote:</b><br>" + keys.join("<br>") + "</p>";
      }
    }
  }

  void Modules() {
    FHtml += Heading("Expansion modules") + TableStart();
    // When working from a file the module list does not come from real bays (see
    // CreateOfflineModules), so it is not printed. This branch closes the table opened above
    // before it returns.
    if (!FContent.SourceFile.empty()) {
      FHtml +=
          "<tr><td>A configuration file does not say which modules are fitted.</td></tr>"
          "</table>";
      return;
    }
    // Stays false when all bays are empty, and the table then gets a row that says so.
    bool any = false;
    for (const auto& module : FModel.FModules) {
      // An unrecognised module is mtUnknown, not mtNone, and is therefore printed.
      if (module->ModuleType == mtNone) continue;
      any = true;
      QString settings;
      if (module->ModuleType == mtPGX11 || module->ModuleType == mtBLX3) {
        // Settings are kept by bay number, 1..4. No entry and an empty entry are treated alike:
        // nothing was read from the module.
        const auto found = FContent.ModuleSettings.find(module->Bay);
        if (found == FContent.ModuleSettings.end() || found->second.empty())
          settings = "Not read in this session (the module keeps them)";
        else
          for (const std::string& line : found->second) settings += Text(line) + "<br>";
      }
      FHtml += "<tr><td width=\"25%\"><b>" + Text(module->BayName) + "</b></td><td>" +
               Text(module->TypeName) +
               (module->ModuleName != "N/A" && !module->ModuleName.empty()
                    ? ", " + Text(module->ModuleName)
                    : QString()) +
               "<br>Version " + Text(module->Version) +
               (settings.isEmpty() ? QString() : "<br>" + settings) + "</td></tr>";
    }
    if (!any) FHtml += "<tr><td>No expansion module is fitted.</td></tr>";
    FHtml += "</table>";
  }

  void Appendix() {
    if (!FContent.Image) return;
    FHtml += Heading("Appendix: configuration summary");
    // The summary is plain text; <pre> keeps its line breaks and columns.
    FHtml +=
        "<pre>" +
        QString::fromStdString(SummaryForDisplay(SummaryText(*FContent.Image))).toHtmlEscaped() +
        "</pre>";
  }

  const THandoverPackContent& FContent;
  const TSystemModel& FModel;
  // May be null, when the caller wants the HTML without the pictures.
  std::vector<QImage>* FPictures;
  QString FHtml;
  int FCount = 0;
};

}  // namespace

// Keeps the order of the list and returns borrowed pointers. Null entries, undefined devices and
// devices without an icon are left out.
std::vector<const TIRDevice*> PackDevices(const TIRDeviceList* devices) {
  std::vector<const TIRDevice*> shown;
  if (!devices) return shown;
  for (const auto& device : *devices) {
    if (!device || !device->Defined()) continue;
    for (const auto& command : device->Commands)
      if (IsIcon(*command)) {
        shown.push_back(device.get());
        // One icon is enough; without the break a device would be listed once per icon.
        break;
      }
  }
  return shown;
}

std::vector<TPackRemotePage> PackRemotePages(const TIRDevice& device, const TIRCodeLibrary* library,
                                             const TIRIcons* icons, const TInputList* inputs) {
  // Holds one entry per command, so an index the display functions return is valid for both lists.
  std::vector<TIRCommand*> items;
  for (const auto& command : device.Commands) items.push_back(command.get());
  std::vector<TPackRemotePage> pages;
  // Picture and icon list are both made from shown.Current, which keeps the table under a page in
  // step with what the page shows.
  for (const TPreviewPage& shown : DisplayPages(items)) {
    TPackRemotePage page;
    // The last argument selects the blue display instead of a white background.
    page.Display = RenderDisplayPage(items, icons, shown, kPackDisplayScale, false);
    for (const TPlacedIcon& placed : PlacePageIcons(items, shown.Current)) {
      const TIRCommand& command = *items[static_cast<size_t>(placed.Index)];
      // The entry points to the device's own command, so the device must outlive the pages.
      page.Icons.push_back(
          {&command, command.LabelText, KeySends(command, device, library, inputs)});
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

std::string HandoverPackHtml(const THandoverPackContent& content, std::vector<QImage>* pictures) {
  // This is a logic_error, not a runtime_error, so WriteHandoverPack lets it through unchanged.
  if (!content.Model) throw std::invalid_argument("a hand-over pack needs a model");
  return TPackHtml(content, pictures).Make().toStdString();
}

std::string HandoverPackBytes(const THandoverPackContent& content) {
  std::vector<QImage> pictures;
  const QString html = QString::fromStdString(HandoverPackHtml(content, &pictures));

  // Declared outside the block so that painter, writer and buffer are gone before the bytes are
  // copied out.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(kHandoverPackTitle);
    writer.setCreator("KEL Config");
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter));

    QTextDocument document;
    // Makes the layout measure with the writer's 300 dots per inch; otherwise point sizes would be
    // worked out for the screen.
    document.documentLayout()->setPaintDevice(&writer);
    // The names must match those Picture wrote, and the images must be registered before the
    // layout looks for them.
    for (size_t i = 0; i < pictures.size(); ++i)
      document.addResource(QTextDocument::ImageResource, QUrl(QString("pack:%1").arg(i)),
                           pictures[i]);
    const QRect area(0, 0, writer.width(), writer.height());
    const int footer = kPdfResolution / 3;  // a third of an inch under the text
    // The text gets 100 dots (300 / 3) less than the printable height, which leaves a free band
    // for the footer.
    document.setPageSize(QSizeF(area.width(), area.height() - footer));
    // A reader copies or searches "Off", not a ligature glyph: text with letter spacing is set
    // without ligatures. The spacing is a fraction of a dot.
    QFont font = document.defaultFont();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    document.setDefaultFont(font);
    document.setHtml(html);

    QPainter painter(&writer);
    // The remote pages keep every pixel: no lossy compression of the pictures.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const int pages = document.pageCount();
    const qreal pageHeight = document.pageSize().height();
    for (int page = 0; page < pages; ++page) {
      // The writer starts with its first page open; a call before page 0 would leave an empty
      // sheet in front.
      if (page > 0) writer.newPage();
      painter.save();
      // The laid-out document is one tall strip. With a page height of 3000, page index 2 moves
      // the strip up by 6000 and draws its part from 6000 to 9000. Save and restore keep the shift
      // away from the footer and from the next page.
      painter.translate(0, -page * pageHeight);
      document.drawContents(&painter, QRectF(0, page * pageHeight, area.width(), pageHeight));
      painter.restore();
      QFont small = document.defaultFont();
      small.setPointSizeF(8);
      // Binding the font to the writer makes its 8 points count at the writer's resolution.
      painter.setFont(QFont(small, &writer));
      painter.drawText(QRect(0, area.height() - footer, area.width(), footer),
                       Qt::AlignRight | Qt::AlignBottom,
                       QString("%1 \u2014 page %2 of %3")
                           .arg(QString::fromUtf8(kHandoverPackTitle))
                           .arg(page + 1)
                           .arg(pages));
    }
    // Ending the painter completes the PDF. It is done by hand because the destructor would not
    // tell whether that worked.
    if (!painter.end()) throw std::runtime_error("Cannot make the PDF.");
  }
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void WriteHandoverPack(const THandoverPackContent& content, const std::string& fileName) {
  std::string bytes;
  try {
    // The whole PDF is made in memory first, so a failure here leaves an existing file untouched.
    bytes = HandoverPackBytes(content);
  } catch (const std::runtime_error&) {
    throw std::runtime_error("Cannot make the PDF for " + fileName + ".");
  }
  // The result is 0 or an errno value, which strerror turns into the reason shown.
  if (const int error = ReplaceFileContents(fileName, bytes); error != 0)
    throw std::runtime_error("Cannot write \"" + fileName + "\": " + std::strerror(error) + ".");
}

}  // namespace kel
