// SPDX-License-Identifier: GPL-3.0-or-later
// A dry run's forecast as a table of text, one line per month folder: what the command
// line prints before its summary, and alone for a script.
#pragma once

#include <string>
#include <vector>

#include "MonthPreview.h"

// The heading, a line per month folder in name order, and the totals, in aligned
// columns: the folder, new or existing, the files to copy and their size (in the
// summary's units), those already there, those sorted elsewhere (with
// `sorted_elsewhere`, the option that looks for them), the conflicts and the refused.
std::vector<std::string> PreviewTableLines(const MonthPreview& preview, bool sorted_elsewhere);
