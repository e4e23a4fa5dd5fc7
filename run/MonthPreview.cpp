// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonthPreview.h"

#include "MonthFolders.h"
#include "Paths.h"
#include "Platform.h"

namespace {

// Counts `file` in `row` as its kind says.
void Count(MonthRow& row, const PreviewFile& file) {
  switch (file.kind) {
    case RunEvent::Kind::WouldCopy:
      ++row.to_copy;
      row.bytes += file.bytes;
      break;
    case RunEvent::Kind::AlreadyThere:
      ++row.already_there;
      break;
    case RunEvent::Kind::SortedElsewhere:
      ++row.sorted_elsewhere;
      break;
    case RunEvent::Kind::WouldConflict:
      ++row.conflicts;
      break;
    default:
      ++row.refused;
      break;
  }
}

void AddTo(MonthRow& totals, const MonthRow& row) {
  totals.to_copy += row.to_copy;
  totals.bytes += row.bytes;
  totals.already_there += row.already_there;
  totals.sorted_elsewhere += row.sorted_elsewhere;
  totals.conflicts += row.conflicts;
  totals.refused += row.refused;
}

}  // namespace

PreviewGatherer::PreviewGatherer(SortView& shown, const std::string& destination)
    : shown_(shown), prefix_(MonthFolder(destination, std::string())) {}

void PreviewGatherer::Tell(const RunEvent& event) {
  using Kind = RunEvent::Kind;
  const Kind kind = event.kind;
  const bool counted = kind == Kind::WouldCopy || kind == Kind::AlreadyThere ||
                       kind == Kind::SortedElsewhere || kind == Kind::WouldConflict ||
                       kind == Kind::WouldFail;
  if (counted) {
    // The target lies in its month folder, right under the destination; a file whose
    // date could not be learned fails under its source path, in no month.
    const std::string_view path = event.path;
    const std::size_t slash = path.starts_with(prefix_)
                                  ? path.find(SeparatorOf(kSystemStyle), prefix_.size())
                                  : std::string_view::npos;
    if (slash == std::string_view::npos) {
      if (kind == Kind::WouldFail) ++refused_unplaced_;
    } else {
      // A file sorted already lies in another month folder: it counts in the month the
      // run would have filed it in, the one the run leaves it out of.
      const std::string_view month = kind == Kind::SortedElsewhere && !event.month.empty()
                                         ? event.month
                                         : path.substr(prefix_.size(), slash - prefix_.size());
      MonthRow& row = months_[std::string(month)];
      PreviewFile& file = row.files.emplace_back();
      file.name = path.substr(path.rfind(SeparatorOf(kSystemStyle)) + 1);
      file.kind = kind;
      file.bytes = event.bytes;
      file.error = event.error;
      Count(row, file);
    }
  }
  if (kind != Kind::AlreadyThere || shown_.SaysAlreadyThere()) shown_.Tell(event);
}

MonthPreview PreviewGatherer::Take() {
  MonthPreview preview;
  preview.months.reserve(months_.size());
  for (auto& [folder, row] : months_) {
    row.folder = folder;
    row.exists = platform::IsFolder(prefix_ + folder);
    AddTo(preview.totals, row);
    preview.months.push_back(std::move(row));
  }
  preview.totals.refused += refused_unplaced_;
  months_.clear();
  refused_unplaced_ = 0;
  return preview;
}
