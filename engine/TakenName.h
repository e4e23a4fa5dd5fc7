// SPDX-License-Identifier: GPL-3.0-or-later
// When a file already holds a target's name: is it the same photo, copied by an earlier
// run, or another one that a camera or phone named alike?
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Platform.h"

// Sets `same` when the file `taken` of `taken_folder` is a copy of the file `source` of
// `source_folder`, made by an earlier run: sizes or first bytes (a sample of
// platform::kSampleBytes) differ, it is not; last-write times agree, it is, as every copy
// carries its source's time; times less than 2 s apart agree where the destination keeps
// times in steps that coarse (`time_step` answers the step in nanoseconds, and is asked
// only then); otherwise the rest of the contents decide.
// Returns 0 or the errno of the failure.
int CompareWithTaken(const platform::Folder& source_folder, const std::string& source,
                     const platform::Folder& taken_folder, const std::string& taken,
                     const std::function<int64_t()>& time_step, bool& same);
// The same judgement from a sample already read (on a copy thread, say): returns whether
// the sample decides, with `same` set; when it does not, only the whole contents can.
bool SampleDecides(const platform::Sample& sample, const std::function<int64_t()>& time_step,
                   bool& same);

// The step in which a file system keeps last-write times, in nanoseconds (1 where it
// keeps them whole, 2 000 000 000 on FAT), from what it stored of `kEveryDigitNs`.
inline constexpr int64_t kEveryDigitNs = 1'234'567'891'123'456'789;
int64_t TimeStepOf(int64_t stored_ns);

// The name under which a second, different file is kept: "IMG_0001.JPG" and 2 give
// "IMG_0001 (2).JPG"; a name without extension gets the number at its end.
std::string NumberedName(const std::string& name, int number);
