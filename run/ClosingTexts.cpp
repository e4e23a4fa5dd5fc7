// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClosingTexts.h"

#include "RunTexts.h"

std::string LogArrowLine(std::string_view text) {
  return std::string(39, ' ') + "---> " + std::string(text);
}

std::string OptionsText(const OptionsUsed& options) {
  std::string text;
  const auto add = [&text](bool taken, const char* words) {
    if (!taken) return;
    if (!text.empty()) text += ", ";
    text += words;
  };
  add(options.verify, "copies vérifiées");
  add(options.capture_dates, "dates de prise de vue");
  add(options.keep_both, "garder les deux");
  add(options.skip_sorted, "déjà triées non recopiées");
  return text;
}

std::string ChecksumsWrittenText(std::string_view list) {
  return "sommes de contrôle ajoutées à " + Quoted(list);
}

std::string DestinationNotWalkedText() {
  return "dossier destination dans la source : non parcouru";
}
