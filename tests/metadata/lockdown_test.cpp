// SPDX-License-Identifier: GPL-3.0-or-later
// The date helper's lock-down, seen from inside: a probe locked down the same way tries
// each way out a hostile file could take, with a file left open by its parent and its
// standard output sent to a file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "test_support.h"

extern char** environ;

namespace {

// The probe's exit status, or -1 when it was still running after a minute (a locked-down
// process that spins instead of ending is a fault too).
int Ended(pid_t pid) {
  for (int tenths = 0; tenths < 600; ++tenths) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::usleep(100'000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// The capability sets of the process `pid` ("CapEff" and the like) as /proc shows them.
void AddCapabilities(pid_t pid, std::map<std::string, int>& report) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Cap", 0) != 0) continue;
    const std::size_t colon = line.find(':');
    report[line.substr(0, colon)] = std::stoull(line.substr(colon + 1), nullptr, 16) != 0;
  }
}

// Runs the probe with `left` open in it and `writable` as its standard output, and
// returns its report, and whether it holds capabilities in each set.
std::map<std::string, int> Probe(int left, int writable) {
  int ends[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, writable, STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
  const std::string program = TRIMAGOR_LOCKDOWN_PROBE, descriptor = std::to_string(left);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(descriptor.c_str()),
                  nullptr};
  pid_t pid = -1;
  EXPECT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  std::map<std::string, int> report;
  pollfd ready{ends[0], POLLIN, 0};
  if (::poll(&ready, 1, 60'000) == 1) {
    char text[4096];
    const ssize_t n = ::recv(ends[0], text, sizeof text, 0);
    std::istringstream lines(std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0));
    std::string what;
    int error;
    while (lines >> what >> error) report[what] = error;
  }
  AddCapabilities(pid, report);
  ::close(ends[0]);
  EXPECT_EQ(Ended(pid), 0) << "the probe did not end as it should";
  return report;
}

}  // namespace

TEST(LockDownTest, RefusesEveryWayOutAndKeepsWhatReadingNeeds) {
  TempDir tmp;
  WriteFile(tmp / "left.txt", "what the caller had open");
  WriteFile(tmp / "output.txt", "the output file's own bytes");
  // Left open the way a careless caller leaves it: without close-on-exec, and well
  // above the descriptors the probe is started with.
  const int opened = ::open((tmp / "left.txt").c_str(), O_RDONLY);
  const int left = ::fcntl(opened, F_DUPFD, 10);
  ::close(opened);
  const int writable = ::open((tmp / "output.txt").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(left, 10);
  ASSERT_GE(writable, 0);
  const auto report = Probe(left, writable);
  ::close(left);
  ::close(writable);

  const std::map<std::string, int> expected = {
      {"read-left-descriptor", EBADF},
      {"map-shared-writable", EPERM},
      {"map-shared-validate-writable", EPERM},
      {"map-shared-readable", EPERM},  // mprotect could make it writable afterwards
      {"map-executable", EPERM},
      {"map-file-executable", EPERM},
      {"mprotect-executable", EPERM},
      {"pkey-mprotect-executable", EPERM},
      {"stat-path", EPERM},
      {"stat-path-empty-flag", EPERM},
      {"stat-glibc", EPERM},
      {"map-private-writable", 0},
      {"adopt-output-file", 0},
      // No capability in any set, even started by root (as the tests are, mostly).
      {"CapInh", 0},
      {"CapPrm", 0},
      {"CapEff", 0},
      {"CapAmb", 0},
  };
  for (const auto& [what, error] : expected) {
    const auto got = report.find(what);
    ASSERT_NE(got, report.end()) << what << ": no answer from the probe";
    EXPECT_EQ(got->second, error) << what << ": " << std::strerror(got->second);
  }
  EXPECT_EQ(ReadFile(tmp / "output.txt"), "the output file's own bytes");
  // The bounding set can only be emptied by a process that holds the power to.
  if (::geteuid() == 0) {
    EXPECT_EQ(report.at("CapBnd"), 0);
  }
}
