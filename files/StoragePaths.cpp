#include "StoragePaths.h"

#include <cstdlib>

#include "Platform.h"

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";

// The user's roaming application data, where Windows programs keep their settings.
std::string ConfigFolder() {
  const char* appdata = std::getenv("APPDATA");
  return appdata != nullptr && appdata[0] != '\0' ? appdata : "C:\\";
}
#else
constexpr const char* kSeparators = "/";

std::string ConfigFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return xdg;
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/.config";
}
#endif

}  // namespace

StoragePaths StoragePathsFor(const std::string& exe_path) {
  const std::size_t slash = exe_path.find_last_of(kSeparators);
  const std::string folder = slash == std::string::npos ? "." : exe_path.substr(0, slash);
  std::string name = slash == std::string::npos ? exe_path : exe_path.substr(slash + 1);
  // "sorter.exe" gives "sorter"; a name that starts with its only dot keeps it.
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
    name.resize(dot);
  }
  if (name.empty()) name = "trimagor";

  std::string base;
  if (platform::CanCreateIn(folder.empty() ? "/" : folder) == 0) {
    base = (slash == std::string::npos ? std::string() : exe_path.substr(0, slash + 1)) + name;
  } else {
    base = ConfigFolder() + "/trimagor/" + name;
  }
  return {base + ".ini", base + ".log"};
}
