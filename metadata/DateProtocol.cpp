// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateProtocol.h"

#include <cstdint>

#include "NameDate.h"
#include "YearBounds.h"

namespace {

// "TD", a version, the file's number in four bytes, and the fields, each a byte but the
// year.
constexpr std::size_t kNumberSize = 4;
// Three bytes of magic, four of number and ten of fields: 3 + 4 + 10 = 17.
constexpr std::size_t kAnswerSize = 17;
constexpr char kMagic[] = {'T', 'D', 2};

// The high byte goes first, so 258 is sent as 0, 0, 1, 2.
void PutNumber(std::string& bytes, uint32_t number) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(number >> shift & 0xFF);
}

// Reads four bytes without checking the length, so callers check it first. The cast keeps a byte
// above 127 from being sign-extended over the others.
uint32_t NumberAt(std::string_view bytes) {
  uint32_t number = 0;
  for (std::size_t i = 0; i < kNumberSize; ++i) number = number << 8 | static_cast<uint8_t>(bytes[i]);
  return number;
}
constexpr char kReady[] = {'T', 'R', 1};

}  // namespace

// With no date found, the number still goes out but all ten fields are zero, which DecodeAnswer
// insists on. The year takes two bytes: 2024 is sent as 7 and 232.
std::string EncodeAnswer(const DateAnswer& answer) {
  std::string bytes(kMagic, sizeof kMagic);
  PutNumber(bytes, answer.number);
  const DateText& d = answer.date;
  const auto year = static_cast<uint16_t>(answer.found ? d.year : 0);
  for (const int field : {answer.found ? 1 : 0, static_cast<int>(answer.origin), d.utc ? 1 : 0,
                          year >> 8, year & 0xFF, d.month, d.day, d.hour, d.minute, d.second})
    bytes += static_cast<char>(answer.found ? field : 0);
  return bytes;
}

// Once size and magic match, the answer is reset, and found is set only after every check has
// passed; a refused record may still leave its number and fields behind.
bool DecodeAnswer(std::string_view bytes, DateAnswer& answer) {
  if (bytes.size() != kAnswerSize || bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic))
    return false;
  constexpr std::size_t kFields = sizeof kMagic + kNumberSize;
  const auto at = [&bytes](std::size_t i) { return static_cast<uint8_t>(bytes[kFields + i]); };
  answer = {};
  answer.number = NumberAt(bytes.substr(sizeof kMagic));
  if (at(0) > 1 || at(2) > 1) return false;
  if (at(0) == 0) {
    for (std::size_t i = 1; i < kAnswerSize - kFields; ++i)
      if (at(i) != 0) return false;
    return true;
  }
  const auto origin = static_cast<DateOrigin>(at(1));
  if (origin != DateOrigin::Exif && origin != DateOrigin::Video) return false;
  DateText& d = answer.date;
  d.year = at(3) << 8 | at(4);
  d.month = at(5), d.day = at(6), d.hour = at(7), d.minute = at(8), d.second = at(9);
  d.utc = at(2) == 1;
  // Second 60 is let through for a leap second.
  if (!IsCaptureYear(d.year) || !IsRealDate(d.year, d.month, d.day) || d.hour > 23 ||
      d.minute > 59 || d.second > 60)
    return false;
  answer.found = true;
  answer.origin = origin;
  return true;
}

// Each file is its number, two bytes of name length and the name with no terminator; a name of 300
// bytes has length bytes 1 and 44.
std::string EncodeRequest(const std::vector<FileRequest>& files) {
  std::string bytes;
  for (const FileRequest& file : files) {
    PutNumber(bytes, file.number);
    // A file name is at most a few hundred bytes on every file system.
    bytes += static_cast<char>(file.name.size() >> 8);
    bytes += static_cast<char>(file.name.size() & 0xFF);
    bytes += file.name;
  }
  return bytes;
}

bool DecodeRequest(std::string_view bytes, std::vector<FileRequest>& files) {
  constexpr std::size_t kHead = kNumberSize + 2;
  files.clear();
  while (!bytes.empty()) {
    // Checked before each file is added, so a seventeenth is refused while the sixteen before it
    // stay in the list.
    if (bytes.size() < kHead || files.size() == kFilesPerRequest) return false;
    const std::size_t size =
        static_cast<uint8_t>(bytes[kNumberSize]) << 8 | static_cast<uint8_t>(bytes[kNumberSize + 1]);
    // The head is known to be there, so the subtraction cannot wrap.
    if (bytes.size() - kHead < size) return false;
    files.push_back({NumberAt(bytes), std::string(bytes.substr(kHead, size))});
    bytes.remove_prefix(kHead + size);
  }
  return !files.empty();
}

bool DecodeAnswers(std::string_view bytes, std::vector<DateAnswer>& answers) {
  answers.clear();
  // 34 bytes are two answers; 35 are refused whole.
  if (bytes.empty() || bytes.size() % kAnswerSize != 0) return false;
  for (; !bytes.empty(); bytes.remove_prefix(kAnswerSize)) {
    // The slot is added before it is decoded, so after a failure the list ends in a bad answer and
    // must not be used.
    if (!DecodeAnswer(bytes.substr(0, kAnswerSize), answers.emplace_back())) return false;
  }
  return true;
}

std::string ReadyMessage() { return std::string(kReady, sizeof kReady); }

bool IsReadyMessage(std::string_view bytes) {
  return bytes == std::string_view(kReady, sizeof kReady);
}
