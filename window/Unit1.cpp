// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <climits>

#include "FormFit.h"
#include "FormLook.h"
#include "RunTexts.h"

TForm1* Form1 = nullptr;

namespace {

const QString kFilterChoices =
    QStringLiteral("jpg, jpeg, png, bmp, gif, tiff, cr2, nef, arw, dng, mp4, mov, avi, mkv, wmv");
// What phones and cameras of today write: HEIF photos, WebP, Canon's CR3 raws, and
// videos from phones (3GP, M4V) and camcorders (AVCHD's MTS).
const QString kPhoneChoices = QStringLiteral(
    "jpg, jpeg, png, heic, heif, webp, gif, dng, cr3, mp4, mov, m4v, 3gp, mts, m2ts");
const QString kFilterHint = QStringLiteral(
    "\n  Ex: jpg, jpeg, mp4  OU vide = tous    Voir les choix présélectionnés ====>    \n\n"
    "        jpg = JPG = Jpg ...\n");

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      own_dialogs_(std::make_unique<QtDialogs>(this)),
      dialogs_(*own_dialogs_),
      // Qt gives the program's path with "/" on Windows too: the settings and log
      // paths that messages show read the system's way.
      paths_(StoragePathsFor(QFile::encodeName(QDir::toNativeSeparators(
          QCoreApplication::applicationFilePath())).toStdString())) {
  CreateControls();
  Wire();
  FormCreate();
}

TForm1::TForm1(Dialogs& dialogs, StoragePaths paths, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), paths_(std::move(paths)) {
  CreateControls();
  Wire();
  FormCreate();
}

// A walk still going is stopped and waited for: it reports to this window.
TForm1::~TForm1() {
  run_.reset();
}

bool TForm1::Running() const {
  return running_;
}
const RunState& TForm1::State() const {
  return run_state_;
}
const FilterState& TForm1::Filter() const {
  return filter_;
}

void TForm1::Wire() {
  connect(sourceButton, &QToolButton::clicked, this, [this] { chooseFolder(sourceButton); });
  connect(destinationButton, &QToolButton::clicked, this,
          [this] { chooseFolder(destinationButton); });
  connect(destinationField, &QLineEdit::returnPressed, this,
          [this] { destinationKeyDown(Qt::Key_Return); });
  connect(exitButton, &QPushButton::clicked, this, &TForm1::exitClicked);
  connect(stopButton, &QPushButton::clicked, this, &TForm1::stopClicked);
  connect(runButton, &QPushButton::clicked, this, &TForm1::runClicked);
  connect(resetLogButton, &QPushButton::clicked, this, &TForm1::resetLogClicked);
  connect(problemsButton, &QPushButton::clicked, this, &TForm1::showProblems);
  connect(filterBox, &QComboBox::editTextChanged, this, &TForm1::filterChanged);
  connect(filterBox->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { filterKeyDown(Qt::Key_Return); });
  suffix_ = QFile::encodeName(suffixField->text()).toStdString();
  // A run follows the suffix as it is edited; one typed with a "/" would lead the copies
  // out of the destination, so the last allowed one stays in force.
  connect(suffixField, &QLineEdit::textChanged, this, [this](const QString& text) {
    std::string suffix = QFile::encodeName(text).toStdString();
    if (!SuffixAllowed(suffix)) return;
    suffix_ = std::move(suffix);
    if (run_ != nullptr) run_->Relay().SetSuffix(suffix_);
  });
  destination_count_.setSingleShot(true);
  destination_count_.setInterval(400);
  connect(destinationField, &QLineEdit::textEdited, this, [this] { destination_count_.start(); });
  connect(&destination_count_, &QTimer::timeout, this, &TForm1::destinationTyped);
  typed_census_poll_.setInterval(50);
  connect(&typed_census_poll_, &QTimer::timeout, this, &TForm1::ShowTypedCensus);
  drain_timer_.setInterval(100);
  connect(&drain_timer_, &QTimer::timeout, this, &TForm1::DrainRun);
  // Every key, focus change and hint request of the window passes here first.
  qApp->installEventFilter(this);
}

void TForm1::FormCreate() {
  const bool maximised = LoadPlace();
  // Until a window manager has put its frame around the window, the frame of Windows.
  FitToScreen(kWindowsFrame);
  if (maximised) setWindowState(windowState() | Qt::WindowMaximized);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(245, 216, 176));
  setPalette(palette);
  setAutoFillBackground(true);
  progressList->Clear();
  runLog->clear();
  if (dynamic_cast<HintStyle*>(QApplication::style()) == nullptr) {
    QApplication::setStyle(new HintStyle);
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without a window manager (kiosks, remote sessions) no one gives a new window the
  // keyboard, and Enter would never reach "Traiter": ask for it. Some window managers
  // never make a new window active either; start-up must not wait for it.
  activateWindow();
  QTimer::singleShot(0, this, &TForm1::ActivateOnce);
}

bool TForm1::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      ActivateOnce();
      [[fallthrough]];
    case QEvent::Move:
      FitFrame();
      break;
    case QEvent::Resize:
      ArrangeControls();
      FitFrame();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TForm1::ActivateOnce() {
  if (activated_) return;
  activated_ = true;
  FormActivate();
}

void TForm1::FormActivate() {
  filterBox->clear();
  filterBox->clearEditText();
  filterBox->addItem(QString());
  filterBox->addItem(kFilterChoices);
  filterBox->addItem(kPhoneChoices);
  LoadSettings();
  TakeStartFolder();
  ParseFilterText();
  LoadLog();
  CountSource();
  CountDestination();
  filterCaption->setToolTip(kFilterHint);
  filterBox->setToolTip(kFilterHint);
  runButton->setFocus(Qt::OtherFocusReason);
}

void TForm1::exitClicked() {
  close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The walk reports to this window: stop it, and close once it has ended (see EndRun).
    run_state_.RequestStop();
    close_after_run_ = true;
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      windowKeyDown(key->key());
      // A push button with the focus answers Enter as users of Windows expect.
      auto* button = qobject_cast<QPushButton*>(widget);
      if (button != nullptr && button->hasFocus() &&
          (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        button->click();
        return true;
      }
      // Typed keys reach the focus widget, the combo box, which hands them to its line
      // edit itself; Tab still moves the focus on.
      if ((watched == filterBox || watched == filterBox->lineEdit()) && key->key() != Qt::Key_Tab &&
          key->key() != Qt::Key_Backtab && key->text().size() == 1 &&
          !filterKeyAllowed(key->text().front())) {
        return true;
      }
      return false;
    }
    case QEvent::FocusOut: {
      // Leaving destinationField for another control of the window; a dialog taking the focus for
      // a moment is not leaving it.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (watched == destinationField && reason != Qt::ActiveWindowFocusReason &&
          reason != Qt::PopupFocusReason) {
        destinationLeft();
      }
      return false;
    }
    case QEvent::FocusIn:
      ShowWholly(widget);
      return false;
    case QEvent::MouseButtonRelease:
      // The panel that ends a run opens its problems, as the button beside "EXIT" does.
      if (watched == statusPanel) showProblems();
      return false;
    case QEvent::ToolTip:
      if (watched == filterCaption) return ShowToolTip(filterCaption, event);
      if (watched == filterBox || watched == filterBox->lineEdit()) {
        return ShowToolTip(filterBox, event);
      }
      return false;
    default:
      return false;
  }
}

