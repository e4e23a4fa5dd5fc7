// SPDX-License-Identifier: GPL-3.0-or-later
// The window in English: its own texts, Qt's, and the language setting that chooses it
// over the user's environment.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <optional>
#include <tuple>
#include <vector>

#include "Language.h"
#include "QtTranslation.h"
#include "Settings.h"
#include "window_test_support.h"

using namespace Qt::StringLiterals;

// Checks the window's texts, Qt's own button texts and the choice between French and English. The
// language is state of the whole process: tests set it with SetLanguage before they open a window
// or reload Qt's translation, and cleanup puts French back for the next one. The choice itself is
// tested without a window, from a settings file, a language asked for and a faked environment. The
// last tests go through the language box: saved on close, read on the next start, locked during a
// run.
Q_DECLARE_METATYPE(Language)
Q_DECLARE_METATYPE(std::optional<Language>)

namespace {

// The language variables of the environment, as a test sets them, put back afterwards.
class ScopedLocale {
 public:
  // The old values are saved before anything is changed. LC_ALL and LC_MESSAGES outrank LANG, so
  // they are removed; otherwise the machine running the test could decide the result instead of
  // the row.
  ScopedLocale(const char* language_list, const char* lang) {
    for (const char* name : kNames) saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANGUAGE", language_list);
    qputenv("LANG", lang);
  }
  ~ScopedLocale() {
    // A variable that was set but empty comes back empty, and one that was not set is removed
    // again; the value alone could not tell the two apart, hence the flag.
    for (const auto& [name, value, set] : saved_) set ? qputenv(name, value) : qunsetenv(name);
  }

 private:
  // String literals, so the pointers kept in saved_ stay valid until the destructor.
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
};

// Builds a new box on every call, so the text comes from the translation installed at that moment.
// The mnemonic's ampersand is dropped: "&Cancel" compares as "Cancel".
QString ButtonText(QDialogButtonBox::StandardButton which) {
  QDialogButtonBox box(which);
  return box.button(which)->text().remove(u'&');
}

}  // namespace

class LanguageTest : public WindowTest {
  Q_OBJECT

 private slots:
  void init() { Fresh(); }
  void cleanup() {
    // The language comes first: InstallQtTranslation is given only the application, and follows
    // the language set by then.
    SetLanguage(Language::French);
    InstallQtTranslation(*QCoreApplication::instance());
    RestorePlatform();
  }

