// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyOutcomes.h"

#include <string_view>

#include "DestinationViews.h"

void CopyOutcomes::Report(const CopyJob& job, const RunEvent& said) {
  const TakenFile taken{*job.source_folder, job.source_name, *job.folder, job.name, job.target};
  if (job.sample_only) {
    const ReadSample read{job.sample, job.error};
    return Resolve(job, judge_.Judge(taken, Found::AtDecision, &read), said);
  }
  switch (job.result) {
    case platform::CopyResult::Copied:
      if (job.verify) judge_.NoteChecksum(job.target, job.hash);
      return reporter_.Copied(job, said);
    case platform::CopyResult::TargetExists:
      // The name was taken since the look before the copy, by another program, or by a
      // name the file system takes for this one: left alone, and said when it is another
      // file.
      return Resolve(job, judge_.Judge(taken, Found::Meanwhile), said);
    case platform::CopyResult::Failed:
      return reporter_.Failed(job.processed, job.target, job.error, true);
    case platform::CopyResult::Cancelled:
      return reporter_.Interrupted(job);
  }
}

void CopyOutcomes::Resolve(const CopyJob& job, const Look& first, const RunEvent& said) {
  CopyJob next;  // the copy to a next number, once there is one
  TakenMeanwhile destination(judge_, job, first, stop_, next);
  FileMet file{job.source_folder, job.source_name, job.target, {}, {}, {}, job.folder};
  file.prefix = job.target.substr(0, job.target.size() - job.name.size());
  const Decision decision = Decide(file, destination, keep_both_, job.number);
  switch (decision.verdict) {
    case Verdict::Copy:
      return Report(next, said);
    case Verdict::AlreadyThere:
      return reporter_.AlreadyThere(job.processed, decision.target, true);
    case Verdict::Conflict:
      return reporter_.Conflict(job.processed, decision.target, true);
    case Verdict::Failure:
      return reporter_.Failed(job.processed, decision.target, decision.error, true);
    case Verdict::SortedElsewhere:
    case Verdict::Later:
      return;
  }
}
