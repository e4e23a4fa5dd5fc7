// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressList.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "Utf8.h"

namespace {
// Stores lines of text and paints the ones in view, with a selection of whole lines by mouse and
// keyboard. The vertical scroll bar counts lines and the horizontal one pixels, and painting and
// hit-testing both start from their values. Whatever changes the lines, the font or the size must
// therefore call UpdateScrollBars() before the view relies on the ranges. Mouse and movement keys
// go through Select(), which clamps the row, moves the selection and scrolls to it.
constexpr int kMargin = 4;
}

ProgressList::ProgressList(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
}

void ProgressList::AppendLines(std::string_view text) {
  QScrollBar* bar = verticalScrollBar();
  // Read before the lines are added, because the new range moves the maximum away from the value.
  // A list too short to scroll has 0 for both and counts as being at its end.
  const bool at_end = bar->value() >= bar->maximum();
  std::size_t from = 0;
  // Each "\n" separates two lines, so "a\nb" adds two, "a\n" adds "a" and an empty line, and an
  // empty text adds one empty line.
  for (;;) {
    const std::size_t end = text.find('\n', from);
    const std::string_view line =
        text.substr(from, end == std::string_view::npos ? end : end - from);
    lines_.Append(line);
    // Measuring every line would cost more than storing it; only a line with more
    // characters than any before can widen the list (give or take the font).
    if (line.size() > longest_chars_ && CharCount(line) > longest_chars_) {
      longest_chars_ = CharCount(line);
      widest_ = std::max(widest_, fontMetrics().horizontalAdvance(QString::fromUtf8(line)));
    }
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  // Must precede the jump to the end, which would otherwise use the old maximum.
  UpdateScrollBars();
  if (at_end) bar->setValue(bar->maximum());
  viewport()->update();
}

void ProgressList::Clear() {
  lines_.Clear();
  longest_chars_ = 0;
  widest_ = 0;
  // This alone retires the selection: anchor_ and cursor_ keep their old rows, which are not used
  // for painting or copying while it is false.
  selected_ = false;
  UpdateScrollBars();
  viewport()->update();
}

std::size_t ProgressList::LineCount() const {
  return lines_.Count();
}

QString ProgressList::Line(std::size_t index) const {
  return index < lines_.Count() ? QString::fromStdString(lines_.Line(index)) : QString();
}

QString ProgressList::SelectedText() const {
  if (!selected_ || lines_.Count() == 0) return {};
  return QString::fromStdString(
      lines_.Lines(std::min(anchor_, cursor_), std::max(anchor_, cursor_)));
}

int ProgressList::LineHeight() const {
  // At least 1, as other methods divide by it.
  return std::max(1, fontMetrics().height());
}

int ProgressList::VisibleRows() const {
  // Counts whole rows only: 177 pixels at 16 a line give 11, though a twelfth is painted in part.
  return std::max(1, viewport()->height() / LineHeight());
}

std::size_t ProgressList::RowAt(int y) const {
  // A position above the viewport counts as its first row; one below it gives a row further down,
  // so dragging there makes Select() scroll. The limit also keeps an empty list from computing 0 -
  // 1 unsigned.
  const int row = verticalScrollBar()->value() + std::max(0, y) / LineHeight();
  return std::min<std::size_t>(static_cast<std::size_t>(row),
                               lines_.Count() == 0 ? 0 : lines_.Count() - 1);
}

void ProgressList::UpdateScrollBars() {
  const int rows = VisibleRows();
  const int count = static_cast<int>(std::min<std::size_t>(lines_.Count(), INT32_MAX));
  // The value is the top line's index: 1000 lines with 11 in view give a maximum of 989, which
  // puts the last line at the bottom.
  verticalScrollBar()->setRange(0, std::max(0, count - rows));
  verticalScrollBar()->setPageStep(rows);
  horizontalScrollBar()->setRange(0, std::max(0, widest_ + 2 * kMargin - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 2);
}

void ProgressList::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int height = LineHeight();
  const int ascent = fontMetrics().ascent();
  const int x = kMargin - horizontalScrollBar()->value();
  // The cursor may lie above the anchor, so the two are put in order first.
  const std::size_t first_selected = std::min(anchor_, cursor_);
  const std::size_t last_selected = std::max(anchor_, cursor_);
  const QPalette& colors = palette();
  std::size_t row = static_cast<std::size_t>(verticalScrollBar()->value());
  for (int y = 0; y < viewport()->height() && row < lines_.Count(); y += height, ++row) {
    const bool selected = selected_ && row >= first_selected && row <= last_selected;
    if (selected) painter.fillRect(0, y, viewport()->width(), height, colors.highlight());
    painter.setPen(colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // drawText() takes the baseline, hence the ascent added to the row's top.
    painter.drawText(x, y + ascent, QString::fromStdString(lines_.Line(row)));
  }
}

void ProgressList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void ProgressList::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    longest_chars_ = 0;  // measured again as lines come
    // The line height decides how many rows fit, so the ranges change with the font.
    UpdateScrollBars();
  }
}

void ProgressList::Select(std::size_t row, bool extend) {
  if (lines_.Count() == 0) return;
  cursor_ = std::min(row, lines_.Count() - 1);
  // The anchor stays put while extending: after a click on row 5, Shift with row 9 selects 5 to 9,
  // and Shift with row 2 then selects 2 to 5.
  if (!extend || !selected_) anchor_ = cursor_;
  selected_ = true;
  QScrollBar* bar = verticalScrollBar();
  const auto top = static_cast<std::size_t>(bar->value());
  if (cursor_ < top) bar->setValue(static_cast<int>(cursor_));
  // Scrolls just far enough to make the cursor the last whole row: row 30 with 11 in view puts row
  // 20 on top.
  if (cursor_ >= top + static_cast<std::size_t>(VisibleRows())) {
    bar->setValue(static_cast<int>(cursor_) - VisibleRows() + 1);
  }
  viewport()->update();
}

void ProgressList::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  Select(RowAt(event->position().toPoint().y()), event->modifiers() & Qt::ShiftModifier);
}

void ProgressList::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) Select(RowAt(event->position().toPoint().y()), true);
}

void ProgressList::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(SelectedText());
    return;
  }
  // The "!" binds before "==", so the test holds when there is at least one line. The selection is
  // set without Select(), which would scroll the view to the end.
  if (event->matches(QKeySequence::SelectAll) && !lines_.Count() == 0) {
    anchor_ = 0;
    cursor_ = lines_.Count() - 1;
    selected_ = true;
    viewport()->update();
    return;
  }
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const auto page = static_cast<std::size_t>(VisibleRows());
  // Rows are unsigned, so moving up compares before it subtracts: page up from row 5 with a page
  // of 11 goes to 0. Moving down may overshoot, as Select() clamps to the last line.
  switch (event->key()) {
    case Qt::Key_Up:
      return Select(cursor_ > 0 ? cursor_ - 1 : 0, extend);
    case Qt::Key_Down:
      return Select(cursor_ + 1, extend);
    case Qt::Key_PageUp:
      return Select(cursor_ > page ? cursor_ - page : 0, extend);
    case Qt::Key_PageDown:
      return Select(cursor_ + page, extend);
    case Qt::Key_Home:
      return Select(0, extend);
    case Qt::Key_End:
      return Select(lines_.Count() == 0 ? 0 : lines_.Count() - 1, extend);
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}
