// SPDX-License-Identifier: GPL-3.0-or-later
#include "Overlaps.h"

#include "MonthFolders.h"
#include "Paths.h"
#include "Platform.h"
#include "RefusalTexts.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

// `path` without the separators it ends with, the root kept whole.
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back()) && ParentOf(path) != path) path.pop_back();
  return path;
}

// The month folder of `destination` that holds `source`, or is it; empty when none.
std::string MonthFolderHolding(const std::string& source, const std::string& destination) {
  for (std::string path = WithoutTrailingSeparators(source);;) {
    const std::string parent = ParentOf(path);
    if (parent.empty() || parent == path) return {};
    if (platform::SamePlace(parent, destination)) {
      std::string_view name(path);
      name.remove_prefix(parent.size());
      while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
      return IsMonthName(name) ? path : std::string();
    }
    path = parent;
  }
}

// Whether writing the file `path` would change the source: it lies there, and not in a
// destination that lies there too (which may be made only when the run starts).
bool WritesIntoSource(const RunParams& params, const std::string& path) {
  if (path.empty() || !LiesWithin(path, params.source)) return false;
  return !LiesWithin(path, params.destination) &&
         !path.starts_with(WithBackslash(params.destination));
}

Refusal Refused(Refusal::Reason reason, const std::string& message) {
  return {reason, ProblemText(message)};
}

}  // namespace

bool LiesWithin(std::string path, const std::string& folder) {
  for (path = WithoutTrailingSeparators(path);;) {
    if (platform::SamePlace(path, folder)) return true;
    const std::string parent = ParentOf(path);
    if (parent.empty() || parent == path) return false;
    path = parent;
  }
}

Refusal CheckOverlaps(const RunParams& params) {
  if (const std::string month = MonthFolderHolding(params.source, params.destination);
      !month.empty())
    return Refused(Refusal::Reason::BadSource, SourceInMonthFolderText(params.source, month));
  if (!params.dry_run && params.verify && WritesIntoSource(params, params.checksums_path))
    return Refused(Refusal::Reason::BadLog, ChecksumsInSourceText(params.checksums_path));
  // The window keeps its log where its settings are, which may be on the card it sorts.
  if (!params.dry_run && params.log_required && WritesIntoSource(params, params.log_path))
    return Refused(Refusal::Reason::BadLog, LogInSourceText(params.log_path));
  return {};
}
