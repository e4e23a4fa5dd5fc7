// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli: the window's sort from a command line, for servers, NAS boxes and
// scheduled jobs.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CommandLineTexts.h"
#include "ConsoleView.h"
#include "Language.h"
#include "Options.h"
#include "Paths.h"
#include "Platform.h"
#include "PreviewTexts.h"
#include "RunDriver.h"
#include "RunTexts.h"
#include "Summary.h"
#include "Util.h"

namespace {

// A relative folder is taken from the current folder, as cp and rsync take it, and the
// run log keeps where it was; the run itself refuses a relative destination, since the
// window has no current folder a user could know.
std::string FromCurrentFolder(const std::string& path) {
  if (TrimBlanks(path).empty() || IsAbsolute(path)) return path;
  return platform::FromCurrentFolder(path);
}

RunParams ParamsOf(const CliOptions& options) {
  RunParams params;
  params.source = FromCurrentFolder(options.source);
  params.destination = FromCurrentFolder(options.destination);
  params.suffix = options.suffix;
  params.filter_text = ShowablePath(options.filter);
  params.dry_run = options.dry_run;
  params.capture_dates = options.date_source == "metadata";
  params.create_destination = options.make_destination;
  params.keep_both = options.keep_both;
  params.skip_sorted = options.skip_sorted;
  params.verify = options.verify;
  params.checksums_path = FromCurrentFolder(options.checksums_path);
  // Made whole, so that one given relative to a folder inside the source is seen there.
  params.log_path = FromCurrentFolder(options.log_path);
  params.log_required = true;
  return params;
}

int Refused(const Refusal& refusal) {
  Complain(stderr, refusal.message);
  if (refusal.reason == Refusal::Reason::MissingDestination)
    std::fprintf(stderr, "%s\n", Tr(kMkdirHint));
  return kRefused;
}

// The status of a command line that asks no run: an error, --help or --version.
std::optional<int> AnsweredWithoutRun(const ParsedOptions& parsed) {
  if (!parsed.error.empty()) {
    Complain(stderr, parsed.error);
    std::fprintf(stderr, "%s\n", Tr(kSeeHelpHint));
    return kRefused;
  }
  if (parsed.options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return kAllCopied;
  }
  if (parsed.options.version) {
    std::printf("%s %s\n", kProgramName, TRIMAGOR_VERSION);
    return kAllCopied;
  }
  return std::nullopt;
}

// Where the status line goes, if anywhere: under the progress lines on the terminal
// that shows them; when they go to a file, to the terminal of the error stream, if there
// is one.
std::FILE* StatusLineStream(Output output) {
  const bool out_is_terminal = platform::IsTerminal(stdout);
  std::FILE* status_line = nullptr;
  if (output != Output::Quiet)
    status_line = out_is_terminal ? stdout : platform::IsTerminal(stderr) ? stderr : nullptr;
  // Into a pipe or a file, lines go out in large blocks: printing must not slow a run of
  // a hundred thousand files. Under the status line too: the view hands the terminal
  // what was written at each pump. A quiet terminal keeps its line buffering.
  static char out_buffer[1 << 16];
  if (!out_is_terminal || status_line == stdout)
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  return status_line;
}

}  // namespace

int main(int argc, char* argv[]) {
  platform::UseUtf8Console();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Before a word is said, even of a command line that cannot be taken: a --lang that
  // names no language leaves the user's, to say so in.
  SetLanguage(LanguageNamed(LanguageAsked(args)).value_or(LanguageOfUser()));
  const ParsedOptions parsed = ParseOptions(args);
  if (const std::optional<int> status = AnsweredWithoutRun(parsed)) return *status;
  const CliOptions& options = parsed.options;
  std::FILE* status_line = StatusLineStream(options.output);

  RunState state;
  FilterState filter;
  ParseFilter(options.filter, filter);
  ConsoleView view(state, options.suffix, options.output, stdout, stderr, status_line);
  RunDriver run(ParamsOf(options), state, filter, view);
  if (const Refusal refusal = run.Start()) return Refused(refusal);
  SpaceFigures space;
  // A destination whose free space cannot be learned is left to the copies to find full.
  const bool space_known = (options.dry_run || options.space_check) && run.Space(space) == 0;
  if (space_known && !options.dry_run && !space.known) Complain(stderr, SpaceUnknownText());
  if (space_known && !options.dry_run && !space.fits()) {
    Complain(stderr, NoRoomText(space.needed, space.free));
    std::fprintf(stderr, "%s\n", Tr(kNoSpaceCheckHint));
    return kRefused;
  }
  view.SetTotal(run.SourceFiles());
  // Ctrl-C and SIGTERM act as the stop button: the walk ends after the current copy.
  platform::StopOnSignals(&state.StopRequested);
  run.Walk();
  view.EndLive();
  const RunOutcome outcome = run.Finish();

  // A dry run shows its month folders first; quiet, that table alone, for scripts.
  if (options.dry_run)
    for (const std::string& line : PreviewTableLines(outcome.preview, options.skip_sorted))
      std::printf("%s\n", line.c_str());
  PrintSummary(stdout, stderr, state, filter, options, outcome);
  // What the dry run found it would copy, not what the source holds.
  space.needed = state.BytesForeseen;
  if (options.dry_run && space_known && options.output != Output::Quiet)
    std::printf("%s\n", DryRunSpaceText(space).c_str());
  std::fflush(stdout);
  return ClosingStatus(stderr, state, outcome, options, std::ferror(stdout) != 0);
}
