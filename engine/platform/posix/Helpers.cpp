// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Helpers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// The helper's end of the socket, where it expects it.
constexpr int kHelperSocket = 3;

// Written to by WakeWaits, and watched by every wait: made as the program loads, before
// any handler could need it.
const int g_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

}  // namespace

Helper::~Helper() { Kill(); }

int Helper::Start(const std::string& program, const std::vector<std::string>& args) {
  Kill();
  int ends[2];
  // Messages keep their bounds, and a helper that dies ends the stream for us.
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return errno;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], kHelperSocket);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  char* no_environment[] = {nullptr};
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                  no_environment);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (error != 0) {
    ::close(ends[0]);
    return error;
  }
  pid_ = pid;
  socket_ = ends[0];
  return 0;
}

int Helper::Send(std::string_view bytes, const std::vector<intptr_t>& files) {
  iovec part{const_cast<char*>(bytes.data()), bytes.size()};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  // All the files of a message go in one control block, in the order given.
  std::vector<char> control(CMSG_SPACE(sizeof(int) * files.size()));
  if (!files.empty()) {
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int) * files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      const int fd = static_cast<int>(files[i]);
      std::memcpy(CMSG_DATA(header) + i * sizeof fd, &fd, sizeof fd);
    }
  }
  for (;;) {
    if (::sendmsg(static_cast<int>(socket_), &message, MSG_NOSIGNAL) >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

int Helper::Receive(std::string& bytes) {
  char buffer[1024];
  for (;;) {
    const ssize_t n = ::recv(static_cast<int>(socket_), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      bytes.assign(buffer, static_cast<std::size_t>(n));
      return 0;
    }
    if (n == 0) return EPIPE;
    // A helper that went with requests unread leaves this error ahead of what it said
    // before it went: it is told once, and the messages and the end follow.
    if (errno == EINTR || errno == ECONNRESET) continue;
    return errno == EWOULDBLOCK ? EAGAIN : errno;
  }
}

void Helper::Kill() {
  if (socket_ >= 0) ::close(static_cast<int>(socket_));
  socket_ = -1;
  if (pid_ <= 0) return;
  ::kill(static_cast<pid_t>(pid_), SIGKILL);
  while (::waitpid(static_cast<pid_t>(pid_), nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

std::string& TestFolder() {
  static std::string folder;
  return folder;
}

void SetHelperFolder(std::string folder) { TestFolder() = std::move(folder); }

std::string HelperPath(const std::string& name) {
  if (!TestFolder().empty()) return TestFolder() + "/" + name;
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  if (n <= 0 || static_cast<std::size_t>(n) == self.size()) return {};
  self.resize(static_cast<std::size_t>(n));
  const std::string here = self.substr(0, self.rfind('/'));
  const std::string above = here.substr(0, here.rfind('/'));
  // Never the folder above the program's own, nor any other that the installation does
  // not make: one that others may write to would let their program run as the user's,
  // outside the lock-down. The build places the helper beside each of its programs.
  for (const std::string& candidate : {here + "/" + name, above + "/libexec/trimagor/" + name}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

bool Helper::WaitForAny(const std::vector<const Helper*>& helpers, uint32_t ms) {
  std::vector<pollfd> watched{{g_wake, POLLIN, 0}};
  for (const Helper* helper : helpers) {
    if (helper->socket_ >= 0) watched.push_back({static_cast<int>(helper->socket_), POLLIN, 0});
  }
  // A stop ends the wait: Ctrl-C and Esc must reach the walk now, not when a hung
  // helper's time is up. A signal does too, whichever thread it reaches.
  ::poll(watched.data(), watched.size(), static_cast<int>(std::min<uint32_t>(ms, INT32_MAX)));
  if ((watched[0].revents & POLLIN) == 0) return false;
  uint64_t count = 0;
  while (::read(g_wake, &count, sizeof count) < 0 && errno == EINTR) {
  }
  return true;
}

void WakeWaits() {
  const uint64_t one = 1;
  const int saved = errno;  // a signal handler leaves errno as it found it
  while (::write(g_wake, &one, sizeof one) < 0 && errno == EINTR) {
  }
  errno = saved;
}

}  // namespace platform