// Qt hides a hint after some seconds; this one stays while the mouse is over the control.
bool TForm1::ShowToolTip(QWidget* widget, QEvent* event) {
  if (widget->toolTip().isEmpty()) return false;
  QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget,
                     widget->rect(), INT_MAX);
  return true;
}

void TForm1::ParseFilterText() {
  const std::string text = filterBox->currentText().toStdString();
  ::ParseFilter(text, filter_);
  if (run_ != nullptr) run_->Relay().SetFilterText(text);
  filterEntries->clear();
  for (const std::string& entry : filter_.Entries)
    filterEntries->addItem(QString::fromStdString(entry));
  extensionsWord->setText(QString::fromUtf8(FilterWord(filter_)));
  extensionsWord->adjustSize();
}

void TForm1::filterChanged() {
  ParseFilterText();
}

void TForm1::filterKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) ParseFilterText();
}

bool TForm1::filterKeyAllowed(QChar typed) {
  return !QStringView(u"\t*.:;\\").contains(typed);
}

namespace {

void ShowCensus(const QLineEdit* folder, QLabel* caption) {
  caption->setText(QString::fromStdString(CensusOf(QFile::encodeName(folder->text()).toStdString())));
  caption->adjustSize();
}

}  // namespace

void TForm1::CountSource() {
  ShowCensus(sourceField, sourceCensus);
}

void TForm1::CountDestination() {
  ShowCensus(destinationField, destinationCensus);
}
