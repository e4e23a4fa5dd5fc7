// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lockdown.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <initializer_list>

namespace {

// Enough for a raw file read whole (256 MiB at the most) and the libraries around it.
constexpr rlim_t kMemoryBytes = rlim_t{1} << 30;
// Processor seconds over the helper's whole life: far more than any number of dates
// takes, far less than a loop that never ends.
constexpr rlim_t kProcessorSeconds = 600;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's shadow memory needs terabytes of address space, and before any call that
// does not return (_exit, abort) AddressSanitizer asks for the signal stack: refused,
// that check fails, and the report of the failure fails the same way, without end.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

bool Limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  return ::setrlimit(resource, &limit) == 0;
}

// Closes descriptors first to last (inclusive); the kernels before 5.9 have no call for it.
bool CloseRange(unsigned first, unsigned last) {
  if (first > last) return true;
  if (::close_range(first, last, 0) == 0) return true;
  if (errno != ENOSYS) return false;
  rlimit open{};
  if (::getrlimit(RLIMIT_NOFILE, &open) != 0) return false;
  constexpr rlim_t kFarthest = rlim_t{1} << 20;  // a limit set to infinity ends here
  rlim_t end = open.rlim_cur < kFarthest ? open.rlim_cur : kFarthest;
  if (rlim_t{last} < end) end = rlim_t{last} + 1;
  for (rlim_t fd = first; fd < end; ++fd) ::close(static_cast<int>(fd));
  return true;
}

// Whatever the parent left open without close-on-exec (a library's, or a file its own
// caller had open for writing) would otherwise stay within reach of a hostile file.
bool CloseAllBut(int socket) {
  const unsigned kept = static_cast<unsigned>(socket);
  if (socket <= STDERR_FILENO) return CloseRange(STDERR_FILENO + 1, UINT_MAX);
  return CloseRange(STDERR_FILENO + 1, kept - 1) && CloseRange(kept + 1, UINT_MAX);
}

// Every capability, in every set: a helper started by root must not keep root's power
// over the files of others (reading any of them, writing through a descriptor, changing
// an owner), should a hostile file get past the filter. The bounding set can only be
// emptied with the capability to do so, which root holds and others do not need.
bool DropCapabilities() {
  const bool root = ::getuid() == 0 || ::geteuid() == 0;
  for (int cap = 0; ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap) {
    if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && root) return false;
  }
  // Kernels before 4.3 have no ambient set: nothing to clear there.
  if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL)
    return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
  return ::syscall(SYS_capset, &header, none) == 0;
}

bool Allow(scmp_filter_ctx filter, std::initializer_list<int> calls) {
  for (const int call : calls) {
    if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) != 0) return false;
  }
  return true;
}

// Memory, never code and never a window onto a file: a shared mapping of a descriptor
// open for writing writes the file without a write call, and one mapped for reading
// could be made writable later by mprotect, which cannot see how it was mapped. A
// private mapping, even writable, only ever changes the helper's own copy.
bool AllowMemory(scmp_filter_ctx filter) {
  constexpr scmp_datum_t kMapType = 0x0f;  // MAP_SHARED, MAP_PRIVATE, MAP_SHARED_VALIDATE
  return Allow(filter, {SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(brk), SCMP_SYS(madvise)}) &&
         seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 2,
                          SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0),
                          SCMP_A3(SCMP_CMP_MASKED_EQ, kMapType, MAP_PRIVATE)) == 0 &&
         seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1,
                          SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
}

// What reading dates needs once the libraries are loaded: reading the files it is
// handed, memory, its socket, and time. A descriptor is examined by fstat alone: the
// path-taking calls would let it learn of any file by name, and a filter cannot tell
// an empty path from another (which is why the engine calls fstat directly).
bool AllowOnly(scmp_filter_ctx filter, int socket) {
  if (!Allow(filter,
             {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(lseek), SCMP_SYS(fstat),
              SCMP_SYS(close), SCMP_SYS(futex), SCMP_SYS(exit), SCMP_SYS(exit_group),
              SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask), SCMP_SYS(clock_gettime),
              SCMP_SYS(gettimeofday), SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(sched_yield),
              SCMP_SYS(sched_getaffinity), SCMP_SYS(getrandom)}) ||
      !AllowMemory(filter) || (kSanitized && !Allow(filter, {SCMP_SYS(sigaltstack)})))
    return false;
  const unsigned fd = static_cast<unsigned>(socket);
  for (const int call : {SCMP_SYS(recvmsg), SCMP_SYS(sendmsg), SCMP_SYS(write), SCMP_SYS(recvfrom),
                         SCMP_SYS(sendto)}) {
    if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A0(SCMP_CMP_EQ, fd)) != 0)
      return false;
  }
  return true;
}

}  // namespace

bool LockDown(int socket) {
  if (!CloseAllBut(socket)) return false;
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  if (!Limit(RLIMIT_CPU, kProcessorSeconds) || !Limit(RLIMIT_FSIZE, 0) || !Limit(RLIMIT_CORE, 0))
    return false;
  if (!kSanitized && !Limit(RLIMIT_AS, kMemoryBytes)) return false;
  // After the limits: raising a hard limit that was set lower takes root's power.
  if (!DropCapabilities()) return false;
  // Anything not allowed fails as not permitted, so that a library that tries something
  // else sees an error it handles, rather than ending the helper.
  const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
  if (filter == nullptr) return false;
  const bool locked = AllowOnly(filter, socket) && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return locked;
}
