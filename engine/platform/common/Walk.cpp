// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Walk.h"

#include <utility>

#include "Shared.h"

namespace platform {

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), info_(other.info_) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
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

int ReadOnlyFile::OpenPath(const std::string& path, Call call) {
  if (const int e = shared::Injected(call, path)) return e;
  intptr_t handle = -1;
  if (const int e = shared::OpenReadOnly(nullptr, path, handle)) return e;
  return Adopt(handle);
}

}  // namespace platform
