// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProblemsView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>
#include <QScrollBar>
#include <algorithm>
#include <set>

#include "QtTexts.h"
#include "RunPresenter.h"
#include "Util.h"

namespace {

// Lists a run's problems in a table and gives them out as text. Show() keeps a copy of the
// problems and fills one model row for each, in the same order; Text() turns the selected row
// numbers back into entries of that copy. The button and the shortcut both put Text() on the
// clipboard. Sorting or filtering the rows alone would break the match between row and problem.
QString Words(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

}  // namespace

ProblemsView::ProblemsView(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("problemsView"));
  setModal(false);
  rows = new QStandardItemModel(this);
  table = new QTableView(this);
  table->setModel(rows);
  table->setObjectName(QStringLiteral("problemsTable"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  copyButton = new QPushButton(Qtr("&Copier"), this);
  closeButton = new QPushButton(Qtr("&Fermer"), this);
  // Ctrl+C copies the selected rows as the button copies them.
  auto* copy = new QAction(table);
  copy->setShortcut(QKeySequence::Copy);
  // The shortcut works only while the table itself has the focus, so it takes no Ctrl+C from other
  // widgets.
  copy->setShortcutContext(Qt::WidgetShortcut);
  table->addAction(copy);
  const auto to_clipboard = [this] { QApplication::clipboard()->setText(Text()); };
  connect(copy, &QAction::triggered, this, to_clipboard);
  connect(copyButton, &QPushButton::clicked, this, to_clipboard);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(copyButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table);
  layout->addLayout(buttons);
  resize(900, 320);
}

void ProblemsView::Show(const std::vector<RunProblem>& problems) {
  problems_ = problems;
  setWindowTitle(Words(ProblemsTitle(problems.size())));
  const std::vector<std::string> columns = ProblemColumns();
  // The reset also drops the selection, so right after Show() the text covers all the new
  // problems.
  rows->clear();
  rows->setColumnCount(static_cast<int>(columns.size()));
  QStringList heads;
  for (const std::string& column : columns) heads << Words(column);
  rows->setHorizontalHeaderLabels(heads);
  rows->setRowCount(static_cast<int>(problems.size()));
  for (int row = 0; row < rows->rowCount(); ++row) {
    const RunProblem& problem = problems[static_cast<std::size_t>(row)];
    // Four cells in the order of the headings from ProblemColumns(); a column added there needs a
    // cell here and a higher bound in the loop below.
    const std::string cells[] = {ProblemWhat(problem), ShowablePath(problem.source),
                                 ProblemReason(problem), ShowablePath(problem.target)};
    for (int column = 0; column < 4; ++column)
      rows->setItem(row, column, new QStandardItem(Words(cells[column])));
  }
  table->resizeColumnsToContents();
  // Wide enough for whole paths, where the screen allows.
  int wanted = table->verticalScrollBar()->sizeHint().width() + 4 * table->frameWidth();
  for (int column = 0; column < rows->columnCount(); ++column) wanted += table->columnWidth(column);
  // At most nine tenths of the screen's usable width: 1728 of 1920 pixels.
  const int room = screen() != nullptr ? screen()->availableGeometry().width() * 9 / 10 : wanted;
  // The dialog only ever grows here: at 900 wide, with 1500 wanted and margins of 11, it becomes
  // 1522, while with 600 wanted it stays at 900. The height is left as it is.
  resize(std::max(width(), std::min(wanted + 2 * layout()->contentsMargins().left(), room)), height());
}

QString ProblemsView::Text() const {
  // Used only to look rows up: the loop below runs over the problems, so the text follows the
  // table's order and not that of the clicks. Row 4 picked before row 1 still comes out after it.
  std::set<int> selected;
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) selected.insert(index.row());
  std::vector<RunProblem> chosen;
  for (std::size_t row = 0; row < problems_.size(); ++row)
    if (selected.empty() || selected.count(static_cast<int>(row)) != 0) chosen.push_back(problems_[row]);
  return Words(ProblemsText(chosen));
}
