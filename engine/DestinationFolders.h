// SPDX-License-Identifier: GPL-3.0-or-later
// The destination of a run and its month folders, opened once and kept open: every
// month folder, copy and name goes through the destination opened at the start, so a
// card unmounted or replaced under the run never sends a file elsewhere; once the
// destination's path no longer leads to it, every further file fails with that reason.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Platform.h"

// Each month folder kept open holds a descriptor; a run spanning decades of photos with
// many suffixes must not run out of them. Caches of names asked keep to it too.
inline constexpr std::size_t kMaxOpenMonths = 256;

struct MonthDir {
  std::shared_ptr<const platform::Folder> folder;
  std::string name;    // "YYYY-MM-01 suffix"
  std::string prefix;  // the month folder's path with its trailing "/"
};

class DestinationFolders {
 public:
  // A dry run makes nothing and clears nothing.
  explicit DestinationFolders(bool dry) : dry_(dry) {}
  DestinationFolders(const DestinationFolders&) = delete;
  DestinationFolders& operator=(const DestinationFolders&) = delete;

  // `destination` as the user typed it; `into` that folder, opened before the run, or
  // nullptr to open it here (and make it, unless dry).
  void Open(const std::string& destination, const platform::Folder* into);
  const std::string& destination() const { return destination_; }
  // The destination, open; nullptr when missing.
  const platform::Folder* into() const { return into_; }
  // Whether `id` is the destination's folder, met in the source.
  bool IsDestination(const platform::FolderId& id) const {
    return destination_id_ && id == *destination_id_;
  }
  // Whether the destination's path still leads to the folder the run works in.
  void Check();
  // The month folder `name`, made when `make` (never in a dry run); nullptr with
  // `error` 0 when it is missing and not made.
  const MonthDir* Month(const std::string& name, const std::string& path, int& error, bool make);
  // The other month folder `name`, open, which skip sorted looks into; nullptr when it
  // cannot be opened.
  const platform::Folder* Other(const std::string& name, const std::string& path);

 private:
  const bool dry_;
  std::string destination_;                 // as typed
  const platform::Folder* into_ = nullptr;  // the destination, open; nullptr when missing
  platform::Folder own_into_;               // the destination, when opened here
  int error_ = 0;  // why no file can go into the destination any more
  // The destination, when the source holds it: its folder is stepped over.
  std::optional<platform::FolderId> destination_id_;
  std::unordered_map<std::string, MonthDir> months_;
  // Month folders found missing when a file sorted elsewhere might have spared making
  // them: asked once, not once a file.
  std::unordered_set<std::string> missing_months_;
  std::unordered_map<std::string, platform::Folder> others_;
};
