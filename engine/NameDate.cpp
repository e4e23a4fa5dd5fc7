// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameDate.h"

#include <cstddef>
#include <vector>

#include "Util.h"
#include "YearBounds.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The digit runs of a name, each as long as it goes, and the text between them.
class Runs {
 public:
  explicit Runs(std::string_view text) : text_(text) {
    for (std::size_t i = 0; i < text.size();) {
      if (!IsDigit(text[i])) {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      runs_.push_back({start, i - start});
    }
  }
  std::size_t count() const { return runs_.size(); }
  std::size_t length(std::size_t i) const { return i < runs_.size() ? runs_[i].length : 0; }
  // The value of `digits` digits of run `i`, from its `offset`th digit.
  int value(std::size_t i, std::size_t offset = 0, std::size_t digits = 0) const {
    if (digits == 0) digits = runs_[i].length - offset;
    int v = 0;
    for (std::size_t k = 0; k < digits; ++k) v = v * 10 + (text_[runs_[i].start + offset + k] - '0');
    return v;
  }
  // The text between run `i` and the next one (or the end of the name).
  std::string_view after(std::size_t i) const {
    const std::size_t from = runs_[i].start + runs_[i].length;
    const std::size_t to = i + 1 < runs_.size() ? runs_[i + 1].start : text_.size();
    return text_.substr(from, to - from);
  }
  // The text before run `i`, back to the previous run (or the start of the name).
  std::string_view before(std::size_t i) const {
    const std::size_t from = i > 0 ? runs_[i - 1].start + runs_[i - 1].length : 0;
    return text_.substr(from, runs_[i].start - from);
  }

 private:
  struct Run {
    std::size_t start;
    std::size_t length;
  };
  std::string_view text_;
  std::vector<Run> runs_;
};

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> choices) {
  for (std::string_view choice : choices)
    if (text == choice) return true;
  return false;
}

bool SetDate(NameDate& date, int year, int month, int day, int first_year) {
  if (!IsCaptureYear(year, first_year) || !IsRealDate(year, month, day)) return false;
  date.year = year, date.month = month, date.day = day;
  return true;
}

bool SetTime(NameDate& date, int hour, int minute, int second) {
  if (hour > 23 || minute > 59 || second > 59) return false;
  date.hour = hour, date.minute = minute, date.second = second;
  return true;
}

// "YYYYMMDD" in run `i`, then what the phones put after it. Returns false when the run
// is not such a date or what follows it is not a known pattern.
bool Compact(const Runs& r, std::size_t i, std::string_view name, NameDate& date) {
  if (r.length(i) == 14)  // "IMG20230805100601" (Oppo, Realme), "DJI_20230805100601_0001"
    return SetDate(date, r.value(i, 0, 4), r.value(i, 4, 2), r.value(i, 6, 2), kFirstCompactYear) &&
           SetTime(date, r.value(i, 8, 2), r.value(i, 10, 2), r.value(i, 12, 2));
  if (r.length(i) != 8) return false;
  if (!SetDate(date, r.value(i, 0, 4), r.value(i, 4, 2), r.value(i, 6, 2), kFirstCompactYear))
    return false;
  const std::string_view gap = r.after(i);
  const std::size_t next = r.length(i + 1);
  if (IsOneOf(gap, {"_", "-"}) && (next == 6 || next == 9)) {
    // "IMG_20171111_030055", "20210404_003320", "Screenshot_20220810-190046",
    // "PXL_20231026_210642603" (milliseconds after the seconds, universal time)
    date.utc = EqualsNoCase(name.substr(0, 4), "PXL_");
    return SetTime(date, r.value(i + 1, 0, 2), r.value(i + 1, 2, 2), r.value(i + 1, 4, 2));
  }
  if (gap == "-WA" && next == 4) return true;  // WhatsApp "IMG-20240203-WA0001"
  if (gap == "_" && next == 2 && r.length(i + 2) == 2 && r.length(i + 3) == 2 &&
      r.after(i + 1) == "_" && r.after(i + 2) == "_")  // "WIN_20230805_10_06_01_Pro"
    return SetTime(date, r.value(i + 1), r.value(i + 2), r.value(i + 3));
  // A date alone after a word: "WP_20130510_001", "Screenshot_20220810".
  const std::string_view head = r.before(i);
  return head.size() >= 2 && IsOneOf(head.substr(head.size() - 1), {"_", "-"}) &&
         IsLetter(head[head.size() - 2]) && (IsOneOf(gap, {"", "_", "-", " "}) || IsLetter(gap[0]));
}

