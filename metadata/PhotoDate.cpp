// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <exiv2/exiv2.hpp>
#include <mutex>

#include "MetadataParts.h"

namespace {

// A raw file larger than this is not copied into memory for its date: its month then
// comes from its name or its file time.
constexpr int64_t kLargestWholeRead = 256 << 20;

// Exiv2's own file access asks the kernel for its position at every box of a HEIC file
// and maps TIFF-based raw files into memory, where a card pulled out mid-read kills the
// process. This one reads through a window kept in memory, with positional reads only.
class WindowIo final : public Exiv2::BasicIo {
 public:
  WindowIo(const SourceFile& file, std::vector<unsigned char>& window)
      : file_(file), window_(window) {}

  int open() override {
    pos_ = 0;
    eof_ = false;
    return 0;
  }
  int close() override { return 0; }
  long write(const Exiv2::byte*, long) override { return 0; }
  long write(Exiv2::BasicIo&) override { return 0; }
  int putb(Exiv2::byte) override { return EOF; }
  void transfer(Exiv2::BasicIo&) override { throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "transfer"); }

  Exiv2::DataBuf read(long count) override {
    Exiv2::DataBuf buffer(count);
    const long n = read(buffer.pData_, count);
    if (n < 0) throw Exiv2::Error(Exiv2::kerInputDataReadFailed);
    buffer.size_ = n;
    return buffer;
  }

  long read(Exiv2::byte* buffer, long count) override {
    if (count <= 0) return 0;
    const int64_t available = pos_ < file_.size() ? file_.size() - pos_ : 0;
    if (count > available) eof_ = true;
    const auto wanted = static_cast<std::size_t>(std::min<int64_t>(count, available));
    if (wanted == 0) return 0;
    if (pos_ < window_start_ || pos_ + static_cast<int64_t>(wanted) > window_start_ + window_size_) {
      if (wanted > window_.size()) {  // larger than the window: straight into the caller's buffer
        const int64_t n = file_.ReadAt(pos_, buffer, wanted);
        if (n != static_cast<int64_t>(wanted)) return Fail();
        pos_ += n;
        return static_cast<long>(n);
      }
      const int64_t n = file_.ReadAt(pos_, window_.data(), window_.size());
      if (n < static_cast<int64_t>(wanted)) return Fail();
      window_start_ = pos_;
      window_size_ = n;
    }
    std::memcpy(buffer, window_.data() + (pos_ - window_start_), wanted);
    pos_ += static_cast<int64_t>(wanted);
    return static_cast<long>(wanted);
  }

  int getb() override {
    Exiv2::byte b = 0;
    return read(&b, 1) == 1 ? b : EOF;
  }

  int seek(long offset, Position from) override {
    const int64_t base = from == beg ? 0 : from == cur ? pos_ : file_.size();
    const int64_t target = base + offset;
    if (target < 0) return 1;
    if (target > file_.size()) {
      eof_ = true;
      return 1;
    }
    pos_ = target;
    eof_ = false;
    return 0;
  }

  // Only the TIFF-based raw formats ask for the whole file at once: they get a copy,
  // which the copy that follows then reads from the page cache.
  Exiv2::byte* mmap(bool writable) override {
    if (writable || file_.size() > kLargestWholeRead)
      throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "mmap");
    whole_.resize(static_cast<std::size_t>(file_.size()));
    if (file_.ReadAt(0, whole_.data(), whole_.size()) != file_.size())
      throw Exiv2::Error(Exiv2::kerFailedToMapFileForReadWrite, "", "read failed");
    return whole_.data();
  }
  int munmap() override {
    std::vector<Exiv2::byte>().swap(whole_);
    return 0;
  }

  long tell() const override { return static_cast<long>(pos_); }
  size_t size() const override { return static_cast<size_t>(file_.size()); }
  bool isopen() const override { return true; }
  int error() const override { return error_ ? 1 : 0; }
  bool eof() const override { return eof_; }
  std::string path() const override { return std::string(); }

 private:
  long Fail() {
    error_ = true;
    return 0;
  }

  const SourceFile& file_;
  std::vector<unsigned char>& window_;
  int64_t window_start_ = 0;
  int64_t window_size_ = 0;
  int64_t pos_ = 0;
  bool eof_ = false;
  bool error_ = false;
  std::vector<Exiv2::byte> whole_;
};

}  // namespace

void PreparePhotoReader() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);  // a damaged file is a file without a date
    Exiv2::XmpParser::initialize();
    Exiv2::enableBMFF(true);  // HEIC, AVIF, CR3
  });
}

namespace {

template <typename Key, typename Data>
bool FirstDate(const Data& data, std::initializer_list<const char*> keys, DateText& date) {
  for (const char* key : keys) {
    const auto found = data.findKey(Key(key));
    if (found != data.end() && ParseDateText(found->toString(), date)) return true;
  }
  return false;
}

}  // namespace

bool PhotoDate(const SourceFile& file, std::vector<unsigned char>& window, DateText& date) {
  PreparePhotoReader();
  try {
    // Exiv2 0.27 hands images over in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Exiv2::BasicIo::AutoPtr io(new WindowIo(file, window));
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
#pragma GCC diagnostic pop
    if (image.get() == nullptr) return false;
    image->readMetadata();
    // ExifTool's names: DateTimeOriginal, then CreateDate.
    return FirstDate<Exiv2::ExifKey>(image->exifData(),
                     {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized"}, date) ||
           FirstDate<Exiv2::XmpKey>(image->xmpData(),
                     {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated",
                      "Xmp.xmp.CreateDate"},
                     date);
  } catch (...) {  // Exiv2 reports damaged files by exceptions
    return false;
  }
}
