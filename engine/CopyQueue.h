// SPDX-License-Identifier: GPL-3.0-or-later
// The copies a run hands to its copy threads while the walk goes on, and the copies
// under way by the name they go to.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "CopyWorkers.h"
#include "Decision.h"

// Waits until `ready(ms)`, which may itself wait up to `ms` milliseconds, returns true;
// whoever shows the run answers meanwhile at its usual pace.
using Awaiter = std::function<void(const std::function<bool(uint32_t ms)>& ready)>;

class CopyQueue {
 public:
  // Copies stop within a chunk once `stop` is set.
  CopyQueue(const std::atomic<bool>& stop, Awaiter await) : stop_(stop), await_(std::move(await)) {}
  // Each copy is read back from the device before it gets its name.
  void Verify(bool on) { verify_ = on; }

  // A copy of the file to the name `name`, number `number`, of its month folder, or with
  // `taken` (the file holding the name, open or not) only the sample of both. Waits for
  // room; `processed` is the file's place among those accepted.
  std::shared_ptr<CopyJob> Hand(const FileMet& file, std::string name, const std::string& target,
                                int number, int32_t processed,
                                const std::shared_ptr<platform::ReadOnlyFile>& taken);
  // Counts the copy as under way to its target until it is settled.
  void Copying(const std::shared_ptr<CopyJob>& job);
  // A copy to the same name still under way decides as a finished one would have; so
  // does one to a name that differs only in letter case, which FAT and exFAT take for
  // the same name: the first file met wins there, as it would one copy at a time.
  void WaitForCopyTo(const std::string& target);
  bool IsDone(const CopyJob& job) const { return workers_->IsDone(job); }
  void WaitUntilDone(const CopyJob& job);
  // The copy is shown: no longer under way.
  void Settled(const CopyJob& job);

 private:
  const std::atomic<bool>& stop_;
  bool verify_ = false;
  Awaiter await_;
  std::unique_ptr<CopyWorkers> workers_;
  // Copies under way, by the case-blind spelling of their target: a copy to a name that
  // may be the same on a file system that ignores case waits for the earlier one.
  std::unordered_map<std::string, std::shared_ptr<CopyJob>> copying_;
};
