// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file and the run log: loaded when the window first becomes active,
// written when it closes.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cerrno>

#include "IniFile.h"
#include "RunLog.h"
#include "RunTexts.h"
#include "ReasonTexts.h"
#include "TextFile.h"
#include "Unit1.h"

namespace {

constexpr std::string_view kSection = "GENERAL";

struct Field {
  const char* key;
  const char* fallback;
};
constexpr Field kSource{"Edit1.text", ""};
constexpr Field kDestination{"Edit2.text", ""};
constexpr Field kSuffix{"Edit3.text", kDefaultSuffix};
constexpr Field kFilter{"ComboBox1.text", kEveryFile};
// Options the original did not have: "1" on, anything else off (the default).
constexpr Field kCaptureDates{"CheckBox1.checked", "0"};  // the month from capture dates
constexpr Field kKeepBoth{"CheckBox2.checked", "0"};
constexpr Field kSkipSorted{"CheckBox3.checked", "0"};
constexpr Field kVerify{"CheckBox4.checked", "0"};  // read each copy back
// The disk the last run sorted into, and the destination it sorted into there:
// "IDENTITY PATH" (the identity has no blanks).
constexpr Field kDestinationDisk{"DestinationDisk", ""};

// Where the window was when it closed: its outer place and size in the desktop's
// pixels, and "1" when it was maximised.
constexpr const char* kPlaceKeys[] = {"WindowLeft", "WindowTop", "WindowWidth", "WindowHeight"};
constexpr Field kMaximised{"WindowMaximized", "0"};

QString Value(const IniFile& ini, const Field& field) {
  return QString::fromStdString(ini.Get(kSection, field.key).value_or(field.fallback));
}

}  // namespace

void TForm1::LoadSettings() {
  // A missing or unreadable file gives the defaults; of a huge one, its start is used.
  int error = 0;
  const IniFile ini = LoadIniFile(paths_.settings, error);
  sourceField->setText(Value(ini, kSource));
  destinationField->setText(Value(ini, kDestination));
  suffixField->setText(Value(ini, kSuffix));
  filterBox->setEditText(Value(ini, kFilter));
  captureDatesBox->setChecked(Value(ini, kCaptureDates) == u"1");
  keepBothBox->setChecked(Value(ini, kKeepBoth) == u"1");
  skipSortedBox->setChecked(Value(ini, kSkipSorted) == u"1");
  verifyBox->setChecked(Value(ini, kVerify) == u"1");
  const std::string disk = ini.Get(kSection, kDestinationDisk.key).value_or(kDestinationDisk.fallback);
  const std::size_t blank = disk.find(' ');
  last_disk_ = blank == std::string::npos ? std::string() : disk.substr(0, blank);
  last_disk_path_ = blank == std::string::npos ? std::string() : disk.substr(blank + 1);
}

bool TForm1::LoadPlace() {
  int error = 0;
  const IniFile ini = LoadIniFile(paths_.settings, error);
  int values[std::size(kPlaceKeys)] = {};
  for (std::size_t i = 0; i < std::size(kPlaceKeys); ++i) {
    bool number = false;
    values[i] = QString::fromStdString(ini.Get(kSection, kPlaceKeys[i]).value_or("")).toInt(&number);
    if (!number) return false;
  }
  if (values[2] <= 0 || values[3] <= 0) return false;
  saved_frame_ = QRect(values[0], values[1], values[2], values[3]);
  return Value(ini, kMaximised) == u"1";
}

template <class Write>
bool TForm1::SaveWithRetry(const std::string& file, Write write) {
  for (;;) {
    const int error = write();
    if (error == 0) return true;
    if (dialogs_.SaveFailed(QFile::decodeName(QByteArray::fromStdString(file)),
                            QString::fromStdString(WriteFailureText(error))) ==
        Dialogs::SaveFailureAnswer::CloseWithoutSaving) {
      return false;
    }
  }
}

bool TForm1::SaveSettings() {
  // The outer place: of the window as it is, or as it was before it was maximised.
  const QRect inner = isMaximized() ? normalGeometry() : geometry();
  const QRect frame = frameGeometry();
  const QRect place(inner.x() - (geometry().x() - frame.x()), inner.y() - (geometry().y() - frame.y()),
                    inner.width() + frame.width() - width(), inner.height() + frame.height() - height());
  const bool saved = SaveWithRetry(paths_.settings, [this, &place] {
    return UpdateIniFile(
        paths_.settings, kSection,
        {{kSource.key, sourceField->text().toStdString()},
         {kDestination.key, destinationField->text().toStdString()},
         {kSuffix.key, suffixField->text().toStdString()},
         {kFilter.key, filterBox->currentText().toStdString()},
         {kCaptureDates.key, captureDatesBox->isChecked() ? "1" : "0"},
         {kKeepBoth.key, keepBothBox->isChecked() ? "1" : "0"},
         {kSkipSorted.key, skipSortedBox->isChecked() ? "1" : "0"},
         {kVerify.key, verifyBox->isChecked() ? "1" : "0"},
         {kDestinationDisk.key,
          last_disk_.empty() ? std::string() : last_disk_ + " " + last_disk_path_},
         {kPlaceKeys[0], std::to_string(place.x())},
         {kPlaceKeys[1], std::to_string(place.y())},
         {kPlaceKeys[2], std::to_string(place.width())},
         {kPlaceKeys[3], std::to_string(place.height())},
         {kMaximised.key, isMaximized() ? "1" : "0"}});
  });
  progressList->AppendLines(" enregistrement initialisation");
  return saved;
}

void TForm1::LoadLog() {
  LoadedLog log = ::LoadLog(paths_.log);
  QString text;
  for (std::size_t i = 0; i < log.lines.size(); ++i) {
    if (i > 0) text += u'\n';
    text += QString::fromStdString(log.lines[i]);
  }
  runLog->setPlainText(text);
}

// The run log file is never rewritten from the screen: each run appends its lines to it
// as it stands on disk, so lines that another program (the command line, a second
// window) added meanwhile stay. Closing leaves it alone.
void TForm1::FormClose() {
  SaveSettings();
}

void TForm1::resetLogClicked() {
  // A running walk appends its entry to the file when it ends.
  if (Running()) return;
  if (!dialogs_.Confirm(QStringLiteral(" Effacer le fichier log ?"))) return;
  SaveWithRetry(paths_.log, [this] { return ReplaceFile(paths_.log, {}); });
  runLog->clear();
}
