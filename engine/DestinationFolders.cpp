// SPDX-License-Identifier: GPL-3.0-or-later
#include "DestinationFolders.h"

#include <cerrno>
#include <utility>

#include "Util.h"

void DestinationFolders::Open(const std::string& destination, const platform::Folder* into) {
  destination_ = destination;
  if (into != nullptr) {
    into_ = into;
  } else {
    int error = dry_ ? 0 : platform::MakeFolders(destination_);
    if (error == 0) error = platform::OpenFolder(destination_, own_into_);
    if (error == 0) {
      into_ = &own_into_;
    } else if (!dry_ || error != ENOENT) {
      // A dry run into a destination yet to be made forecasts every file as new.
      error_ = error;
    }
  }
  // A destination inside the source would have the walk meet its own copies.
  if (into_ != nullptr)
    if (const platform::Listing listing = platform::ListFolder(*into_); listing.error == 0)
      destination_id_ = listing.id;
}

void DestinationFolders::Check() {
  if (into_ != nullptr && error_ == 0 && !platform::StillAt(*into_, destination_))
    error_ = platform::kDestinationGone;
}

const MonthDir* DestinationFolders::Month(const std::string& name, const std::string& path,
                                          int& error, bool make) {
  // Checked before the month folders already open: they are on the card that went away.
  if ((error = error_) != 0) return nullptr;
  if (const auto found = months_.find(name); found != months_.end()) return &found->second;
  if (into_ == nullptr) return nullptr;  // a dry run into a destination yet to be made
  if ((dry_ || !make) && missing_months_.count(name) != 0) return nullptr;
  Check();
  if ((error = error_) != 0) return nullptr;
  platform::Folder folder;
  if (dry_ || !make) {
    error = platform::OpenFolderAt(*into_, name, path, folder);
    if (error == ENOENT) {
      error = 0;  // the run would make it
      missing_months_.insert(name);
    }
    if (!folder.valid()) return nullptr;
    if (!dry_) platform::ClearStaleTemps(folder);
  } else {
    missing_months_.erase(name);
    if ((error = platform::MakeFolderAt(*into_, name, path, folder)) != 0) return nullptr;
    platform::ClearStaleTemps(folder);
  }
  MonthDir dir;
  dir.folder = std::make_shared<const platform::Folder>(std::move(folder));
  dir.name = name;
  dir.prefix = WithBackslash(path);
  if (months_.size() >= kMaxOpenMonths) months_.clear();
  return &months_.emplace(name, std::move(dir)).first->second;
}

const platform::Folder* DestinationFolders::Other(const std::string& name,
                                                  const std::string& path) {
  auto open = others_.find(name);
  if (open == others_.end()) {
    platform::Folder folder;
    if (platform::OpenFolderAt(*into_, name, path, folder) != 0) return nullptr;
    if (others_.size() >= kMaxOpenMonths) others_.clear();
    open = others_.emplace(name, std::move(folder)).first;
  }
  return &open->second;
}
