#include "RunLogAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Util.h"

namespace {

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

}  // namespace

std::string LogDateTime(std::time_t when) {
  std::tm local{};
  if (::localtime_r(&when, &local) == nullptr) return {};
  char text[128];
  const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0;
  const std::size_t size = std::strftime(text, sizeof text, midnight ? "%x" : "%x %X", &local);
  return std::string(text, size);
}

std::vector<std::string> RunLogLines(const RunLogEntry& entry) {
  std::vector<std::string> lines;
  lines.push_back(entry.date_time + Blanks(17) + ShowablePath(entry.filter));
  lines.push_back(Blanks(15) + "de <" + ShowablePath(entry.source) + ">  " +
                  entry.source_census);
  lines.push_back(Blanks(15) + "vers <" + ShowablePath(entry.destination) + ">  " +
                  entry.census_before);
  lines.push_back(Blanks(39) + "---> " + entry.census_after + "   = " +
                  std::to_string(entry.copied) + " fichiers copiés");
  if (entry.failed > 0)
    lines.push_back(Blanks(39) + "---> " + std::to_string(entry.failed) + " fichiers en échec");
  lines.emplace_back();
  return lines;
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
  for (const std::string& line : lines) text += line + "\r\n";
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
