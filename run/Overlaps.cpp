// SPDX-License-Identifier: GPL-3.0-or-later
#include "Overlaps.h"

#include "MonthFolders.h"
#include "Paths.h"
#include "Platform.h"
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
    return Refused(Refusal::Reason::BadSource,
                   "la source " + Quoted(params.source) + " est dans le dossier mensuel " +
                       Quoted(month) + " : les copies iraient dans la source");
  const std::string& list = params.checksums_path;
  // The destination may be made only when the run starts.
  const bool in_destination = LiesWithin(list, params.destination) ||
                              list.starts_with(WithBackslash(params.destination));
  if (params.verify && !params.dry_run && !list.empty() && LiesWithin(list, params.source) &&
      !in_destination)
    return Refused(Refusal::Reason::BadLog,
                   "la liste des sommes de contrôle " + Quoted(list) +
                       " est dans la source, qui n'est jamais modifiée");
  return {};
}
