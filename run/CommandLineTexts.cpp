// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineTexts.h"

#include <algorithm>

#include "ClosingTexts.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

// Estimates from the first moments of a run are too wild to show.
constexpr uint32_t kTimeLeftAfterMs = 1000;

std::string TwoDigits(uint64_t n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

std::string ExtensionsLine(const FilterState& filter) {
  std::string text;
  for (const std::string& extension : filter.Extensions()) {
    if (!text.empty()) text += ", ";
    text += extension.empty() ? "(sans extension)" : ShowablePath(extension);
  }
  if (text.empty()) return text;
  return std::string("extensions ") + FilterWord(filter) + " : " + text;
}

std::string VerifiedText(bool verify, std::string_view list, int32_t written, int error) {
  if (!verify) return "copies non vérifiées (--verify pour les relire sur le disque)";
  std::string text = "copies vérifiées (relues sur le disque)";
  if (list.empty()) return text + ", sans liste de sommes (--checksums)";
  if (written == 0 || error != 0) return text + ", aucune somme ajoutée à " + Quoted(list);
  return text + ", " + ChecksumsWrittenText(list);
}

std::string DryRunSpaceText(const SpaceFigures& space) {
  if (!space.known) return SpaceUnknownText();
  return SpaceFiguresText(space.needed, space.free) + (space.fits() ? "" : " : pas assez de place");
}

std::string TimeLeftText(uint64_t ms) {
  const uint64_t seconds = (ms + 999) / 1000;
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) return std::to_string(seconds / 60) + " min " + TwoDigits(seconds % 60) + " s";
  return std::to_string(seconds / 3600) + " h " + TwoDigits(seconds / 60 % 60) + " min";
}

std::string StatusText(const RunState& state, int32_t total, uint32_t elapsed_ms) {
  const int32_t met = state.FilesMetCount;
  std::string text = std::to_string(met);
  if (total >= 0) {
    // Files added to the source during the run may take the count past the census.
    const int32_t whole = std::max(total, met);
    const int64_t percent = whole == 0 ? 100 : int64_t{met} * 100 / whole;
    text += " sur " + std::to_string(whole) + " fichiers (" + std::to_string(percent) + " %)";
  } else {
    text += " fichiers";
  }
  text += ", " + SizeText(state.BytesCopied) + " copiés";
  text += ", " + SizeText(elapsed_ms == 0 ? 0 : state.BytesCopied * 1000 / elapsed_ms) + "/s";
  if (total >= 0 && met > 0 && met < total && elapsed_ms >= kTimeLeftAfterMs &&
      !state.StopRequested) {
    const uint64_t left = total > met ? uint64_t(total - met) * elapsed_ms / uint64_t(met) : 0;
    text += ", reste " + TimeLeftText(left);
  }
  return text;
}
