// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include <getopt.h>

#include <cstddef>
#include <string_view>

#include "Language.h"

namespace {

// Long options without a letter of their own.
enum LongOnly : int {
  kSuffix = 256,
  kFilter,
  kDateSource,
  kLog,
  kMkdir,
  kKeepBoth,
  kSkipSorted,
  kVerify,
  kChecksums,
  kNoSpaceCheck,
  kProgress,
  kLang,
};

constexpr option kLongOptions[] = {
    {"suffix", required_argument, nullptr, kSuffix},
    {"filter", required_argument, nullptr, kFilter},
    {"date-source", required_argument, nullptr, kDateSource},
    {"log", required_argument, nullptr, kLog},
    {"mkdir", no_argument, nullptr, kMkdir},
    {"keep-both", no_argument, nullptr, kKeepBoth},
    {"skip-sorted", no_argument, nullptr, kSkipSorted},
    {"verify", no_argument, nullptr, kVerify},
    {"checksums", required_argument, nullptr, kChecksums},
    {"no-space-check", no_argument, nullptr, kNoSpaceCheck},
    {"dry-run", no_argument, nullptr, 'n'},
    {"quiet", no_argument, nullptr, 'q'},
    {"progress", no_argument, nullptr, kProgress},
    {"lang", required_argument, nullptr, kLang},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// The leading ":" has a missing value reported apart from an unknown option.
constexpr char kShortOptions[] = ":nqvhV";

bool TakesValue(int value) {
  for (const option& each : kLongOptions)
    if (each.name != nullptr && each.val == value) return each.has_arg == required_argument;
  return false;
}

std::string LongName(int value) {
  for (const option& each : kLongOptions)
    if (each.name != nullptr && each.val == value) return std::string("--") + each.name;
  return "-" + std::string(1, static_cast<char>(value));
}

// The long options that `name` (without its "--") may stand for, as getopt_long reads
// it: the one of that very name, else every one it starts.
std::vector<const option*> LongOptionsNamed(std::string_view name) {
  std::vector<const option*> matches;
  for (const option& each : kLongOptions) {
    if (each.name == nullptr) continue;
    const std::string_view full = each.name;
    if (full == name) return {&each};
    if (full.substr(0, name.size()) == name) matches.push_back(&each);
  }
  return matches;
}

// What was wrong with the long option `arg` ("--name" or "--name=value"), which
// getopt_long refused without a word (opterr is 0 so that the words are the program's).
std::string LongOptionProblem(std::string_view arg) {
  const std::string_view typed = arg.substr(0, arg.find('='));
  std::vector<std::string> matches;
  for (const option* each : LongOptionsNamed(typed.substr(2)))
    matches.push_back("--" + std::string(each->name));
  if (matches.empty()) return UnknownOptionText(typed);
  if (matches.size() == 1) return OptionTakesNoValueText(matches[0]);
  return AmbiguousOptionText(typed, matches);
}

// Takes the value of an option that names a file; empty is an error worth a word.
bool TakeFileName(const char* option, std::string& into, std::string& error) {
  into = optarg;
  if (!into.empty()) return true;
  error = OptionWantsFileText(option);
  return false;
}

// Takes the value of --lang, a language of the program.
bool TakeLanguage(std::string& into, std::string& error) {
  into = optarg;
  if (LanguageNamed(into)) return true;
  error = Tr(kLanguageWords);
  return false;
}

// What getopt_long refused: a missing or unwanted value, an unknown letter, or a long
// option it has stepped over (`arg`).
std::string OptionProblem(int code, const char* arg) {
  // The BSD getopt_long of mingw-w64 also answers ':' for "--mkdir=yes".
  if (code == ':')
    return TakesValue(optopt) ? OptionWantsValueText(LongName(optopt))
                              : OptionTakesNoValueText(LongName(optopt));
  const std::string_view letters = "nqvhV";
  if (optopt > 0 && optopt < 256 && letters.find(static_cast<char>(optopt)) == letters.npos)
    return UnknownOptionText("-" + std::string(1, static_cast<char>(optopt)));
  return LongOptionProblem(arg);
}

// Notes the option `code` in `options`; false, with `error`, when it cannot be taken.
bool TakeOption(int code, CliOptions& options, std::string& error) {
  switch (code) {
    case kSuffix: options.suffix = optarg; return true;
    case kFilter: options.filter = optarg; return true;
    case kDateSource: options.date_source = optarg; return true;
    case kLog: return TakeFileName("--log", options.log_path, error);
    case kMkdir: options.make_destination = true; return true;
    case kKeepBoth: options.keep_both = true; return true;
    case kSkipSorted: options.skip_sorted = true; return true;
    case kVerify: options.verify = true; return true;
    case kChecksums: return TakeFileName("--checksums", options.checksums_path, error);
    case kNoSpaceCheck: options.space_check = false; return true;
    case 'n': options.dry_run = true; return true;
    case 'q': options.output = Output::Quiet; return true;
    case kProgress: options.output = Output::Progress; return true;
    case kLang: return TakeLanguage(options.language, error);
    case 'v': options.output = Output::Verbose; return true;
    case 'h': options.help = true; return true;
    case 'V': options.version = true; return true;
    default: return false;
  }
}

// What the options and the folders left after them make together.
std::string CheckTogether(CliOptions& options, const std::vector<std::string>& folders) {
  if (options.date_source != "name" && options.date_source != "metadata")
    return Tr(kDateSourceWords);
  if (options.help || options.version) return {};
  if (!options.checksums_path.empty() && !options.verify) return Tr(kChecksumsWithoutVerify);
  // A filter that cannot match would copy nothing and call it a success.
  if (std::string typed = options.filter, refused; !FilterFromTyped(typed, options.filter, refused))
    return NotAnExtensionText(refused);
  if (folders.size() != 2) return Tr(folders.size() < 2 ? kTooFewFolders : kTooManyFolders);
  options.source = folders[0];
  options.destination = folders[1];
  return {};
}

}  // namespace

std::string LanguageAsked(const std::vector<std::string>& args) {
  std::string asked;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") break;
    // Short options take no value: only a long one may hide the next argument.
    if (arg.substr(0, 2) != "--") continue;
    const std::size_t equals = arg.find('=');
    const std::vector<const option*> named = LongOptionsNamed(arg.substr(2, equals - 2));
    if (named.size() != 1 || named[0]->has_arg != required_argument) continue;
    std::string value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    }
    if (named[0]->val == kLang) asked = value;
  }
  return asked;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  // getopt_long reorders the pointers, never the texts: the copies stay in `texts`.
  std::vector<std::string> texts;
  texts.reserve(args.size() + 1);
  texts.emplace_back("trimagor-cli");
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(texts.size());

  opterr = 0;
  optind = 0;  // a fresh start, should the options be read more than once
  for (int code; (code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1;) {
    if (TakeOption(code, parsed.options, parsed.error)) continue;
    if (parsed.error.empty()) parsed.error = OptionProblem(code, argv[optind - 1]);
    return parsed;
  }
  const std::vector<std::string> folders(argv.begin() + optind, argv.begin() + argc);
  parsed.error = CheckTogether(parsed.options, folders);
  return parsed;
}
