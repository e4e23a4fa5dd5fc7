// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line asks for: the two folders and the few switches of a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CommandLineTexts.h"
#include "Filter.h"
#include "RunTexts.h"

// What a run writes while it goes; the closing summary is always written.
enum class Output : uint8_t {
  Quiet,     // -q: nothing more
  Progress,  // --progress: the status line on a terminal
  Files,     // the default: the status line and one line per file copied or not copied
  Verbose,   // -v: every line of the window's list as well ("SourceFile = ")
};

struct CliOptions {
  std::string source;
  std::string destination;
  std::string suffix = kDefaultSuffix;
  std::string filter = kEveryFile;   // written so in the run log
  std::string log_path;              // empty: no run log
  std::string date_source = "name";  // "metadata": capture dates first
  std::string language;              // --lang: "fr" or "en"; empty: the user's
  bool dry_run = false;
  bool make_destination = false;  // --mkdir: create a missing destination
  bool keep_both = false;         // --keep-both: "NAME (2).EXT" for a different file
  bool skip_sorted = false;       // --skip-sorted: not again into another month
  bool verify = false;            // --verify: each copy read back from the disk
  std::string checksums_path;     // --checksums FILE: the verified files' hashes
  bool space_check = true;        // --no-space-check: start even when it cannot fit
  Output output = Output::Files;  // the last of -q, --progress and -v wins
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  CliOptions options;
  std::string error;  // empty when the command line is usable
};

// Reads the arguments after the program name with the C library's getopt_long, as
// other command-line programs read theirs: bundled short options ("-nq"), "--name value"
// and "--name=value", any unambiguous start of a long name ("--dry"), options before or
// after the folders; "--" ends the options, so a folder may start with "-". Errors are
// told in the current language.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The value of the last --lang (or an unambiguous start of it) among `args`, read
// before the options themselves so that what is wrong with them is told in the language
// asked; empty when none is given.
std::string LanguageAsked(const std::vector<std::string>& args);
