// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lockdown.h"

#include <fcntl.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <initializer_list>

namespace {

// Enough for a raw file read whole (256 MiB at the most) and the libraries around it.
constexpr rlim_t kMemoryBytes = rlim_t{1} << 30;
// Processor seconds over the helper's whole life: far more than any number of dates
// takes, far less than a loop that never ends.
constexpr rlim_t kProcessorSeconds = 600;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // its shadow memory needs terabytes of address space
#else
constexpr bool kSanitized = false;
#endif

bool Limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  return ::setrlimit(resource, &limit) == 0;
}

// What reading dates needs once the libraries are loaded: reading the files it is
// handed, memory, its socket, and time.
bool AllowOnly(scmp_filter_ctx filter, int socket) {
  const unsigned fd = static_cast<unsigned>(socket);
  for (const int call : {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(lseek),
                         SCMP_SYS(fstat), SCMP_SYS(close), SCMP_SYS(mmap), SCMP_SYS(munmap),
                         SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(brk), SCMP_SYS(madvise),
                         SCMP_SYS(futex), SCMP_SYS(exit), SCMP_SYS(exit_group),
                         SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask),
                         SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(getpid),
                         SCMP_SYS(gettid), SCMP_SYS(sched_yield), SCMP_SYS(sched_getaffinity),
                         SCMP_SYS(getrandom)}) {
    if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) != 0) return false;
  }
  // fstat on a descriptor goes through newfstatat with an empty path; any other path
  // stays out of reach.
  if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(newfstatat), 1,
                       SCMP_A3(SCMP_CMP_EQ, AT_EMPTY_PATH)) != 0)
    return false;
  for (const int call : {SCMP_SYS(recvmsg), SCMP_SYS(sendmsg), SCMP_SYS(write), SCMP_SYS(recvfrom),
                         SCMP_SYS(sendto)}) {
    if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A0(SCMP_CMP_EQ, fd)) != 0)
      return false;
  }
  return true;
}

}  // namespace

bool LockDown(int socket) {
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  if (!Limit(RLIMIT_CPU, kProcessorSeconds) || !Limit(RLIMIT_FSIZE, 0) || !Limit(RLIMIT_CORE, 0))
    return false;
  if (!kSanitized && !Limit(RLIMIT_AS, kMemoryBytes)) return false;
  // Anything not allowed fails as not permitted, so that a library that tries something
  // else sees an error it handles, rather than ending the helper.
  const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
  if (filter == nullptr) return false;
  const bool locked = AllowOnly(filter, socket) && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return locked;
}
