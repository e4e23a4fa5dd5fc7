// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the file that holds a target's name is the source file: one judgement for a
// name found taken by a decision, in another month folder, or under a copy between its
// decision and its rename.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Decision.h"
#include "Platform.h"

// When the file holding the name was found.
enum class Found : uint8_t {
  AtDecision,  // by the look before the copy
  Elsewhere,   // in another month folder, where an earlier run may have sorted the file
  Meanwhile,   // at the copy's rename: it came after the look
};

// The source file and the file holding a name, with that name as shown.
struct TakenFile {
  const platform::Folder& source_folder;
  const std::string& source;
  const platform::Folder& folder;
  const std::string& name;
  const std::string& target;
};

// A sample of both files read already, on a copy thread, and why it failed, if it did.
struct ReadSample {
  const platform::Sample& sample;
  int error = 0;
};

class NameJudge {
 public:
  // A dry run notes no checksum.
  explicit NameJudge(bool dry) : dry_(dry) {}

  // The destination as typed, which the checksum lines' paths start with.
  void Into(const std::string& destination) { destination_ = destination; }
  // Judges by all the bytes; with `checksums`, notes the line of each file so proven.
  void Verify(std::vector<std::string>* checksums) {
    verify_ = true;
    checksums_ = checksums;
  }
  bool verifying() const { return verify_; }

  // The one judgement of a taken name. A name taken under a copy, or by a file this run
  // copied, is judged by all the bytes: nothing older vouches for it. Otherwise the
  // sample decides (size, time, first bytes: the file an earlier run copied), the rest
  // of the bytes where it cannot, and all of them under verification. `read` is a
  // sample taken already.
  Look Judge(const TakenFile& taken, Found found, const ReadSample* read = nullptr);

  // This run copies to `target`.
  void Made(const std::string& target);
  // Whether this run copied a file to `target`, or to a name that may be the same one.
  bool MadeHere(const std::string& target) const;
  // The line "XXH3 (PATH) = HEX" of a verified copy, when checksums are noted.
  void NoteChecksum(const std::string& target, uint64_t hash);
  // The verified copies whose names no checksum line can hold, once: taken away.
  std::vector<std::string> TakeLeftOut() { return std::move(left_out_); }

 private:
  int SameContent(const TakenFile& taken, bool& same);
  int64_t TimeStep(const platform::Folder& folder);

  const bool dry_;
  bool verify_ = false;
  std::string destination_;
  std::vector<std::string>* checksums_ = nullptr;
  std::vector<std::string> left_out_;  // targets whose names hold a line end
  std::optional<int64_t> time_step_;   // of the destination's file system, once asked
  // The targets this run copies to, by a hash of their case-blind spelling.
  std::unordered_set<std::size_t> made_;
};
