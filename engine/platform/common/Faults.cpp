// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Faults.h"

#include <algorithm>
#include <utility>

#include "Shared.h"
#include "platform/Verify.h"

namespace platform {
namespace {

// Keeps the environment installed on each thread, through which hooks can alter what the platform
// code sees. ScopedEnv swaps one in and puts the previous one back, so scopes nest and must end in
// reverse order on the thread that began them. With none installed, CurrentEnv gives a shared
// default.
thread_local std::shared_ptr<Env> t_env;

}  // namespace

const std::shared_ptr<Env>& InstalledEnv() { return t_env; }

const Env& CurrentEnv() {
  static const Env kSystem;
  return t_env ? *t_env : kSystem;
}

ScopedEnv::ScopedEnv(std::shared_ptr<Env> env) : previous_(std::exchange(t_env, std::move(env))) {}

ScopedEnv::~ScopedEnv() { t_env = std::move(previous_); }

namespace shared {

int Injected(Call call, std::string_view path) {
  const FaultHook& hook = CurrentEnv().faults;
  return hook ? hook(call, path) : 0;
}

int InjectedAt(Call call, const Folder& folder, const std::string& name) {
  const FaultHook& hook = CurrentEnv().faults;
  return hook ? hook(call, PathIn(folder, name)) : 0;
}

void SpaceFrom(const Folder& folder, SpaceReport report, VolumeSpace& space) {
  // The hook runs first, so that the fields below are worked out from what it leaves in the
  // report.
  if (const SpaceHook& hook = CurrentEnv().space) hook(folder.path(), report);
  space.known = report.total > 0;
  space.free = report.available;
  // The cap keeps used from going below zero: a total of 100 with 120 free gives 0.
  space.used = report.total - std::min(report.free, report.total);
  space.block = report.unit > 0 ? report.unit : 4096;
}

}  // namespace shared
}  // namespace platform
