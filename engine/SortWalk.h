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
#include "CopyWorkers.h"
#include "Decision.h"
#include "Filter.h"
#include "MonthFolders.h"
#include "Platform.h"
#include "RunEvent.h"
#include "SortedIndex.h"

// The counters, flag and ticks that a run shares with the window.
struct RunState {
  int32_t ProcessedCount = 0;  // accepted files
  int32_t CopiedCount = 0;
  int32_t FailedCount = 0;     // accepted files that could not be copied
  // Accepted files not copied because a different file already holds their name.
  int32_t ConflictCount = 0;
  // Accepted files not copied because the destination holds them already: under their
  // name in their month folder, or sorted into another month by an earlier run.
  int32_t AlreadyThereCount = 0;
  uint64_t BytesCopied = 0;  // the length of the files copied
  uint64_t BytesForeseen = 0;  // the length of the files a dry run would copy
  // Accepted files left uncopied once the destination was full (the run went on only to
  // count them); not in FailedCount.
  int32_t LeftCount = 0;
  // The destination lies inside the source, and the walk stepped over it.
  bool DestinationInSource = false;
  // Files the walk has met, accepted or not: what a progress display sets against the
  // source census, which counts them the same way.
  int32_t FilesMetCount = 0;
  // Files whose month took the usual rule because the reader of capture dates failed on
  // them (not those that hold no date).
  int32_t DatesUnreadableCount = 0;
  // Set from the stop button, the Esc key or a signal handler.
  std::atomic<bool> StopRequested{false};
  // Set by the walk when a stop left something undone: an entry not met, a copy cut
  // short, a file not dated. A stop that came as the last copy ended leaves it false.
  bool StoppedShort = false;
  uint32_t LastPumpTick = 0;   // kept across runs
  uint32_t RunStartTick = 0;

  // Zeroes the counters and clears the stop flag.
  void Reset(uint32_t start_tick);
  // Sets the stop flag, and ends a wait for a capture date under way: what the stop
  // button and the Esc key do, from any thread.
  void RequestStop();
};

