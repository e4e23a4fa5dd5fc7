// trimagor-cli: the window's sort from a command line, for servers, NAS boxes and
// scheduled jobs.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "Census.h"
#include "ConsoleView.h"
#include "FolderCheck.h"
#include "Options.h"
#include "Platform.h"
#include "RunLog.h"
#include "RunLogAppend.h"
#include "SortWalk.h"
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
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  // Restarted calls: a signal must not turn a copy in progress into a failure.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void Complain(const std::string& text) {
  std::fprintf(stderr, "trimagor-cli: %s\n", text.c_str());
}

std::string DestinationCensus(const std::string& destination) {
  int32_t files = 0;
  int32_t folders = 0;
  CountTree(destination, files, folders);
  return CensusText(files, folders);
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
void PrintSummary(const RunState& state, const FilterState& filter, bool dry_run, bool stopped,
                  uint32_t elapsed) {
  if (dry_run) std::puts("Simulation : rien n'a été créé.");
  std::printf("%d images traitées\n", state.ProcessedCount);
  std::printf(dry_run ? "%d images à copier\n" : "%d images copiées\n", state.CopiedCount);
  if (state.FailedCount > 0)
    std::printf(dry_run ? "%d fichiers en échec prévus\n" : "%d fichiers en échec\n",
                state.FailedCount);
  if (const std::string extensions = ExtensionsText(filter); !extensions.empty())
    std::printf("extensions %s : %s\n", FilterWord(filter), extensions.c_str());
  std::printf("%s%s\n", stopped ? "Stoppé au bout de " : "Terminé en ",
              ElapsedText(elapsed).c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  // The run log's date follows the user's date and time settings, as the window's does.
  std::setlocale(LC_TIME, "");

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
  if (const std::string refusal = RefusalOf(options.source, options.destination);
      !refusal.empty()) {
    Complain(refusal);
    return kRefused;
  }
  RunLogFile log;
  const bool logging = !options.log_path.empty() && !options.dry_run;
  if (logging) {
    if (const int error = log.Open(options.log_path)) {
      Complain("journal <" + ShowablePath(options.log_path) + "> : " + platform::ReasonText(error));
      return kRefused;
    }
  }

  // Into a pipe or a file, lines go out in large blocks: printing must not slow a run of
  // a hundred thousand files. A terminal keeps its line buffering.
  static char out_buffer[1 << 16];
  const bool out_is_terminal = ::isatty(STDOUT_FILENO) != 0;
  if (!out_is_terminal) std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  const bool live = !options.quiet && ::isatty(STDERR_FILENO) != 0;

  RunState state;
  FilterState filter;
  ParseFilter(options.filter, filter);
  ConsoleView view(state, options.suffix, options.quiet, stdout, live ? stderr : nullptr);

  state.Reset(platform::Ticks());
  CatchStopSignals(state);

  std::vector<std::string> log_lines;
  if (logging) {
    int32_t files = 0;
    int32_t folders = 0;
    CountTree(options.source, files, folders);
    log_lines.push_back(
        LogStartLine(LogDateTime(std::time(nullptr)), ShowablePath(options.filter)));
    log_lines.push_back(LogSourceLine(ShowablePath(options.source), CensusText(files, folders)));
    log_lines.push_back(LogDestinationLine(ShowablePath(options.destination),
                                           DestinationCensus(options.destination)));
  }

  SortRun run(state, filter, view, options.dry_run ? SortRun::Mode::Dry : SortRun::Mode::Copy);
  run.SortFolder(options.source, options.destination);
  view.EndLive();

  // As in the window: the copies are on the device before the run says it is over, so
  // a card pulled out after the summary loses nothing.
  int flush_error = 0;
  if (!options.dry_run && state.CopiedCount > 0)
    flush_error = platform::FlushFileSystem(options.destination);
  const uint32_t elapsed = platform::Ticks() - state.RunStartTick;
  const bool stopped = state.StopRequested;

  PrintSummary(state, filter, options.dry_run, stopped, elapsed);
  std::fflush(stdout);

  int status = state.FailedCount > 0 ? kSomeFailed : kAllCopied;
  if (flush_error != 0) {
    Complain("écriture sur le disque de destination : " + platform::ReasonText(flush_error));
    status = kSomeFailed;
  }
  if (logging) {
    log_lines.push_back(LogResultLine(DestinationCensus(options.destination), state.CopiedCount));
    if (state.FailedCount > 0) log_lines.push_back(LogFailureLine(state.FailedCount));
    log_lines.emplace_back();
    if (const int error = log.Append(log_lines)) {
      Complain("journal <" + ShowablePath(options.log_path) + "> : " + platform::ReasonText(error));
      status = kSomeFailed;
    }
  }
  if (std::ferror(stdout) != 0) status = status == kAllCopied ? kSomeFailed : status;
  return stopped ? kStopped : status;
}
