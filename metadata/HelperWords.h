// SPDX-License-Identifier: GPL-3.0-or-later
// What the date reader says of its helpers' failures, and how it counts their time:
// shared by the side that hands files over and the side that hears the answers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"

namespace helper_words {

inline const std::string kCannotStart = "lecteur de dates impossible à lancer : ";
inline const std::string kStoppedAtStart = kCannotStart + "arrêté dès son démarrage";
inline const std::string kNotReady = kCannotStart + "ne répondait pas";
inline const std::string kNonsense = "réponse incohérente du lecteur de dates";
inline const std::string kStoppedOnFile = "le lecteur de dates s'est arrêté sur ce fichier";
inline const std::string kHung = "le lecteur de dates ne répondait plus";
inline const std::string kGivenUp = "lecture des dates abandonnée";

// Milliseconds left of `limit` counted from `since`.
inline uint32_t Left(uint32_t since, uint32_t limit) {
  const uint32_t spent = platform::Ticks() - since;
  return spent >= limit ? 0 : limit - spent;
}

}  // namespace helper_words
