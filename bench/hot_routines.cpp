// The routines the walk calls for every file, so that a regression shows in nanoseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DateRule.h"
#include "Filter.h"
#include "SortWalk.h"
#include "Util.h"

namespace {

const std::vector<std::string> kNames = {
    "2026-03-15 101112.jpg", "IMG_20260315_101112.jpg", "VID_20250101_000000.mp4",
    "DSC_0001.JPG",          "2024-12-31 235959.heic",  ".nomedia",
    "archive.tar.gz",        "Screenshot_2026-03-15-10-11-12.png"};

void BM_DateFromName(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    uint16_t y = 0, m = 0, d = 0;
    benchmark::DoNotOptimize(DateFromName(kNames[i++ % kNames.size()], y, m, d));
  }
}
BENCHMARK(BM_DateFromName);

// With a long filter: the lookup must not grow with it.
void BM_AcceptExtension(benchmark::State& state) {
  FilterState filter;
  std::string text = "jpg, jpeg, png, bmp, gif, tiff, cr2, nef, arw, dng, mp4, mov, avi, mkv, wmv";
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
  const std::string path = "/media/user/card/DCIM/Camera/2026-03-15 101112.jpg";
  for (auto _ : state) benchmark::DoNotOptimize(ShowablePath(path));
}
BENCHMARK(BM_ShowablePath);

}  // namespace

BENCHMARK_MAIN();
