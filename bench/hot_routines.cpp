// SPDX-License-Identifier: GPL-3.0-or-later
// The routines the walk calls for every file, so that a regression shows in nanoseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DateRule.h"
#include "Filter.h"
#include "MediaMetadata.h"
#include "NameDate.h"
#include "SortWalk.h"
#include "Util.h"

namespace {

// Times small helpers one call at a time with Google Benchmark. Readers, opened folders and parsed
// filters are prepared before each state loop, so their cost stays out of the figures. Inside the
// loop the result goes to DoNotOptimize, which keeps the compiler from dropping the call. Where a
// name list is cycled, the figure is a mean over its mix of names, so editing a list shifts the
// results and breaks comparison with earlier runs.
const std::vector<std::string> kNames = {
    "2026-03-15 101112.jpg", "IMG_20260315_101112.jpg", "VID_20250101_000000.mp4",
    "DSC_0001.JPG",          "2024-12-31 235959.heic",  ".nomedia",
    "archive.tar.gz",        "Screenshot_2026-03-15-10-11-12.png"};

void BM_DateFromName(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // Zeroed on each pass so that no call starts from the date the previous name left.
    uint16_t y = 0, m = 0, d = 0;
    benchmark::DoNotOptimize(DateFromName(kNames[i++ % kNames.size()], y, m, d));
  }
}
BENCHMARK(BM_DateFromName);

const std::vector<std::string> kPhoneNames = {
    "IMG_20171111_030055.jpg", "PXL_20231026_210642603.jpg", "20210404_003320.jpg",
    "Screenshot_20220810-190046_Chrome.png", "IMG-20240203-WA0001.jpg",
    "WhatsApp Image 2026-08-31 at 15.41.14.jpeg", "signal-2018-08-21-100217.jpg",
    "WIN_20230805_10_06_01_Pro.jpg", "DSC_0001.JPG", "IMG_1054.HEIC"};

void BM_DateFromPattern(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    NameDate date;
    benchmark::DoNotOptimize(DateFromPattern(kPhoneNames[i++ % kPhoneNames.size()], date));
  }
}
BENCHMARK(BM_DateFromPattern);

// The capture date of one file, read by the libraries in this process, as a date helper
// reads it (the file is in the page cache).
void BM_MetadataRead(benchmark::State& state, const std::string& path) {
  const auto reader = MakeInProcessReader();
  platform::Folder folder;
  // The path is cut at its last slash: "pic1/IMG_1054.JPG" gives folder "pic1" and name
  // "IMG_1054.JPG". Sample paths therefore need a slash.
  platform::OpenFolder(path.substr(0, path.rfind('/')), folder);
  const std::string name = path.substr(path.rfind('/') + 1);
  int year = 0, month = 0;
  DateOrigin origin = DateOrigin::FileTime;
  ReaderFailure why;
  // This first read is not timed. It proves that the sample is there and has a date, so a sample
  // that is not installed marks its own benchmark as failed instead of timing a failing read.
  if (reader->CaptureMonth(folder, name, year, month, origin, why) != DateRead::Found) {
    state.SkipWithError(("no date in " + path).c_str());
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(reader->CaptureMonth(folder, name, year, month, origin, why));
}
const std::string kSamples = "/usr/share/forensics-samples/original-files/";
BENCHMARK_CAPTURE(BM_MetadataRead, jpeg_phone_3MB, kSamples + "pic1/IMG_20200827_231612.jpg");
BENCHMARK_CAPTURE(BM_MetadataRead, jpeg_camera, kSamples + "pic1/IMG_1054.JPG");
BENCHMARK_CAPTURE(BM_MetadataRead, heic, std::string(TRIMAGOR_TEST_DATA) + "/go4/park.heic");
BENCHMARK_CAPTURE(BM_MetadataRead, cr2, std::string("/usr/share/doc/rawtran/IMG_5952.CR2"));
BENCHMARK_CAPTURE(BM_MetadataRead, mp4, kSamples + "movie1/VID_20191220_170832.mp4");

// With a long filter: the lookup must not grow with it.
void BM_AcceptExtension(benchmark::State& state) {
  FilterState filter;
  std::string text = "jpg, jpeg, png, bmp, gif, tiff, cr2, nef, arw, dng, mp4, mov, avi, mkv, wmv";
  // The argument is the number of extra extensions: 0 keeps the 15 above, 1000 adds x0 to x999.
  // Close figures for both show a lookup independent of the filter's length.
  for (int i = 0; i < state.range(0); ++i) text += ", x" + std::to_string(i);
  ParseFilter(text, filter);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(AcceptExtension(kNames[i++ % kNames.size()], filter, nullptr));
}
BENCHMARK(BM_AcceptExtension)->Arg(0)->Arg(1000);

// Every extension seen, as with no filter: the list lookup must not grow with the list.
void BM_ExtensionListWithoutFilter(benchmark::State& state) {
  FilterState filter;
  ParseFilter("", filter);
  // Fills the list before timing: with 10, the names f.e0 to f.e9 bring ten distinct extensions.
  for (int i = 0; i < state.range(0); ++i) AcceptExtension("f.e" + std::to_string(i), filter, nullptr);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(AcceptExtension(kNames[i++ % kNames.size()], filter, nullptr));
}
BENCHMARK(BM_ExtensionListWithoutFilter)->Arg(10)->Arg(10000);

void BM_MonthFolder(benchmark::State& state) {
  const std::string destination = "/media/user/card/Photos", suffix = "tel= oppo";
  for (auto _ : state) benchmark::DoNotOptimize(MonthFolder(destination, 2026, 3, suffix));
}
BENCHMARK(BM_MonthFolder);

void BM_ShowablePath(benchmark::State& state) {
  // Plain ASCII, so the figure says nothing about names with other bytes.
  const std::string path = "/media/user/card/DCIM/Camera/2026-03-15 101112.jpg";
  for (auto _ : state) benchmark::DoNotOptimize(ShowablePath(path));
}
BENCHMARK(BM_ShowablePath);

}  // namespace

// Supplies main, which runs the benchmarks registered above and takes the library's options, such
// as --benchmark_filter.
BENCHMARK_MAIN();
