// SPDX-License-Identifier: GPL-3.0-or-later
// Photos and videos come from strangers: whatever a file holds, the readers end, and a
// date they read is a real day in the years of capture dates. Built twice, as the photo
// reader (Exiv2) and the video reader (libavformat); the date helper runs both.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "MetadataParts.h"
#include "NameDate.h"
#include "YearBounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The readers take a file, as the helper is handed one.
  const int fd = ::memfd_create("sample", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  SourceFile file;
  if (file.Adopt(fd) != 0) std::abort();
  DateText date;
#ifdef TRIMAGOR_FUZZ_VIDEO
  const bool found = VideoDate(file, date);
#else
  static std::vector<unsigned char> window(64 << 10);
  const bool found = PhotoDate(file, window, date);
#endif
  if (found && (!IsCaptureYear(date.year) || !IsRealDate(date.year, date.month, date.day)))
    std::abort();
  return 0;
}
