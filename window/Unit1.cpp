// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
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

#include "FormLook.h"
#include "RunTexts.h"

TForm1* Form1 = nullptr;

namespace {

// The window's outer place and size, frame included. Qt places a window's frame where
// asked but sizes its client area, and learns the frame's size only once a window
// manager has put one around it; until then the client gets the size it had inside the
// usual 8-pixel border and 31-pixel caption of Windows (see FitFrame).
constexpr int kLeft = 332;
constexpr int kTop = 227;
constexpr int kWidth = 1305;
constexpr int kHeight = 675;
constexpr int kClientWidth = kWidth - 16;
constexpr int kClientHeight = kHeight - 39;

const QColor kBlue(0, 0, 255);
const QColor kMaroon(128, 0, 0);
const QColor kYellow(255, 255, 0);

const QString kFilterChoices =
    QStringLiteral("jpg, jpeg, png, bmp, gif, tiff, cr2, nef, arw, dng, mp4, mov, avi, mkv, wmv");
const QString kFilterHint = QStringLiteral(
    "\n  Ex: jpg, jpeg, mp4  OU vide = tous    Voir les choix présélectionnés ====>    \n\n"
    "        jpg = JPG = Jpg ...\n");

QFont Font(const char* family, int pixels, bool bold = false) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

template <class W>
W* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect place, const QString& text, int pixels,
                  const QColor* color = nullptr) {
  auto* label = Place<QLabel>(parent, name, place.x(), place.y(), place.width(), place.height());
  label->setText(text);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFont(Font("Arial", pixels));
  if (color != nullptr) SetTextColor(label, *color);
  // Labels fit their text, as they did on the form: the sizes above were measured with
  // the original fonts, and a face that is a pixel wider must not cut a word.
  label->adjustSize();
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect place, const QString& text) {
  auto* edit = Place<QLineEdit>(parent, name, place.x(), place.y(), place.width(), place.height());
  edit->setText(text);
  edit->setFont(Font("Arial", 16));
  return edit;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, QRect place) {
  auto* memo =
      Place<QPlainTextEdit>(parent, name, place.x(), place.y(), place.width(), place.height());
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setTabChangesFocus(true);
  return memo;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect place, const QString& text) {
  auto* button =
      Place<QPushButton>(parent, name, place.x(), place.y(), place.width(), place.height());
  button->setText(text);
  return button;
}