// What the walk needs from whoever shows a run.
class SortView : public ExtensionListener {
 public:
  // What the walk met or did, in the order of the walk, on the walk's thread.
  virtual void Tell(const RunEvent& event) = 0;
  virtual void ShowProcessed(int32_t count) = 0;
  virtual void ShowCopied(int32_t count) = 0;
  // The bytes the run has copied so far, each time a copy is done.
  virtual void ShowBytesCopied(uint64_t) {}
  // The suffix of the month folders, read for every file: a change during a run
  // applies to the next file.
  virtual const std::string& SuffixText() = 0;
  // Lets the window answer (stop button, Esc, typing). Called at most every 200 ms, and
  // at that pace also while the walk waits for the last copies.
  virtual void PumpEvents() = 0;
  // Whether a file found already in its place is told (RunEvent::Kind::AlreadyThere);
  // the window's list has always passed over it in silence.
  virtual bool SaysAlreadyThere() const { return false; }
};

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
  void KeepBoth(bool on) { keep_both_ = on; }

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
    verify_ = true;
    checksums_ = checksums;
  }

  // Walks `folder`; `destination` is the destination as the user typed it, used in the
  // paths shown. `into` is that destination, opened before the run; without it, the walk
  // opens it (and makes it, unless dry). Returns when every copy it started is finished
  // and shown.
  void SortFolder(const std::string& folder, const std::string& destination,
                  const platform::Folder* into = nullptr);

 private:
  // Each month folder kept open holds a descriptor; a run spanning decades of photos
  // with many suffixes must not run out of them.
  static constexpr std::size_t kMaxOpenMonths = 256;

  struct MonthDir {
    std::shared_ptr<const platform::Folder> folder;
    std::string name;    // "YYYY-MM-01 suffix"
    std::string prefix;  // the month folder's path with its trailing "/"
  };
  // A source file: its folder, its name there, and its path as shown.
  struct Source {
    std::shared_ptr<const platform::Folder> folder;
    const std::string& name;
    const std::string& path;
  };
  // What a decision asks of the destination: the real one for a run, the real one and
  // the names planned so far for a forecast.
  class RunDestination;
  class ForecastDestination;
  static std::unique_ptr<DestinationView> DestinationFor(SortRun& run);
  // What holds `name` in the file's open month folder. With `taken`, a file there is
  // opened into it, and may be handed to the copy threads to be judged in its turn.
  Look LookInMonth(const FileMet& file, const std::string& name, const std::string& target,
                   const std::shared_ptr<platform::ReadOnlyFile>& taken);
  // An event held back behind an earlier copy, with the path it shows; or the place of
  // a copy whose outcome is not known yet, with where its month came from.
  struct Pending {
    RunEvent event;
    std::string path;
    std::shared_ptr<CopyJob> job;
  };

  void OpenDestination(const platform::Folder* into);
  void Walk(const std::shared_ptr<const platform::Folder>& folder);
  // Whether the folder `id` is being walked or was walked already; says so.
  bool WalkedBefore(const platform::Folder& folder, const platform::FolderId& id);
  // One entry of a folder: walked into, passed over, or handled as a file.
  void Meet(const std::shared_ptr<const platform::Folder>& folder, const platform::Entry& entry,
            const std::string& source);
  void Unreadable(const std::string& folder, int error);
  // Tells `event` after everything the walk met before it.
  void Say(const RunEvent& event);
  // Tells `event` at once (`now`, while the pending events are settled), or as Say does.
  void Tell(const RunEvent& event, bool now);
  // Shows what is ready at the head of the pending lines; with `all`, waits for it all.
  void Settle(bool all);
  void Report(const CopyJob& job, const RunEvent& said);
  // The outcome of a job whose name turned out taken, from `first`, the look at the file
  // holding it: with keep both, the next free number is copied to at once.
  void Resolve(const CopyJob& job, const Look& first, const RunEvent& said);
  void PumpIfDue();
  // Waits until `ready(ms)`, which may itself wait up to `ms` milliseconds, returns true;
  // the window answers meanwhile at its usual pace.
  void Await(const std::function<bool(uint32_t ms)>& ready);
  void HandleFile(const Source& source, const platform::FileInfo* info);
  // The month from the file's capture date, when the run reads them; says when the
  // reader failed on it, and once when it gave up reading. `stopped` when a stop came
  // while the reader was at it.
  bool DatedByContent(const Source& source, int& year, int& month, DateOrigin& origin,
                      bool& stopped);
  // Offers the files of `entries` from `from` on to the date reader, so that it reads
  // ahead of the walk; returns where it stopped taking them.
  std::size_t ReadAhead(const platform::Folder& folder, const std::vector<platform::Entry>& entries,
                        std::size_t from);
  // Whether the destination's path still leads to the folder the run works in.
  void CheckDestination();
  // The month folder `name`, made when `make` (never in a dry run); nullptr with
  // `error` 0 when it is missing and not made.
  const MonthDir* OpenMonth(const std::string& name, const std::string& path, int& error,
                            bool make);
  // Turns a decision into its line, its counts, its copy.
  void Act(const FileMet& file, const Decision& decision);
  void Fail(const std::string& target, int error);
  // Whether the file `name` of `folder`, which holds a target's name, is the source file:
  // by its bytes when this run put it there (two cards of one camera give different
  // photos one name, one size and nearly one time), else by size and time first.
  int SameAsTaken(const FileMet& file, const std::string& name, const std::string& target,
                  bool& same);
  int64_t TimeStep(const platform::Folder& folder);
  // Whether a month folder other than the file's holds this very file, as `target`.
  bool SortedElsewhere(const FileMet& file, std::string& target);
  // The target's file is the source's: nothing to copy, and a line only for a view that
  // asks. `now` when the walk is settling the pending lines, whose order it keeps.
  void AlreadyThere(int32_t processed, const std::string& target, bool now = false);
  void StartCopy(const FileMet& file, const Decision& decision);
  // Whether this run copied a file to `target`, or to a name that may be the same one.
  bool MadeHere(const std::string& target) const;
  // Hands the look at a taken name to the copy threads when its answer can wait for its
  // turn to be shown; returns whether it did.
  bool CanSampleLater() const;
  bool SampleLater(const FileMet& file, const std::string& name, const std::string& target,
                   const std::shared_ptr<platform::ReadOnlyFile>& taken);
  // A copy to the name `number` of the file, or with `taken` (the file holding the name,
  // open or not) only the sample of both, to the copy threads; its place in the lines is
  // kept.
  std::shared_ptr<CopyJob> Hand(const FileMet& file, std::string name,
                                const std::string& target, int number,
                                const std::shared_ptr<platform::ReadOnlyFile>& taken);
  // What a sample read on a copy thread shows: the same file, another, a failure.
  Look Judged(const CopyJob& sampled);
  // A line said in the walk's order, or `now` while the pending lines are settled.
  void Conflict(int32_t processed, const std::string& target, bool now = false);
  void Failed(int32_t processed, const std::string& target, int error, bool now);
  // Whether the file `name` of `folder` holds the source's bytes, all of them under
  // verification, when a match is noted in the checksum list as `target`.
  int SameContent(const platform::Folder& source_folder, const std::string& source,
                  const platform::Folder& folder, const std::string& name,
                  const std::string& target, bool& same);
  void NoteChecksum(const std::string& target, uint64_t hash);
  void WaitForCopyTo(const std::string& target);
  // Whether `error` says the destination is full, which no later copy can help.
  static bool MeansFull(int error);
  // Says, once the walk is over, what it left: the files a full destination kept out,
  // the verified copies the checksum list could not name.
  void SayLeftOut();
  // Adds the length of a file a dry run would copy to the figure it foresees.
  void Foresee(const FileMet& file);

  RunState& state_;
  FilterState& filter_;
  SortView& view_;
  Mode mode_;
  MetadataReader* dates_;
  bool dates_given_up_ = false;  // and said so
  // Where the current file's month came from, when it is said: what its copy event
  // starts from.
  RunEvent said_;
  std::string destination_;     // as typed
  const platform::Folder* into_ = nullptr;  // the destination, open; nullptr when missing
  platform::Folder own_into_;   // the destination, when the walk opened it
  int destination_error_ = 0;   // why no file can go into the destination any more
  std::optional<int64_t> time_step_;  // of the destination's file system, once asked
  // The targets this run copies to, by a hash of their case-blind spelling.
  std::unordered_set<std::size_t> made_;
  std::vector<platform::FolderId> walking_;
  std::unordered_set<platform::FolderId, platform::FolderIdHash> walked_;
  std::unordered_map<std::string, MonthDir> months_;
  // Month folders found missing when a file sorted elsewhere might have spared making
  // them: asked once, not once a file.
  std::unordered_set<std::string> missing_months_;
  // The other month folders that skip sorted looks into, open.
  std::unordered_map<std::string, platform::Folder> elsewhere_;
  bool keep_both_ = false;
  const SortedIndex* sorted_ = nullptr;
  bool verify_ = false;
  std::vector<std::string>* checksums_ = nullptr;
  std::vector<std::string> checksums_left_out_;  // targets whose names hold a line end
  // The destination, when the source holds it: its folder is stepped over.
  std::optional<platform::FolderId> destination_id_;
  bool full_ = false;  // the destination is full: the walk only counts what is left
  std::deque<Pending> pending_;
  // Copies under way, by the case-blind spelling of their target: a copy to a name that
  // may be the same on a file system that ignores case waits for the earlier one.
  std::unordered_map<std::string, std::shared_ptr<CopyJob>> copying_;
  std::unique_ptr<CopyWorkers> workers_;
  std::unique_ptr<DestinationView> destination_view_;
};
