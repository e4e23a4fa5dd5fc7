// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file and the run log live.
#pragma once

#include <string>

struct StoragePaths {
  std::string settings;  // "<name>.ini"
  std::string log;       // "<name>.log"
};

// The files of the program whose executable is `exe_path`, named after it with its
// extension replaced.
//
// An installed program keeps them in $XDG_CONFIG_HOME (default ~/.config) under
// "trimagor/": one that lies under /usr or /opt, or in the bin folder of a tree that
// holds share/doc/trimagor (a package unpacked elsewhere, an install into another
// prefix). It never writes into a system folder, even when it could. Any other copy
// keeps them beside the executable, as a portable program does, unless it cannot
// write there; then the user's folder takes them too.
//
// When the files go to the user's folder and the user has none there yet, files left
// beside the executable by an older version are copied over, never replacing anything.
//
// On Windows every copy is a portable one, and the user's folder is %APPDATA%\\trimagor.
StoragePaths StoragePathsFor(const std::string& exe_path);
