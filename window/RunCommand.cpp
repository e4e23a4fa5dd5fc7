// "Traiter" and "STOP (Esc)": a whole run, and how the window shows it while it goes.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>

#include "RunLog.h"
#include "Unit1.h"
#include "Util.h"

namespace {

std::string Utf8(const QString& text) {
  return text.toStdString();
}
std::string Path(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

// The user's short date and the time; the time is left out at exactly midnight.
QString DateTimeText(const QDateTime& now) {
  QString text = QLocale::system().toString(now.date(), QLocale::ShortFormat);
  const QTime time = now.time();
  if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
    text += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
  }
  return text;
}

QString Caption(int32_t count, const char* words) {
  return QString::number(count) + QString::fromUtf8(words);
}

}  // namespace

void TForm1::Button1Click() {
  // Pumping events during a run lets a second click through: one walk at a time.
  if (running_) return;
  const QString source = Edit1->text();
  const QString destination = Edit2->text();
  const std::string trimmed_source(TrimBlanks(Utf8(source)));
  const std::string trimmed_destination(TrimBlanks(Utf8(destination)));
  if (trimmed_source.empty() || trimmed_destination.empty()) return;
  if (trimmed_source == trimmed_destination) {
    dialogs_.Message(QStringLiteral("Problème : Source et Destination identique"));
    return;
  }
  // The root of the file system is refused the way a bare drive was on Windows.
  if (trimmed_destination.find_first_not_of('/') == std::string::npos) return;
  // A relative folder would land wherever the program happens to be started.
  if (!destination.startsWith(u'/')) {
    dialogs_.Message(QStringLiteral("Problème : la destination doit être un chemin absolu"));
    return;
  }

  const QString question =
      QString::fromStdString(PadRight(" Copier les images du répertoire ", 100)) +
      QStringLiteral("\n\n <") + source + QStringLiteral(">\n\n vers le répertoire\n\n <") +
      destination + QStringLiteral(">\n\n   dans des sous répertoires de type \n\n") +
      Edit2->text() + QStringLiteral("/2026-03-01 ") + Edit3->text();
  if (!dialogs_.Confirm(question)) return;

  running_ = true;
  const uint32_t start = platform::Ticks();
  AppendLog(LogStartLine(Utf8(DateTimeText(QDateTime::currentDateTime())),
                         Utf8(ComboBox1->currentText())));
  AppendLog(LogSourceLine(ShowablePath(Utf8(source)), Utf8(Label7->text())));
  CountDestination();
  AppendLog(LogDestinationLine(ShowablePath(Utf8(destination)), Utf8(Label8->text())));
  Memo1->Clear();
  pending_lines_.clear();
  Panel1->setText(QStringLiteral("..."));
  Panel1->show();
  run_state_.Reset(start);
  shown_processed_ = shown_copied_ = 0;  // the captions below stand for 0
  Label5->setText(QStringLiteral(" images copiées"));
  Label5->adjustSize();
  Label5->repaint();
  Label6->setText(QStringLiteral(" images traitées"));
  Label6->adjustSize();
  Label6->repaint();
  filter_.ClearExtensions();
  ListBox2->clear();

  SortFolder(source, destination);
  // "Terminé" must mean the copies are on the card, not in the page cache.
  const std::string target = Path(destination);
  if (const int error = platform::FlushFileSystem(target);
      error != 0 && platform::IsFolder(target)) {
    Memo1->AppendLines("  échec de l'écriture sur disque de " + ShowablePath(target) + "  (" +
                       platform::ReasonText(error) + ")");
  }

  Label5->setText(Caption(run_state_.CopiedCount, " images copiées"));
  Label5->adjustSize();
  Label6->setText(Caption(run_state_.ProcessedCount, " images traitées"));
  Label6->adjustSize();
  Label5->repaint();
  Label6->repaint();
  QString status =
      QString::fromUtf8(run_state_.StopRequested ? " Stoppé au bout de " : " Terminé en ") +
      QString::fromStdString(ElapsedText(platform::Ticks() - run_state_.RunStartTick));
  if (run_state_.FailedCount != 0)
    status += QStringLiteral("  (") + Caption(run_state_.FailedCount, " échecs)");
  Panel1->setText(status);
  Panel1->show();
  CountDestination();
  AppendLog(LogResultLine(Utf8(Label8->text()), run_state_.CopiedCount));
  if (run_state_.FailedCount != 0) AppendLog(LogFailureLine(run_state_.FailedCount));
  AppendLog(std::string());

  if (!close_after_run_) {
    Panel1->repaint();
    dialogs_.Beep();
    for (int i = 0; i < 5; ++i) {
      dialogs_.Pause(200);
      dialogs_.Beep();
    }
  }
  running_ = false;
  if (close_after_run_) {
    close_after_run_ = false;
    close();
  }
}

void TForm1::BitBtn2Click() {
  run_state_.StopRequested = true;
}

void TForm1::FormKeyDown(int key) {
  if (key == Qt::Key_Escape) run_state_.StopRequested = true;
}

void TForm1::SortFolder(const QString& folder, const QString& destination) {
  SortRun run(run_state_, filter_, *this);
  run.SortFolder(Path(folder), Path(destination));
  FlushProgress();
  RefreshCounts(true);
}

void TForm1::AppendLog(const std::string& line) {
  Memo2->appendPlainText(QString::fromStdString(line));
}

// A run may list a hundred thousand entries: lines are gathered here and handed to Memo1
// once per event pump, not one by one.
void TForm1::AddProgressLine(const std::string& line) {
  if (!pending_lines_.empty()) pending_lines_ += '\n';
  pending_lines_ += line;
}

void TForm1::FlushProgress() {
  if (pending_lines_.empty()) return;
  Memo1->AppendLines(pending_lines_);
  pending_lines_.clear();
}

void TForm1::ShowProcessed(int32_t) {
  RefreshCounts(false);
}

void TForm1::ShowCopied(int32_t) {
  RefreshCounts(false);
}

// Repainting the two counters after every file would cost more than copying small
// files; the eye cannot follow more than about 25 changes a second anyway.
void TForm1::RefreshCounts(bool now) {
  if (!now && repaint_clock_.isValid() && repaint_clock_.elapsed() < 40) return;
  repaint_clock_.start();
  if (shown_processed_ != run_state_.ProcessedCount) {
    shown_processed_ = run_state_.ProcessedCount;
    Label6->setText(QString::number(shown_processed_));
    Label6->adjustSize();
    Label6->repaint();
  }
  if (shown_copied_ != run_state_.CopiedCount) {
    shown_copied_ = run_state_.CopiedCount;
    Label5->setText(QString::number(shown_copied_));
    Label5->adjustSize();
    Label5->repaint();
  }
}

const std::string& TForm1::SuffixText() {
  return suffix_;
}

void TForm1::ExtensionAdded(const std::string& extension, std::size_t index) {
  ListBox2->insertItem(static_cast<int>(index), QString::fromStdString(extension));
}

void TForm1::PumpEvents() {
  FlushProgress();
  RefreshCounts(true);
  QCoreApplication::processEvents();
}
