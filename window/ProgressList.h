// SPDX-License-Identifier: GPL-3.0-or-later
// The progress list of a run: a line per entry visited, a hundred thousand lines and
// more. A text editor's document spends several microseconds and hundreds of bytes on
// every line; this list keeps the lines compactly and paints only those in view.
#pragma once

#include <QAbstractScrollArea>
#include <cstddef>
#include <string_view>

#include "LineStore.h"

class ProgressList final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ProgressList(QWidget* parent = nullptr);
  ProgressList(const ProgressList&) = delete;
  ProgressList& operator=(const ProgressList&) = delete;

  // Adds the UTF-8 lines of `text`, separated by "\n", at the end; the view follows them
  // when it showed the end already.
  void AppendLines(std::string_view text);
  void Clear();

  std::size_t LineCount() const;
  QString Line(std::size_t index) const;
  // The selected lines, "\n" between them (what Ctrl+C copies).
  QString SelectedText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int LineHeight() const;
  int VisibleRows() const;
  std::size_t RowAt(int y) const;
  void UpdateScrollBars();
  void Select(std::size_t row, bool extend);

  LineStore lines_;
  std::size_t longest_chars_ = 0;    // characters of the longest line measured
  int widest_ = 0;                   // its width in pixels
  std::size_t anchor_ = 0;           // selection: from anchor_ to cursor_, both included
  std::size_t cursor_ = 0;
  bool selected_ = false;
};
