#include "MediaMetadata.h"

#include <string>
#include <vector>

#include "MetadataParts.h"
#include "NameDate.h"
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

// Reads `digits` digits at `at`; -1 when they are not all digits.
int Digits(std::string_view text, std::size_t at, std::size_t digits) {
  if (at + digits > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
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
    if (date.utc)
      return LocalMonthOfUtc(date.year, date.month, date.day, date.hour, date.minute,
                             date.second, year, month);
    year = date.year;
    month = date.month;
    return true;
  }

 private:
  std::vector<unsigned char> window_ = std::vector<unsigned char>(kWindowSize);
};

}  // namespace

std::unique_ptr<MetadataReader> MakeMetadataReader() {
  return std::make_unique<MediaMetadataReader>();
}

bool ParseDateText(std::string_view text, DateText& date) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  text = text.substr(start);
  // "YYYY:MM:DD" or "YYYY-MM-DD"; then "HH:MM:SS" after a blank or a "T".
  if (text.size() < 10 || text[4] != text[7] || (text[4] != ':' && text[4] != '-')) return false;
  DateText read;
  read.year = Digits(text, 0, 4);
  read.month = Digits(text, 5, 2);
  read.day = Digits(text, 8, 2);
  if (read.year < 1900 || read.year > 2099 || !IsRealDate(read.year, read.month, read.day))
    return false;
  if ((read.month == 1 && read.day == 1) && (read.year == 1904 || read.year == 1970)) return false;
  if (text.size() >= 19 && (text[10] == ' ' || text[10] == 'T') && text[13] == ':' &&
      text[16] == ':') {
    read.hour = Digits(text, 11, 2);
    read.minute = Digits(text, 14, 2);
    read.second = Digits(text, 17, 2);
    if (read.hour < 0 || read.hour > 23 || read.minute < 0 || read.minute > 59 ||
        read.second < 0 || read.second > 60)
      return false;
    read.utc = text.back() == 'Z';
  }
  date = read;
  return true;
}
