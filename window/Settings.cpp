// The settings file and the run log: loaded when the window first becomes active,
// written when it closes.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cerrno>

#include "IniFile.h"
#include "RunLog.h"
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
constexpr Field kEdit3{"Edit3.text", "tel= oppo"};
constexpr Field kComboBox1{"ComboBox1.text", "*.*"};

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
                          {kComboBox1.key, ComboBox1->currentText().toStdString()}});
  });
  Memo1->AppendLines(" enregistrement initialisation");
  return saved;
}

void TForm1::LoadLog() {
  LoadedLog log = ::LoadLog(paths_.log);
  log_load_error_ = log.error == ENOENT ? 0 : log.error;
  log_hidden_head_ = log.hidden_head;
  QString text;
  for (std::size_t i = 0; i < log.lines.size(); ++i) {
    if (i > 0) text += u'\n';
    text += QString::fromStdString(log.lines[i]);
  }
  Memo2->setPlainText(text);
}

bool TForm1::SaveLog() {
  // The lines as the user sees them, typed ones included; an empty memo is an empty log.
  std::vector<std::string> lines;
  const QTextDocument* document = Memo2->document();
  if (!document->isEmpty()) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      lines.push_back(block.text().toStdString());
    }
  }
  return SaveWithRetry(paths_.log, [&] {
    // Never replace a log that could not be read with what little is on screen.
    if (log_load_error_ != 0) return log_load_error_;
    return ::SaveLog(paths_.log, lines, log_hidden_head_);
  });
}

void TForm1::FormClose() {
  SaveSettings();
  SaveLog();
}

void TForm1::BitBtn3Click() {
  if (!dialogs_.Confirm(QStringLiteral(" Effacer le fichier log ?"))) return;
  Memo2->clear();
  // The part of a long log that was never shown goes too, and a log that could not be
  // read may now be replaced.
  log_hidden_head_ = 0;
  log_load_error_ = 0;
}
