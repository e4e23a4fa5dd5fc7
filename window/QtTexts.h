// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts in the current language, as Qt strings (see Translate.h): its
// captions, hints, questions and buttons are written in French where they are made.
#pragma once

#include <QString>
#include <string>

#include "Translate.h"

inline QString Qtr(const char* french) {
  return QString::fromUtf8(Tr(french));
}

namespace text_detail {
inline std::string Piece(const QString& text) {
  return text.toStdString();
}
}  // namespace text_detail

// `french` in the current language, its %1 ... %9 filled with `args` (Qt strings, texts
// or whole numbers) in one pass, so that a path holding "%2" stays as it is.
template <typename... Args>
QString Qtrf(const char* french, const Args&... args) {
  using text_detail::Piece;
  return QString::fromStdString(Trf(french, Piece(args)...));
}
