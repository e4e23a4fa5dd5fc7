// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QToolTip>
#include <climits>
#include <utility>

#include "Controls.h"
#include "QtTexts.h"
#include "WindowLook.h"
#include "Settings.h"

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent),
      own_dialogs_(std::make_unique<QtDialogs>(this)),
      dialogs_(*own_dialogs_),
      paths_(ProgramStoragePaths()) {
  CreatePanels();
  Wire();
  Prepare();
}

MainWindow::MainWindow(Dialogs& dialogs, StoragePaths paths, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), paths_(std::move(paths)) {
  CreatePanels();
  Wire();
  Prepare();
}

StoragePaths ProgramStoragePaths() {
  // Qt gives the program's path with "/" on Windows too: the settings and log paths that
  // messages show read the system's way.
  return StoragePathsFor(
      QFile::encodeName(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()))
          .toStdString());
}

MainWindow::~MainWindow() {
  run_.reset();
}

// Every control at its designed place, with its text, font and colour.
void MainWindow::CreatePanels() {
  MapWindowsFaces();
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Trimagor v1.3"));
  setWindowIcon(AppIcon());
  setFont(controls::Font("MS Sans Serif", 11));
  controls::MakeLabel(this, "titleLabel", {40, 8, 128, 33}, QStringLiteral("Trimagor"), 29,
                      &controls::kBlue);
  folders_ = new FolderPanel(this, dialogs_);
  run_panel_ = new RunPanel(this);
  progress_ = new ProgressPanel(this, dialogs_, paths_.log);
  options_ = new OptionsPanel(this);
  run_ = std::make_unique<RunCommand>(RunPanels{*folders_, *options_, *run_panel_, *progress_},
                                      dialogs_, paths_.log);

  const FolderPanel& f = *folders_;
  const RunPanel& r = *run_panel_;
  const OptionsPanel& o = *options_;
  QWidget* const order[] = {
      f.sourceField,   f.destinationField,   f.suffixField,   progress_->progressList,
      r.exitButton,    r.stopButton,         r.runButton,     r.previewButton, progress_->runLog,
      progress_->resetLogButton, o.filterBox, o.filterEntries, o.extensionList,
      o.captureDatesBox, o.keepBothBox,      o.skipSortedBox, o.verifyBox,
      r.problemsButton, o.languageBox};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  fit_ = new WindowFit(this);
  using F = WindowFit;
  fit_->KeepPlaces({
      {f.sourceField, F::kWidens},
      {f.destinationField, F::kWidens},
      {f.suffixField, F::kWidens},
      {o.filterBox, F::kWidens},
      {progress_->progressList, F::kWidens | F::kTallerByHalf},
      {progress_->runLog, F::kWidens | F::kLowerByHalf | F::kTallerByRest},
      // The log's caption and button stay beside it.
      {progress_->runLogCaption, F::kLowerByHalf},
      {progress_->resetLogButton, F::kLowerByHalf},
      {o.extensionList, F::kFollowsRight | F::kTallerByAll},
      {o.extensionsCaption, F::kFollowsRight},
      {o.extensionsWord, F::kFollowsRight},
  });
}

void MainWindow::Wire() {
  connect(run_panel_, &RunPanel::runRequested, run_.get(), &RunCommand::Run);
  connect(run_panel_, &RunPanel::stopRequested, run_.get(), &RunCommand::Stop);
  connect(run_panel_, &RunPanel::previewRequested, run_.get(), &RunCommand::Preview);
  connect(run_panel_->previewView, &PreviewView::runRequested, run_.get(),
          &RunCommand::RunPreviewed);
  WireStalePreview();
  connect(run_panel_, &RunPanel::exitRequested, this, &QWidget::close);
  connect(folders_, &FolderPanel::suffixChanged, run_.get(), &RunCommand::SetSuffix);
  connect(options_, &OptionsPanel::filterTextChanged, run_.get(), &RunCommand::SetFilterText);
  connect(run_.get(), &RunCommand::walkStarted, this, &MainWindow::walkStarted);
  connect(run_.get(), &RunCommand::runEnded, this, [this] {
    emit runEnded();
    if (!std::exchange(close_after_run_, false)) return;
    close();
  });
  // Every key, focus change and hint request of the window passes here first.
  qApp->installEventFilter(this);
}

// A preview shows the run of the fields and options it was made with: once they change,
// it closes rather than show another run's months.
void MainWindow::WireStalePreview() {
  RunCommand* run = run_.get();
  for (QLineEdit* field : {folders_->sourceField, folders_->destinationField, folders_->suffixField})
    connect(field, &QLineEdit::textChanged, run, &RunCommand::PreviewStale);
  for (QCheckBox* box : {options_->captureDatesBox, options_->keepBothBox, options_->skipSortedBox,
                         options_->verifyBox})
    connect(box, &QCheckBox::toggled, run, &RunCommand::PreviewStale);
  connect(options_, &OptionsPanel::filterTextChanged, run, &RunCommand::PreviewStale);
}