QToolButton* MakeFolderButton(QWidget* parent, const char* name, QRect place) {
  auto* button =
      Place<QToolButton>(parent, name, place.x(), place.y(), place.width(), place.height());
  button->setIcon(QIcon(FolderPicture()));
  button->setIconSize(QSize(26, 23));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      own_dialogs_(std::make_unique<QtDialogs>(this)),
      dialogs_(*own_dialogs_),
      paths_(StoragePathsFor(
          QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString())) {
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

TForm1::~TForm1() = default;

bool TForm1::Running() const {
  return running_;
}
const RunState& TForm1::State() const {
  return run_state_;
}
const FilterState& TForm1::Filter() const {
  return filter_;
}

// The form as designed: every control at its place, with its text, font and colour.
void TForm1::CreateControls() {
  MapWindowsFaces();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Trimagor v1.3"));
  setWindowIcon(AppIcon());
  move(kLeft, kTop);
  resize(kClientWidth, kClientHeight);
  setFont(Font("MS Sans Serif", 11));

  Label1 = MakeLabel(this, "Label1", {40, 8, 128, 33}, QStringLiteral("Trimagor"), 29, &kBlue);
  Label2 = MakeLabel(this, "Label2", {117, 93, 181, 18},
                     QStringLiteral("choix du répertoire origine"), 16, &kBlue);
  SpeedButton1 = MakeFolderButton(this, "SpeedButton1", {311, 87, 42, 36});
  Edit1 = MakeEdit(this, "Edit1", {368, 91, 905, 26}, QStringLiteral("C:\\a"));
  Edit1->setReadOnly(true);
  SetTextColor(Edit1, kBlue);
  Label3 = MakeLabel(this, "Label3", {90, 186, 209, 18},
                     QStringLiteral("choix du répertoire destination"), 16);
  SpeedButton2 = MakeFolderButton(this, "SpeedButton2", {311, 180, 42, 36});
  Edit2 = MakeEdit(this, "Edit2", {368, 184, 897, 26}, QStringLiteral("C:\\b"));
  Label4 = MakeLabel(this, "Label4", {9, 251, 349, 18},
                     QStringLiteral("suffixe des dossiers créés (ex: 2026-03-01 suffixe)"), 16);
  Edit3 = MakeEdit(this, "Edit3", {369, 247, 894, 26}, QString::fromUtf8(kDefaultSuffix));

  Memo1 = Place<ProgressList>(this, "Memo1", 560, 280, 585, 177);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BitBtn1 = MakeButton(this, "BitBtn1", {64, 584, 75, 25}, QStringLiteral("EXIT"));

  Panel1 = Place<QLabel>(this, "Panel1", 64, 440, 417, 41);
  Panel1->setText(QStringLiteral("Terminé"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setFont(Font("MS Sans Serif", 16, true));
  Panel1->setAutoFillBackground(true);
  {
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, kYellow);
    palette.setColor(QPalette::WindowText, kMaroon);
    Panel1->setPalette(palette);
  }
  Panel1->hide();

  Label5 = MakeLabel(this, "Label5", {221, 336, 102, 32}, QStringLiteral("n copiés"), 27);
  BitBtn2 = MakeButton(this, "BitBtn2", {408, 384, 92, 32}, QStringLiteral("STOP (Esc)"));
  Label6 = MakeLabel(this, "Label6", {221, 298, 98, 32}, QStringLiteral("n traités"), 27);
  Label7 = MakeLabel(this, "Label7", {400, 59, 23, 18}, QStringLiteral(".---."), 16, &kBlue);
  Label8 = MakeLabel(this, "Label8", {400, 155, 23, 18}, QStringLiteral(".---."), 16);
  Button1 = MakeButton(this, "Button1", {168, 376, 185, 49}, QStringLiteral("Traiter"));
  Button1->setFont(Font("Arial", 16));
  Memo2 = MakeMemo(this, "Memo2", {560, 464, 593, 169});
  // What is typed here could never reach the file, which runs only append to.
  Memo2->setReadOnly(true);
  Label9 = MakeLabel(this, "Label9", {480, 496, 67, 18}, QStringLiteral("fichier log"), 16);
  BitBtn3 = MakeButton(this, "BitBtn3", {456, 544, 92, 32}, QStringLiteral("reset log"));
  BitBtn3->setFont(Font("MS Sans Serif", 13));
  Label10 = MakeLabel(this, "Label10", {508, 320, 31, 18}, QStringLiteral("suivi"), 16);
  Label11 = MakeLabel(this, "Label11", {392, 19, 154, 18},
                      QStringLiteral("filtre (si vide = tous *.*)"), 16);

  ComboBox1 = Place<QComboBox>(this, "ComboBox1", 568, 16, 665, 26);
  ComboBox1->setEditable(true);
  ComboBox1->setFont(Font("Arial", 16));
  // The drop-down keeps exactly its two choices: Enter must not add the typed text, and
  // what is typed is the filter, not a completion of it.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setCompleter(nullptr);
  ComboBox1->setItemDelegate(new FixedRowHeight(18, ComboBox1));

  ListBox1 = Place<QListWidget>(this, "ListBox1", 776, 344, 121, 209);
  ListBox1->setItemDelegate(new FixedRowHeight(13, ListBox1));
  ListBox1->hide();
  ListBox2 = Place<QListWidget>(this, "ListBox2", 1162, 320, 107, 297);
  ListBox2->setFont(Font("Arial", 16));
  ListBox2->setItemDelegate(new FixedRowHeight(18, ListBox2));
  Label12 = MakeLabel(this, "Label12", {1177, 275, 74, 18}, QStringLiteral("extensions"), 16);
  Label13 = MakeLabel(this, "Label13", {1184, 293, 56, 18}, QStringLiteral("rejetées"), 16);

  // Beyond the original form, in the free space under the status panel; off by default.
  CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 64, 496, 380, 20);
  CheckBox1->setText(QStringLiteral("date de prise de vue (métadonnées)"));
  CheckBox1->setFont(Font("Arial", 14));
  CheckBox1->setToolTip(QStringLiteral(
      "\n  Le mois vient de la date de prise de vue lue dans le fichier (EXIF, vidéo),  \n"
      "  sinon d'un nom de téléphone (IMG_20171111_030055.jpg),  \n"
      "  sinon de la date en tête du nom ou de la date du fichier.  \n"
      "  Chaque copie dit d'où vient son mois.\n"));
  CheckBox2 = Place<QCheckBox>(this, "CheckBox2", 64, 522, 380, 20);
  CheckBox2->setText(QStringLiteral("garder les deux si le nom est pris (NOM (2).jpg)"));
  CheckBox2->setFont(Font("Arial", 14));

  QWidget* const order[] = {Edit1,     Edit2,    Edit3,     Memo1,     BitBtn1,
                            BitBtn2,   Button1,  Memo2,     BitBtn3,   ComboBox1,
                            ListBox1,  ListBox2, CheckBox1, CheckBox2};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::Wire() {
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton2); });
  connect(Edit2, &QLineEdit::returnPressed, this, [this] { Edit2KeyDown(Qt::Key_Return); });
  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
  connect(ComboBox1, &QComboBox::editTextChanged, this, &TForm1::ComboBox1Change);
  connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { ComboBox1KeyDown(Qt::Key_Return); });
  // The walk reads the suffix for every file; a copy kept current costs nothing per file.
  suffix_ = QFile::encodeName(Edit3->text()).toStdString();
  // A run reads the suffix for every file; one typed with a "/" would lead the copies
  // out of the destination, so the last allowed one stays in force.
  connect(Edit3, &QLineEdit::textChanged, this, [this](const QString& text) {
    std::string suffix = QFile::encodeName(text).toStdString();
    if (SuffixAllowed(suffix)) suffix_ = std::move(suffix);
  });
  // Every key, focus change and hint request of the window passes here first.
  qApp->installEventFilter(this);
}

