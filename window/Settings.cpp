// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include <QWidget>

#include "Dialogs.h"
#include "FolderPanel.h"
#include "IniFile.h"
#include "OptionsPanel.h"
#include "RunTexts.h"
#include "WindowFit.h"

namespace {

constexpr std::string_view kSection = "GENERAL";

// The keys keep the names that settings files written by earlier versions use.
struct Field {
  const char* key;
  const char* fallback;
};
constexpr Field kSource{"Edit1.text", ""};
constexpr Field kDestination{"Edit2.text", ""};
constexpr Field kSuffix{"Edit3.text", kDefaultSuffix};
constexpr Field kFilter{"ComboBox1.text", kEveryFile};
// The options: "1" on, anything else off (the default).
constexpr Field kCaptureDates{"CheckBox1.checked", "0"};  // the month from capture dates
constexpr Field kKeepBoth{"CheckBox2.checked", "0"};
constexpr Field kSkipSorted{"CheckBox3.checked", "0"};
constexpr Field kVerify{"CheckBox4.checked", "0"};  // read each copy back
// The disk the last run sorted into, and the destination it sorted into there:
// "IDENTITY PATH" (the identity has no blanks).
constexpr Field kDestinationDisk{"DestinationDisk", ""};
// The window's language, "fr" or "en"; none follows the user's.
constexpr Field kLanguage{"Langue", ""};

// Where the window was when it closed: its outer place and size in the desktop's
// pixels, and "1" when it was maximised.
constexpr const char* kPlaceKeys[] = {"WindowLeft", "WindowTop", "WindowWidth", "WindowHeight"};
constexpr Field kMaximised{"WindowMaximized", "0"};

QString Value(const IniFile& ini, const Field& field) {
  return QString::fromStdString(ini.Get(kSection, field.key).value_or(field.fallback));
}

const char* Checked(const QCheckBox* box) {
  return box->isChecked() ? "1" : "0";
}

// The outer place: of the window as it is, or as it was before it was maximised.
QRect OuterPlace(const QWidget& window) {
  const QRect inner = window.isMaximized() ? window.normalGeometry() : window.geometry();
  const QRect frame = window.frameGeometry();
  const QRect at = window.geometry();
  return {inner.x() - (at.x() - frame.x()), inner.y() - (at.y() - frame.y()),
          inner.width() + frame.width() - window.width(),
          inner.height() + frame.height() - window.height()};
}

}  // namespace

void LoadSettings(const std::string& file, FolderPanel& folders, OptionsPanel& options,
                  LastDisk& last_disk) {
  // Of a huge file, its start is used.
  int error = 0;
  const IniFile ini = LoadIniFile(file, error);
  folders.sourceField->setText(Value(ini, kSource));
  folders.destinationField->setText(Value(ini, kDestination));
  folders.suffixField->setText(Value(ini, kSuffix));
  options.filterBox->setEditText(Value(ini, kFilter));
  options.captureDatesBox->setChecked(Value(ini, kCaptureDates) == u"1");
  options.keepBothBox->setChecked(Value(ini, kKeepBoth) == u"1");
  options.skipSortedBox->setChecked(Value(ini, kSkipSorted) == u"1");
  options.verifyBox->setChecked(Value(ini, kVerify) == u"1");
  options.SetLanguageChoice(LanguageNamed(Value(ini, kLanguage).toStdString()));
  const std::string disk =
      ini.Get(kSection, kDestinationDisk.key).value_or(kDestinationDisk.fallback);
  const std::size_t blank = disk.find(' ');
  last_disk.disk = blank == std::string::npos ? std::string() : disk.substr(0, blank);
  last_disk.path = blank == std::string::npos ? std::string() : disk.substr(blank + 1);
}

std::optional<Language> LoadLanguage(const std::string& file) {
  int error = 0;
  return LanguageNamed(Value(LoadIniFile(file, error), kLanguage).toStdString());
}

Language WindowLanguage(std::optional<Language> setting, std::optional<Language> asked) {
  if (asked) return *asked;
  return setting ? *setting : LanguageOfUser();
}

bool LoadPlace(const std::string& file, WindowFit& fit) {
  int error = 0;
  const IniFile ini = LoadIniFile(file, error);
  int values[std::size(kPlaceKeys)] = {};
  for (std::size_t i = 0; i < std::size(kPlaceKeys); ++i) {
    bool number = false;
    values[i] = QString::fromStdString(ini.Get(kSection, kPlaceKeys[i]).value_or("")).toInt(&number);
    if (!number) return false;
  }
  if (values[2] <= 0 || values[3] <= 0) return false;
  fit.SetSavedFrame(QRect(values[0], values[1], values[2], values[3]));
  return Value(ini, kMaximised) == u"1";
}

bool SaveSettings(const std::string& file, Dialogs& dialogs, const FolderPanel& folders,
                  const OptionsPanel& options, const LastDisk& last_disk, const QWidget& window) {
  const QRect place = OuterPlace(window);
  return SaveWithRetry(dialogs, file, [&] {
    return UpdateIniFile(
        file, kSection,
        {{kSource.key, folders.sourceField->text().toStdString()},
         {kDestination.key, folders.destinationField->text().toStdString()},
         {kSuffix.key, folders.suffixField->text().toStdString()},
         {kFilter.key, options.FilterText()},
         {kCaptureDates.key, Checked(options.captureDatesBox)},
         {kKeepBoth.key, Checked(options.keepBothBox)},
         {kSkipSorted.key, Checked(options.skipSortedBox)},
         {kVerify.key, Checked(options.verifyBox)},
         {kLanguage.key, options.LanguageChoice() ? LanguageName(*options.LanguageChoice()) : ""},
         {kDestinationDisk.key,
          last_disk.disk.empty() ? std::string() : last_disk.disk + " " + last_disk.path},
         {kPlaceKeys[0], std::to_string(place.x())},
         {kPlaceKeys[1], std::to_string(place.y())},
         {kPlaceKeys[2], std::to_string(place.width())},
         {kPlaceKeys[3], std::to_string(place.height())},
         {kMaximised.key, window.isMaximized() ? "1" : "0"}});
  });
}