void MainWindow::Prepare() {
  const bool maximised = LoadPlace(paths_.settings, *fit_);
  // Until a window manager has put its frame around the window, the frame of Windows.
  fit_->FitToScreen(kWindowsFrame);
  if (maximised) setWindowState(windowState() | Qt::WindowMaximized);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(245, 216, 176));
  setPalette(palette);
  setAutoFillBackground(true);
  progress_->progressList->Clear();
  progress_->runLog->clear();
  if (dynamic_cast<HintStyle*>(QApplication::style()) == nullptr) {
    QApplication::setStyle(new HintStyle);
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without a window manager (kiosks, remote sessions) no one gives a new window the
  // keyboard, and Enter would never reach "Traiter": ask for it. Some window managers
  // never make a new window active either; start-up must not wait for it.
  activateWindow();
  QTimer::singleShot(0, this, &MainWindow::ActivateOnce);
}

bool MainWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      ActivateOnce();
      [[fallthrough]];
    case QEvent::Move:
      fit_->FitFrame();
      break;
    case QEvent::Resize:
      fit_->ArrangeControls();
      fit_->FitFrame();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void MainWindow::ActivateOnce() {
  if (std::exchange(activated_, true)) return;
  options_->OfferChoices();
  LoadSettings(paths_.settings, *folders_, *options_, run_->Disk());
  if (start_folder_) folders_->TakeStartFolder(*std::exchange(start_folder_, std::nullopt));
  options_->filterChanged();
  progress_->LoadLog();
  folders_->CountSource();
  folders_->CountDestination();
  run_panel_->runButton->setFocus(Qt::OtherFocusReason);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (Running()) {
    // The run reports to this window: stop it, and close once it has ended.
    run_->Stop();
    run_->EndQuietly();
    close_after_run_ = true;
    event->ignore();
    return;
  }
  // The run log file is left alone: each run appended its own lines to it.
  SaveSettings(paths_.settings, dialogs_, *folders_, *options_, run_->Disk(), *this);
  progress_->progressList->AppendLines(Tr(" enregistrement initialisation"));
  event->accept();
}

bool MainWindow::KeyPressed(QWidget* widget, const QKeyEvent* key) {
  if (key->key() == Qt::Key_Escape) run_->Stop();
  // A push button with the focus answers Enter as users of Windows expect.
  auto* button = qobject_cast<QPushButton*>(widget);
  if (button != nullptr && button->hasFocus() &&
      (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
    button->click();
    return true;
  }
  // Typed keys reach the focus widget, the combo box, which hands them to its line edit
  // itself; Tab still moves the focus on.
  const QComboBox* filter = options_->filterBox;
  return (widget == filter || widget == filter->lineEdit()) && key->key() != Qt::Key_Tab &&
         key->key() != Qt::Key_Backtab && key->text().size() == 1 &&
         !options_->filterKeyAllowed(key->text().front());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      return KeyPressed(widget, static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut: {
      // Leaving the destination field for another control of the window; a dialog
      // taking the focus for a moment is not leaving it.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (watched == folders_->destinationField && reason != Qt::ActiveWindowFocusReason &&
          reason != Qt::PopupFocusReason) {
        folders_->destinationLeft();
      }
      return false;
    }
    case QEvent::FocusIn:
      fit_->ShowWholly(widget);
      return false;
    case QEvent::MouseButtonRelease:
      // The panel that ends a run opens its problems, as the button beside "EXIT" does.
      if (watched == run_panel_->statusPanel) run_panel_->showProblems();
      return false;
    case QEvent::ToolTip:
      if (watched == options_->filterCaption) return ShowToolTip(options_->filterCaption, event);
      if (watched == options_->filterBox || watched == options_->filterBox->lineEdit())
        return ShowToolTip(options_->filterBox, event);
      return false;
    default:
      return false;
  }
}

// Qt hides a hint after some seconds; this one stays while the mouse is over the control.
bool MainWindow::ShowToolTip(QWidget* widget, QEvent* event) {
  if (widget->toolTip().isEmpty()) return false;
  QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget,
                     widget->rect(), INT_MAX);
  return true;
}

void MainWindow::wheelEvent(QWheelEvent* event) {
  // What no control took scrolls the window, when it scrolls.
  if (!fit_->Wheel(event)) QWidget::wheelEvent(event);
}
