// SPDX-License-Identifier: GPL-3.0-or-later
// The files the last run did not copy as asked, one row each, beside the window: read
// without scrolling through the progress list, and copied as text.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <vector>

#include "RunProblems.h"

class ProblemsView final : public QDialog {
  Q_OBJECT

 public:
  explicit ProblemsView(QWidget* parent);

  // Shows `problems` in place of what it showed.
  void Show(const std::vector<RunProblem>& problems);
  // The rows as text, one line each: the selected ones, or all when none is selected.
  QString Text() const;

  // A view over a model: the Windows build of Qt leaves the item-based table out.
  QTableView* table;
  QStandardItemModel* rows;
  QPushButton* copyButton;  // puts Text() on the clipboard
  QPushButton* closeButton;

 private:
  std::vector<RunProblem> problems_;
};
