// Where the settings file and the run log live.
#pragma once

#include <string>

struct StoragePaths {
  std::string settings;  // "<name>.ini"
  std::string log;       // "<name>.log"
};

// Next to the executable at `exe_path`, its extension replaced, when that folder is
// writable; otherwise in $XDG_CONFIG_HOME (default ~/.config), on Windows in %APPDATA%,
// under "trimagor/", so an installed program (/usr/bin, Program Files) still keeps its state.
StoragePaths StoragePathsFor(const std::string& exe_path);
