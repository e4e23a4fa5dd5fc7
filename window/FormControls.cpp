// SPDX-License-Identifier: GPL-3.0-or-later
// The form's controls as designed.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "FormFit.h"
#include "FormLook.h"
#include "RunTexts.h"
#include "Unit1.h"

namespace {

const QColor kBlue(0, 0, 255);
const QColor kMaroon(128, 0, 0);
const QColor kYellow(255, 255, 0);

// The size is in pixels, not points, so that text keeps its proportion to the pixel coordinates
// used for the controls, whatever the screen's resolution setting.
QFont Font(const char* family, int pixels, bool bold = false) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Labels draw their text with WindowText and edit fields with Text; setting both lets one helper
// serve either kind. The palette is copied, changed and set back, so the widget's other colours
// stay.
void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

// W needs a constructor that takes just the parent. The parent owns the widget, so callers keep
// plain pointers and delete nothing. Coordinates are relative to the parent, and no layout manages
// them.
template <class W>
W* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// Only the corner of place is final: the closing adjustSize replaces its width and height. It has
// to come after the text and font are set, since it measures both. A null color keeps the
// inherited text colour.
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

// Unlike a label, an edit field keeps the exact rectangle it is given, because its contents can
// change and scroll inside it.
QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect place, const QString& text) {
  auto* edit = Place<QLineEdit>(parent, name, place.x(), place.y(), place.width(), place.height());
  edit->setText(text);
  edit->setFont(Font("Arial", 16));
  return edit;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, QRect place) {
  auto* memo =
      Place<QPlainTextEdit>(parent, name, place.x(), place.y(), place.width(), place.height());
  // Long lines stay on one row and are reached with the horizontal bar, so one line of text is one
  // line on screen.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab would otherwise be taken by the text area as input, and the keyboard could not move on to
  // the next control in the tab order.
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
  // A click on the button leaves the focus where it was, so it does not by itself make a field
  // lose focus. Tab passes over the button too, which is why the folder buttons are absent from
  // the order list in CreateControls.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// The form as designed: every control at its place, with its text, font and colour.
void TForm1::CreateControls() {
  MapWindowsFaces();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Trimagor v1.3"));
  setWindowIcon(AppIcon());
  setFont(Font("MS Sans Serif", 11));

  // These four calls fill the member pointers that the tab order below reads, so a control added
  // to that list must be created in one of them first.
  CreateFolderControls();
  CreateRunControls();
  CreateLogAndFilterControls();
  CreateOptionControls();

  QWidget* const order[] = {sourceField,     destinationField, suffixField,   progressList,
                            exitButton,      stopButton,       runButton,     runLog,
                            resetLogButton,  filterBox,        filterEntries, extensionList,
                            captureDatesBox, keepBothBox,      skipSortedBox, verifyBox,
                            problemsButton};
  // setTabOrder links one pair at a time, so the chain is built front to back: 17 controls take 16
  // calls. Starting at 1 keeps order[i - 1] inside the array.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  // Created after the controls, the bars lie above them where they overlap, since later siblings
  // are stacked on top.
  verticalScroll = new QScrollBar(Qt::Vertical, this);
  horizontalScroll = new QScrollBar(Qt::Horizontal, this);
  for (QScrollBar* bar : {verticalScroll, horizontalScroll}) {
    bar->setObjectName(bar == verticalScroll ? QStringLiteral("verticalScroll")
                                             : QStringLiteral("horizontalScroll"));
    bar->setSingleStep(20);
    // A child hidden explicitly stays hidden when the form itself is shown, so the bars appear
    // only once something shows them.
    bar->hide();
    // Each change of either bar's value runs ArrangeControls; setting a bar to the value it
    // already has emits nothing and so causes no new arrangement.
    connect(bar, &QScrollBar::valueChanged, this, &TForm1::ArrangeControls);
  }
  // Comes last, when every control above exists and the labels have taken their fitted sizes.
  KeepFormPlaces();
}

// The source, the destination and the suffix, with their captions and folder buttons.
void TForm1::CreateFolderControls() {
  titleLabel =
      MakeLabel(this, "titleLabel", {40, 8, 128, 33}, QStringLiteral("Trimagor"), 29, &kBlue);
  sourceCaption = MakeLabel(this, "sourceCaption", {117, 93, 181, 18},
                            QStringLiteral("choix du répertoire origine"), 16, &kBlue);
  sourceButton = MakeFolderButton(this, "sourceButton", {311, 87, 42, 36});
  sourceField = MakeEdit(this, "sourceField", {368, 91, 905, 26}, QStringLiteral("C:\\a"));
  // Read-only still lets the user select and copy the path, and the field keeps its place in the
  // tab order.
  sourceField->setReadOnly(true);
  SetTextColor(sourceField, kBlue);
  destinationCaption = MakeLabel(this, "destinationCaption", {90, 186, 209, 18},
                                 QStringLiteral("choix du répertoire destination"), 16);
  destinationButton = MakeFolderButton(this, "destinationButton", {311, 180, 42, 36});
  destinationField =
      MakeEdit(this, "destinationField", {368, 184, 897, 26}, QStringLiteral("C:\\b"));
  suffixCaption =
      MakeLabel(this, "suffixCaption", {9, 251, 349, 18},
                QStringLiteral("suffixe des dossiers créés (ex: 2026-03-01 suffixe)"), 16);
  suffixField =
      MakeEdit(this, "suffixField", {369, 247, 894, 26}, QString::fromUtf8(kDefaultSuffix));
}

// The progress list, the counters, the status panel and the buttons of a run.
void TForm1::CreateRunControls() {
  progressList = Place<ProgressList>(this, "progressList", 560, 280, 585, 177);
  progressList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  progressList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  exitButton = MakeButton(this, "exitButton", {64, 584, 75, 25}, QStringLiteral("EXIT"));

  statusPanel = Place<QLabel>(this, "statusPanel", 64, 440, 417, 41);
  statusPanel->setText(QStringLiteral("Terminé"));
  statusPanel->setAlignment(Qt::AlignCenter);
  statusPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  statusPanel->setFont(Font("MS Sans Serif", 16, true));
  // A label does not paint its own background by default; without this the yellow set below would
  // not show.
  statusPanel->setAutoFillBackground(true);
  {
    // The panel is a label, so its colours are the Window roles, unlike the button further down.
    // The braces keep each palette copy local.
    QPalette palette = statusPanel->palette();
    palette.setColor(QPalette::Window, kYellow);
    palette.setColor(QPalette::WindowText, kMaroon);
    statusPanel->setPalette(palette);
  }
  statusPanel->hide();

  // The label is fitted to this placeholder. With no layout to resize it, code that sets a longer
  // text must call adjustSize again or the text is cut.
  copiedCount = MakeLabel(this, "copiedCount", {221, 336, 102, 32}, QStringLiteral("n copiés"), 27);
  stopButton = MakeButton(this, "stopButton", {408, 384, 92, 32}, QStringLiteral("STOP (Esc)"));
  processedCount =
      MakeLabel(this, "processedCount", {221, 298, 98, 32}, QStringLiteral("n traités"), 27);
  sourceCensus =
      MakeLabel(this, "sourceCensus", {400, 59, 23, 18}, QStringLiteral(".---."), 16, &kBlue);
  // ShowTypedCensus replaces this text and refits the label, as it must, since a real census is
  // far wider than the placeholder.
  destinationCensus =
      MakeLabel(this, "destinationCensus", {400, 155, 23, 18}, QStringLiteral(".---."), 16);
  runButton = MakeButton(this, "runButton", {168, 376, 185, 49}, QStringLiteral("Traiter"));
  runButton->setFont(Font("Arial", 16));

  // Beside "EXIT", in the panel's colours: it speaks of the run the panel ends.
  problemsButton = MakeButton(this, "problemsButton", {152, 584, 288, 25}, QString());
  {
    // A push button takes its colours from Button and ButtonText; the Window roles used for the
    // status panel would not colour it.
    QPalette palette = problemsButton->palette();
    palette.setColor(QPalette::Button, kYellow);
    palette.setColor(QPalette::ButtonText, kMaroon);
    problemsButton->setPalette(palette);
  }
  // Hidden while it has no text, so no empty yellow button stands beside "EXIT".
  problemsButton->hide();
  problemsView = new ProblemsView(this);
}

// The run log with its button, the filter field and the two extension lists.
void TForm1::CreateLogAndFilterControls() {
  runLog = MakeMemo(this, "runLog", {560, 464, 593, 169});
  // What is typed here could never reach the file, which runs only append to.
  runLog->setReadOnly(true);
  runLogCaption =
      MakeLabel(this, "runLogCaption", {480, 496, 67, 18}, QStringLiteral("fichier log"), 16);
  resetLogButton =
      MakeButton(this, "resetLogButton", {456, 544, 92, 32}, QStringLiteral("reset log"));
  resetLogButton->setFont(Font("MS Sans Serif", 13));
  progressCaption =
      MakeLabel(this, "progressCaption", {508, 320, 31, 18}, QStringLiteral("suivi"), 16);
  filterCaption = MakeLabel(this, "filterCaption", {392, 19, 154, 18},
                            QStringLiteral("filtre (si vide = tous *.*)"), 16);

  filterBox = Place<QComboBox>(this, "filterBox", 568, 16, 665, 26);
  // Must precede the completer call: making the box editable creates its line edit together with a
  // default completer, and that is the one removed below.
  filterBox->setEditable(true);
  filterBox->setFont(Font("Arial", 16));
  // The drop-down keeps exactly its three choices: Enter must not add the typed text, and
  // what is typed is the filter, not a completion of it.
  filterBox->setInsertPolicy(QComboBox::NoInsert);
  filterBox->setCompleter(nullptr);
  filterBox->setItemDelegate(new FixedRowHeight(18, filterBox));

  filterEntries = Place<QListWidget>(this, "filterEntries", 776, 344, 121, 209);
  // Rows of 13 pixels let the 209-pixel height hold 16 of them (208), before the frame is taken
  // off. The other two lists use 18 for their larger font.
  filterEntries->setItemDelegate(new FixedRowHeight(13, filterEntries));
  // Its rectangle lies across the progress list and the run log, and being created later it would
  // cover part of both if it were visible.
  filterEntries->hide();
  extensionList = Place<QListWidget>(this, "extensionList", 1162, 320, 107, 297);
  extensionList->setFont(Font("Arial", 16));
  extensionList->setItemDelegate(new FixedRowHeight(18, extensionList));
  extensionsCaption =
      MakeLabel(this, "extensionsCaption", {1177, 275, 74, 18}, QStringLiteral("extensions"), 16);
  extensionsWord =
      MakeLabel(this, "extensionsWord", {1184, 293, 56, 18}, QStringLiteral("rejetées"), 16);
}

// Beyond the original form, in the free space under the status panel; off by default.
void TForm1::CreateOptionControls() {
  // Rows of 22 pixels between the status panel and "EXIT".
  const auto option = [this](const char* name, int row, const QString& text, const QString& tip) {
    // Row 0 starts at 490, below the status panel's end at 481; row 3 starts at 556 and ends at
    // 576, above "EXIT" at 584. A row 4 would span 578 to 598 and run into "EXIT", so a fifth
    // option needs another place.
    auto* box = Place<QCheckBox>(this, name, 64, 490 + 22 * row, 380, 20);
    box->setText(text);
    box->setFont(Font("Arial", 14));
    // An empty tip means the option explains itself in its label, as keepBothBox does.
    if (!tip.isEmpty()) box->setToolTip(tip);
    return box;
  };
  // The line breaks and double blanks around the tip's lines act as its margin. The tip is plain
  // text, so they are kept as written.
  captureDatesBox = option(
      "captureDatesBox", 0, QStringLiteral("date de prise de vue (métadonnées)"),
      QStringLiteral(
          "\n  Le mois vient de la date de prise de vue lue dans le fichier (EXIF, vidéo),  \n"
          "  sinon d'un nom de téléphone (IMG_20171111_030055.jpg),  \n"
          "  sinon de la date en tête du nom ou de la date du fichier.  \n"
          "  Chaque copie dit d'où vient son mois.\n"));
  keepBothBox =
      option("keepBothBox", 1, QStringLiteral("garder les deux si le nom est pris (NOM (2).jpg)"),
             QString());
  skipSortedBox = option(
      "skipSortedBox", 2, QStringLiteral("ne pas recopier une photo déjà triée dans un autre mois"),
      QStringLiteral(
          "\n  Une photo qu'un autre dossier mensuel de la destination contient déjà  \n"
          "  (même nom, même taille et même date, ou même contenu) n'est pas recopiée.  \n"));
  verifyBox =
      option("verifyBox", 3, QStringLiteral("vérifier chaque copie (relue sur le disque)"),
             QStringLiteral(
                 "\n  Chaque copie est relue sur le disque, pas dans la mémoire, et comparée  \n"
                 "  à l'original ; une copie différente est retirée et signalée en échec.  \n"
                 "  Un fichier déjà présent est comparé octet par octet.  \n"
                 "  Les sommes XXH3 des fichiers vérifiés s'ajoutent à Trimagor.xxh3,  \n"
                 "  à la racine de la destination : xxhsum -c Trimagor.xxh3 les relit  \n"
                 "  depuis ce dossier.\n"));
}
