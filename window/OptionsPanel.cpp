// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionsPanel.h"

#include <QLineEdit>

#include "Controls.h"
#include "QtTexts.h"
#include "WindowLook.h"
#include "RunTexts.h"

using namespace controls;

namespace {

const QString kFilterChoices =
    QStringLiteral("jpg, jpeg, png, bmp, gif, tiff, cr2, nef, arw, dng, mp4, mov, avi, mkv, wmv");
// What phones and cameras of today write: HEIF photos, WebP, Canon's CR3 raws, and
// videos from phones (3GP, M4V) and camcorders (AVCHD's MTS).
const QString kPhoneChoices = QStringLiteral(
    "jpg, jpeg, png, heic, heif, webp, gif, dng, cr3, mp4, mov, m4v, 3gp, mts, m2ts");
constexpr const char* kFilterHint = Marked(
    "\n  Ex: jpg, jpeg, mp4  OU vide = tous    Voir les choix présélectionnés ====>    \n\n"
    "        jpg = JPG = Jpg ...\n");

// What the language box offers, the setting's value of each; each language is named in
// its own words, as a reader of another one looks for it.
struct LanguageItem {
  const char* setting;
  const char* name;
};
constexpr LanguageItem kLanguages[] = {{"", nullptr}, {"fr", "Français"}, {"en", "English"}};

}  // namespace

OptionsPanel::OptionsPanel(QWidget* surface) : QObject(surface) {
  CreateFilterControls(surface);
  CreateOptionBoxes(surface);
  CreateLanguageBox(surface);
  connect(filterBox, &QComboBox::editTextChanged, this, &OptionsPanel::filterChanged);
  connect(filterBox->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { filterKeyDown(Qt::Key_Return); });
}

// The filter field and the two extension lists.
void OptionsPanel::CreateFilterControls(QWidget* surface) {
  filterCaption = MakeCaption(surface, "filterCaption", {392, 19, 154, 18}, 568,
                            Qtr("filtre (si vide = tous *.*)"), 16);
  filterBox = Place<QComboBox>(surface, "filterBox", 568, 16, 665, 26);
  filterBox->setEditable(true);
  filterBox->setFont(Font("Arial", 16));
  // The drop-down keeps exactly its three choices: Enter must not add the typed text, and
  // what is typed is the filter, not a completion of it.
  filterBox->setInsertPolicy(QComboBox::NoInsert);
  filterBox->setCompleter(nullptr);
  filterBox->setItemDelegate(new FixedRowHeight(18, filterBox));

  filterEntries = Place<QListWidget>(surface, "filterEntries", 776, 344, 121, 209);
  filterEntries->setItemDelegate(new FixedRowHeight(13, filterEntries));
  filterEntries->hide();
  extensionList = Place<QListWidget>(surface, "extensionList", 1162, 320, 107, 297);
  extensionList->setFont(Font("Arial", 16));
  extensionList->setItemDelegate(new FixedRowHeight(18, extensionList));
  extensionsCaption = MakeLabel(surface, "extensionsCaption", {1177, 275, 74, 18},
                                Qtr("extensions"), 16);
  extensionsWord =
      MakeLabel(surface, "extensionsWord", {1184, 293, 56, 18}, QString(), 16);  // with the filter
}

