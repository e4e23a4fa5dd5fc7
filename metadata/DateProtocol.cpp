// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateProtocol.h"

#include <cstdint>

#include "NameDate.h"
#include "YearBounds.h"

namespace {

// "TD", a version, and the fields, each a byte but the year.
constexpr std::size_t kAnswerSize = 13;
constexpr char kMagic[] = {'T', 'D', 1};
constexpr char kReady[] = {'T', 'R', 1};

}  // namespace

std::string EncodeAnswer(const DateAnswer& answer) {
  std::string bytes(kMagic, sizeof kMagic);
  const DateText& d = answer.date;
  const auto year = static_cast<uint16_t>(answer.found ? d.year : 0);
  for (const int field : {answer.found ? 1 : 0, static_cast<int>(answer.origin), d.utc ? 1 : 0,
                          year >> 8, year & 0xFF, d.month, d.day, d.hour, d.minute, d.second})
    bytes += static_cast<char>(answer.found ? field : 0);
  return bytes;
}

bool DecodeAnswer(std::string_view bytes, DateAnswer& answer) {
  if (bytes.size() != kAnswerSize || bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic))
    return false;
  const auto at = [&bytes](std::size_t i) { return static_cast<uint8_t>(bytes[sizeof kMagic + i]); };
  answer = {};
  if (at(0) > 1 || at(2) > 1) return false;
  if (at(0) == 0) {
    for (std::size_t i = 1; i < kAnswerSize - sizeof kMagic; ++i)
      if (at(i) != 0) return false;
    return true;
  }
  const auto origin = static_cast<DateOrigin>(at(1));
  if (origin != DateOrigin::Exif && origin != DateOrigin::Video) return false;
  DateText& d = answer.date;
  d.year = at(3) << 8 | at(4);
  d.month = at(5), d.day = at(6), d.hour = at(7), d.minute = at(8), d.second = at(9);
  d.utc = at(2) == 1;
  if (!IsCaptureYear(d.year) || !IsRealDate(d.year, d.month, d.day) || d.hour > 23 ||
      d.minute > 59 || d.second > 60)
    return false;
  answer.found = true;
  answer.origin = origin;
  return true;
}

std::string EncodeNames(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& name : names) {
    // A file name is at most a few hundred bytes on every file system.
    bytes += static_cast<char>(name.size() >> 8);
    bytes += static_cast<char>(name.size() & 0xFF);
    bytes += name;
  }
  return bytes;
}

bool DecodeNames(std::string_view bytes, std::vector<std::string>& names) {
  names.clear();
  while (!bytes.empty()) {
    if (bytes.size() < 2 || names.size() == kFilesPerRequest) return false;
    const std::size_t size = static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]);
    if (bytes.size() - 2 < size) return false;
    names.emplace_back(bytes.substr(2, size));
    bytes.remove_prefix(2 + size);
  }
  return !names.empty();
}

bool DecodeAnswers(std::string_view bytes, std::vector<DateAnswer>& answers) {
  answers.clear();
  if (bytes.empty() || bytes.size() % kAnswerSize != 0) return false;
  for (; !bytes.empty(); bytes.remove_prefix(kAnswerSize)) {
    if (!DecodeAnswer(bytes.substr(0, kAnswerSize), answers.emplace_back())) return false;
  }
  return true;
}

std::string ReadyMessage() { return std::string(kReady, sizeof kReady); }

bool IsReadyMessage(std::string_view bytes) {
  return bytes == std::string_view(kReady, sizeof kReady);
}
