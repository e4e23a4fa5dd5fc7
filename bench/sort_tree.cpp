// SPDX-License-Identifier: GPL-3.0-or-later
// The engine alone, as a run makes it, with a view that shows nothing:
//   sort_tree SOURCE DESTINATION     sorts, flushes the destination, prints the time
//   sort_tree --census FOLDER        counts the tree, prints the census and the time
//   sort_tree --no-flush SOURCE DESTINATION   sorts, leaves the copies in the page cache
//   sort_tree --capture-dates SOURCE DESTINATION   the month from metadata and name patterns
//   sort_tree --suffix TEXT ...      month folders "YYYY-MM-01 TEXT" (default "tel= oppo")
//   sort_tree --skip-sorted ...      a file another month folder holds is not copied again;
//                                    the census of the destination comes first, timed too
//   sort_tree --verify ...           each copy read back from the device, its checksum
//                                    line kept as the run keeps it
// Each run ends with the process's peak memory.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Census.h"
#include "DateReaders.h"
#include "RunTexts.h"
#include "SortWalk.h"
#include "Util.h"
#include "WriteBehind.h"

namespace {

class QuietView final : public SortView {
 public:
  explicit QuietView(std::string suffix) : suffix_(std::move(suffix)) {}
  // Each line made, as the front ends make them, and dropped.
  void Tell(const RunEvent& event) override {
    line_.clear();
    AppendEventLine(line_, event);
    bytes_ += line_.size();
  }
  void ShowProcessed(int32_t) override {}
  void ShowCopied(int32_t) override {}
  const std::string& SuffixText() override { return suffix_; }
  void PumpEvents() override {}
  void ExtensionAdded(const std::string&, std::size_t) override {}

 private:
  std::string suffix_;
  std::string line_;
  std::size_t bytes_ = 0;
};

// The most memory the process has held, in MiB.
long PeakMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  }
  return -1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  bool flush = true, capture_dates = false, skip_sorted = false, verify = false;
  std::string suffix = "tel= oppo";
  for (; argc > 3 && std::string(argv[1]) != "--census"; ++argv, --argc) {
    const std::string option = argv[1];
    if (option == "--no-flush") {
      flush = false;
    } else if (option == "--capture-dates") {
      capture_dates = true;
    } else if (option == "--skip-sorted") {
      skip_sorted = true;
    } else if (option == "--verify") {
      verify = true;
    } else if (option == "--suffix" && argc > 4) {
      suffix = argv[2];
      ++argv, --argc;
    } else {
      break;
    }
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: sort_tree [--no-flush] [--capture-dates] [--skip-sorted] [--verify] [--suffix TEXT] "
                 "SOURCE DESTINATION | --census FOLDER\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  if (std::string(argv[1]) == "--census") {
    int32_t files = 0, folders = 0;
    CountTree(argv[2], files, folders);
    std::printf("%s in %.3f s\n", CensusText(files, folders).c_str(), Seconds(start));
    return 0;
  }
  RunState state;
  FilterState filter;
  QuietView view(suffix);
  ParseFilter("", filter);
  state.Reset(platform::Ticks());
  const std::unique_ptr<MetadataReader> reader = capture_dates ? MakeMetadataReader() : nullptr;
  SortRun run(state, filter, view, SortRun::Mode::Copy, reader.get());
  SortedIndex sorted;
  if (skip_sorted) {
    int32_t files = 0, folders = 0;
    CountTree(argv[2], files, folders, &sorted);
    run.SkipSorted(&sorted);
  }
  std::vector<std::string> checksums;
  if (verify) run.Verify(&checksums);
  platform::Folder destination;
  if (platform::MakeAndOpenFolder(argv[2], destination) != 0) {
    std::fprintf(stderr, "cannot make %s\n", argv[2]);
    return 2;
  }
  {
    // As a run makes it: the copies flushed as they go, unless the flush is left out.
    std::optional<WriteBehind> write_behind;
    if (flush) write_behind.emplace(destination);
    run.SortFolder(argv[1], argv[2], &destination);
  }
  if (flush) platform::FlushFileSystem(destination);
  std::printf("%d processed, %d copied, %d already there, %d failed in %.3f s, peak %ld MiB\n",
              state.ProcessedCount, state.CopiedCount, state.AlreadyThereCount, state.FailedCount,
              Seconds(start), PeakMiB());
  return state.FailedCount == 0 ? 0 : 1;
}
