// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClosingTexts.h"

#include "ReasonTexts.h"
#include "RunTexts.h"
#include "Translate.h"
#include "Util.h"

// Builds the translated sentences that close a run: log lines, the options taken, where checksums
// went and which final write failed. LogClosingLines draws on the counters of RunState and the
// facts in RunEnd, and calls the smaller builders here for its options and checksum lines. Nothing
// is kept or written here; the texts go back to the caller.
std::string LogArrowLine(std::string_view text) {
  return std::string(39, ' ') + "---> " + std::string(text);
}

std::string OptionsText(const OptionsUsed& options) {
  std::string text;
  // Puts the separator before a name only when one is already there: verify and keep_both alone
  // give "copies vérifiées, garder les deux".
  const auto add = [&text](bool taken, const char* words) {
    if (!taken) return;
    if (!text.empty()) text += ", ";
    text += words;
  };
  add(options.verify, Tr("copies vérifiées"));
  add(options.capture_dates, Tr("dates de prise de vue"));
  add(options.keep_both, Tr("garder les deux"));
  add(options.skip_sorted, Tr("déjà triées non recopiées"));
  return text;
}

std::string ChecksumsWrittenText(std::string_view list) {
  return Trf("sommes de contrôle ajoutées à %1", Quoted(list));
}

std::string DestinationNotWalkedText() {
  return Tr("dossier destination dans la source : non parcouru");
}

std::string EndWriteFailedText(EndWrite what, std::string_view path, int error) {
  // The run log's words are the starting choice, so an EndWrite value without its own test below
  // would be reported as a log failure.
  const char* pattern = Tr("échec de l'écriture du journal %1  (%2)");
  if (what == EndWrite::Flush) pattern = Tr("échec de l'écriture sur disque de %1  (%2)");
  if (what == EndWrite::Checksums)
    pattern = Tr("échec de l'écriture de la liste des sommes de contrôle %1  (%2)");
  return Filled(pattern, {ShowablePath(path), ReasonText(error)});
}

std::vector<std::string> LogClosingLines(const RunState& state, const RunEnd& end) {
  // The result line goes in unconditionally, so the list is never empty; the others depend on
  // their count, flag or text.
  std::vector<std::string> lines{LogResultLine(end.census_after, state.CopiedCount)};
  if (state.FailedCount != 0) lines.push_back(LogFailureLine(state.FailedCount));
  if (state.ConflictCount != 0) lines.push_back(LogConflictLine(state.ConflictCount));
  if (!end.dates_given_up.empty()) lines.push_back(LogDatesGivenUpLine(end.dates_given_up));
  if (end.dates_unreadable != 0) lines.push_back(LogByFileTimeLine(end.dates_unreadable));
  if (state.LeftCount != 0) lines.push_back(LogArrowLine(FullStopText(state.LeftCount)));
  if (end.stopped) lines.push_back(LogArrowLine(EndText(true, end.elapsed_ms)));
  if (const std::string options = OptionsText(end.options); !options.empty())
    lines.push_back(LogArrowLine(Trf("options : %1", options)));
  if (!end.checksums_list.empty())
    lines.push_back(LogArrowLine(ChecksumsWrittenText(end.checksums_list)));
  return lines;
}
