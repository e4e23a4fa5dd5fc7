// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli started from a shell, as a script starts it: its status and both outputs.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

// `text` quoted for the shell.
inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ShellOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command` in a shell, in the folder `cwd`.
inline ShellOutcome Shell(const std::string& command, const std::string& cwd) {
  TempDir io;
  const int status = std::system(("cd " + Quote(cwd) + " && " + command + " >" + Quote(io / "out") +
                                  " 2>" + Quote(io / "err"))
                                     .c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(io / "out"), ReadFile(io / "err")};
}

// Runs trimagor-cli with `args` from the root folder.
inline ShellOutcome Cli(const std::vector<std::string>& args) {
  std::string command = Quote(TRIMAGOR_CLI);
  for (const std::string& arg : args) command += " " + Quote(arg);
  return Shell(command, "/");
}
