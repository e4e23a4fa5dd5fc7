// SPDX-License-Identifier: GPL-3.0-or-later
#include "Summary.h"

#include "ClosingTexts.h"
#include "CommandLineTexts.h"
#include "RunTexts.h"

namespace {

void PrintLine(std::FILE* out, const std::string& line) {
  std::fprintf(out, "%s\n", line.c_str());
}

// The lines that say what went wrong, of the summary or alone.
void PrintProblemCounts(std::FILE* to, const RunState& state, bool dry_run) {
  // A dry run tells what it foresees.
  if (state.FailedCount > 0)
    PrintLine(to, (dry_run ? FailuresForeseenText : FailedFilesText)(state.FailedCount));
  if (state.ConflictCount > 0)
    PrintLine(to, (dry_run ? ConflictsForeseenText : ConflictFilesText)(state.ConflictCount));
  if (state.DatesUnreadableCount > 0) PrintLine(to, ByFileTimeText(state.DatesUnreadableCount));
}

}  // namespace

void Complain(std::FILE* err, const std::string& text) {
  std::fprintf(err, "%s: %s\n", kProgramName, text.c_str());
}

void PrintSummary(std::FILE* out, std::FILE* err, const RunState& state,
                  const FilterState& filter, const CliOptions& options, const RunOutcome& outcome) {
  const bool dry_run = options.dry_run;
  if (options.output == Output::Quiet) {
    PrintProblemCounts(err, state, dry_run);
    if (outcome.stopped) Complain(err, EndText(true, outcome.elapsed_ms));
    return;
  }
  if (dry_run) PrintLine(out, Tr(kDryRunNote));
  PrintLine(out, ProcessedText(state.ProcessedCount));
  PrintLine(out, (dry_run ? ToCopyText : CopiedText)(state.CopiedCount));
  PrintLine(out, ClosingCountsText(state.AlreadyThereCount, state.BytesCopied, dry_run));
  PrintProblemCounts(out, state, dry_run);
  if (const std::string extensions = ExtensionsLine(filter); !extensions.empty())
    PrintLine(out, extensions);
  if (state.DestinationInSource) PrintLine(out, DestinationNotWalkedText());
  PrintLine(out, EndText(outcome.stopped, outcome.elapsed_ms));
  if (!dry_run)
    PrintLine(out, VerifiedText(options.verify, options.checksums_path,
                                outcome.checksums_written, outcome.checksums_error));
}

int ClosingStatus(std::FILE* err, const RunState& state, const RunOutcome& outcome,
                  const CliOptions& options, bool out_failed) {
  // A photo left out because another one holds its name is not "everything copied".
  int status = state.FailedCount > 0 || state.ConflictCount > 0 || state.LeftCount > 0
                   ? kSomeFailed
                   : kAllCopied;
  // Files sorted by their file time when their capture date was asked: said even with
  // -q (by the walk, on the error stream), and not a success; nor are files whose date
  // the reader failed to read (counted with the problems).
  if (!outcome.dates_given_up.empty() || outcome.dates_unreadable > 0) status = kSomeFailed;
  // The same words as the window's list, on the error stream.
  const struct {
    EndWrite what;
    const std::string& path;
    int error;
  } writes[] = {{EndWrite::Flush, options.destination, outcome.flush_error},
                {EndWrite::Checksums, options.checksums_path, outcome.checksums_error},
                {EndWrite::Log, options.log_path, outcome.log_error}};
  for (const auto& write : writes) {
    if (write.error == 0) continue;
    Complain(err, EndWriteFailedText(write.what, write.path, write.error));
    status = kSomeFailed;
  }
  if (out_failed && status == kAllCopied) status = kSomeFailed;
  return outcome.stopped ? kStopped : status;
}
