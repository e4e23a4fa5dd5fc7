// SPDX-License-Identifier: GPL-3.0-or-later
#include "Decision.h"

#include "TakenName.h"

// Turns what was found under a name into the verdict for one numbered try, or leaves it open for
// the caller to settle.
Look Compared(int error, bool same) {
  // An error wins over `same`, which means nothing after a failed comparison.
  if (error != 0) return {Held::Failed, error};
  return {same ? Held::SameFile : Held::OtherFile, 0};
}

std::string NameNumber(const std::string& name, int number) {
  return number == 1 ? name : NumberedName(name, number);
}

Decision NamedTry(std::string_view tried, std::string_view prefix, int number) {
  Decision decision;
  decision.number = number;
  decision.target.reserve(prefix.size() + tried.size());
  // No separator is added, so `prefix` must already end with one.
  decision.target.append(prefix).append(tried);
  return decision;
}

bool Decided(const Look& found, bool keep_both, Decision& decision) {
  switch (found.held) {
    case Held::Failed:
      decision.verdict = Verdict::Failure;
      decision.error = found.error;
      return true;
    case Held::Later:
      decision.verdict = Verdict::Later;
      return true;
    case Held::SameFile:
      decision.verdict = Verdict::AlreadyThere;
      return true;
    // With keep both, a folder at number 2 is passed over, but at number 1 it is a failure.
    case Held::Folder:
      // Only a number steps over a folder: the file's own name is the user's to free.
      if (decision.number > 1 && keep_both) return false;
      decision.verdict = Verdict::Failure;
      decision.error = platform::kFolderInTheWay;
      return true;
    // The verdict stays untouched here, so the caller must tell a free name from a taken one by
    // `found.held`.
    case Held::Nothing:
    case Held::OtherFile:
      return false;
  }
  return false;
}
