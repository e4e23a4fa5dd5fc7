// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of builds without Exiv2 and libavformat (the Windows build: neither library
// exists for mingw in Debian). It finds no date inside the files, so the month comes from
// a known name pattern, else from the usual rule.
#include "DateReaders.h"

namespace {

class NoInnerDates final : public MetadataReader {
 public:
  DateRead CaptureMonth(const platform::Folder&, const std::string&, int&, int&, DateOrigin&,
                        std::string&) override {
    return DateRead::None;
  }
};

}  // namespace

std::unique_ptr<MetadataReader> MakeMetadataReader() { return std::make_unique<NoInnerDates>(); }
