// SPDX-License-Identifier: GPL-3.0-or-later
// What a run would do, month folder by month folder, before it copies a byte: the
// forecast of a dry run as a table, the files of the selected month, the space needed
// against the space free, and "Traiter" to start the run it forecast.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "MonthPreview.h"

class PreviewView final : public QDialog {
  Q_OBJECT

 public:
  explicit PreviewView(QWidget* parent);

  // Shows `preview` in place of what it showed; the column of files sorted elsewhere
  // only when the run skips them (`skip_sorted`).
  void Show(const MonthPreview& preview, bool skip_sorted);

  // Views over models: the Windows build of Qt leaves the item-based tables out.
  QTableView* monthTable;  // one row per month folder, then the totals
  QStandardItemModel* months;
  QTableView* fileTable;  // the files of the selected month
  QStandardItemModel* files;
  QLabel* spaceLabel;  // "place nécessaire : ..., libre : ..."
  QPushButton* runButton;  // "Traiter": the run of this preview
  QPushButton* closeButton;

 signals:
  // "Traiter" was pressed; the view has closed.
  void runRequested();

 private:
  void ShowSpace(const MonthPreview& preview);
  void ShowFiles(int row);

  MonthPreview preview_;
};
