// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-dates: reads the capture dates of the files the program hands it, in the
// order it hands them, after locking itself down and saying it is ready. Its socket is
// descriptor 3; each request is a few names with the files open beside them, each answer
// a fixed record per file. It ends when the program closes its end, or goes. It reads
// photos only, and starts in a fraction of the time, unless started with kVideosArgument.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "DateProtocol.h"
#include "Lockdown.h"
#include "MediaMetadata.h"
#include "MetadataParts.h"

namespace {

constexpr int kSocket = 3;

// Answers are held back to go together, but never longer than this after the last
// message: the program counts a file's time from the last message it heard, so a slow
// file must not add the time of the quick ones read before it in the same request.
constexpr auto kHoldAtMost = std::chrono::milliseconds(20);

struct Request {
  std::vector<FileRequest> names;
  std::vector<int> files;  // beside the names, -1 where none came
};

// The next request. False once the program has gone.
bool Receive(Request& request) {
  static char buffer[kFilesPerRequest * 1024];
  iovec part{buffer, sizeof buffer};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kFilesPerRequest)];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(kSocket, &message, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  request.files.clear();
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(header) + i * sizeof fd, sizeof fd);
      request.files.push_back(fd);
    }
  }
  // A request cut short still gets an answer per file: none, for no number the program
  // gave, which it takes for the fault it is.
  if ((message.msg_flags & MSG_TRUNC) != 0 ||
      !DecodeRequest(std::string_view(buffer, static_cast<std::size_t>(n)), request.names))
    request.names.assign(std::max<std::size_t>(request.files.size(), 1), FileRequest());
  for (std::size_t i = request.names.size(); i < request.files.size(); ++i) ::close(request.files[i]);
  request.files.resize(request.names.size(), -1);
  return true;
}

bool Send(const std::string& bytes) {
  ssize_t n;
  do {
    n = ::send(kSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(bytes.size());
}

#ifdef TRIMAGOR_FAULTY_HELPER
// A build for tests only, that fails as a broken or hostile parser would, on the files
// whose names ask for it.
bool Misbehave(const FileRequest& asked, DateAnswer& answer) {
  const std::string& name = asked.name;
  if (name.starts_with("crash")) std::abort();
  // "slow250 ...": answers after spinning that many milliseconds (sleeping is not allowed).
  if (name.starts_with("slow")) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(std::atoi(name.c_str() + 4));
    while (std::chrono::steady_clock::now() < until) {
    }
  }
  // An answer for the next file, before its request came, with a date of its own.
  DateAnswer made_up{asked.number + 1, true, DateOrigin::Exif, {2001, 1, 1, 0, 0, 0, false}};
  if (name.starts_with("early")) Send(EncodeAnswer(made_up));
  if (name.starts_with("wrong")) {
    made_up.number = asked.number + 1000;
    return Send(EncodeAnswer(made_up));
  }
  if (name.starts_with("hang")) {
    for (volatile bool forever = true; forever;) {
    }
  }
  if (name.starts_with("garbage")) return Send("this is not a date");
  if (name.starts_with("open")) {
    // What the lock-down leaves of an attempt to open a file: the year tells the error.
    const int fd = ::open("/etc/hostname", O_RDONLY);
    answer.found = true;
    answer.date = {2000 + (fd >= 0 ? 0 : errno), 1, 1, 0, 0, 0, false};
  }
  return false;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The libraries' one-time set-up, while the process may still do anything.
  PreparePhotoReader();
  if (argc > 1 && argv[1] == std::string_view(kVideosArgument) && !PrepareVideoReader()) return 2;
  if (!LockDown(kSocket)) return 2;
  if (!Send(ReadyMessage())) ::_exit(0);
  std::vector<unsigned char> window;
  Request request;
  std::string answers;
  auto sent = std::chrono::steady_clock::now();
  for (;;) {
    if (!Receive(request)) ::_exit(0);
    for (std::size_t i = 0; i < request.names.size(); ++i) {
      const std::string& name = request.names[i].name;
      SourceFile file;
      const bool opened = request.files[i] >= 0 && file.Adopt(request.files[i]) == 0;
      DateAnswer answer;
#ifdef TRIMAGOR_FAULTY_HELPER
      if (Misbehave(request.names[i], answer)) continue;
#endif
      if (!answer.found && opened) answer = ReadCaptureDate(file, name, window);
      answer.number = request.names[i].number;
      answers += EncodeAnswer(answer);
      const auto now = std::chrono::steady_clock::now();
      if (i + 1 < request.names.size() && now - sent < kHoldAtMost) continue;
      if (!Send(answers)) ::_exit(0);
      answers.clear();
      sent = now;
    }
  }
}
