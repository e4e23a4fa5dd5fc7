// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Faults.h"

#include <algorithm>
#include <utility>

#include "Shared.h"
#include "platform/Verify.h"

namespace platform {
namespace {

FaultHook& Hook() {
  static FaultHook hook;
  return hook;
}

SpaceHook& SpaceReportHook() {
  static SpaceHook hook;
  return hook;
}

}  // namespace

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

FaultHook ExchangeHook(FaultHook hook) { return std::exchange(Hook(), std::move(hook)); }

SpaceHook ExchangeHook(SpaceHook hook) {
  return std::exchange(SpaceReportHook(), std::move(hook));
}

namespace shared {

int Injected(Call call, std::string_view path) {
  const FaultHook& hook = Hook();
  return hook ? hook(call, path) : 0;
}

int InjectedAt(Call call, const Folder& folder, const std::string& name) {
  const FaultHook& hook = Hook();
  return hook ? hook(call, PathIn(folder, name)) : 0;
}

void SpaceFrom(const Folder& folder, SpaceReport report, VolumeSpace& space) {
  if (const SpaceHook& hook = SpaceReportHook()) hook(folder.path(), report);
  space.known = report.total > 0;
  space.free = report.available;
  space.used = report.total - std::min(report.free, report.total);
  space.block = report.unit > 0 ? report.unit : 4096;
}

}  // namespace shared
}  // namespace platform
