// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli: the window's sort from a command line, for servers, NAS boxes and
// scheduled jobs.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ClosingTexts.h"
#include "ConsoleView.h"
#include "FolderChecks.h"
#include "Options.h"
#include "Paths.h"
#include "Platform.h"
#include "ReasonTexts.h"
#include "RunDriver.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

constexpr int kAllCopied = 0;
constexpr int kSomeFailed = 1;
constexpr int kRefused = 2;
constexpr int kStopped = 130;

void Complain(const std::string& text) {
  std::fprintf(stderr, "trimagor-cli: %s\n", text.c_str());
}

std::string ExtensionsText(const FilterState& filter) {
  std::string text;
  for (const std::string& extension : filter.Extensions()) {
    if (!text.empty()) text += ", ";
    text += extension.empty() ? "(sans extension)" : ShowablePath(extension);
  }
  return text;
}

// Whether the copies were read back, and where their checksums went.
std::string VerifiedText(const CliOptions& options, const RunOutcome& outcome) {
  if (!options.verify) return "copies non vérifiées (--verify pour les relire sur le disque)";
  std::string text = "copies vérifiées (relues sur le disque)";
  if (options.checksums_path.empty()) return text + ", sans liste de sommes (--checksums)";
  if (outcome.checksums_written == 0 || outcome.checksums_error != 0)
    return text + ", aucune somme ajoutée à " + Quoted(options.checksums_path);
  return text + ", " + ChecksumsWrittenText(options.checksums_path);
}

// The lines that say what went wrong, of the summary or alone.
void PrintProblemCounts(std::FILE* to, const RunState& state, bool dry_run) {
  // A dry run tells what it foresees.
  const char* foreseen = dry_run ? " prévus" : "";
  if (state.FailedCount > 0)
    std::fprintf(to, "%s%s\n", FailedFilesText(state.FailedCount).c_str(), foreseen);
  if (state.ConflictCount > 0)
    std::fprintf(to, "%s%s\n", ConflictFilesText(state.ConflictCount).c_str(), foreseen);
  if (state.DatesUnreadableCount > 0)
    std::fprintf(to, "%s\n", ByFileTimeText(state.DatesUnreadableCount).c_str());
}

// The window's closing counts and status panel, one line each, then whether the copies
// were verified. Quiet, only what went wrong, on the error stream.
void PrintSummary(const RunState& state, const FilterState& filter, const CliOptions& options,
                  const RunOutcome& outcome) {
  const bool dry_run = options.dry_run;
  if (options.output == Output::Quiet) {
    PrintProblemCounts(stderr, state, dry_run);
    if (outcome.stopped) Complain(EndText(true, outcome.elapsed_ms));
    return;
  }
  if (dry_run) std::puts("Simulation : rien n'a été créé.");
  std::printf("%s\n", ProcessedText(state.ProcessedCount).c_str());
  std::printf("%s\n", (dry_run ? ToCopyText : CopiedText)(state.CopiedCount).c_str());
  std::printf("%s\n",
              ClosingCountsText(state.AlreadyThereCount, state.BytesCopied, dry_run).c_str());
  PrintProblemCounts(stdout, state, dry_run);
  if (const std::string extensions = ExtensionsText(filter); !extensions.empty())
    std::printf("extensions %s : %s\n", FilterWord(filter), extensions.c_str());
  if (state.DestinationInSource) std::printf("%s\n", DestinationNotWalkedText().c_str());
  std::printf("%s\n", EndText(outcome.stopped, outcome.elapsed_ms).c_str());
  if (!dry_run) std::printf("%s\n", VerifiedText(options, outcome).c_str());
}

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
  Complain(refusal.message);
  if (refusal.reason == Refusal::Reason::MissingDestination)
    std::fputs("(--mkdir pour le créer)\n", stderr);
  return kRefused;
}

// The status of a command line that asks no run: an error, --help or --version.
std::optional<int> AnsweredWithoutRun(const ParsedOptions& parsed) {
  if (!parsed.error.empty()) {
    Complain(parsed.error);
    std::fputs("Voir : trimagor-cli --help\n", stderr);
    return kRefused;
  }
  if (parsed.options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return kAllCopied;
  }
  if (parsed.options.version) {
    std::puts("trimagor-cli " TRIMAGOR_VERSION);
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

// Says what went wrong after the walk, and the status it makes.
int ClosingStatus(const RunState& state, const RunOutcome& outcome, const CliOptions& options) {
  // A photo left out because another one holds its name is not "everything copied".
  int status = state.FailedCount > 0 || state.ConflictCount > 0 || state.LeftCount > 0
                   ? kSomeFailed
                   : kAllCopied;
  // Files sorted by their file time when their capture date was asked: said even with
  // -q (by the walk, on the error stream), and not a success; nor are files whose date
  // the reader failed to read (counted with the problems).
  if (!outcome.dates_given_up.empty() || outcome.dates_unreadable > 0) status = kSomeFailed;
  if (outcome.flush_error != 0) {
    Complain("écriture sur le disque de destination : " + ErrorReason(outcome.flush_error));
    status = kSomeFailed;
  }
  if (outcome.checksums_error != 0) {
    Complain("liste des sommes de contrôle " + Quoted(options.checksums_path) + " : " +
             ReasonText(outcome.checksums_error));
    status = kSomeFailed;
  }
  if (outcome.log_error != 0) {
    Complain("journal " + Quoted(options.log_path) + " : " + ErrorReason(outcome.log_error));
    status = kSomeFailed;
  }
  if (std::ferror(stdout) != 0 && status == kAllCopied) status = kSomeFailed;
  return outcome.stopped ? kStopped : status;
}

}  // namespace

int main(int argc, char* argv[]) {
  platform::UseUtf8Console();
  const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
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
  if (space_known && !options.dry_run && !space.known) Complain(SpaceUnknownText());
  if (space_known && !options.dry_run && !space.fits()) {
    Complain(NoRoomText(space.needed, space.free));
    std::fputs("(--no-space-check pour copier quand même)\n", stderr);
    return kRefused;
  }
  view.SetTotal(run.SourceFiles());
  // Ctrl-C and SIGTERM act as the stop button: the walk ends after the current copy.
  platform::StopOnSignals(&state.StopRequested);
  run.Walk();
  view.EndLive();
  const RunOutcome outcome = run.Finish();

  PrintSummary(state, filter, options, outcome);
  // What the dry run found it would copy, not what the source holds.
  space.needed = state.BytesForeseen;
  const bool tell_space = options.dry_run && space_known && options.output != Output::Quiet;
  if (tell_space && !space.known)
    std::printf("%s\n", SpaceUnknownText().c_str());
  else if (tell_space)
    std::printf("%s%s\n", SpaceFiguresText(space.needed, space.free).c_str(),
                space.fits() ? "" : " : pas assez de place");
  std::fflush(stdout);
  return ClosingStatus(state, outcome, options);
}
