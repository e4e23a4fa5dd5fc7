// SPDX-License-Identifier: GPL-3.0-or-later
// The two folder buttons, and the offer to create a destination typed into destinationField.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "FolderChecks.h"
#include "Paths.h"
#include "RunDriver.h"
#include "RunTexts.h"
#include "Unit1.h"
#include "Util.h"

void TForm1::chooseFolder(QObject* sender) {
  // Changing a folder under a running walk would make its census and log lines lie.
  if (Running()) return;
  const QLineEdit* field = sender == sourceButton ? sourceField : destinationField;
  const std::optional<QString> chosen = dialogs_.ChooseFolder(field->text().trimmed());
  if (!chosen) return;
  const QString& folder = *chosen;
  if (sender == sourceButton) {
    if (!dialogs_.Confirm(QStringLiteral("Dossier origine choisi =>   ") + folder +
                          QString(17, u' ') + QStringLiteral("\n\n"))) {
      return;
    }
    sourceField->setText(folder);
    CountSource();
  } else {
    if (!dialogs_.Confirm(QStringLiteral("Dossier destination choisi =>   ") + folder +
                          QString(15, u' ') + QStringLiteral("\n\n"))) {
      return;
    }
    destinationField->setText(folder);
    CountDestination();
  }
}

void TForm1::StartOnFolder(const QString& folder) {
  start_folder_ = folder;
}

void TForm1::TakeStartFolder() {
  if (!start_folder_) return;
  const QString folder = *std::exchange(start_folder_, std::nullopt);
  if (const Refusal refusal = CheckSource(QFile::encodeName(folder).toStdString())) {
    dialogs_.Message(QString::fromStdString(refusal.message) +
                     QStringLiteral("\n\n Le dossier origine reste <") + sourceField->text() +
                     QStringLiteral(">"));
    return;
  }
  sourceField->setText(folder);
}

void TForm1::CheckDestination(const QString& folder) {
  // The question's own dialog takes the focus from destinationField; that is no second exit. During
  // a run, a folder made or counted here would not be the one the run reports on.
  if (Running() || checking_destination_) return;
  // Typed with "/" on Windows, it is quoted the Windows way, as the run shows it.
  const QString shown = QDir::toNativeSeparators(folder);
  const std::string path = QFile::encodeName(shown).toStdString();
  // A typed destination is counted as a chosen one is, once per change of the text.
  if (TrimBlanks(path).empty() || FolderExists(path)) {
    if (destinationField->isModified()) CountDestination();
    destinationField->setModified(false);
    return;
  }
  checking_destination_ = true;
  if (!IsAbsolute(path)) {
    dialogs_.Message(QString::fromStdString(ProblemText(RelativeDestinationText(path))));
    checking_destination_ = false;
    return;
  }
  const bool create = dialogs_.Confirm(QStringLiteral(" Le répertoire <") + shown +
                                       QStringLiteral("> n'existe pas \n\n Créer ce répertoire ?"));
  if (create) {
    if (const int error = CreateFolder(path); error != 0) {
      dialogs_.Message(
          QString::fromStdString(ProblemText(CannotCreateDestinationText(path, error))));
    }
  } else {
    CountDestination();
  }
  checking_destination_ = false;
}

void TForm1::destinationKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) CheckDestination(destinationField->text());
}

void TForm1::destinationLeft() {
  CheckDestination(destinationField->text());
}

void TForm1::destinationTyped() {
  if (Running()) return;
  const std::string path = QFile::encodeName(QDir::toNativeSeparators(destinationField->text())).toStdString();
  // A folder still being typed may not exist yet: the question to create it waits for
  // Enter or the field being left.
  if (TrimBlanks(path).empty() || !FolderExists(path)) return;
  // The thread keeps the count alive, and the window forgets a count it no longer wants.
  auto census = std::make_shared<TypedCensus>();
  std::thread([census, path] {
    std::string text = CensusOf(path);
    const std::lock_guard<std::mutex> hold(census->lock);
    census->text = std::move(text);
    census->done = true;
  }).detach();
  typed_census_ = std::move(census);
  typed_census_of_ = destinationField->text();
  typed_census_poll_.start();
}

void TForm1::ShowTypedCensus() {
  if (typed_census_ == nullptr) return typed_census_poll_.stop();
  {
    const std::lock_guard<std::mutex> hold(typed_census_->lock);
    if (!typed_census_->done) return;
    if (destinationField->text() == typed_census_of_) {
      destinationCensus->setText(QString::fromStdString(typed_census_->text));
      destinationCensus->adjustSize();
    }
  }
  typed_census_.reset();
  typed_census_poll_.stop();
}
