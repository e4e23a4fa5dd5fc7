// SPDX-License-Identifier: GPL-3.0-or-later
// The capture-date reader of a run: date helpers where the system runs them (Linux),
// the libraries in the program itself elsewhere.
#pragma once

#include <memory>

#include "CaptureDate.h"

// A reader for the files of one run, used from one thread at a time.
std::unique_ptr<MetadataReader> MakeMetadataReader();
