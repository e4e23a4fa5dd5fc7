// SPDX-License-Identifier: GPL-3.0-or-later
// Folders: opened once and then worked in, made with their parents, looked into.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace platform {

// An open folder, and the path it was opened as (for messages; the folder itself is
// reached through its handle, whatever becomes of the path).
class Folder {
 public:
  Folder() = default;
  Folder(intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  Folder(Folder&& other) noexcept
      : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)) {}
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();
  intptr_t handle() const { return handle_; }
  const std::string& path() const { return path_; }
  bool valid() const { return handle_ >= 0; }

 private:
  intptr_t handle_ = -1;
  std::string path_;
};

// Opens the folder at `path`, links followed. Returns 0 or the errno of the failure.
int OpenFolder(const std::string& path, Folder& folder);
// Opens the folder `name` inside `parent`, a link followed; its path is `path`.
int OpenFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder);

// Creates the folder `name` inside `parent` unless it is there, and opens it; its path
// is `path`. Returns 0 or the errno of the failure.
int MakeFolderAt(const Folder& parent, const std::string& name, const std::string& path,
                 Folder& folder);
// Creates `path` with all missing parents. Returns 0 or the errno of the failure.
int MakeFolders(const std::string& path);
// The same, then opens it.
int MakeAndOpenFolder(const std::string& path, Folder& folder);

bool IsFolder(const std::string& path);

// Whether `path` still leads to `folder`: a card unmounted or a folder replaced under a
// run leaves the path leading elsewhere, or nowhere.
bool StillAt(const Folder& folder, const std::string& path);

enum class Presence : uint8_t { Absent, File, Folder };
// Looks at `name` inside `folder` without following a symbolic link.
int Probe(const Folder& folder, const std::string& name, Presence& presence);
// The same for a whole path.
int ProbePath(const std::string& path, Presence& presence);

// Whether the file system of `folder` would store `name` for a new file or folder: 0, or
// the reason a copy or a folder of that name would fail (kNameRefused for a character or
// an ending it cannot store). Asks by making a hidden folder whose name ends with `name`
// and removing it at once, unless every character of `name` is stored everywhere.
int TryName(const Folder& folder, const std::string& name);
// Whether the file system of `folder` takes the names `a` and `b` for one, as its own
// letter-case table says: asks by making a hidden folder whose name ends with `a`,
// looking for the one that ends with `b`, and removing the first at once. Returns 0 or
// the errno of the failure.
int NamesMeet(const Folder& folder, const std::string& a, const std::string& b, bool& meet);

// Whether `a` and `b` name the same existing folder or file, whatever the spelling
// (links, "..", a trailing separator).
bool SamePlace(const std::string& a, const std::string& b);

// 0 when `folder` is an existing folder in which this process may create entries; else
// the errno that says why not (ENOTDIR for a file, EROFS, EACCES...).
int CanCreateIn(const std::string& folder);

}  // namespace platform
