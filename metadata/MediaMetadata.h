// SPDX-License-Identifier: GPL-3.0-or-later
// Capture dates from the files' own metadata: photos through Exiv2, videos through
// libavformat. Only the date helper program, the Windows build and the tests load these
// libraries; the programs on Linux ask the helper (DateHelpers.h).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "CaptureDate.h"
#include "DateProtocol.h"
#include "SourceFile.h"

// The capture date of the open file `file`, called `name`: the library that reads it is
// chosen by the extension, and other files are not read. `window` is a buffer kept
// between files.
DateAnswer ReadCaptureDate(const SourceFile& file, std::string_view name,
                           std::vector<unsigned char>& window);

// A reader that reads in this process, with the libraries loaded here.
std::unique_ptr<MetadataReader> MakeInProcessReader();
