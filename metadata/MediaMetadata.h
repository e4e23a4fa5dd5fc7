// SPDX-License-Identifier: GPL-3.0-or-later
// Capture dates from the files' own metadata: photos through Exiv2, videos through
// libavformat. Only this folder sees those libraries.
#pragma once

#include <memory>

#include "CaptureDate.h"
#include "DateText.h"

// A reader for the files of one run, used from one thread at a time. Which library reads
// a file is chosen by its extension; other files are not opened.
std::unique_ptr<MetadataReader> MakeMetadataReader();
