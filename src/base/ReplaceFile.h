// Replacing a file's contents whole or not at all: the bytes go to a fresh temporary file beside
// the target, which is flushed to disk and renamed over the target, and the folder is flushed so
// the rename survives a power cut.
#pragma once

#include <string>
#include <string_view>

namespace kel {

// The step at which a replacement stopped.
enum class TReplaceStep {
  Create,  // the name or the temporary file: nothing was written
  Write,   // writing, flushing or closing the temporary file: not every byte reached the disk
  Rename,  // putting the complete temporary file in place of the target
};

// Writes `bytes` to `fileName`, creating it or replacing what was there. Returns 0, or the errno
// of the step that failed (stored in `failedStep` when given); on failure the old file is
// untouched and the temporary file removed. The new file takes the old one's permission bits when
// the target was a regular file (best effort), else 0666 less the umask. An empty name fails with
// ENOENT, a name ending in '/' with EISDIR. The temporary file is named ".<name>.<unique>.tmp" in
// the target's folder.
int ReplaceFileContents(const std::string& fileName, std::string_view bytes,
                        TReplaceStep* failedStep = nullptr);

// Whether ReplaceFileContents could create its temporary file for `fileName` and put it in place
// of a target that is not a folder: 0, or the errno that stands in the way. Checked before a long
// read whose result is to be saved there; nothing is left behind.
int CheckReplaceable(const std::string& fileName);

}  // namespace kel