// In the free space under the status panel, rows of 22 pixels down to "EXIT"; off by
// default.
void OptionsPanel::CreateOptionBoxes(QWidget* surface) {
  const auto option = [surface](const char* name, int row, const char* text, const char* tip) {
    auto* box = Place<QCheckBox>(surface, name, 64, 490 + 22 * row, 380, 20);
    box->setText(Qtr(text));
    box->setFont(Font("Arial", 14));
    if (tip != nullptr) box->setToolTip(Qtr(tip));
    return box;
  };
  captureDatesBox = option(
      "captureDatesBox", 0, Marked("date de prise de vue (métadonnées)"),
      Marked(
          "\n  Le mois vient de la date de prise de vue lue dans le fichier (EXIF, vidéo),  \n"
          "  sinon d'un nom de téléphone (IMG_20171111_030055.jpg),  \n"
          "  sinon de la date en tête du nom ou de la date du fichier.  \n"
          "  Chaque copie dit d'où vient son mois.\n"));
  keepBothBox =
      option("keepBothBox", 1, Marked("garder les deux si le nom est pris (NOM (2).jpg)"),
             nullptr);
  skipSortedBox = option(
      "skipSortedBox", 2, Marked("ne pas recopier une photo déjà triée dans un autre mois"),
      Marked(
          "\n  Une photo qu'un autre dossier mensuel de la destination contient déjà  \n"
          "  (même nom, même taille et même date, ou même contenu) n'est pas recopiée.  \n"));
  verifyBox =
      option("verifyBox", 3, Marked("vérifier chaque copie (relue sur le disque)"),
             Marked(
                 "\n  Chaque copie est relue sur le disque, pas dans la mémoire, et comparée  \n"
                 "  à l'original ; une copie différente est retirée et signalée en échec.  \n"
                 "  Un fichier déjà présent est comparé octet par octet.  \n"
                 "  Les sommes XXH3 des fichiers vérifiés s'ajoutent à Trimagor.xxh3,  \n"
                 "  à la racine de la destination : xxhsum -c Trimagor.xxh3 les relit  \n"
                 "  depuis ce dossier.\n"));
}

// Beside the title, out of the way of a run's controls.
void OptionsPanel::CreateLanguageBox(QWidget* surface) {
  languageCaption =
      MakeCaption(surface, "languageCaption", {184, 19, 48, 18}, 250, Qtr("langue"), 16);
  languageBox = Place<QComboBox>(surface, "languageBox", 250, 16, 130, 26);
  languageBox->setFont(Font("Arial", 14));
  for (const LanguageItem& choice : kLanguages) {
    languageBox->addItem(choice.name != nullptr ? QString::fromUtf8(choice.name) : Qtr("Automatique"),
                         QString::fromLatin1(choice.setting));
  }
  const QString hint = Qtr(
      "\n  La langue de la fenêtre ; Automatique suit celle du système.  \n"
      "  La fenêtre s'ouvre à nouveau dans la langue choisie.  \n");
  languageCaption->setToolTip(hint);
  languageBox->setToolTip(hint);
  // Only a choice of the user's, not the settings' being loaded.
  connect(languageBox, &QComboBox::activated, this, &OptionsPanel::languageChosen);
}

std::optional<Language> OptionsPanel::LanguageChoice() const {
  return LanguageNamed(languageBox->currentData().toString().toStdString());
}

void OptionsPanel::SetLanguageChoice(std::optional<Language> language) {
  languageBox->setCurrentIndex(
      language ? languageBox->findData(QString::fromLatin1(LanguageName(*language))) : 0);
}

void OptionsPanel::SetRunning(bool running) {
  languageBox->setEnabled(!running);
}

void OptionsPanel::OfferChoices() {
  filterBox->clear();
  filterBox->clearEditText();
  filterBox->addItem(QString());
  filterBox->addItem(kFilterChoices);
  filterBox->addItem(kPhoneChoices);
  filterCaption->setToolTip(Qtr(kFilterHint));
  filterBox->setToolTip(Qtr(kFilterHint));
}

void OptionsPanel::ParseFilterText() {
  const std::string text = FilterText();
  ::ParseFilter(text, filter_);
  emit filterTextChanged(text);
  filterEntries->clear();
  for (const std::string& entry : filter_.Entries)
    filterEntries->addItem(QString::fromStdString(entry));
  extensionsWord->setText(QString::fromUtf8(FilterWord(filter_)));
  extensionsWord->adjustSize();
}

void OptionsPanel::filterChanged() {
  ParseFilterText();
}

void OptionsPanel::filterKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) ParseFilterText();
}

bool OptionsPanel::filterKeyAllowed(QChar typed) const {
  return !QStringView(u"\t*.:;\\").contains(typed);
}

void OptionsPanel::TakeWalkFilter(FilterState walked) {
  ::ParseFilter(FilterText(), walked);
  filter_ = std::move(walked);
}
