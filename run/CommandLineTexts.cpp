// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineTexts.h"

#include <algorithm>

#include "ClosingTexts.h"
#include "RunTexts.h"
#include "Util.h"

namespace {

// Estimates from the first moments of a run are too wild to show.
constexpr uint32_t kTimeLeftAfterMs = 1000;

// Pads only below ten: 5 gives "05", 34 stays "34".
std::string TwoDigits(uint64_t n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

// French counts these in the plural whatever the number, as the run's counts.
std::string FailuresForeseenText(int32_t count) {
  return TrNf("%1 fichiers en échec prévus", "%1 fichiers en échec prévus", count);
}

std::string ConflictsForeseenText(int32_t count) {
  return TrNf("%1 fichiers en conflit prévus", "%1 fichiers en conflit prévus", count);
}

std::string ExtensionsLine(const FilterState& filter) {
  std::string text;
  for (const std::string& extension : filter.Extensions()) {
    if (!text.empty()) text += ", ";
    // Files without an extension are held as an empty string, which would show as a gap between
    // commas.
    text += extension.empty() ? Tr("(sans extension)") : ShowablePath(extension);
  }
  // Returns before the prefix is added, so no heading stands without a list.
  if (text.empty()) return text;
  return filter.AcceptAll ? Trf("extensions retenues : %1", text)
                          : Trf("extensions rejetées : %1", text);
}

std::string VerifiedText(bool verify, std::string_view list, int32_t written, int error) {
  if (!verify) return Tr("copies non vérifiées (--verify pour les relire sur le disque)");
  if (list.empty())
    return Tr("copies vérifiées (relues sur le disque), sans liste de sommes (--checksums)");
  // The list is said to have received sums only when lines were written and no error came.
  if (written == 0 || error != 0)
    return Trf("copies vérifiées (relues sur le disque), aucune somme ajoutée à %1", Quoted(list));
  return Trf("copies vérifiées (relues sur le disque), %1", ChecksumsWrittenText(list));
}

std::string DryRunSpaceText(const SpaceFigures& space) {
  if (!space.known) return SpaceUnknownText();
  const std::string figures = SpaceFiguresText(space.needed, space.free);
  return space.fits() ? figures : Trf("%1 : pas assez de place", figures);
}

std::string TimeLeftText(uint64_t ms) {
  // Rounds up, so a last fraction of a second shows as "1 s", not "0 s"; 64001 ms becomes 65 s, "1
  // min 05 s".
  const uint64_t seconds = (ms + 999) / 1000;
  if (seconds < 60) return Trf("%1 s", seconds);
  if (seconds < 3600) return Trf("%1 min %2 s", seconds / 60, TwoDigits(seconds % 60));
  return Trf("%1 h %2 min", seconds / 3600, TwoDigits(seconds / 60 % 60));
}

std::string StatusText(const RunState& state, int32_t total, uint32_t elapsed_ms) {
  const int32_t met = state.FilesMetCount;
  const std::string copied = SizeText(state.BytesCopied);
  // The average since the start, in bytes per second: 5000000 bytes in 2000 ms give 2500000. The
  // test avoids dividing by zero.
  const std::string speed = SizeText(elapsed_ms == 0 ? 0 : state.BytesCopied * 1000 / elapsed_ms);
  if (total < 0) return Trf("%1 fichiers, %2 copiés, %3/s", met, copied, speed);
  // Files added to the source during the run may take the count past the census.
  const int32_t whole = std::max(total, met);
  // An empty source counts as 100 % instead of dividing by zero. The product is taken in 64 bits,
  // as a large count times 100 would overflow 32.
  const int64_t percent = whole == 0 ? 100 : int64_t{met} * 100 / whole;
  // met > 0 protects the division below, and met < total keeps the difference positive before it
  // turns unsigned.
  if (met > 0 && met < total && elapsed_ms >= kTimeLeftAfterMs && !state.StopRequested) {
    // Supposes the remaining files take as long on average as those met: 120 of 2000 after 6000 ms
    // leaves 1880 * 6000 / 120 = 94000 ms, "1 min 34 s".
    const uint64_t left = uint64_t(total - met) * elapsed_ms / uint64_t(met);
    return Trf("%1 sur %2 fichiers (%3 %), %4 copiés, %5/s, reste %6", met, whole, percent, copied,
               speed, TimeLeftText(left));
  }
  return Trf("%1 sur %2 fichiers (%3 %), %4 copiés, %5/s", met, whole, percent, copied, speed);
}
