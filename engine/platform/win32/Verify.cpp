// SPDX-License-Identifier: GPL-3.0-or-later
// A copy read back from the device: flushed, then read through a handle that bypasses
// the system's cache.
#include "Native.h"
#include "Shared.h"
#include "platform/Errors.h"
#include "platform/Verify.h"

namespace platform {
namespace win32 {
namespace {

// Unbuffered reads want a buffer and a length aligned on the sector: a page-aligned
// megabyte is both on every disk.
constexpr DWORD kChunk = 1u << 20;

}  // namespace

int ReadBack(const std::wstring& path, const std::string& name, uint64_t expected) {
  // No flush first: an unbuffered read of a file that the cache holds written makes the
  // file system write that range out before it reads, as a flush of the whole file and
  // of the disk's own cache would, at a far lower cost per small file.
  Handle in(::CreateFileW(path.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN,
                          nullptr));
  if (!in.valid()) return LastError();
  if (const int e = shared::Injected(Call::ReadBack, name)) return e;
  static thread_local void* buffer =
      ::VirtualAlloc(nullptr, kChunk, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (buffer == nullptr) return ENOMEM;
  Hash64 sum;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(in.get(), buffer, kChunk, &got, nullptr)) return LastError();
    if (got == 0) break;
    sum.Add(buffer, got);
  }
  return sum.Value() == expected ? 0 : kCopyDiffers;
}

}  // namespace win32

int SpaceOf(const Folder& folder, VolumeSpace& space) {
  const std::wstring path = win32::SystemPath(folder.path());
  ULARGE_INTEGER free_to_caller, total, total_free;
  if (!::GetDiskFreeSpaceExW(path.c_str(), &free_to_caller, &total, &total_free))
    return win32::LastError();
  DWORD sectors = 0, sector_bytes = 0, free_clusters = 0, clusters = 0;
  const uint64_t cluster =
      ::GetDiskFreeSpaceW(path.c_str(), &sectors, &sector_bytes, &free_clusters, &clusters)
          ? uint64_t{sectors} * sector_bytes
          : 0;
  shared::SpaceFrom(folder, {total.QuadPart, total_free.QuadPart, free_to_caller.QuadPart, cluster},
                    space);
  return 0;
}

}  // namespace platform
