// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <mutex>
#include <string_view>

#include "MetadataParts.h"
#include "VideoCalls.h"

namespace {

constexpr int kBufferSize = 32 * 1024;

// libavformat reads through the run's own file: only the boxes it parses are read, the
// media data never.
struct Reader {
  const SourceFile* file;
  int64_t pos = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  auto& reader = *static_cast<Reader*>(opaque);
  const int64_t n = reader.file->ReadAt(reader.pos, buffer, static_cast<std::size_t>(size));
  if (n < 0) return AVERROR(EIO);
  if (n == 0) return AVERROR_EOF;
  reader.pos += n;
  return static_cast<int>(n);
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto& reader = *static_cast<Reader*>(opaque);
  const int64_t size = reader.file->size();
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += reader.pos;
      break;
    case SEEK_END:
      offset += size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (offset < 0) return AVERROR(EINVAL);
  reader.pos = offset;
  return offset;
}

// Frees what avformat_open_input leaves, whether it succeeded or not.
struct Demuxer {
  const VideoCalls& av;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  ~Demuxer() {
    av.close_input(&format);
    if (io != nullptr) av.freep(&io->buffer);
    av.io_context_free(&io);
  }
};

// Seconds from 1904, where QuickTime counts its times from, to 1970.
constexpr uint32_t kQuickTimeTo1970 = 2'082'844'800;

uint64_t BigEndian(const unsigned char* bytes, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// Calls `each(type, body, end)` for each box between `from` and `to`, until it returns
// true; true then. Boxes whose sizes do not fit end the walk.
template <class Each>
bool AnyBox(const SourceFile& file, int64_t from, int64_t to, Each each) {
  for (int64_t at = from; at + 8 <= to;) {
    unsigned char head[16];
    const int64_t n = file.ReadAt(at, head, sizeof head);
    if (n < 8) return false;
    uint64_t size = BigEndian(head, 4);
    int64_t body = at + 8;
    if (size == 1 && n == 16) {
      size = BigEndian(head + 8, 8);
      body += 8;
    } else if (size == 0) {
      size = static_cast<uint64_t>(to - at);  // to the end
    }
    if (size < static_cast<uint64_t>(body - at) || size > static_cast<uint64_t>(to - at))
      return false;
    const std::string_view type(reinterpret_cast<const char*>(head + 4), 4);
    if (each(type, body, at + static_cast<int64_t>(size))) return true;
    at += static_cast<int64_t>(size);
  }
  return false;
}

// Whether a movie or media header holds a 32-bit creation time before 1970. libavformat
// reads such a time as counted from 1970, which no writer means: it is a clock that was
// never set, and the date it makes up falls any time up to 2036.
bool ClockBefore1970(const SourceFile& file, int64_t from, int64_t to, int depth) {
  return AnyBox(file, from, to, [&](std::string_view type, int64_t body, int64_t end) {
    if (type == "mvhd" || type == "mdhd") {
      unsigned char head[8];  // version, flags, creation time
      if (file.ReadAt(body, head, sizeof head) != sizeof head || head[0] != 0) return false;
      const uint64_t time = BigEndian(head + 4, 4);
      return time != 0 && time < kQuickTimeTo1970;
    }
    const bool holds_headers = type == "moov" || type == "trak" || type == "mdia";
    return holds_headers && depth < 3 && ClockBefore1970(file, body, end, depth + 1);
  });
}

bool FromKey(const VideoCalls& av, const AVDictionary* metadata, const char* key, DateText& date) {
  const AVDictionaryEntry* entry = av.dict_get(metadata, key, nullptr, 0);
  return entry != nullptr && ParseDateText(entry->value, date);
}

}  // namespace

bool PrepareVideoReader() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (LoadVideoCalls()) Video()->log_set_level(AV_LOG_QUIET);
  });
  return Video() != nullptr;
}

bool VideoDate(const SourceFile& file, DateText& date) {
  if (!PrepareVideoReader()) return false;
  const VideoCalls& av = *Video();
  Reader reader{&file};
  Demuxer demuxer{av};
  auto* buffer = static_cast<unsigned char*>(av.malloc(kBufferSize));
  if (buffer == nullptr) return false;
  demuxer.io = av.io_alloc_context(buffer, kBufferSize, 0, &reader, ReadPacket, nullptr, Seek);
  if (demuxer.io == nullptr) {
    av.free(buffer);
    return false;
  }
  demuxer.format = av.alloc_context();
  if (demuxer.format == nullptr) return false;
  demuxer.format->pb = demuxer.io;
  demuxer.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // MP4, MOV and 3GP share one demuxer: no guessing among every format libavformat knows.
  if (av.open_input(&demuxer.format, nullptr, av.find_input_format("mov"), nullptr) != 0)
    return false;  // the context is freed on failure
  // Apple's own key holds the local time where the video was taken; the header's
  // creation time is universal time.
  if (FromKey(av, demuxer.format->metadata, "com.apple.quicktime.creationdate", date))
    return true;
  if (ClockBefore1970(file, 0, file.size(), 0)) return false;
  if (FromKey(av, demuxer.format->metadata, "creation_time", date)) return true;
  for (unsigned i = 0; i < demuxer.format->nb_streams; ++i)
    if (FromKey(av, demuxer.format->streams[i]->metadata, "creation_time", date)) return true;
  return false;
}
