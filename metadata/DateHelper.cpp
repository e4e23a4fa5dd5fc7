// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-dates: reads the capture dates of the files the program hands it, in the
// order it hands them, after locking itself down and saying it is ready. Its socket is
// descriptor 3; each request is a name with the file open beside it, each answer a fixed
// record. It ends when the program closes its end, or goes.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DateProtocol.h"
#include "Lockdown.h"
#include "MediaMetadata.h"
#include "MetadataParts.h"

namespace {

constexpr int kSocket = 3;

// The next request: the file's name and the file. False once the program has gone.
bool Receive(std::string& name, int& fd) {
  char buffer[4096];
  iovec part{buffer, sizeof buffer};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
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
  name.assign(buffer, static_cast<std::size_t>(n));
  fd = -1;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS)
      std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
  }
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
bool Misbehave(const std::string& name, DateAnswer& answer) {
  if (name.starts_with("crash")) std::abort();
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

int main() {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The libraries' one-time set-up, while the process may still do anything.
  PreparePhotoReader();
  PrepareVideoReader();
  if (!LockDown(kSocket)) return 2;
  if (!Send(ReadyMessage())) ::_exit(0);
  std::vector<unsigned char> window;
  for (;;) {
    std::string name;
    int fd = -1;
    if (!Receive(name, fd)) ::_exit(0);
    SourceFile file;
    const bool opened = fd >= 0 && file.Adopt(fd) == 0;
    DateAnswer answer;
#ifdef TRIMAGOR_FAULTY_HELPER
    if (Misbehave(name, answer)) continue;
#endif
    if (!answer.found && opened) answer = ReadCaptureDate(file, name, window);
    if (!Send(EncodeAnswer(answer))) ::_exit(0);
  }
}
