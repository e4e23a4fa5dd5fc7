// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderPanel.h"

#include <QDir>
#include <QFile>

#include "Controls.h"
#include "Dialogs.h"
#include "FolderChecks.h"
#include "Paths.h"
#include "QtTexts.h"
#include "RunDriver.h"
#include "RunTexts.h"
#include "Util.h"

using namespace controls;

namespace {

// Turns field text into the encoded bytes that the folder checks, the census and the suffix all
// work with. Use it for each such conversion, so that the same text always gives the same path.
std::string PathOf(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

}  // namespace

// The order matters: the censuses keep pointers to labels made by CreateControls, and Wire
// connects to the fields and reads the default suffix. Being a child of surface, the panel is
// deleted with it.
FolderPanel::FolderPanel(QWidget* surface, Dialogs& dialogs)
    : QObject(surface), dialogs_(dialogs) {
  CreateControls(surface);
  source_census_ = new FolderCensus(sourceCensus, this);
  destination_census_ = new FolderCensus(destinationCensus, this);
  Wire();
}

void FolderPanel::CreateControls(QWidget* surface) {
  sourceCaption = MakeCaption(surface, "sourceCaption", {117, 93, 181, 18}, 311,
                            Qtr("choix du répertoire origine"), 16, &kBlue);
  sourceButton = MakeFolderButton(surface, "sourceButton", {311, 87, 42, 36});
  sourceField = MakeEdit(surface, "sourceField", {368, 91, 905, 26}, QStringLiteral("C:\\a"));
  // Typing cannot change the source; chooseFolder and TakeStartFolder set it from code.
  sourceField->setReadOnly(true);
  SetTextColor(sourceField, kBlue);
  destinationCaption = MakeCaption(surface, "destinationCaption", {90, 186, 209, 18}, 311,
                                 Qtr("choix du répertoire destination"), 16);
  destinationButton = MakeFolderButton(surface, "destinationButton", {311, 180, 42, 36});
  destinationField =
      MakeEdit(surface, "destinationField", {368, 184, 897, 26}, QStringLiteral("C:\\b"));
  suffixCaption =
      MakeLabel(surface, "suffixCaption", {9, 251, 349, 18},
                Qtr("suffixe des dossiers créés (ex: 2026-03-01 suffixe)"), 16);
  suffixField =
      MakeEdit(surface, "suffixField", {369, 247, 894, 26}, QString::fromUtf8(kDefaultSuffix));
  // The placeholder stays until the first census is shown, and SourceCensus would return it as it
  // stands if no count was ever started.
  sourceCensus =
      MakeLabel(surface, "sourceCensus", {400, 59, 23, 18}, QStringLiteral(".---."), 16, &kBlue);
  destinationCensus =
      MakeLabel(surface, "destinationCensus", {400, 155, 23, 18}, QStringLiteral(".---."), 16);
}

void FolderPanel::Wire() {
  connect(sourceButton, &QToolButton::clicked, this, [this] { chooseFolder(sourceButton); });
  connect(destinationButton, &QToolButton::clicked, this,
          [this] { chooseFolder(destinationButton); });
  // returnPressed fires for both the Return and the keypad Enter key, so one key code stands for
  // either.
  connect(destinationField, &QLineEdit::returnPressed, this,
          [this] { destinationKeyDown(Qt::Key_Return); });
  // The default text was set before textChanged is connected, so no signal reports it and the
  // suffix has to be read once here.
  suffix_ = PathOf(suffixField->text());
  connect(suffixField, &QLineEdit::textChanged, this, [this](const QString& text) {
    std::string suffix = PathOf(text);
    // A refused suffix stays visible in the field, but suffix_ keeps its value and no signal is
    // sent.
    if (!SuffixAllowed(suffix)) return;
    suffix_ = std::move(suffix);
    emit suffixChanged(suffix_);
  });
  // Each edit restarts the 400 ms wait. Keys at 0, 300 and 600 ms lead to a single count, at 1000
  // ms.
  destination_count_.setSingleShot(true);
  destination_count_.setInterval(400);
  // textEdited reports only the user's edits, so a folder put in by setText does not start this
  // timer.
  connect(destinationField, &QLineEdit::textEdited, this, [this] { destination_count_.start(); });
  connect(&destination_count_, &QTimer::timeout, this, &FolderPanel::destinationTyped);
}

// Leaves the field untouched and returns false when the browser is cancelled or the question is
// answered No; callers count only on true.
bool FolderPanel::ChooseInto(QLineEdit* field, const char* question) {
  const std::optional<QString> chosen = dialogs_.ChooseFolder(field->text().trimmed());
  if (!chosen) return false;
  if (!dialogs_.Confirm(Qtrf(question, *chosen))) return false;
  field->setText(*chosen);
  return true;
}

void FolderPanel::chooseFolder(QObject* sender) {
  // Changing a folder under a running walk would make its census and log lines lie.
  if (running_) return;
  // The blanks after the folder widen the question's box.
  if (sender == sourceButton) {
    if (ChooseInto(sourceField, Marked("Dossier origine choisi =>   %1                 \n\n")))
      CountSource();
  } else if (ChooseInto(destinationField,
                        Marked("Dossier destination choisi =>   %1               \n\n"))) {
    CountDestination();
  }
}

void FolderPanel::TakeStartFolder(const QString& folder) {
  // A Refusal tests true when there is something to report, so the field is changed only when the
  // check raised nothing.
  if (const Refusal refusal = CheckSource(PathOf(folder))) {
    dialogs_.Message(Qtrf("%1\n\n Le dossier origine reste <%2>",
                          QString::fromStdString(refusal.message), sourceField->text()));
    return;
  }
  sourceField->setText(folder);
}

void FolderPanel::CheckDestination(const QString& folder) {
  // The question's own dialog takes the focus from the field; that is no second exit.
  // During a run, a folder made or counted here would not be the one the run reports on.
  if (running_ || checking_destination_) return;
  // Typed with "/" on Windows, it is quoted the Windows way, as the run shows it.
  const QString shown = QDir::toNativeSeparators(folder);
  const std::string path = PathOf(shown);
  // A typed destination is counted as a chosen one is, once per change of the text.
  if (TrimBlanks(path).empty() || FolderExists(path)) {
    // setText clears the modified flag, so a chosen folder, already counted by chooseFolder, is
    // not counted again when the field is left.
    if (destinationField->isModified()) CountDestination();
    destinationField->setModified(false);
    return;
  }
  // Every path below must reach the reset at the end; a return in between would silence all later
  // checks.
  checking_destination_ = true;
  if (!IsAbsolute(path)) {
    dialogs_.Message(QString::fromStdString(ProblemText(RelativeDestinationText(path))));
  } else if (dialogs_.Confirm(
                 Qtrf(" Le répertoire <%1> n'existe pas \n\n Créer ce répertoire ?", shown))) {
    // A successful creation starts no count here. Typed text keeps its modified flag, so the next
    // exit from the field finds the folder and counts it.
    if (const int error = CreateFolder(path); error != 0) {
      dialogs_.Message(
          QString::fromStdString(ProblemText(CannotCreateDestinationText(path, error))));
    }
  } else {
    // The folder is still missing, so the census takes its immediate path and replaces the old
    // folder's count without a thread.
    CountDestination();
  }
  checking_destination_ = false;
}

void FolderPanel::destinationKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) CheckDestination(destinationField->text());
}

void FolderPanel::destinationLeft() {
  CheckDestination(destinationField->text());
}

void FolderPanel::destinationTyped() {
  if (running_) return;
  const QString typed = destinationField->text();
  const std::string path = PathOf(QDir::toNativeSeparators(typed));
  // A folder still being typed may not exist yet: the question to create it waits for
  // Enter or the field being left.
  if (TrimBlanks(path).empty() || !FolderExists(path)) return;
  // The text is captured by value and compared when the count ends: if the field has changed
  // since, the result is dropped rather than shown beside another folder.
  destination_census_->Count(path, [this, typed] { return destinationField->text() == typed; });
}

void FolderPanel::CountSource() {
  source_census_->Count(PathOf(sourceField->text()));
}

void FolderPanel::CountDestination() {
  destination_census_->Count(PathOf(destinationField->text()));
}

void FolderPanel::ShowDestinationCensus(const std::string& text) {
  destination_census_->Show(text);
}

std::optional<std::string> FolderPanel::SourceCensus() const {
  // Until a count ends, the label still shows the previous folder's figures, which must not pass
  // for the current ones.
  if (source_census_->Counting()) return std::nullopt;
  return sourceCensus->text().toStdString();
}
