// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QFile>

#include "QtTexts.h"
#include "ReasonTexts.h"

namespace {

// Shows `box` until it is answered, then hands the keyboard back to `owner`: without a
// window manager, no one else would, and the window would stay deaf to keys.
void Ask(QMessageBox& box, QWidget* owner) {
  // Blocks in a nested event loop: timers and focus changes are still delivered to the window
  // while the box is up, so callers must expect to be re-entered.
  box.exec();
  if (owner != nullptr) owner->activateWindow();
}

}  // namespace

QtDialogs::QtDialogs(QWidget* owner) : owner_(owner) {}

namespace {

// "&Oui" and "&Non"; Esc answers No. True only for Yes.
bool AskYesNo(QWidget* owner, const QString& message, bool yes_by_default) {
  QMessageBox box(QMessageBox::Question, Qtr("Confirmation"), message,
                  QMessageBox::NoButton, owner);
  QPushButton* yes = box.addButton(Qtr("&Oui"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(Qtr("&Non"), QMessageBox::NoRole);
  // Enter presses the default button, so this choice decides what a hasty Enter answers.
  box.setDefaultButton(yes_by_default ? yes : no);
  // Closing the box by its title bar counts as this button too, so a dismissed question is a No.
  box.setEscapeButton(no);
  Ask(box, owner);
  return box.clickedButton() == yes;
}

}  // namespace

bool QtDialogs::Confirm(const QString& message) {
  return AskYesNo(owner_, message, true);
}

bool QtDialogs::ConfirmWarned(const QString& message) {
  return AskYesNo(owner_, message, false);
}

Dialogs::RunAnswer QtDialogs::ConfirmRun(const QString& message) {
  QMessageBox box(QMessageBox::Question, Qtr("Confirmation"), message,
                  QMessageBox::NoButton, owner_);
  QPushButton* yes = box.addButton(Qtr("&Oui"), QMessageBox::YesRole);
  QPushButton* preview = box.addButton(Qtr("&Aperçu"), QMessageBox::ActionRole);
  QPushButton* no = box.addButton(Qtr("&Non"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  Ask(box, owner_);
  // The buttons are told apart by pointer, not by the result of exec(). Whatever is neither
  // Preview nor Yes falls through to No.
  if (box.clickedButton() == preview) return RunAnswer::Preview;
  return box.clickedButton() == yes ? RunAnswer::Run : RunAnswer::No;
}

void QtDialogs::Message(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::NoButton, owner_);
  box.addButton(Qtr("OK"), QMessageBox::AcceptRole);
  Ask(box, owner_);
}

std::optional<QString> QtDialogs::ChooseFolder(const QString& start) {
  // An empty, missing or non-folder start fails isDir(), and browsing then begins in the home
  // folder.
  const QString at = QFileInfo(start).isDir() ? start : QDir::homePath();
  const QString folder = QFileDialog::getExistingDirectory(
      owner_, Qtr("Choisir un dossier"), at, QFileDialog::ShowDirsOnly);
  // The folder browser does not go through Ask, so the keyboard is handed back here, before the
  // cancel test, on both outcomes.
  if (owner_ != nullptr) owner_->activateWindow();
  if (folder.isEmpty()) return std::nullopt;
  // Qt answers with "/" on Windows too; the field shows the folder the system's way.
  return QDir::toNativeSeparators(folder);
}

Dialogs::SaveFailureAnswer QtDialogs::SaveFailed(const QString& file, const QString& reason) {
  QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
                  Qtrf("Impossible d'écrire dans %1\n\n%2", file, reason),
                  QMessageBox::NoButton, owner_);
  QPushButton* retry = box.addButton(Qtr("&Réessayer"), QMessageBox::AcceptRole);
  QPushButton* close =
      box.addButton(Qtr("&Fermer sans enregistrer"), QMessageBox::DestructiveRole);
  box.setDefaultButton(retry);
  box.setEscapeButton(close);
  Ask(box, owner_);
  // Only an explicit Retry repeats the write; Esc ends in CloseWithoutSaving.
  return box.clickedButton() == retry ? SaveFailureAnswer::Retry
                                      : SaveFailureAnswer::CloseWithoutSaving;
}

void QtDialogs::Beep() {
  QApplication::beep();
}

// Calls write at least once and asks after each failure, with no limit on attempts. If write
// returns 13 and then 0, the user sees one question, answers Retry, and the result is true.
bool SaveWithRetry(Dialogs& dialogs, const std::string& file, const std::function<int()>& write) {
  for (;;) {
    const int error = write();
    if (error == 0) return true;
    // file holds encoded file-name bytes, so it is decoded as a file name, while the reason is
    // read as UTF-8.
    if (dialogs.SaveFailed(QFile::decodeName(QByteArray::fromStdString(file)),
                           QString::fromStdString(WriteFailureText(error))) ==
        Dialogs::SaveFailureAnswer::CloseWithoutSaving) {
      return false;
    }
  }
}

// Cuts at the first dot, not the last: "PHOTOS.NEW.exe" becomes "PHOTOS", then "Photos". A name
// without a dot is kept whole, and one that begins with a dot gives an empty title.
QString ApplicationTitle() {
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}
