/*
 * Walks the source tree depth first and foretells, file by file, what a sort would do, by only
 * listing folders and reading file status. SortFolder recurses into subfolders and hands the other
 * entries, special files aside, to HandleFile, which derives the month folder and target, then
 * tests that target against earlier promises and the disk. Results leave as counts in the shared
 * RunState and lines sent to the view.
 */
#include "DryRun.h"

#include <sys/stat.h>

#include <cerrno>

#include "DateRule.h"
#include "Platform.h"
#include "Util.h"

namespace {

// File covers whatever is not a folder, symbolic links included, even dangling ones.
enum class Spot : uint8_t { Free, File, Folder };

// What a path holds now, without following a final symbolic link (the copy never
// replaces one either). Returns 0 or the errno of the failure.
int Look(const std::string& path, Spot& spot) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    // A missing path is an answer, not a failure; on other errors `spot` is left as it was.
    if (errno == ENOENT) {
      spot = Spot::Free;
      return 0;
    }
    return errno;
  }
  spot = S_ISDIR(st.st_mode) ? Spot::Folder : Spot::File;
  return 0;
}

// Whether a month folder could be made: missing (created by the run) or a folder.
int MonthFolderError(const std::string& folder) {
  struct stat st;
  // stat follows links, so a link to a folder serves as a month folder.
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : EEXIST;
  return errno == ENOENT ? 0 : errno;
}

}  // namespace

DryRun::DryRun(RunState& state, FilterState& filter, SortView& view)
    : state_(state), filter_(filter), view_(view) {}

void DryRun::SortFolder(const std::string& folder, const std::string& destination) {
  const platform::Listing listing = platform::ListFolder(folder);
  if (listing.error != 0) {
    view_.AddProgressLine("  illisible " + ShowablePath(folder) + "  (" +
                          platform::ReasonText(listing.error) + ")");
    return;
  }
  // `walking_` holds only the folders open above this one, so a link back to an ancestor is cut,
  // while a folder reached by two separate branches is walked twice.
  for (const FolderId& id : walking_) {
    if (id.device == listing.device && id.inode == listing.inode) {
      view_.AddProgressLine("  ignoré (boucle) " + ShowablePath(folder));
      return;
    }
  }
  walking_.push_back({listing.device, listing.inode});

  const std::string prefix = WithBackslash(folder);
  for (const platform::Entry& entry : listing.entries) {
    if (static_cast<uint32_t>(platform::Ticks() - state_.LastPumpTick) > 200) {
      view_.PumpEvents();
      state_.LastPumpTick = platform::Ticks();
    }
    // break, not return: the pop below must match the push.
    if (state_.StopRequested) break;
    const std::string source = prefix + entry.name;
    view_.AddProgressLine("SourceFile = " + ShowablePath(source));

    platform::Kind kind = entry.kind;
    if (kind == platform::Kind::Link || kind == platform::Kind::Unknown) {
      platform::FileInfo info;
      // A link that cannot be followed goes on as a file instead of being dropped here.
      kind = platform::StatFollow(source, info) == 0 ? info.kind : platform::Kind::File;
    }
    if (kind == platform::Kind::Folder) {
      SortFolder(source, destination);
    } else if (kind == platform::Kind::Special) {
      view_.AddProgressLine("  ignoré (fichier spécial) " + ShowablePath(source));
    } else {
      HandleFile(source, entry.name, destination);
    }
  }
  walking_.pop_back();
}

void DryRun::HandleFile(const std::string& source, const std::string& name,
                        const std::string& destination) {
  if (!AcceptExtension(name, filter_, &view_)) return;

  int year = 0;
  int month = 0;
  uint16_t y = 0, m = 0, d = 0;
  if (DateFromName(name, y, m, d)) {
    year = y;
    month = m;
  } else {
    platform::FileInfo info;
    int error = platform::StatFollow(source, info);
    if (error == 0 && !platform::LocalYearMonth(info.mtime, year, month)) error = EOVERFLOW;
    if (error != 0) {
      // Counted before Fail, which prints this count as the file's number.
      ++state_.ProcessedCount;
      return Fail(source, error);
    }
  }

  const std::string month_folder = MonthFolder(destination, year, month, view_.SuffixText());
  const std::string target = WithBackslash(month_folder) + name;
  ++state_.ProcessedCount;
  if (const int error = MonthFolderError(month_folder)) return Fail(target, error);
  // Asked before the disk, where a promised target still looks free: a/X.jpg and b/X.jpg of one
  // month give two processed, one copied.
  if (planned_.count(target) != 0) return;
  Spot spot = Spot::Free;
  if (const int error = Look(target, spot)) return Fail(target, error);
  // Already there: processed, but neither copied nor failed.
  if (spot == Spot::File) return;
  if (spot == Spot::Folder) return Fail(target, platform::kFolderInTheWay);

  planned_.insert(target);
  ++state_.CopiedCount;
  view_.AddProgressLine("  copierait " + std::to_string(state_.ProcessedCount) + "  ==> " +
                        ShowablePath(target));
}

void DryRun::Fail(const std::string& target, int error) {
  ++state_.FailedCount;
  view_.AddProgressLine("  échec prévu " + std::to_string(state_.ProcessedCount) + "  ==> " +
                        ShowablePath(target) + "  (" + platform::ReasonText(error) + ")");
}
