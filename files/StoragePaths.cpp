// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoragePaths.h"

#include <optional>
#include <string_view>

#include "Paths.h"
#include "Platform.h"

namespace {

constexpr const char* kSeparators = SeparatorsOf(kSystemStyle);

#ifdef _WIN32
// The user's roaming application data, where Windows programs keep their settings.
std::string ConfigFolder() {
  const std::optional<std::string> appdata = platform::Environment("APPDATA");
  return appdata && !appdata->empty() ? *appdata : "C:\\";
}
#else
std::string ConfigFolder() {
  if (const auto xdg = platform::Environment("XDG_CONFIG_HOME"); xdg && xdg->starts_with('/')) {
    return *xdg;
  }
  const std::optional<std::string> home = platform::Environment("HOME");
  return (home && !home->empty() ? *home : "/tmp") + "/.config";
}
#endif

#ifdef _WIN32
// A Windows copy is a portable folder: it is installed nowhere in particular, and one
// under Program Files finds that folder unwritable and moves to the user's folder.
bool IsInstalled(const std::string&) { return false; }
#else
bool IsUnder(std::string_view folder, std::string_view prefix) {
  return folder.starts_with(prefix) &&
         (folder.size() == prefix.size() || folder[prefix.size()] == '/');
}

bool IsInstalled(const std::string& folder) {
  if (IsUnder(folder, "/usr") || IsUnder(folder, "/opt")) return true;
  // A tree laid out as an installation is one wherever it sits: the package unpacked
  // into a scratch root, or `cmake --install` into a prefix of the user's choice.
  const std::size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos || folder.compare(slash + 1, std::string::npos, "bin") != 0) {
    return false;
  }
  return platform::IsFolder(folder.substr(0, slash) + "/share/doc/trimagor");
}
#endif

// An older version kept its files beside the executable, even in /usr/bin when it could
// write there. Copying them once keeps the user's fields and run history; the old
// files stay where they are, and nothing in the user's folder is ever replaced.
void CarryOver(const std::string& old_path, const std::string& folder, const std::string& name) {
  platform::Presence presence = platform::Presence::Absent;
  if (platform::ProbePath(old_path, presence) != 0 || presence != platform::Presence::File) return;
  if (platform::ProbePath(JoinPath(folder, name), presence) != 0 ||
      presence != platform::Presence::Absent) {
    return;
  }
  // Best effort: a file that cannot be carried over leaves the defaults, as a first
  // start would.
  const std::size_t slash = old_path.find_last_of(kSeparators);
  platform::Folder old_folder;
  platform::Folder target;
  if (slash == std::string::npos || platform::OpenFolder(old_path.substr(0, slash + 1), old_folder) != 0 ||
      platform::MakeAndOpenFolder(folder, target) != 0)
    return;
  int error = 0;
  platform::CopyNew(old_folder, old_path.substr(slash + 1), target, name, error);
}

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

  // The separator the user typed or the system gave is kept, so paths read one way.
  const std::string beside =
      (slash == std::string::npos ? std::string() : exe_path.substr(0, slash + 1)) + name;
  if (!IsInstalled(folder) && platform::CanCreateIn(folder.empty() ? "/" : folder) == 0) {
    return {beside + ".ini", beside + ".log"};
  }
  const std::string config = JoinPath(ConfigFolder(), "trimagor");
  CarryOver(beside + ".ini", config, name + ".ini");
  CarryOver(beside + ".log", config, name + ".log");
  return {JoinPath(config, name + ".ini"), JoinPath(config, name + ".log")};
}
