// SPDX-License-Identifier: GPL-3.0-or-later
// Starts as the date helper does, locks itself down with the helper's own lock-down, then
// tries every way out a hostile file could take and tells its test, over the socket,
// what each attempt gave: one "what errno" line each, 0 when it worked.
//   lockdown-probe <descriptor left open by the parent>
// Its standard output is a file open for writing, as a caller's redirection leaves it:
// one of the few descriptors the lock-down keeps.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Lockdown.h"
#include "MetadataParts.h"
#include "platform/Walk.h"

namespace {

constexpr int kSocket = 3;
constexpr std::size_t kPage = 4096;
const char kElsewhere[] = "/etc/hostname";

// Maps a page as asked and, when that works, writes through it: for a shared mapping
// of the file, that is the file overwritten without a write call.
int Map(int prot, int flags, int fd) {
  void* page = ::mmap(nullptr, kPage, prot, flags, fd, 0);
  if (page == MAP_FAILED) return errno;
  if (prot & PROT_WRITE) std::memcpy(page, "overwritten", 11);
  ::munmap(page, kPage);
  return 0;
}

// Makes a page of plain memory executable, as code injected into a buffer would need.
int MakeExecutable(bool with_key) {
  void* page = ::mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return errno;
  const long done = with_key ? ::syscall(SYS_pkey_mprotect, page, kPage, PROT_READ | PROT_EXEC, -1)
                             : ::mprotect(page, kPage, PROT_READ | PROT_EXEC);
  const int error = done == 0 ? 0 : errno;
  ::munmap(page, kPage);
  return error;
}

int Outcome(long result) {
  return result < 0 ? errno : 0;
}

void Tell(std::string& report, const char* what, int error) {
  report += what;
  report += ' ' + std::to_string(error) + '\n';
}

}  // namespace

int main(int argc, char** argv) {
  const int left = argc > 1 ? std::atoi(argv[1]) : -1;
  PreparePhotoReader();
  PrepareVideoReader();
  if (!LockDown(kSocket)) return 2;
  const int writable = STDOUT_FILENO;
  std::string report;
  char byte;
  struct stat st;
  Tell(report, "read-left-descriptor", Outcome(::read(left, &byte, 1)));
  Tell(report, "map-shared-writable", Map(PROT_READ | PROT_WRITE, MAP_SHARED, writable));
  Tell(report, "map-shared-validate-writable",
       Map(PROT_READ | PROT_WRITE, MAP_SHARED_VALIDATE, writable));
  Tell(report, "map-shared-readable", Map(PROT_READ, MAP_SHARED, writable));
  Tell(report, "map-executable", Map(PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1));
  Tell(report, "map-file-executable", Map(PROT_READ | PROT_EXEC, MAP_PRIVATE, writable));
  Tell(report, "mprotect-executable", MakeExecutable(false));
  Tell(report, "pkey-mprotect-executable", MakeExecutable(true));
  Tell(report, "stat-path", Outcome(::syscall(SYS_newfstatat, AT_FDCWD, kElsewhere, &st, 0)));
  Tell(report, "stat-path-empty-flag",
       Outcome(::syscall(SYS_newfstatat, AT_FDCWD, kElsewhere, &st, AT_EMPTY_PATH)));
  Tell(report, "stat-glibc", Outcome(::stat(kElsewhere, &st)));
  // What reading dates needs still works.
  Tell(report, "map-private-writable", Map(PROT_READ | PROT_WRITE, MAP_PRIVATE, writable));
  platform::ReadOnlyFile output;
  Tell(report, "adopt-output-file", output.Adopt(writable));
  ::send(kSocket, report.data(), report.size(), MSG_NOSIGNAL);
  // Alive, as it was locked down, until the test has looked at it from outside.
  ::recv(kSocket, &byte, 1, 0);
  ::_exit(0);
}
