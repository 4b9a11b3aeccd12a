// Paths the program builds itself, always with '/' between a folder and what is in it.
#pragma once

#include <string>
#include <string_view>

namespace kel {

// The name inside the folder: folder + '/' + name, without a second '/' when the folder already
// ends in one. An empty folder is the current one: the name alone.
inline std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

// The folder with a '/' at its end, ready to have a name appended: unchanged when it ends in one
// already. An empty folder gives "/", the root.
inline std::string WithTrailingSlash(std::string_view folder) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace kel
