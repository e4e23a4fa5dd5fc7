// SPDX-License-Identifier: GPL-3.0-or-later
// How many files and folders a tree holds, at every depth.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Walk.h"

class SortedIndex;

// Adds the files and folders below `folder` to the counters. A missing folder adds
// nothing; a folder that cannot be listed counts as empty. A symbolic link to a folder
// counts as a folder and is followed, unless the folder it leads to was counted already
// (a loop, or a second link to it): each real folder's contents count once.
// With `index`, also notes the files of the month folders directly under `folder`.
// With `skip`, the contents of that folder (a destination inside the source, which a run
// does not walk) are not counted. Once `stop` is set, no more folders are listed: the
// counts are then partial.
void CountTree(const std::string& folder, int32_t& files, int32_t& folders,
               SortedIndex* index = nullptr, const std::string* skip = nullptr,
               const std::atomic<bool>* stop = nullptr);

// Which folder `path` leads to; nothing when it cannot be opened and listed.
std::optional<platform::FolderId> FolderIdOf(const std::string& path);
