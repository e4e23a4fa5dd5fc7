// SPDX-License-Identifier: GPL-3.0-or-later
// What a run takes and how: the filter of extensions with the extensions a run met, and
// the check boxes of the run's options.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <optional>
#include <string>

#include "Filter.h"
#include "Language.h"

class OptionsPanel final : public QObject {
  Q_OBJECT

 public:
  explicit OptionsPanel(QWidget* surface);

  QLabel* filterCaption;
  QComboBox* filterBox;
  QListWidget* filterEntries;  // hidden: the filter's entries
  QLabel* extensionsCaption;   // "extensions"
  QLabel* extensionsWord;      // "retenues" / "rejetées"
  QListWidget* extensionList;  // the extensions a run met
  QCheckBox* captureDatesBox;  // the month from the photos' capture dates
  QCheckBox* keepBothBox;      // a different file kept as "NAME (2)"
  QCheckBox* skipSortedBox;    // a photo sorted into another month stays there
  QCheckBox* verifyBox;        // each copy read back from the disk
  QLabel* languageCaption;
  QComboBox* languageBox;  // the window's language: automatic (the user's), or one named

  // The language the box names; none for the user's.
  std::optional<Language> LanguageChoice() const;
  void SetLanguageChoice(std::optional<Language> language);
  // The language does not change during a run, which words its lines as it goes.
  void SetRunning(bool running);

  // The drop-down's choices and the filter's hint, once the window is first active.
  void OfferChoices();
  void filterKeyDown(int key);
  void filterChanged();
  // False when `typed` may not be typed into the filter field.
  bool filterKeyAllowed(QChar typed) const;
  const FilterState& Filter() const { return filter_; }
  // A run's filter, with the extensions it met, read again as the field now reads.
  void TakeWalkFilter(FilterState walked);
  std::string FilterText() const { return filterBox->currentText().toStdString(); }

 signals:
  // The filter field now reads `text`.
  void filterTextChanged(const std::string& text);
  // The user chose a language in the box (LanguageChoice()).
  void languageChosen();

 private:
  void CreateFilterControls(QWidget* surface);
  void CreateOptionBoxes(QWidget* surface);
  void CreateLanguageBox(QWidget* surface);
  void ParseFilterText();

  FilterState filter_;
};
