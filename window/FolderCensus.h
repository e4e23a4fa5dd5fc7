// SPDX-License-Identifier: GPL-3.0-or-later
// A folder's census ("12 fichiers dans 3 dossiers") counted on a thread of its own, for
// a folder may be a whole disk, and shown in its label when it is done.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

class QLabel;

class FolderCensus final : public QObject {
 public:
  explicit FolderCensus(QLabel* label, QObject* parent = nullptr);
  FolderCensus(const FolderCensus&) = delete;
  FolderCensus& operator=(const FolderCensus&) = delete;

  // Counts `path`; the count is shown once done, if `wanted` (when given) still says
  // so then. An empty path, or one that is no folder, is counted at once: there is
  // nothing to walk. A count under way is forgotten.
  void Count(const std::string& path, std::function<bool()> wanted = {});
  // Shows `text` now; a count under way is forgotten.
  void Show(const std::string& text);
  // True while a count is under way.
  bool Counting() const { return job_ != nullptr; }

 private:
  struct Job;
  void Poll();

  QLabel* label_;
  std::shared_ptr<Job> job_;
  std::function<bool()> wanted_;
  QTimer poll_;
};
