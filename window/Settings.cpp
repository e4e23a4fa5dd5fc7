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
#include "TextFile.h"
#include "Unit1.h"

namespace {

constexpr std::string_view kSection = "GENERAL";

struct Field {
  const char* key;
  const char* fallback;
};
constexpr Field kEdit1{"Edit1.text", ""};
constexpr Field kEdit2{"Edit2.text", ""};
constexpr Field kEdit3{"Edit3.text", kDefaultSuffix};
constexpr Field kComboBox1{"ComboBox1.text", kEveryFile};
// Options the original did not have: "1" on, anything else off (the default).
constexpr Field kCheckBox1{"CheckBox1.checked", "0"};  // the month from capture dates
constexpr Field kCheckBox2{"CheckBox2.checked", "0"};
constexpr Field kCheckBox3{"CheckBox3.checked", "0"};
constexpr Field kCheckBox4{"CheckBox4.checked", "0"};  // read each copy back
// The disk the last run sorted into, and the destination it sorted into there:
// "IDENTITY PATH" (the identity has no blanks).
constexpr Field kDestinationDisk{"DestinationDisk", ""};

QString Value(const IniFile& ini, const Field& field) {
  return QString::fromStdString(ini.Get(kSection, field.key).value_or(field.fallback));
}

}  // namespace

void TForm1::LoadSettings() {
  // A missing or unreadable file gives the defaults; of a huge one, its start is used.
  int error = 0;
  const IniFile ini = LoadIniFile(paths_.settings, error);
  Edit1->setText(Value(ini, kEdit1));
  Edit2->setText(Value(ini, kEdit2));
  Edit3->setText(Value(ini, kEdit3));
  ComboBox1->setEditText(Value(ini, kComboBox1));
  CheckBox1->setChecked(Value(ini, kCheckBox1) == u"1");
  CheckBox2->setChecked(Value(ini, kCheckBox2) == u"1");
  CheckBox3->setChecked(Value(ini, kCheckBox3) == u"1");
  CheckBox4->setChecked(Value(ini, kCheckBox4) == u"1");
  const std::string disk = ini.Get(kSection, kDestinationDisk.key).value_or(kDestinationDisk.fallback);
  const std::size_t blank = disk.find(' ');
  last_disk_ = blank == std::string::npos ? std::string() : disk.substr(0, blank);
  last_disk_path_ = blank == std::string::npos ? std::string() : disk.substr(blank + 1);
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
  const bool saved = SaveWithRetry(paths_.settings, [this] {
    return UpdateIniFile(paths_.settings, kSection,
                         {{kEdit1.key, Edit1->text().toStdString()},
                          {kEdit2.key, Edit2->text().toStdString()},
                          {kEdit3.key, Edit3->text().toStdString()},
                          {kComboBox1.key, ComboBox1->currentText().toStdString()},
                          {kCheckBox1.key, CheckBox1->isChecked() ? "1" : "0"},
                          {kCheckBox2.key, CheckBox2->isChecked() ? "1" : "0"},
                          {kCheckBox3.key, CheckBox3->isChecked() ? "1" : "0"},
                          {kCheckBox4.key, CheckBox4->isChecked() ? "1" : "0"},
                          {kDestinationDisk.key,
                           last_disk_.empty() ? std::string() : last_disk_ + " " + last_disk_path_}});
  });
  Memo1->AppendLines(" enregistrement initialisation");
  return saved;
}

void TForm1::LoadLog() {
  LoadedLog log = ::LoadLog(paths_.log);
  QString text;
  for (std::size_t i = 0; i < log.lines.size(); ++i) {
    if (i > 0) text += u'\n';
    text += QString::fromStdString(log.lines[i]);
  }
  Memo2->setPlainText(text);
}

// The run log file is never rewritten from the screen: each run appends its lines to it
// as it stands on disk, so lines that another program (the command line, a second
// window) added meanwhile stay. Closing leaves it alone.
void TForm1::FormClose() {
  SaveSettings();
}

void TForm1::BitBtn3Click() {
  // A running walk appends its entry to the file when it ends.
  if (Running()) return;
  if (!dialogs_.Confirm(QStringLiteral(" Effacer le fichier log ?"))) return;
  SaveWithRetry(paths_.log, [this] { return ReplaceFile(paths_.log, {}); });
  Memo2->clear();
}
