// SPDX-License-Identifier: GPL-3.0-or-later
// Every question and message the window puts to the user, behind one interface so that
// tests answer them without a person.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

class Dialogs {
 public:
  enum class SaveFailureAnswer { Retry, CloseWithoutSaving };
  // The question before a run: run it, see its preview first, or neither.
  enum class RunAnswer { Run, Preview, No };

  virtual ~Dialogs() = default;

  // Question icon, title "Confirmation", buttons "&Oui" and "&Non"; Yes is the default
  // and Esc answers No. True only for Yes.
  virtual bool Confirm(const QString& message) = 0;
  // The same question about a step the user was warned against (no room, another disk):
  // No is the default, so that Enter does not take the risk.
  virtual bool ConfirmWarned(const QString& message) = 0;
  // The question before a run, as Confirm asks it, with a third button "&Aperçu".
  // Answered by Confirm where a front end offers no preview.
  virtual RunAnswer ConfirmRun(const QString& message) {
    return Confirm(message) ? RunAnswer::Run : RunAnswer::No;
  }
  // No icon, titled with the application's title, a single "OK".
  virtual void Message(const QString& text) = 0;
  // The folder browser, opened at `start` (the home folder when it is no folder);
  // nothing when the user cancels.
  virtual std::optional<QString> ChooseFolder(const QString& start) = 0;
  // `file` could not be written for `reason`: try again, or close without it.
  virtual SaveFailureAnswer SaveFailed(const QString& file, const QString& reason) = 0;
  virtual void Beep() = 0;
};

// The real dialogs, owned by `owner` (the main window).
class QtDialogs final : public Dialogs {
 public:
  explicit QtDialogs(QWidget* owner);
  QtDialogs(const QtDialogs&) = delete;
  QtDialogs& operator=(const QtDialogs&) = delete;

  bool Confirm(const QString& message) override;
  bool ConfirmWarned(const QString& message) override;
  RunAnswer ConfirmRun(const QString& message) override;
  void Message(const QString& text) override;
  std::optional<QString> ChooseFolder(const QString& start) override;
  SaveFailureAnswer SaveFailed(const QString& file, const QString& reason) override;
  void Beep() override;

 private:
  QWidget* owner_;
};

// The executable's file name up to its first ".", every letter after the first in lower
// case: the title of plain message boxes.
QString ApplicationTitle();

// Runs `write` (0 or an errno) until it succeeds or the user gives up on `file`; false
// when given up.
bool SaveWithRetry(Dialogs& dialogs, const std::string& file, const std::function<int()>& write);
