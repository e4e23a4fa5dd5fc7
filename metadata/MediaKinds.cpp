// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaKinds.h"

#include <string>

#include "Util.h"

// Sorts a file name into photo, video or neither by looking up its case-folded last extension in
// two fixed lists, without touching the file.
MediaKind MediaKindOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // The length counts the dot, so extensions of up to five characters pass: "a.jpeg" gives 5, and
  // longer ones skip the folding.
  if (dot == std::string_view::npos || name.size() - dot > 6) return MediaKind::None;
  const std::string ext = FoldCase(name.substr(dot + 1));
  static const char* const kPhotos[] = {"jpg", "jpeg", "jpe", "jfif", "heic", "heif", "hif",
                                        "avif", "tif", "tiff", "dng", "cr2", "cr3", "crw",
                                        "nef", "nrw", "arw", "sr2", "srf", "orf", "rw2",
                                        "raf", "pef", "srw", "png", "webp"};
  static const char* const kVideos[] = {"mp4", "m4v", "mov", "qt", "3gp", "3g2"};
  for (const char* photo : kPhotos)
    if (ext == photo) return MediaKind::Photo;
  for (const char* video : kVideos)
    if (ext == video) return MediaKind::Video;
  return MediaKind::None;
}
