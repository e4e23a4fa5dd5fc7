// SPDX-License-Identifier: GPL-3.0-or-later
#include <mutex>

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
  if (FromKey(av, demuxer.format->metadata, "com.apple.quicktime.creationdate", date) ||
      FromKey(av, demuxer.format->metadata, "creation_time", date))
    return true;
  for (unsigned i = 0; i < demuxer.format->nb_streams; ++i)
    if (FromKey(av, demuxer.format->streams[i]->metadata, "creation_time", date)) return true;
  return false;
}
