// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli started from a shell, as a script starts it: its status and both outputs.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

// The variables that choose the language of the programs the tests start. They start
// with none of them but LANG=C.UTF-8, so that their texts are French whatever the
// developer's own language; a test of another language sets its own.
inline constexpr const char* kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
inline constexpr char kTestLocale[] = "LANG=C.UTF-8";

// This process's environment as the programs the tests start get it: "NAME=value" each.
inline std::vector<std::string> FrenchEnvironment() {
  std::vector<std::string> kept;
  for (char** each = environ; *each != nullptr; ++each) {
    const std::string_view entry = *each;
    bool language = false;
    for (const std::string_view name : kLanguageVariables)
      language = language || (entry.starts_with(name) && entry.substr(name.size(), 1) == "=");
    if (!language) kept.emplace_back(entry);
  }
  kept.emplace_back(kTestLocale);
  return kept;
}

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

// Runs `command` in a shell, in the folder `cwd`, in the tests' French environment.
inline ShellOutcome Shell(const std::string& command, const std::string& cwd) {
  TempDir io;
  std::string french = "unset";
  for (const char* name : kLanguageVariables) french += std::string(" ") + name;
  french += std::string("; export ") + kTestLocale + "; ";
  const int status = std::system((french + "cd " + Quote(cwd) + " && " + command + " >" +
                                  Quote(io / "out") + " 2>" + Quote(io / "err"))
                                     .c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(io / "out"), ReadFile(io / "err")};
}

// Runs trimagor-cli with `args` from the root folder; `environment`, when given, is what
// env(1) changes of the French one first ("LANG=en_US.UTF-8", "-u LANG").
inline ShellOutcome Cli(const std::vector<std::string>& args, const std::string& environment = "") {
  std::string command =
      (environment.empty() ? "" : "env " + environment + " ") + Quote(TRIMAGOR_CLI);
  for (const std::string& arg : args) command += " " + Quote(arg);
  return Shell(command, "/");
}
