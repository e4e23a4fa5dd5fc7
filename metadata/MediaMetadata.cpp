// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaMetadata.h"

#include <string>
#include <vector>

#include "MetadataParts.h"
#include "Util.h"

namespace {

constexpr std::size_t kWindowSize = 64 * 1024;

enum class Kind : uint8_t { None, Photo, Video };

// By extension, so that the many files that cannot hold a capture date are not opened.
Kind KindOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot > 6) return Kind::None;
  const std::string ext = FoldCase(name.substr(dot + 1));
  static const char* const kPhotos[] = {"jpg", "jpeg", "jpe", "jfif", "heic", "heif", "hif",
                                        "avif", "tif", "tiff", "dng", "cr2", "cr3", "crw",
                                        "nef", "nrw", "arw", "sr2", "srf", "orf", "rw2",
                                        "raf", "pef", "srw", "png", "webp"};
  static const char* const kVideos[] = {"mp4", "m4v", "mov", "qt", "3gp", "3g2"};
  for (const char* photo : kPhotos)
    if (ext == photo) return Kind::Photo;
  for (const char* video : kVideos)
    if (ext == video) return Kind::Video;
  return Kind::None;
}

class MediaMetadataReader final : public MetadataReader {
 public:
  bool CaptureMonth(const std::string& path, std::string_view name, int& year, int& month,
                    DateOrigin& origin) override {
    const Kind kind = KindOf(name);
    if (kind == Kind::None) return false;
    SourceFile file;
    if (file.Open(path) != 0) return false;
    DateText date;
    if (kind == Kind::Photo ? !PhotoDate(file, window_, date) : !VideoDate(file, date))
      return false;
    origin = kind == Kind::Photo ? DateOrigin::Exif : DateOrigin::Video;
    return CaptureMonthOf(date, year, month);
  }

 private:
  std::vector<unsigned char> window_ = std::vector<unsigned char>(kWindowSize);
};

}  // namespace

std::unique_ptr<MetadataReader> MakeMetadataReader() {
  return std::make_unique<MediaMetadataReader>();
}
