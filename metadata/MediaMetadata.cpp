// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaMetadata.h"

#include <string>

#include "MediaKinds.h"
#include "MetadataParts.h"

namespace {

// Reads capture dates with the libraries loaded in this process. The reader filters by extension,
// opens the file, and passes it to ReadCaptureDate, which picks the photo or video half and
// returns the date with its origin; the reader then reduces that to a year and month. One window
// buffer serves file after file.
constexpr std::size_t kWindowSize = 64 * 1024;

class InProcessReader final : public MetadataReader {
 public:
  DateRead CaptureMonth(const platform::Folder& folder, const std::string& name, int& year,
                        int& month, DateOrigin& origin, ReaderFailure&) override {
    if (MediaKindOf(name) == MediaKind::None) return DateRead::None;
    SourceFile file;
    // A file that cannot be opened counts as having no date; the failure argument is left
    // untouched.
    if (file.Open(folder, name) != 0) return DateRead::None;
    const DateAnswer answer = ReadCaptureDate(file, name, window_);
    origin = answer.origin;
    return answer.found && CaptureMonthOf(answer.date, year, month) ? DateRead::Found
                                                                    : DateRead::None;
  }

 private:
  std::vector<unsigned char> window_ = std::vector<unsigned char>(kWindowSize);
};

}  // namespace

DateAnswer ReadCaptureDate(const SourceFile& file, std::string_view name,
                           std::vector<unsigned char>& window) {
  DateAnswer answer;
  // Allocates only when the caller's buffer has another size.
  window.resize(kWindowSize);
  switch (MediaKindOf(name)) {
    case MediaKind::Photo:
      answer.found = PhotoDate(file, window, answer.date);
      // Set even when no date was found, so `found` must be checked first.
      answer.origin = DateOrigin::Exif;
      break;
    case MediaKind::Video:
      answer.found = VideoDate(file, answer.date);
      answer.origin = DateOrigin::Video;
      break;
    case MediaKind::None:
      break;
  }
  return answer;
}

std::unique_ptr<MetadataReader> MakeInProcessReader() { return std::make_unique<InProcessReader>(); }
