// SPDX-License-Identifier: GPL-3.0-or-later
// What the program and its date helpers say to each other. A request is a file's name,
// with the file itself, open for reading, handed over beside it; an answer is one fixed
// record that holds a date and nothing else: no path, no text.
#pragma once

#include <string>
#include <string_view>

#include "CaptureDate.h"
#include "DateText.h"

// The date of one file, as a helper found it.
struct DateAnswer {
  bool found = false;
  DateOrigin origin = DateOrigin::Exif;  // Exif or Video when found
  DateText date;
};

std::string EncodeAnswer(const DateAnswer& answer);
// False for anything a helper working as it should cannot have sent: another size, an
// unknown origin, a date outside the calendar or outside the years of capture dates.
bool DecodeAnswer(std::string_view bytes, DateAnswer& answer);

// What a helper says once, when it has locked itself down and waits for files: the time
// it may spend on a file counts from then, not from a start slowed by a busy machine.
std::string ReadyMessage();
bool IsReadyMessage(std::string_view bytes);
