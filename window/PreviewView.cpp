// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

#include "QtTexts.h"
#include "ReasonTexts.h"
#include "RunTexts.h"

namespace {

// Fills a non-modal dialog with a forecast: a table of month rows closed by a totals row, a table
// of the selected month's files, and a line on disk space. Show() keeps its own copy of the
// forecast, rebuilds the month model, then selects the first month. That selection, like a later
// one by the user, reaches ShowFiles() through the month table's selection model, and ShowFiles()
// reads the kept copy by row number. So the order of the month rows must stay that of
// preview_.months. The enumerators are column positions, shared by the headings, the cells of a
// row and the column settings.
enum Column { kFolder, kState, kToCopy, kSize, kThere, kSorted, kConflicts, kRefused, kColumns };

QString Size(uint64_t bytes) {
  return QString::fromStdString(SizeText(bytes));
}

// The item has no owner until it is appended to a model, which then deletes it on clear(); a cell
// that is made must therefore end in a model.
QStandardItem* Cell(const QString& text, bool number = false) {
  auto* item = new QStandardItem(text);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QStandardItem* Count(int32_t count) {
  return Cell(QString::number(count), true);
}

// The cells must follow the order of Column and of the headings in Show(): sorted_elsewhere is the
// sixth cell, at index 5, and kSorted is the column Show() hides. Months and totals both come
// through here, so their columns cannot drift apart.
QList<QStandardItem*> RowCells(const MonthRow& row, const QString& name, const QString& state) {
  return {Cell(name),
          Cell(state),
          Count(row.to_copy),
          Cell(Size(row.bytes), true),
          Count(row.already_there),
          Count(row.sorted_elsewhere),
          Count(row.conflicts),
          Count(row.refused)};
}

// The forecast knows the length of the files it would copy, and only theirs.
bool ToCopy(const PreviewFile& file) {
  return file.kind == RunEvent::Kind::WouldCopy || file.kind == RunEvent::Kind::Copied;
}

// What would become of a file of the forecast.
QString Fate(const PreviewFile& file) {
  // The first case names the same two kinds as ToCopy(), so a file shown as to be copied is also
  // one shown with a size.
  switch (file.kind) {
    case RunEvent::Kind::WouldCopy:
    case RunEvent::Kind::Copied:
      return Qtr("à copier");
    case RunEvent::Kind::AlreadyThere:
      return Qtr("déjà présent");
    case RunEvent::Kind::SortedElsewhere:
      return Qtr("déjà trié dans un autre mois");
    case RunEvent::Kind::WouldConflict:
    case RunEvent::Kind::Conflict:
      return Qtr("conflit : un autre fichier porte ce nom");
    // Any kind without a case of its own lands here and is worded as a refusal from file.error; a
    // new kind that is no refusal needs its own case.
    default:
      return Qtrf("refusé : %1", QString::fromStdString(ReasonText(file.error)));
  }
}

QTableView* MakeTable(QWidget* parent, const char* name, QStandardItemModel* model) {
  auto* table = new QTableView(parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setModel(model);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  return table;
}

}  // namespace

PreviewView::PreviewView(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("previewView"));
  setModal(false);
  setWindowTitle(Qtr("Aperçu du tri"));
  months = new QStandardItemModel(this);
  files = new QStandardItemModel(this);
  auto* split = new QSplitter(Qt::Vertical, this);
  monthTable = MakeTable(split, "previewMonths", months);
  fileTable = MakeTable(split, "previewFiles", files);
  // A file's fate takes the room its name leaves.
  fileTable->horizontalHeader()->setStretchLastSection(true);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  spaceLabel = new QLabel(this);
  spaceLabel->setObjectName(QStringLiteral("previewSpace"));
  runButton = new QPushButton(Qtr("Traiter"), this);
  runButton->setObjectName(QStringLiteral("previewRun"));
  closeButton = new QPushButton(Qtr("&Fermer"), this);
  // Enter closes: the run starts only from its own button, as it asks nothing more.
  runButton->setAutoDefault(false);
  closeButton->setDefault(true);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
  // The dialog is closed before the signal goes out, because a directly connected slot runs inside
  // the emit and would otherwise start its work with the preview still open.
  connect(runButton, &QPushButton::clicked, this, [this] {
    close();
    emit runRequested();
  });
  // The selection model exists only once MakeTable() has set the table's model, and setting
  // another model later would replace it and leave this connection behind. Clearing the model
  // keeps it.
  connect(monthTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now) { ShowFiles(now.row()); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(spaceLabel, 1);
  buttons->addWidget(runButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);
  // Within a 1366 x 768 screen with its panel and the window's frame.
  resize(880, 560);
}

void PreviewView::Show(const MonthPreview& preview, bool skip_sorted) {
  // The copy comes first: selecting a row further down already calls ShowFiles(), which reads
  // preview_ and not the argument.
  preview_ = preview;
  months->clear();
  // clear() removed the headings with the rows, so they are set anew at each showing, which also
  // creates the columns that are hidden and stretched below.
  months->setHorizontalHeaderLabels({Qtr("Mois"), Qtr("dossier"), Qtr("à copier"), Qtr("taille"),
                                     Qtr("déjà présents"), Qtr("déjà triés"), Qtr("conflits"),
                                     Qtr("refusés")});
  for (const MonthRow& row : preview.months) {
    months->appendRow(RowCells(row, QString::fromStdString(row.folder),
                               row.exists ? Qtr("existant") : Qtr("nouveau")));
  }
  // The totals go last and have no entry in preview.months: with 3 months they sit at row 3, which
  // ShowFiles() finds out of range, so selecting them lists no files.
  QList<QStandardItem*> totals = RowCells(preview.totals, Qtr("Total"), QString());
  for (QStandardItem* cell : totals) {
    QFont bold = cell->font();
    bold.setBold(true);
    cell->setFont(bold);
  }
  months->appendRow(totals);
  monthTable->setColumnHidden(kSorted, !skip_sorted);
  monthTable->resizeColumnsToContents();
  // The month's name takes the room the counts leave (set again: a cleared model's
  // columns are new ones).
  monthTable->horizontalHeader()->setSectionResizeMode(kFolder, QHeaderView::Stretch);
  ShowSpace(preview);
  // Resetting the month model does not announce a new current row, so the files of the previous
  // forecast are emptied here. The selection below then fills the table, unless there are no
  // months.
  ShowFiles(-1);
  if (!preview.months.empty()) monthTable->selectRow(0);
}

void PreviewView::ShowSpace(const MonthPreview& preview) {
  const QString needed = Size(preview.space_needed);
  spaceLabel->setText(
      preview.space_free
          ? Qtrf("place nécessaire : %1, libre : %2", needed, Size(*preview.space_free))
          : Qtrf("place nécessaire : %1, libre : inconnue", needed));
  // A run that would not fit is said in red and bold, as its question warns of it (with
  // palette and font: the Windows build of Qt has no style sheets).
  const bool short_of_room = preview.space_free && preview.space_needed > *preview.space_free;
  // The colour is set in both cases, since the label may still be red from an earlier forecast.
  // Needing exactly what is free counts as fitting, and an unknown free space is not marked as
  // short.
  QPalette palette = spaceLabel->palette();
  palette.setColor(QPalette::WindowText, short_of_room
                                             ? QColor(0xc0, 0, 0)
                                             : QApplication::palette().color(QPalette::WindowText));
  spaceLabel->setPalette(palette);
  QFont font = spaceLabel->font();
  font.setBold(short_of_room);
  spaceLabel->setFont(font);
}

void PreviewView::ShowFiles(int row) {
  files->clear();
  // Set before the range check, so that the headings stay when there are no files to list.
  files->setHorizontalHeaderLabels({Qtr("fichier"), Qtr("taille"), Qtr("ce qu'il deviendrait")});
  if (row < 0 || row >= static_cast<int>(preview_.months.size())) return;
  // A file that would not be copied gets an empty size cell, as a figure there would pass for a
  // known length.
  for (const PreviewFile& file : preview_.months[static_cast<std::size_t>(row)].files)
    files->appendRow({Cell(QString::fromStdString(file.name)),
                      Cell(ToCopy(file) ? Size(file.bytes) : QString(), true), Cell(Fate(file))});
  fileTable->resizeColumnsToContents();
}
