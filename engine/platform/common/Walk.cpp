// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Walk.h"

#include <utility>

#include "Shared.h"

namespace platform {

// Owns the handle of one open regular file, with the size and time taken when it was opened; a
// negative handle means none. Open and OpenPath ask the fault hook, open the file and pass the
// handle to Adopt, which checks it before keeping it.
ReadOnlyFile::~ReadOnlyFile() {
  if (handle_ >= 0) shared::CloseFile(handle_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), info_(other.info_) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  // Without this test, moving a file onto itself would close it.
  if (this != &other) {
    // Takes over the old handle and closes it at the end of this block.
    ReadOnlyFile gone(std::move(*this));
    handle_ = std::exchange(other.handle_, -1);
    info_ = other.info_;
  }
  return *this;
}

int ReadOnlyFile::Open(const Folder& folder, const std::string& name, Call call) {
  if (const int e = shared::InjectedAt(call, folder, name)) return e;
  intptr_t handle = -1;
  if (const int e = shared::OpenReadOnly(&folder, name, handle)) return e;
  return Adopt(handle);
}

int ReadOnlyFile::Adopt(intptr_t handle) {
  FileInfo info;
  if (const int e = shared::RegularFileInfo(handle, info)) {
    shared::CloseFile(handle);
    return e;
  }
  // The file held so far is given up only now that the new one has been accepted; a refusal above
  // leaves it in place.
  if (handle_ >= 0) shared::CloseFile(handle_);
  handle_ = handle;
  info_ = info;
  return 0;
}

int ReadOnlyFile::ReadAt(uint64_t offset, void* buffer, std::size_t count, std::size_t& got) const {
  return shared::ReadFileAt(handle_, offset, buffer, count, got);
}

int ReadOnlyFile::OpenPath(const std::string& path, Call call) {
  if (const int e = shared::Injected(call, path)) return e;
  intptr_t handle = -1;
  if (const int e = shared::OpenReadOnly(nullptr, path, handle)) return e;
  return Adopt(handle);
}

}  // namespace platform