// A time of day after a separated date: "10-06-01", "15.41.14", "19:00:46", "100217",
// "7.00.46" (macOS). `i` is the first run of the time.
bool TimeAfter(const Runs& r, std::size_t i, NameDate& date) {
  if (r.length(i) == 6) return SetTime(date, r.value(i, 0, 2), r.value(i, 2, 2), r.value(i, 4, 2));
  const std::string_view sep = r.after(i);
  if ((r.length(i) == 1 || r.length(i) == 2) && r.length(i + 1) == 2 && r.length(i + 2) == 2 &&
      IsOneOf(sep, {"-", ".", ":", "_"}) && r.after(i + 1) == sep)
    return SetTime(date, r.value(i), r.value(i + 1), r.value(i + 2));
  return true;  // no time: the date alone stands
}

// "YYYY-MM-DD" (or with "_" or "."), then an optional time: Telegram "photo_2023-08-05_10-06-01",
// "signal-2018-08-21-100217", "WhatsApp Image 2026-08-31 at 15.41.14", "Screenshot from
// 2022-08-10 19-00-46", "Capture d’écran 2022-08-10 à 19.00.46".
bool Separated(const Runs& r, std::size_t i, NameDate& date) {
  if (r.length(i) != 4 || r.length(i + 1) != 2 || r.length(i + 2) != 2) return false;
  const std::string_view sep = r.after(i);
  if (!IsOneOf(sep, {"-", "_", "."}) || r.after(i + 1) != sep) return false;
  if (!SetDate(date, r.value(i), r.value(i + 1), r.value(i + 2), kFirstCaptureYear)) return false;
  if (i + 3 >= r.count()) return true;
  if (!IsOneOf(r.after(i + 2), {" ", "_", "-", "T", " at ", " à ", "_at_", " um ", " a las "}))
    return true;
  return TimeAfter(r, i + 3, date);
}

// "31-12-2019": read only when one of the first two numbers can only be a day.
bool DayFirst(const Runs& r, std::size_t i, NameDate& date) {
  if (r.length(i) != 2 || r.length(i + 1) != 2 || r.length(i + 2) != 4) return false;
  const std::string_view sep = r.after(i);
  if (!IsOneOf(sep, {"-", "_", "."}) || r.after(i + 1) != sep) return false;
  const int a = r.value(i), b = r.value(i + 1);
  int day = 0, month = 0;
  if (a > 12 && b <= 12) {
    day = a, month = b;
  } else if (b > 12 && a <= 12) {
    day = b, month = a;
  } else if (a == b) {
    day = month = a;
  } else {
    return false;  // 05-06-2019: May or June, nobody can tell
  }
  return SetDate(date, r.value(i + 2), month, day, kFirstCaptureYear);
}

}  // namespace

bool IsRealDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool DateFromPattern(std::string_view name, NameDate& date) {
  // The extension is not part of the pattern ("x.mp4" has no date).
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
    name = name.substr(0, dot);
  const Runs runs(name);
  for (std::size_t i = 0; i < runs.count(); ++i) {
    NameDate found;
    if (Compact(runs, i, name, found) || Separated(runs, i, found) || DayFirst(runs, i, found)) {
      date = found;
      return true;
    }
  }
  return false;
}