void TForm1::FormCreate() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(245, 216, 176));
  setPalette(palette);
  setAutoFillBackground(true);
  Memo1->Clear();
  Memo2->clear();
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
    case QEvent::Resize:
      FitFrame();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

// Once, when the window manager's frame is known: the frame takes the outer size, and
// the client what is left inside it. A frame the user resizes later stays as it is.
void TForm1::FitFrame() {
  if (frame_fitted_ || !isVisible()) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.isNull()) return;
  frame_fitted_ = true;
  resize(kWidth - frame.width(), kHeight - frame.height());
}

void TForm1::ActivateOnce() {
  if (activated_) return;
  activated_ = true;
  FormActivate();
}

void TForm1::FormActivate() {
  ComboBox1->clear();
  ComboBox1->clearEditText();
  ComboBox1->addItem(QString());
  ComboBox1->addItem(kFilterChoices);
  LoadSettings();
  ParseFilterText();
  LoadLog();
  CountSource();
  CountDestination();
  Label11->setToolTip(kFilterHint);
  ComboBox1->setToolTip(kFilterHint);
  Button1->setFocus(Qt::OtherFocusReason);
}

void TForm1::BitBtn1Click() {
  close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The walk is still on the stack below this event: stop it, and close once it has
    // returned (see Button1Click).
    run_state_.StopRequested = true;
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
      FormKeyDown(key->key());
      // A push button with the focus answers Enter as users of Windows expect.
      auto* button = qobject_cast<QPushButton*>(widget);
      if (button != nullptr && button->hasFocus() &&
          (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        button->click();
        return true;
      }
      // Typed keys reach the focus widget, the combo box, which hands them to its line
      // edit itself; Tab still moves the focus on.
      if ((watched == ComboBox1 || watched == ComboBox1->lineEdit()) && key->key() != Qt::Key_Tab &&
          key->key() != Qt::Key_Backtab && key->text().size() == 1 &&
          !ComboBox1KeyPress(key->text().front())) {
        return true;
      }
      return false;
    }
    case QEvent::FocusOut: {
      // Leaving Edit2 for another control of the window; a dialog taking the focus for
      // a moment is not leaving it.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (watched == Edit2 && reason != Qt::ActiveWindowFocusReason &&
          reason != Qt::PopupFocusReason) {
        Edit2Exit();
      }
      return false;
    }
    case QEvent::ToolTip:
      if (watched == Label11) return ShowToolTip(Label11, event);
      if (watched == ComboBox1 || watched == ComboBox1->lineEdit()) {
        return ShowToolTip(ComboBox1, event);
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
  ::ParseFilter(ComboBox1->currentText().toStdString(), filter_);
  ListBox1->clear();
  for (const std::string& entry : filter_.Entries) ListBox1->addItem(QString::fromStdString(entry));
  Label13->setText(QString::fromUtf8(FilterWord(filter_)));
  Label13->adjustSize();
}

void TForm1::ComboBox1Change() {
  ParseFilterText();
}

void TForm1::ComboBox1KeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) ParseFilterText();
}

bool TForm1::ComboBox1KeyPress(QChar typed) {
  return !QStringView(u"\t*.:;\\").contains(typed);
}

namespace {

void ShowCensus(const QLineEdit* folder, QLabel* caption) {
  caption->setText(QString::fromStdString(CensusOf(QFile::encodeName(folder->text()).toStdString())));
  caption->adjustSize();
}

}  // namespace

void TForm1::CountSource() {
  ShowCensus(Edit1, Label7);
}

void TForm1::CountDestination() {
  ShowCensus(Edit2, Label8);
}
