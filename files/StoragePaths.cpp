#include "StoragePaths.h"

#include <unistd.h>

#include <cstdlib>

namespace {

std::string ConfigFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return xdg;
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/.config";
}

}  // namespace

StoragePaths StoragePathsFor(const std::string& exe_path) {
  const std::size_t slash = exe_path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : exe_path.substr(0, slash);
  std::string name = slash == std::string::npos ? exe_path : exe_path.substr(slash + 1);
  // "sorter.exe" gives "sorter"; a name that starts with its only dot keeps it.
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
    name.resize(dot);
  }
  if (name.empty()) name = "trimagor";

  std::string base;
  if (::access((folder.empty() ? "/" : folder).c_str(), W_OK) == 0) {
    base = (slash == std::string::npos ? std::string() : folder + "/") + name;
  } else {
    base = ConfigFolder() + "/trimagor/" + name;
  }
  return {base + ".ini", base + ".log"};
}
