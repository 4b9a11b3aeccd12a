// An INI file with Windows profile semantics, held in memory: "[section]" lines, "key=value" lines,
// comments and blank lines. Section and key names are matched without regard to (ASCII) case; the
// first of two equal names wins. Lines keep their file order; a new section is appended at the end,
// a new key at the end of its section. Names and values are trimmed of blanks on reading.
//
// Nothing touches the disk until Save: it writes the whole text to a temporary file beside the
// target and renames it over the old file, so a failed save leaves the previous file as it was,
// and a successful one leaves exactly this object's text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

// A file could not be read or written; the message carries the operating system's text.
class EIniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Value texts, shared with anything that writes or reads the same encodings.
// Integer: optional sign, then decimal digits or "0x" and up to 8 hexadecimal digits (taken as
// 32 bits). False for anything else, including an out-of-range decimal.
bool ParseIniInteger(std::string_view text, int32_t& value);
// Float: the shortest text with at most 15 significant digits that reads back as the same value;
// a whole number has no fraction ("-3"), a very large or small one an exponent ("1e+20"). The
// separator is always a point, whatever the user's locale: a file must read the same everywhere.
std::string FormatIniFloat(double value);
// The same for a single-precision value: "0.1", not the digits of its double.
std::string FormatIniSingle(float value);
// A double that rounds to a finite single-precision value, converted; false otherwise.
bool DoubleToSingle(double value, float& single);
// Optional sign, digits with at most one decimal separator, a point or a comma (files written
// under a locale with a decimal comma carry "2,5"), optional exponent. False for anything else
// ("1,000.5", "inf", "nan", a number beyond the double range).
bool ParseIniFloat(std::string_view text, double& value);

class TIniFile {
 public:
  enum class TOpen {
    Load,     // read the file; a missing file gives an empty object
    Replace,  // start empty: the next Save replaces whatever the file held
  };

  TIniFile() = default;  // empty, bound to no file
  explicit TIniFile(std::string fileName, TOpen mode = TOpen::Load);

  const std::string& FileName() const { return FFileName; }

  // The whole content, replacing what the object held; any line end (CR LF, LF, CR) is accepted,
  // and a UTF-8 byte-order mark at the start is skipped.
  void SetText(std::string_view text);
  // The content as it would be saved: every line ended by CR LF.
  std::string Text() const;

  // Reading. A missing section or key gives the default.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;                         // names, in file order
  std::vector<std::string> ReadSection(std::string_view section) const;  // key names, in order
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  double ReadFloat(std::string_view section, std::string_view key, double defaultValue) const;
  // The line (1 for the first) of the key line that ReadString takes, counted as the text was
  // set or read; 0 when there is none.
  int KeyLine(std::string_view section, std::string_view key) const;

  // Writing. A line break inside a name or value would make lines of its own, so it is written
  // as a blank.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void EraseSection(std::string_view section);  // the first section of that name, with its lines
  void DeleteKey(std::string_view section, std::string_view key);
  void Clear();

  // Writes the text to FileName() (or the given file, which then becomes FileName()).
  void Save();
  void SaveAs(const std::string& fileName);

 private:
  struct TLine {
    std::string Text;  // as read or written, without its line end
    std::string Key;   // trimmed; empty when the line is no key line
    std::string Value;
  };
  struct TSection {
    std::string Name;    // trimmed
    std::string Header;  // the "[...]" line as read or written
    std::vector<TLine> Lines;
  };

  TSection* FindSection(std::string_view name);
  const TSection* FindSection(std::string_view name) const;
  static const TLine* FindKey(const TSection& section, std::string_view key);
  TSection& SectionForWriting(std::string_view name);

  std::string FFileName;
  std::vector<TLine> FPreamble;  // lines before the first section
  std::vector<TSection> FSections;
};

// Writes `text` to `fileName` by way of a temporary file in the same folder that is flushed to disk
// and renamed over the target. Raises EIniFileError (the target untouched) on any failure.
void ReplaceFileAtomically(const std::string& fileName, std::string_view text);

}  // namespace kel
