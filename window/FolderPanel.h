// SPDX-License-Identifier: GPL-3.0-or-later
// The folders of a run with their counts: the source, the destination and the suffix of
// the month folders, the two folder buttons, and the censuses shown beside them.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <QToolButton>
#include <optional>
#include <string>

#include "FolderCensus.h"

class Dialogs;

class FolderPanel final : public QObject {
  Q_OBJECT

 public:
  // The controls, put on `surface`; questions asked through `dialogs`.
  FolderPanel(QWidget* surface, Dialogs& dialogs);

  QLabel* sourceCaption;
  QToolButton* sourceButton;  // chooses the source
  QLineEdit* sourceField;
  QLabel* sourceCensus;  // "12 fichiers dans 3 dossiers"
  QLabel* destinationCaption;
  QToolButton* destinationButton;
  QLineEdit* destinationField;
  QLabel* destinationCensus;
  QLabel* suffixCaption;
  QLineEdit* suffixField;

  // While a run goes, the folders stay as it took them.
  void SetRunning(bool running) { running_ = running; }
  void chooseFolder(QObject* sender);  // both folder buttons
  void destinationKeyDown(int key);
  void destinationLeft();
  // A pause in typing the destination: an existing folder is counted at once.
  void destinationTyped();
  // Offers to create a missing destination folder.
  void CheckDestination(const QString& folder);
  void CountSource();
  void CountDestination();
  // The folder the program was started on becomes the source; one that is missing or
  // not a folder leaves the source as it was, and is told why.
  void TakeStartFolder(const QString& folder);
  // The destination census a run took, shown in place of any count under way.
  void ShowDestinationCensus(const std::string& text);
  // The source census as shown; nothing while it is being counted.
  std::optional<std::string> SourceCensus() const;
  // The suffix as last allowed (see suffixChanged).
  const std::string& Suffix() const { return suffix_; }

 signals:
  // The suffix was edited into one that may name month folders. One typed with a "/"
  // would lead the copies out of the destination: the last allowed one stays in force.
  void suffixChanged(const std::string& suffix);

 private:
  void CreateControls(QWidget* surface);
  void Wire();
  // Asks `question`, a marked text whose %1 is the chosen folder, before taking it.
  bool ChooseInto(QLineEdit* field, const char* question);

  Dialogs& dialogs_;
  bool running_ = false;
  bool checking_destination_ = false;
  std::string suffix_;
  QTimer destination_count_;  // counts a destination being typed once the typing pauses
  FolderCensus* source_census_;  // owned by the panel, as Qt children
  FolderCensus* destination_census_;
};
