#include "TextFile.h"

#include "Platform.h"

#include "Util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the rest equals Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
int ReadAt(int fd, uint64_t offset, std::size_t size, std::string& out) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return 0;
}

// Opens a regular file for reading; a folder or a device is refused, so that reading
// never blocks on a FIFO nor pretends a folder is text.
int OpenRegular(const std::string& path, int& fd_out, uint64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return error;
  }
  fd_out = fd;
  size = static_cast<uint64_t>(st.st_size);
  return 0;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0) {
      AppendUtf8(out, kHighControls[c - 0x80]);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

FilePart ReadHead(const std::string& path, std::size_t limit) {
  FilePart part;
  int raw = -1;
  uint64_t size = 0;
  if ((part.error = OpenRegular(path, raw, size)) != 0) return part;
  const Fd fd(raw);
  const auto want = static_cast<std::size_t>(std::min<uint64_t>(size, limit));
  if ((part.error = ReadAt(fd.get(), 0, want, part.bytes)) != 0) return part;
  part.truncated = size > part.bytes.size();
  return part;
}

FilePart ReadTail(const std::string& path, std::size_t limit) {
  FilePart part;
  int raw = -1;
  uint64_t size = 0;
  if ((part.error = OpenRegular(path, raw, size)) != 0) return part;
  const Fd fd(raw);
  if (size <= limit) {
    part.error = ReadAt(fd.get(), 0, static_cast<std::size_t>(size), part.bytes);
    return part;
  }
  const uint64_t start = size - limit;
  if ((part.error = ReadAt(fd.get(), start, limit, part.bytes)) != 0) return part;
  // Start after the first line end so that the first line shown is a whole one; a
  // block without any line end is one cut line, and shown from where it was cut.
  std::size_t cut = part.bytes.find_first_of("\r\n");
  if (cut != std::string::npos) {
    ++cut;
    if (part.bytes[cut - 1] == '\r' && cut < part.bytes.size() && part.bytes[cut] == '\n') ++cut;
    part.bytes.erase(0, cut);
  } else {
    cut = 0;
  }
  part.skipped = start + cut;
  return part;
}

int ReplaceFile(const std::string& path, std::string_view content, uint64_t keep_head) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  if (slash != std::string::npos && slash > 0) {
    if (const int e = platform::MakeFolders(folder)) return e;
  }

  // The new file takes the permissions of the one it replaces.
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;

  std::string temp = path + ".tmp-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return errno;
  auto fail = [&temp](int error) {
    ::unlink(temp.c_str());
    return error;
  };

  if (keep_head > 0) {
    int raw = -1;
    uint64_t size = 0;
    if (const int e = OpenRegular(path, raw, size)) return fail(e);
    const Fd old_fd(raw);
    std::string chunk;
    for (uint64_t at = 0; at < keep_head;) {
      const auto n = static_cast<std::size_t>(std::min<uint64_t>(keep_head - at, 1u << 20));
      if (const int e = ReadAt(old_fd.get(), at, n, chunk)) return fail(e);
      if (chunk.empty()) break;  // the file shrank meanwhile: keep what is left of it
      if (const int e = WriteAll(fd.get(), chunk.data(), chunk.size())) return fail(e);
      at += chunk.size();
    }
  }
  if (const int e = WriteAll(fd.get(), content.data(), content.size())) return fail(e);
  if (::fchmod(fd.get(), mode) != 0) return fail(errno);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (::close(fd.release()) != 0) return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  return 0;
}
