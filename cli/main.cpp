// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli: the window's sort from a command line, for servers, NAS boxes and
// scheduled jobs.
#include <signal.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "ConsoleView.h"
#include "Options.h"
#include "Platform.h"
#include "RunDriver.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

constexpr int kAllCopied = 0;
constexpr int kSomeFailed = 1;
constexpr int kRefused = 2;
constexpr int kStopped = 130;

static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal");
std::atomic<bool>* g_stop = nullptr;

// Ctrl-C and SIGTERM act as the stop button: the walk ends after the current copy.
void RequestStop(int) {
  if (g_stop != nullptr) g_stop->store(true);
}

void CatchStopSignals(RunState& state) {
  g_stop = &state.StopRequested;
#ifdef _WIN32
  // Ctrl-C and Ctrl-Break; the run-time library calls the handler on a thread of its own.
  signal(SIGINT, RequestStop);
  signal(SIGBREAK, RequestStop);
#else
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  // Restarted calls: a signal must not turn a copy in progress into a failure.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
#endif
}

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

// The window's closing counts and status panel, one line each.
void PrintSummary(const RunState& state, const FilterState& filter, bool dry_run,
                  const RunOutcome& outcome) {
  // A dry run tells what it foresees.
  const char* foreseen = dry_run ? " prévus" : "";
  if (dry_run) std::puts("Simulation : rien n'a été créé.");
  std::printf("%s\n", ProcessedText(state.ProcessedCount).c_str());
  std::printf("%s\n", (dry_run ? ToCopyText : CopiedText)(state.CopiedCount).c_str());
  if (state.FailedCount > 0)
    std::printf("%s%s\n", FailedFilesText(state.FailedCount).c_str(), foreseen);
  if (state.ConflictCount > 0)
    std::printf("%s%s\n", ConflictFilesText(state.ConflictCount).c_str(), foreseen);
  if (const std::string extensions = ExtensionsText(filter); !extensions.empty())
    std::printf("extensions %s : %s\n", FilterWord(filter), extensions.c_str());
  std::printf("%s\n", EndText(outcome.stopped, outcome.elapsed_ms).c_str());
}

RunParams ParamsOf(const CliOptions& options) {
  RunParams params;
  params.source = options.source;
  params.destination = options.destination;
  params.suffix = options.suffix;
  params.filter_text = ShowablePath(options.filter);
  params.dry_run = options.dry_run;
  params.capture_dates = options.date_source == "metadata";
  params.create_destination = options.make_destination;
  params.keep_both = options.keep_both;
  params.log_path = options.log_path;
  params.log_required = true;
  return params;
}

int Refused(const Refusal& refusal) {
  Complain(refusal.message);
  if (refusal.reason == Refusal::Reason::MissingDestination)
    std::fputs("(--mkdir pour le créer)\n", stderr);
  return kRefused;
}

}  // namespace

int main(int argc, char* argv[]) {
#ifdef _WIN32
  // A console shows the program's UTF-8 as such, and the live line's erase sequence.
  ::SetConsoleOutputCP(CP_UTF8);
  DWORD mode = 0;
  if (const HANDLE error_out = ::GetStdHandle(STD_ERROR_HANDLE); ::GetConsoleMode(error_out, &mode))
    ::SetConsoleMode(error_out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#endif
  const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  const CliOptions& options = parsed.options;
  if (!parsed.error.empty()) {
    Complain(parsed.error);
    std::fputs("Voir : trimagor-cli --help\n", stderr);
    return kRefused;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return kAllCopied;
  }
  if (options.version) {
    std::puts("trimagor-cli " TRIMAGOR_VERSION);
    return kAllCopied;
  }

  // Into a pipe or a file, lines go out in large blocks: printing must not slow a run of
  // a hundred thousand files. A terminal keeps its line buffering.
  static char out_buffer[1 << 16];
  if (::isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  const bool live = !options.quiet && ::isatty(STDERR_FILENO) != 0;

  RunState state;
  FilterState filter;
  ParseFilter(options.filter, filter);
  ConsoleView view(state, options.suffix, options.quiet, stdout, live ? stderr : nullptr);
  RunDriver run(ParamsOf(options), state, filter, view);
  if (const Refusal refusal = run.Start()) return Refused(refusal);
  CatchStopSignals(state);
  run.Walk();
  view.EndLive();
  const RunOutcome outcome = run.Finish();

  PrintSummary(state, filter, options.dry_run, outcome);
  std::fflush(stdout);
  // A photo left out because another one holds its name is not "everything copied".
  int status = state.FailedCount > 0 || state.ConflictCount > 0 ? kSomeFailed : kAllCopied;
  if (outcome.flush_error != 0) {
    Complain("écriture sur le disque de destination : " +
             platform::ReasonText(outcome.flush_error));
    status = kSomeFailed;
  }
  if (outcome.log_error != 0) {
    Complain("journal " + Quoted(options.log_path) + " : " +
             platform::ReasonText(outcome.log_error));
    status = kSomeFailed;
  }
  if (std::ferror(stdout) != 0 && status == kAllCopied) status = kSomeFailed;
  return outcome.stopped ? kStopped : status;
}
