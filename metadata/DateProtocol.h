// SPDX-License-Identifier: GPL-3.0-or-later
// What the program and its date helpers say to each other. A request is the numbers and
// names of a few files, with the files themselves, open for reading, handed over beside
// them in the same order; an answer is one fixed record per file, in that order, that
// holds the file's number and its date and nothing else: no path, no text. A helper may
// answer for some files of a request before it has read the rest. The number ties each
// answer to its file: an answer that names another is a fault of the helper, never the
// date of the file that happened to be next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CaptureDate.h"
#include "DateText.h"

// The date of one file, as a helper found it.
struct DateAnswer {
  uint32_t number = 0;  // the file's number in the request
  bool found = false;
  DateOrigin origin = DateOrigin::Exif;  // Exif or Video when found
  DateText date;
};

// The most files one request holds: a round trip per file costs more than reading the
// date of a phone's photo, and a message of names and descriptors stays small.
constexpr std::size_t kFilesPerRequest = 16;

// One file of a request: the number its answer names, and its name.
struct FileRequest {
  uint32_t number = 0;
  std::string name;
};

std::string EncodeRequest(const std::vector<FileRequest>& files);
// False for a request that a program working as it should cannot have sent.
bool DecodeRequest(std::string_view bytes, std::vector<FileRequest>& files);

std::string EncodeAnswer(const DateAnswer& answer);
// False for anything a helper working as it should cannot have sent: another size, an
// unknown origin, a date outside the calendar or outside the years of capture dates.
bool DecodeAnswer(std::string_view bytes, DateAnswer& answer);
// The answers of one message, or false when any of them is such nonsense.
bool DecodeAnswers(std::string_view bytes, std::vector<DateAnswer>& answers);

// The word that asks a helper to read videos as well as photos: the video libraries are
// most of its start, so a run with no video never loads them.
inline constexpr const char* kVideosArgument = "--videos";

// What a helper says once, when it has locked itself down and waits for files: the time
// it may spend on a file counts from then, not from a start slowed by a busy machine.
std::string ReadyMessage();
bool IsReadyMessage(std::string_view bytes);
