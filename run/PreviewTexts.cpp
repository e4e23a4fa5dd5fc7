// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewTexts.h"

#include <algorithm>
#include <cstddef>

#include "RunTexts.h"
#include "Translate.h"
#include "Utf8.h"

namespace {

using Row = std::vector<std::string>;

// The cells of one line: the folder and its state, then the counts.
Row Cells(const MonthRow& row, std::string folder, std::string state, bool sorted_elsewhere) {
  Row cells = {std::move(folder), std::move(state), std::to_string(row.to_copy),
               SizeText(row.bytes), std::to_string(row.already_there)};
  if (sorted_elsewhere) cells.push_back(std::to_string(row.sorted_elsewhere));
  cells.push_back(std::to_string(row.conflicts));
  cells.push_back(std::to_string(row.refused));
  return cells;
}

Row Heading(bool sorted_elsewhere) {
  Row cells = {Tr("Dossier"), Tr("État"), Tr("À copier"), Tr("Taille"), Tr("Déjà présents")};
  if (sorted_elsewhere) cells.push_back(Tr("Déjà triés ailleurs"));
  cells.push_back(Tr("Conflits"));
  cells.push_back(Tr("Refusés"));
  return cells;
}

// The rows in columns two blanks apart: the folder and its state to the left, the
// figures to the right; no blank ends a line.
std::vector<std::string> Aligned(const std::vector<Row>& rows) {
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const Row& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], CharCount(row[i]));
  std::vector<std::string> lines;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string pad(widths[i] - CharCount(row[i]), ' ');
      if (i > 0) line += "  ";
      line += i < 2 ? row[i] + pad : pad + row[i];
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::vector<std::string> PreviewTableLines(const MonthPreview& preview, bool sorted_elsewhere) {
  std::vector<Row> rows = {Heading(sorted_elsewhere)};
  for (const MonthRow& month : preview.months)
    rows.push_back(Cells(month, month.folder, month.exists ? Tr("existant") : Tr("nouveau"),
                         sorted_elsewhere));
  rows.push_back(Cells(preview.totals, Tr("Total"), std::string(), sorted_elsewhere));
  return Aligned(rows);
}
