// SPDX-License-Identifier: GPL-3.0-or-later
// The sort walk: every accepted file of a source tree is copied into a month folder
// "YYYY-MM-01 suffix" directly under the destination, unless that name is taken.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CaptureDate.h"
#include "CopyOutcomes.h"
#include "CopyQueue.h"
#include "Decision.h"
#include "DestinationFolders.h"
#include "Filter.h"
#include "MonthFolders.h"
#include "NameJudge.h"
#include "Platform.h"
#include "RunReporter.h"
#include "RunState.h"
#include "SortedIndex.h"

// One run of the walk. Holds what must not be redone per file: the month folders
// already made, the folders already walked (each real folder is walked once, however
// many links lead to it). Works inside the folders it opened: each source folder is
// opened through its parent, and every month folder, copy and name goes through the
// destination opened once at the start, so a card unmounted or replaced under the run
// never sends a file elsewhere; once the destination's path no longer leads to it, every
// further file fails with that reason. Copies are made by worker threads while the walk goes on; the
// view still receives every line and count on the walk's thread, in the order of the
// walk. A failure, a folder that cannot be listed included, counts in FailedCount; a
// copy that a stop interrupted counts neither as copied nor as failed and has its own
// event (RunEvent::Kind::Interrupted).
class SortRun {
 public:
  // A dry run leaves nothing: it says which files it would copy where (WouldCopy),
  // which would fail (WouldFail), and counts them as a run would. What only the
  // destination's file system knows (its time step, the names it cannot store) it asks
  // with probes that are gone at once.
  enum class Mode : uint8_t { Copy, Dry };

  // With `dates`, the month of a file is its capture date (metadata, then a name pattern)
  // where it has one, and each copy line says where its month came from; without, the
  // month comes from the name's "YYYY-MM-DD" start, else from the file time.
  SortRun(RunState& state, FilterState& filter, SortView& view, Mode mode = Mode::Copy,
          MetadataReader* dates = nullptr);
  SortRun(const SortRun&) = delete;
  SortRun& operator=(const SortRun&) = delete;
  ~SortRun();

  // A different file under a name already taken is copied as "NAME (2).EXT" (the first
  // free number, or none when one of them already holds the same file) instead of being
  // reported as a conflict.
  void KeepBoth(bool on) {
    keep_both_ = on;
    outcomes_.KeepBoth(on);
  }

  // A file that another month folder of the destination already holds under its name
  // (the same size and time, or the same bytes) is not copied again: it is told as
  // SortedElsewhere and counts as already there. `index` lists the month folders'
  // files as the census before the run found them, and outlives the run.
  void SkipSorted(const SortedIndex* index) { sorted_ = index; }

  // Every copy is read back from the device and compared with the bytes copied before it
  // gets its name, and a file found there already (in its place or sorted elsewhere) is
  // the same only when all its bytes are. With `checksums`, each file so proven adds its
  // line "XXH3 (PATH) = HEX", PATH relative to the destination, as `xxhsum -c` reads it.
  void Verify(std::vector<std::string>* checksums) {
    judge_.Verify(checksums);
    copies_.Verify(true);
  }

  // Walks `folder`; `destination` is the destination as the user typed it, used in the
  // paths shown. `into` is that destination, opened before the run; without it, the walk
  // opens it (and makes it, unless dry). Returns when every copy it started is finished
  // and shown.
  void SortFolder(const std::string& folder, const std::string& destination,
                  const platform::Folder* into = nullptr);

 private:
  // A source file: its folder, its name there, and its path as shown.
  struct Source {
    std::shared_ptr<const platform::Folder> folder;
    const std::string& name;
    const std::string& path;
  };

  void Walk(const std::shared_ptr<const platform::Folder>& folder);
  // Whether the folder `id` is being walked or was walked already; says so.
  bool WalkedBefore(const platform::Folder& folder, const platform::FolderId& id);
  // One entry of a folder: walked into, passed over, or handled as a file.
  void Meet(const std::shared_ptr<const platform::Folder>& folder, const platform::Entry& entry,
            const std::string& source);
  void Unreadable(const std::string& folder, int error);
  void PumpIfDue();
  // Waits until `ready(ms)`, which may itself wait up to `ms` milliseconds, returns true;
  // the window answers meanwhile at its usual pace.
  void Await(const std::function<bool(uint32_t ms)>& ready);
  void HandleFile(const Source& source, const platform::FileInfo* info);
  // The month of the file from its name, else its time; false once it failed and said so.
  bool DatedByNameOrTime(const Source& source, const platform::FileInfo* info, int& year,
                         int& month, DateOrigin& origin);
  // The month from the file's capture date, when the run reads them; says when the
  // reader failed on it, and once when it gave up reading. `stopped` when a stop came
  // while the reader was at it.
  bool DatedByContent(const Source& source, int& year, int& month, DateOrigin& origin,
                      bool& stopped);
  // Offers the files of `entries` from `from` on to the date reader, so that it reads
  // ahead of the walk; returns where it stopped taking them.
  std::size_t ReadAhead(const platform::Folder& folder, const std::vector<platform::Entry>& entries,
                        std::size_t from);
  // Turns a decision into its line, its counts, its copy.
  void Act(const FileMet& file, const Decision& decision);
  void StartCopy(const FileMet& file, const Decision& decision);
  // Adds the length of a file a dry run would copy to the figure it foresees; returns it.
  uint64_t Foresee(const FileMet& file);

  RunState& state_;
  FilterState& filter_;
  SortView& view_;
  Mode mode_;
  MetadataReader* dates_;
  bool dates_given_up_ = false;  // and said so
  std::vector<platform::FolderId> walking_;
  std::unordered_set<platform::FolderId, platform::FolderIdHash> walked_;
  bool keep_both_ = false;
  const SortedIndex* sorted_ = nullptr;
  // The parts of a run, each on what it knows: the destination's folders, the judge of
  // taken names, the copies under way, the lines in the walk's order, the outcomes of
  // copies, and the destination as the decision asks it.
  DestinationFolders folders_;
  NameJudge judge_;
  CopyQueue copies_;
  RunReporter reporter_;
  CopyOutcomes outcomes_;
  std::unique_ptr<DestinationView> destination_view_;
};
