#include "RunLogAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "RunLog.h"

std::string LogDateTime(std::time_t when) {
  std::tm local{};
  if (::localtime_r(&when, &local) == nullptr) return {};
  char text[128];
  const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0;
  const std::size_t size =
      std::strftime(text, sizeof text, midnight ? "%x" : "%x %H:%M:%S", &local);
  return std::string(text, size);
}

RunLogFile::~RunLogFile() {
  if (fd_ >= 0) ::close(fd_);
}

int RunLogFile::Open(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  // A log one may append to but not read: the line end of its last line goes unchecked.
  if (fd_ < 0 && errno == EACCES)
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return errno;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  return 0;
}

int RunLogFile::Append(const std::vector<std::string>& lines) {
  std::string text;
  struct stat st;
  char last = '\n';
  if (::fstat(fd_, &st) == 0 && st.st_size > 0 && ::pread(fd_, &last, 1, st.st_size - 1) == 1 &&
      last != '\n' && last != '\r')
    text = "\r\n";
  text += JoinLogLines(lines);
  // One write, so that two jobs ending at once do not mix their lines.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(written);
  }
  return ::fsync(fd_) == 0 ? 0 : errno;
}
