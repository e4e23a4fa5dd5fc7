// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: the one place that maps its keys to the window's panels. Loaded
// when the window first becomes active (its place before it shows), written when it
// closes.
#pragma once

#include <optional>
#include <string>

#include "Language.h"

class Dialogs;
class FolderPanel;
class OptionsPanel;
class QWidget;
class WindowFit;

// The file system the last run sorted into and the destination path it had: a run into
// the same path on another disk is asked about first.
struct LastDisk {
  std::string disk;
  std::string path;
};

// The fields, the check boxes and the last run's disk from `file`; a missing or
// unreadable file gives the defaults.
void LoadSettings(const std::string& file, FolderPanel& folders, OptionsPanel& options,
                  LastDisk& last_disk);
// The window's own language as `file` keeps it; none when it follows the user's.
std::optional<Language> LoadLanguage(const std::string& file);
// The language the window speaks: the one its command line asked for (for this time
// only), else the window's own setting, else the user's.
Language WindowLanguage(std::optional<Language> setting, std::optional<Language> asked);
// The window's outer place as `file` kept it, handed to `fit`; true when it was
// maximised.
bool LoadPlace(const std::string& file, WindowFit& fit);
// Writes the fields, the check boxes, the last disk and the place of `window`; false
// when the user chose to close without them.
bool SaveSettings(const std::string& file, Dialogs& dialogs, const FolderPanel& folders,
                  const OptionsPanel& options, const LastDisk& last_disk, const QWidget& window);
