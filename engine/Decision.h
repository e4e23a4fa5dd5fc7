// SPDX-License-Identifier: GPL-3.0-or-later
// What becomes of a file met: the words of a decision and its rules, one set for a run, its
// forecast and a copy whose name was taken at its rename, which differ only in the
// destination they ask (DestinationViews.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform.h"

// A file the walk has accepted and given a month.
struct FileMet {
  std::shared_ptr<const platform::Folder> folder;  // the source's
  const std::string& name;
  const std::string& path;  // the source as shown
  std::string month_name;   // "YYYY-MM-01 suffix"
  std::string month_path;   // the month folder as shown
  std::string prefix;       // month_path with its trailing separator
  // The month folder, once the destination has it open.
  std::shared_ptr<const platform::Folder> month;
};

// What the destination holds under one name, as far as a decision needs it.
enum class Held : uint8_t {
  Nothing,    // the name is free
  SameFile,   // the very file, already there
  OtherFile,  // a different file
  Folder,     // a folder in the way
  Failed,     // the look failed: `error` says why
  Later,      // the look is under way elsewhere; its answer comes in its turn
};
struct Look {
  Held held = Held::Nothing;
  int error = 0;
};
// The look that compared the file with the one holding its name.
Look Compared(int error, bool same);

enum class Verdict : uint8_t { Copy, AlreadyThere, SortedElsewhere, Conflict, Failure, Later };
struct Decision {
  Verdict verdict = Verdict::Failure;
  std::string target;  // where the verdict applies, as shown
  int number = 1;      // 1 for the file's own name, else the number it is kept under
  int error = 0;       // why, for a failure
};

// The name `number` of a file named `name`: its own for 1, else "NAME (2).EXT"...
std::string NameNumber(const std::string& name, int number);
// The try of `tried`, the name `number` of a file, under `prefix`; yet to be decided.
Decision NamedTry(std::string_view tried, std::string_view prefix, int number);
// Whether what was found under a try decides it alone (a failure, the same file there,
// a folder where no number may step over it), with `decision` set then.
bool Decided(const Look& found, bool keep_both, Decision& decision);

// What a decision asks of the destination. A run asks the real one; a forecast asks it
// too, and adds the names it has planned to fill.
class DestinationView {
 public:
  virtual ~DestinationView() = default;
  // Finds the file's month folder (sets `file.month`, unless it is missing and need not
  // be made yet). Returns 0 or errno.
  virtual int OpenMonth(FileMet& file) = 0;
  // What holds `name` in the file's month folder; `number` 1 is the file's own name.
  virtual Look At(const FileMet& file, const std::string& name, const std::string& target,
                  int number) = 0;
  // Whether another month folder holds this very file; `target` says where.
  virtual bool SortedElsewhere(const FileMet& file, std::string& target) = 0;
  // Takes the free name `name`, shown as `target`, for the file. Returns 0, or errno;
  // `failed_at` is set when what failed is not `target` itself.
  virtual int Claim(FileMet& file, const std::string& name, const std::string& target,
                    std::string& failed_at) = 0;
};

// The rules, from what `look(name, target, number)` says of the file's own name (number
// 1), then of "NAME (2)", "NAME (3)"... with `keep_both`, from `first` on: a failure, the
// same file there, a folder in the way, a free name to copy to, another file under the
// name (a conflict, or the next number). Its own name alone may find the file sorted into
// another month instead: `elsewhere(target)` says so and where. A template, as it runs
// for every file of a rerun.
template <class LookAt, class Elsewhere>
Decision NextName(const std::string& name, std::string_view prefix, int first, bool keep_both,
                  LookAt&& look, Elsewhere&& elsewhere) {
  for (int number = first;; ++number) {
    // The file's own name is not copied for a try: a rerun tries it for every file.
    const std::string numbered = number == 1 ? std::string() : NameNumber(name, number);
    const std::string& tried = number == 1 ? name : numbered;
    Decision decision = NamedTry(tried, prefix, number);
    const Look found = look(tried, decision.target, number);
    if (Decided(found, keep_both, decision)) return decision;
    if (found.held == Held::Folder) continue;
    if (number == 1 && elsewhere(decision.target)) {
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