  void theWindowSpeaksEnglish_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("source caption") << "sourceCaption" << "choose the source folder";
    QTest::newRow("run button") << "runButton" << "Sort";
    QTest::newRow("log caption") << "runLogCaption" << "log file";
    QTest::newRow("capture dates") << "captureDatesBox" << "capture date (metadata)";
    QTest::newRow("language box") << "languageBox" << "Automatic";
  }

  void theWindowSpeaksEnglish() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    SetLanguage(Language::English);
    const auto window = OpenWindow(*dialogs_, scratch_->Files());
    const QWidget* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QString shown;
    // The three classes exclude one another, so at most one cast succeeds; push buttons and check
    // boxes share the second. A widget of another kind leaves the text empty and fails the
    // comparison.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) shown = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) shown = button->text();
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) shown = box->currentText();
    QCOMPARE(shown, text);
  }

  // Questions and hints are whole sentences in English, their folder in its place.
  void questionsAndHintsSpeakEnglish() {
    SetLanguage(Language::English);
    const auto window = OpenWindow(*dialogs_, scratch_->Files());
    const QString photos = scratch_->Path(u"photos"_s);
    QDir().mkpath(photos);
    dialogs_->folder = photos;
    QTest::mouseClick(window->Folders().sourceButton, Qt::LeftButton);
    QCOMPARE(dialogs_->confirmations.last(),
             u"Source folder chosen =>   "_s + photos + QString(17, u' ') + u"\n\n"_s);
    // Set before Enter is pressed, because the question is asked while the key is handled. If none
    // were asked, last() would still be the source folder's message, which ends in line breaks and
    // fails the check.
    dialogs_->answers = {false};
    window->Folders().destinationField->setText(scratch_->Path(u"new"_s));
    window->Folders().destinationField->setFocus();
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Return);
    QVERIFY2(dialogs_->confirmations.last().endsWith(u"does not exist \n\n Create this folder?"_s),
             qPrintable(dialogs_->confirmations.last()));
    QVERIFY(window->Options().filterBox->toolTip().contains(u"OR empty = all"_s));
  }

  // Qt's own buttons: English in English, French again in French.
  void qtsButtonsFollowTheLanguage() {
    SetLanguage(Language::English);
    QVERIFY(InstallQtTranslation(*QCoreApplication::instance()));
    QCOMPARE(ButtonText(QDialogButtonBox::Cancel), u"Cancel"_s);
    SetLanguage(Language::French);
    QVERIFY(InstallQtTranslation(*QCoreApplication::instance()));
    QCOMPARE(ButtonText(QDialogButtonBox::Cancel), u"Annuler"_s);
  }

  // The window's setting wins over its command line, which wins over the environment.
  void theCommandLineThenTheSettingThenTheEnvironment_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<std::optional<Language>>("asked");
    QTest::addColumn<Language>("spoken");
    // An asked language decides first: Langue=en with French asked gives French. Without one the
    // setting decides, and then the environment. A locale that names no language, such as C.UTF-8,
    // gives French, and an unknown setting such as "de" counts as none, so en_US gives English.
    const std::optional<Language> none;
    QTest::newRow("no setting, English user") << QByteArray() << "en_US.UTF-8"_ba << none << Language::English;
    QTest::newRow("no setting, C locale") << QByteArray() << "C.UTF-8"_ba << none << Language::French;
    QTest::newRow("French setting, English user")
        << "Langue=fr\r\n"_ba << "en_GB.UTF-8"_ba << none << Language::French;
    QTest::newRow("English setting, French user")
        << "Langue=en\r\n"_ba << "fr_FR.UTF-8"_ba << none << Language::English;
    QTest::newRow("English setting, asked for French")
        << "Langue=en\r\n"_ba << "en_US.UTF-8"_ba << std::optional(Language::French) << Language::French;
    QTest::newRow("automatic, asked for English")
        << "Langue=\r\n"_ba << "fr_FR.UTF-8"_ba << std::optional(Language::English) << Language::English;
    QTest::newRow("a setting of no language") << "Langue=de\r\n"_ba << "en_US"_ba << none << Language::English;
  }

  void theCommandLineThenTheSettingThenTheEnvironment() {
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, lang);
    QFETCH(std::optional<Language>, asked);
    QFETCH(Language, spoken);
    // Has to be a named object: it holds the environment until the comparison below is done, and
    // restores it even when that comparison fails and returns early.
    const ScopedLocale locale("", lang.constData());
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\n" + settings);
    QCOMPARE(WindowLanguage(LoadLanguage(scratch_->SettingsPath().toStdString()), asked), spoken);
  }

  // The box shows the setting, and what is chosen in it is saved with the other fields.
  void theLanguageIsSavedWithTheSettings() {
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nLangue=en\r\n");
    auto window = OpenWindow(*dialogs_, scratch_->Files());
    QCOMPARE(window->Options().languageBox->currentText(), u"English"_s);
    window->Options().SetLanguageChoice(Language::French);
    // Closing is what writes the choice, so the file is read only after it.
    QVERIFY(window->close());
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("Langue=fr\r\n"));
    window = OpenWindow(*dialogs_, scratch_->Files());
    QCOMPARE(window->Options().languageBox->currentText(), u"Français"_s);
    window->Options().SetLanguageChoice(std::nullopt);
    QVERIFY(window->close());
    QCOMPARE(LoadLanguage(scratch_->SettingsPath().toStdString()), std::nullopt);
    window = OpenWindow(*dialogs_, scratch_->Files());
    QCOMPARE(window->Options().languageBox->currentText(), u"Automatique"_s);
  }

  // A run words its lines as it goes: the language stays while it prepares and walks.
  void theLanguageCannotChangeDuringARun() {
    WriteBytes(source_ + u"/2026-03-01 a.jpg"_s, "jpg");
    WriteBytes(source_ + u"/2026-03-02 b.jpg"_s, "jpg");
    auto window = OpenOnFolders("jpg");
    QVERIFY(window->Options().languageBox->isEnabled());
    ticks_.Set(&SlowTicks);
    // Starts as true so that the test also fails if the callback never runs.
    bool enabled_during = true;
    AtPump(2, [&] { enabled_during = window->Options().languageBox->isEnabled(); });
    RunAndWait(*window);
    QVERIFY(!enabled_during);
    QVERIFY(window->Options().languageBox->isEnabled());
  }
};

// Creates the application object that InstallQtTranslation is handed. The moc file is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(LanguageTest)
#include "language_test.moc"
