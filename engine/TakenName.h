// SPDX-License-Identifier: GPL-3.0-or-later
// When a file already holds a target's name: is it the same photo, copied by an earlier
// run, or another one that a camera or phone named alike?
#pragma once

#include <string>

// Sets `same` when the file at `taken` is the file at `source`: sizes differ, it is not;
// sizes and last-write times agree, it is, as every copy carries its source's time (a
// time in whole seconds within 2 s counts as agreeing: FAT cards round times so);
// otherwise the contents decide.
// Returns 0 or the errno of the failure.
int CompareWithTaken(const std::string& source, const std::string& taken, bool& same);

// The name under which a second, different file is kept: "IMG_0001.JPG" and 2 give
// "IMG_0001 (2).JPG"; a name without extension gets the number at its end.
std::string NumberedName(const std::string& name, int number);
