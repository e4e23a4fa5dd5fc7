// SPDX-License-Identifier: GPL-3.0-or-later
#include "Decision.h"

#include "TakenName.h"

namespace {

Decision Failure(Decision decision, int error) {
  decision.verdict = Verdict::Failure;
  decision.error = error;
  return decision;
}

}  // namespace

Look Compared(int error, bool same) {
  if (error != 0) return {Held::Failed, error};
  return {same ? Held::SameFile : Held::OtherFile, 0};
}

Decision NextName(const std::string& name, const std::string& prefix, int first, bool keep_both,
                  const LookAt& look, const std::function<bool(std::string&)>& elsewhere) {
  for (int number = first;; ++number) {
    Decision decision;
    decision.number = number;
    decision.name = number == 1 ? name : NumberedName(name, number);
    decision.target = prefix + decision.name;
    const Look found = look(decision.name, decision.target, number);
    switch (found.held) {
      case Held::Failed:
        return Failure(std::move(decision), found.error);
      case Held::Later:
        decision.verdict = Verdict::Later;
        return decision;
      case Held::SameFile:
        decision.verdict = Verdict::AlreadyThere;
        return decision;
      case Held::Folder:
        // Only a number steps over a folder: the file's own name is the user's to free.
        if (number == 1 || !keep_both) return Failure(std::move(decision), platform::kFolderInTheWay);
        continue;
      case Held::Nothing:
      case Held::OtherFile:
        break;
    }
    if (number == 1 && elsewhere && elsewhere(decision.target)) {
      decision.verdict = Verdict::SortedElsewhere;
      return decision;
    }
    if (found.held == Held::Nothing) {
      decision.verdict = Verdict::Copy;
      return decision;
    }
    if (!keep_both) {
      decision.verdict = Verdict::Conflict;
      return decision;
    }
  }
}

Decision Decide(FileMet& file, DestinationView& destination, bool keep_both) {
  if (const int error = destination.OpenMonth(file)) {
    Decision failed;
    failed.name = file.name;
    failed.target = file.prefix + file.name;
    return Failure(std::move(failed), error);
  }
  Decision decision = NextName(
      file.name, file.prefix, 1, keep_both,
      [&](const std::string& name, const std::string& target, int number) {
        return destination.At(file, name, target, number);
      },
      [&](std::string& target) { return destination.SortedElsewhere(file, target); });
  if (decision.verdict != Verdict::Copy) return decision;
  std::string failed = decision.target;
  if (const int error = destination.Claim(file, decision.name, failed)) {
    decision.target = failed;
    return Failure(std::move(decision), error);
  }
  return decision;
}
