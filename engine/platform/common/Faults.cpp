// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Faults.h"

#include <utility>

#include "Shared.h"

namespace platform {
namespace {

FaultHook& Hook() {
  static FaultHook hook;
  return hook;
}

}  // namespace

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

ScopedFaultHook::ScopedFaultHook(FaultHook hook) : previous_(std::exchange(Hook(), std::move(hook))) {}

ScopedFaultHook::~ScopedFaultHook() { Restore(); }

void ScopedFaultHook::Restore() {
  if (restored_) return;
  Hook() = std::move(previous_);
  restored_ = true;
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

}  // namespace shared
}  // namespace platform
