// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the folder choice, the destination check, and what survives a restart.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QFileDialog>
#include <QMenu>
#include <QRegularExpression>

#include "QtTranslation.h"
#include "window_test_support.h"

using namespace Qt::StringLiterals;

namespace {

// Text the second entry of the filter list must have, blanks after the commas included, since it
// is compared as a whole string.
const QString kChoices =
    QStringLiteral("jpg, jpeg, png, bmp, gif, tiff, cr2, nef, arw, dng, mp4, mov, avi, mkv, wmv");
// The third entry of the filter list, also compared whole;
// filterFieldKeepsItsChoicesAndRefusesSomeCharacters picks it by index 2 and looks for some of its
// extensions.
const QString kPhoneChoices = QStringLiteral(
    "jpg, jpeg, png, heic, heif, webp, gif, dng, cr3, mp4, mov, m4v, 3gp, mts, m2ts");

// Reads the rows from top to bottom, so a comparison checks their order as well as their texts; an
// empty list widget gives an empty QStringList.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

}  // namespace

// Tests the window against real files in a scratch folder and a fake set of dialogs. A test first
// writes the settings or log it needs, then opens the window, because the fields are expected to
// be filled as soon as it is open. It then works the widgets and compares the fields, the
// questions and messages the fake recorded, and the bytes left on disk. Saving is tested by
// closing the window and reading the settings file again.
class StartTest : public QObject {
  Q_OBJECT

 private:
  // Tests write through this object before opening a window; files.settings and the log lie at the
  // paths it hands out.
  std::unique_ptr<Scratch> scratch_;
  // Serves both ways: tests queue answers or a folder in it beforehand, and read the recorded
  // confirmations, messages and save failures afterwards.
  std::unique_ptr<FakeDialogs> dialogs_;

  // Opens on the scratch files with no start folder. Tests that need a start folder or altered
  // paths call OpenWindow themselves.
  std::unique_ptr<MainWindow> Open() { return OpenWindow(*dialogs_, scratch_->Files()); }

 private slots:
  // Qt Test calls this before each test function, and before each row of a data-driven one, so
  // files, queued answers and recorded questions do not carry over. The windows are locals of the
  // tests and are gone by the time these objects are replaced.
  void init() {
    scratch_ = std::make_unique<Scratch>();
    dialogs_ = std::make_unique<FakeDialogs>();
  }

  // No settings or log file is written before the window opens, so the values below are what it
  // shows with nothing to read.
  void firstStartShowsTheDefaults() {
    auto window = Open();
    QCOMPARE(window->windowTitle(), QStringLiteral("Trimagor v1.3"));
    QCOMPARE(window->Folders().sourceField->text(), QString());
    QCOMPARE(window->Folders().destinationField->text(), QString());
    QCOMPARE(window->Folders().suffixField->text(), QStringLiteral("tel= oppo"));
    // The starting text is none of the three entries: the first is empty and the others are lists
    // of extensions. Text and entries are therefore checked apart.
    QCOMPARE(window->Options().filterBox->currentText(), QStringLiteral("*.*"));
    QCOMPARE(window->Options().filterBox->count(), 3);
    QCOMPARE(window->Options().filterBox->itemText(0), QString());
    QCOMPARE(window->Options().filterBox->itemText(1), kChoices);
    QCOMPARE(window->Options().filterBox->itemText(2), kPhoneChoices);
    // The word turns to "rejetées" once the filter names extensions, as the filter test shows;
    // with "*.*" it stays "retenues".
    QCOMPARE(window->Options().extensionsWord->text(), QStringLiteral("retenues"));
    QCOMPARE(window->Folders().sourceCensus->text(), QStringLiteral("0 fichiers dans 0 dossiers"));
    QCOMPARE(window->Folders().destinationCensus->text(), QStringLiteral("0 fichiers dans 0 dossiers"));
    QVERIFY(Lines(window->Progress().progressList).isEmpty());
    QVERIFY(Lines(window->Progress().runLog).isEmpty());
    QVERIFY(!window->RunControls().statusPanel->isVisible());
    QVERIFY(!window->Options().filterEntries->isVisible());
    QCOMPARE(window->palette().color(QPalette::Window), QColor(245, 216, 176));
    QVERIFY(window->Options().filterCaption->toolTip().contains(QStringLiteral("jpg = JPG = Jpg ...")));
    QCOMPARE(window->Options().filterBox->toolTip(), window->Options().filterCaption->toolTip());
    // The delay is in milliseconds and is read from the application's style, so it holds for tool
    // tips throughout the program.
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
    // The run button must hold the focus at start.
    QCOMPARE(QApplication::focusWidget(), window->RunControls().runButton);
    // Esc with no run going shows nothing.
    QTest::keyClick(window->RunControls().runButton, Qt::Key_Escape);
    // The panel was hidden before Esc too; the key must not bring it up.
    QVERIFY(!window->RunControls().statusPanel->isVisible());
    QVERIFY(dialogs_->messages.isEmpty());
  }

  void filterFieldKeepsItsChoicesAndRefusesSomeCharacters() {
    // The text has uneven blanks, mixed case and two trailing commas, to tell apart what the field
    // keeps and what the list of entries makes of it.
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\nComboBox1.text=JPG,Jpeg , mp4,,\n");
    auto window = Open();
    QCOMPARE(window->Options().filterBox->currentText(), QStringLiteral("JPG,Jpeg , mp4,,"));
    // A restored text is shown in the field but not added as a fourth choice.
    QCOMPARE(window->Options().filterBox->count(), 3);
    QCOMPARE(window->Options().extensionsWord->text(), QStringLiteral("rejetées"));
    // The text is split at commas, blanks around a piece are trimmed and empty pieces dropped:
    // "JPG,Jpeg , mp4,," gives three entries, each with its case unchanged.
    QCOMPARE(Items(window->Options().filterEntries),
             (QStringList{QStringLiteral("JPG"), QStringLiteral("Jpeg"), QStringLiteral("mp4")}));

    // Keys go where the windowing system sends them: to the focus widget, which for an
    // editable drop-down list is the list, not its text field.
    QTest::mouseClick(window->Options().filterBox->lineEdit(), Qt::LeftButton);
    // Ctrl+A selects the restored text, so that the first accepted character replaces it.
    PressInWindow(window.get(), Qt::Key_A, Qt::ControlModifier);
    // Of these characters the star, dot, semicolon, colon, backslash and tab are refused, while
    // the blank passes: "*.png; gif:\x" leaves "png gifx".
    TypeIntoWindow(window.get(), QStringLiteral("*.png; gif:\\x\t"));
    QCOMPARE(window->Options().filterBox->currentText(), QStringLiteral("png gifx"));
    // Tab is refused as a character but still moves the focus on.
    QCOMPARE(QApplication::focusWidget(), window->Options().extensionList);
    // The tab moved the focus to the extension list, so the field is clicked again before Return
    // is sent.
    QTest::mouseClick(window->Options().filterBox->lineEdit(), Qt::LeftButton);
    PressInWindow(window.get(), Qt::Key_Return);
    // An editable QComboBox by default adds the typed text to its entries on Return; here the
    // count must stay at 3.
    QCOMPARE(window->Options().filterBox->count(), 3);
    // A blank does not separate extensions, so with no comma "png gifx" is a single entry.
    QCOMPARE(Items(window->Options().filterEntries), QStringList{QStringLiteral("png gifx")});
    // Pasted text is not typed: it passes as it is.
    QApplication::clipboard()->setText(QStringLiteral(",*.gif"));
    // The pasted text lands at the end of "png gifx" and keeps the star and dot that typing would
    // have lost.
    PressInWindow(window.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window->Options().filterBox->currentText(), QStringLiteral("png gifx,*.gif"));

    // The phones' choice is a filter of its extensions, the formats of today among them.
    window->Options().filterBox->setCurrentIndex(2);
    // Choosing an entry from code is enough to refresh the word and the entries; no Return is
    // sent.
    QCOMPARE(window->Options().extensionsWord->text(), QStringLiteral("rejetées"));
    for (const char* extension : {"heic", "heif", "webp", "3gp", "mts", "m4v", "cr3", "jpg"})
      QVERIFY2(Items(window->Options().filterEntries).contains(QLatin1String(extension)), extension);

    window->Options().filterBox->setCurrentIndex(0);  // the empty choice: every file
    QCOMPARE(window->Options().extensionsWord->text(), QStringLiteral("retenues"));
    // An empty filter leaves no entries at all, not one empty entry.
    QVERIFY(Items(window->Options().filterEntries).isEmpty());
  }

  // A camera card that the desktop opens with the window: the source for this start,
  // counted at once, and kept at close as a folder chosen with the button is.
  void startedOnAFolderTakesItAsTheSource() {
    // Two files under card/DCIM/100CAMERA: the census counts DCIM and 100CAMERA but not the card
    // folder itself, hence 2 files in 2 folders.
    const QString card = scratch_->Path(QStringLiteral("card"));
    WriteBytes(card + u"/DCIM/100CAMERA/IMG_0001.JPG"_s, "1");
    WriteBytes(card + u"/DCIM/100CAMERA/IMG_0002.JPG"_s, "2");
    // A different source is saved beforehand, so the test shows that the folder given at start
    // wins over the settings.
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nEdit1.text=/earlier/source\r\n");
    auto window = OpenWindow(*dialogs_, scratch_->Files(), card);
    QCOMPARE(window->Folders().sourceField->text(), card);
    // Compared without waiting, unlike the counts that follow a button or a typed path: this one
    // must be there once OpenWindow has returned.
    QCOMPARE(window->Folders().sourceCensus->text(), QStringLiteral("2 fichiers dans 2 dossiers"));
    QVERIFY(dialogs_->messages.isEmpty());
    QVERIFY(dialogs_->confirmations.isEmpty());
    QVERIFY(window->close());
    // Closing saves the start folder in place of /earlier/source, as UTF-8 and with a CRLF line
    // end.
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("Edit1.text=" + card.toUtf8() + "\r\n"));
  }

  // Each row gives a name inside the scratch folder and the start of the message expected; %1 is
  // filled with the full path in the test. The "missing" text stops after its colon because the
  // message goes on with a reason that is not compared.
  void startedOnAMissingFolderOrAFileKeepsTheSettings_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << u"card"_s << u"Problème : dossier source <%1> : "_s;
    QTest::newRow("file") << u"photo.jpg"_s << u"Problème : la source <%1> n'est pas un dossier"_s;
  }

  void startedOnAMissingFolderOrAFileKeepsTheSettings() {
    QFETCH(QString, argument);
    QFETCH(QString, why);
    const QString source = scratch_->Path(QStringLiteral("earlier"));
    WriteBytes(source + u"/a.jpg"_s, "a");
    // Written for both rows, though only the "file" row names it; "card" is never created, which
    // makes the other row's path a missing one.
    WriteBytes(scratch_->Path(QStringLiteral("photo.jpg")), "not a folder");
    WriteBytes(scratch_->SettingsPath(), "[GENERAL]\r\nEdit1.text=" + source.toUtf8() + "\r\n");
    const QString path = scratch_->Path(argument);
    auto window = OpenWindow(*dialogs_, scratch_->Files(), path);
    QCOMPARE(window->Folders().sourceField->text(), source);
    // The saved source is counted although the argument was refused: a.jpg lies directly in it, so
    // 1 file and 0 folders.
    QCOMPARE(window->Folders().sourceCensus->text(), QStringLiteral("1 fichiers dans 0 dossiers"));
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY2(dialogs_->messages[0].startsWith(why.arg(path)), qPrintable(dialogs_->messages[0]));
    // Only the start and the end of the message are checked; the end must name the source that
    // stays in use.
    QVERIFY2(dialogs_->messages[0].endsWith(u"Le dossier origine reste <"_s + source + u'>'),
             qPrintable(dialogs_->messages[0]));
    QVERIFY(window->close());
    // The refused path must not reach the settings at close.
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("Edit1.text=" + source.toUtf8() + "\r\n"));
  }

  // Qt's folder dialog and text-field menus speak the window's French.
  void qtsOwnTextsAreFrench() {
    // Has to come before the menu and the dialog are made, since Qt looks up their texts while
    // building them.
    QVERIFY(InstallQtTranslation(*QCoreApplication::instance()));
    QLineEdit edit;
    // createStandardContextMenu hands the menu over to its caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // The "&" that marks a shortcut letter can stand inside a word and would stop "^Copier" from
    // matching.
    for (const QAction* action : menu->actions()) texts << action->text().remove(u'&');
    QVERIFY2(texts.filter(QRegularExpression(QStringLiteral("^Copier"))).size() == 1,
             qPrintable(texts.join(u'|')));
    QVERIFY2(texts.filter(QRegularExpression(QStringLiteral("^Coller"))).size() == 1,
             qPrintable(texts.join(u'|')));
    QFileDialog dialog;
    // The platform's native dialog has no Qt child widgets to search; Qt's own has the label
    // looked up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    const auto* look_in = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(look_in != nullptr);
    QVERIFY2(!look_in->text().isEmpty() && !look_in->text().startsWith(u"Look in"_s),
             qPrintable(look_in->text()));
  }

  void folderButtonsAskBeforeReplacingAFolder() {
    const QString photos = scratch_->Path(QStringLiteral("photos"));
    WriteBytes(photos + u"/a/1.jpg"_s, "1");
    WriteBytes(photos + u"/2.jpg"_s, "2");
    auto window = Open();
    dialogs_->folder = photos;

    // One No, used up by the first click, which leaves the source empty. The second click has no
    // answer queued and is accepted, as the field's new text shows.
    dialogs_->answers = {false};
    QTest::mouseClick(window->Folders().sourceButton, Qt::LeftButton);
    QCOMPARE(window->Folders().sourceField->text(), QString());
    QTest::mouseClick(window->Folders().sourceButton, Qt::LeftButton);
    // The whole question is compared, down to the 17 blanks after the path; the destination's
    // question below has 15.
    QCOMPARE(dialogs_->confirmations.last(), QStringLiteral("Dossier origine choisi =>   ") +
                                                 photos + QString(17, u' ') + u"\n\n"_s);
    QCOMPARE(window->Folders().sourceField->text(), photos);
    // The count arrives some time after the click, so the check is repeated until it matches or
    // times out.
    QTRY_COMPARE(window->Folders().sourceCensus->text(), QStringLiteral("2 fichiers dans 1 dossiers"));

    QTest::mouseClick(window->Folders().destinationButton, Qt::LeftButton);
    QCOMPARE(dialogs_->confirmations.last(), QStringLiteral("Dossier destination choisi =>   ") +
                                                 photos + QString(15, u' ') + u"\n\n"_s);
    QCOMPARE(window->Folders().destinationField->text(), photos);
    QTRY_COMPARE(window->Folders().destinationCensus->text(), QStringLiteral("2 fichiers dans 1 dossiers"));

    dialogs_->folder.reset();  // cancelled browser: nothing asked, nothing changed
    QTest::mouseClick(window->Folders().destinationButton, Qt::LeftButton);
    // Two questions for the source and one for the destination; the cancelled choice adds none.
    QCOMPARE(dialogs_->confirmations.size(), 3);
    QCOMPARE(window->Folders().destinationField->text(), photos);
  }

  // Typed or chosen, the destination shows its census once it is left, and an emptied
  // field counts nothing.
  void aTypedDestinationIsCountedAsAChosenOneIs() {
    const QString photos = scratch_->Path(QStringLiteral("photos"));
    WriteBytes(photos + u"/a/1.jpg"_s, "1");
    WriteBytes(photos + u"/2.jpg"_s, "2");
    auto window = Open();
    window->Folders().destinationField->setFocus();
    QTest::keyClicks(window->Folders().destinationField, photos);
    // Typing alone does not leave the field; Tab does, and that starts the check and the count.
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Tab);
    QTRY_COMPARE(window->Folders().destinationCensus->text(), QStringLiteral("2 fichiers dans 1 dossiers"));
    // The folder exists, so nothing is asked about creating it.
    QVERIFY(dialogs_->confirmations.isEmpty());

    window->Folders().destinationField->setFocus();
    window->Folders().destinationField->selectAll();
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Delete);
    // Return sets off the check just as leaving does, here on an empty field, which must give zero
    // with no question and no message.
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Return);
    QCOMPARE(window->Folders().destinationCensus->text(), QStringLiteral("0 fichiers dans 0 dossiers"));
    QVERIFY(dialogs_->confirmations.isEmpty());
    QVERIFY(dialogs_->messages.isEmpty());
  }

  void missingDestinationIsOfferedForCreation() {
    auto window = Open();
    // None of the three levels exists yet, so accepting has to create new, deeper and photos.
    const QString missing = scratch_->Path(QStringLiteral("new/deeper/photos"));
    window->Folders().destinationField->setFocus();
    QTest::keyClicks(window->Folders().destinationField, missing);

    // This No is for the Return; the Tab further down finds no answer queued and counts as Yes.
    dialogs_->answers = {false};
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Return);
    QCOMPARE(dialogs_->confirmations,
             QStringList{QStringLiteral(" Le répertoire <") + missing +
                         QStringLiteral("> n'existe pas \n\n Créer ce répertoire ?")});
    // After a refusal the census stays at zero and nothing is made on disk.
    QCOMPARE(window->Folders().destinationCensus->text(), QStringLiteral("0 fichiers dans 0 dossiers"));
    QVERIFY(!QFileInfo::exists(missing));

    // Leaving the field asks again; Yes makes the whole chain.
    QTest::keyClick(window->Folders().destinationField, Qt::Key_Tab);
    // A refusal is not remembered: the same text is asked about again, which makes two questions.
    QCOMPARE(dialogs_->confirmations.size(), 2);
    QVERIFY(QFileInfo(missing).isDir());

    // An existing folder, blanks, and a relative folder never ask.
    window->Folders().destinationField->setText(missing);
    // The key handler is called directly, so these three cases depend neither on the focus nor on
    // real key events.
    window->Folders().destinationKeyDown(Qt::Key_Return);
    window->Folders().destinationField->setText(QStringLiteral("   "));
    window->Folders().destinationKeyDown(Qt::Key_Return);
    window->Folders().destinationField->setText(QStringLiteral("relative/photos"));
    window->Folders().destinationKeyDown(Qt::Key_Return);
    // Still the two questions from before: none of the three texts led to another.
    QCOMPARE(dialogs_->confirmations.size(), 2);
    // The relative path is refused with a message and the blanks are passed over in silence, so
    // exactly one message is recorded.
    QCOMPARE(dialogs_->messages,
             QStringList{QStringLiteral(
                 "Problème : la destination doit être un chemin absolu (commençant par /) : "
                 "<relative/photos>")});
    // A relative path would resolve against the current folder, so that is where a wrongly created
    // one would show up.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("relative"))));
  }

  void settingsAndLogSurviveARestart() {
    // The section before [GENERAL] does not belong to the window; it is there to show that saving
    // keeps it, and in its place.
    WriteBytes(scratch_->SettingsPath(), "[Other]\r\nkept=1\r\n[GENERAL]\r\nEdit1.text=/old\r\n");
    // An empty line in the middle and no line end at the close: the screen must show three lines,
    // and the file must keep these exact bytes.
    WriteBytes(scratch_->LogPath(), "line one\r\n\r\nline three");
    {
      // The block ends the first window's life before the second one opens on the same files.
      auto window = Open();
      QCOMPARE(window->Folders().sourceField->text(), QStringLiteral("/old"));
      QCOMPARE(Lines(window->Progress().runLog),
               (QStringList{QStringLiteral("line one"), QString(), QStringLiteral("line three")}));
      window->Folders().destinationField->setText(QStringLiteral("/mnt/carte photos"));
      window->Folders().suffixField->clear();
      QTest::keyClicks(window->Folders().suffixField, QStringLiteral(" mon tel"));
      // insert puts the accented letter in as text, without a key press. The field then holds "
      // mon telé", which comes back after the restart without its leading blank.
      window->Folders().suffixField->insert(QStringLiteral("é"));
      window->Options().filterBox->setEditText(QStringLiteral("jpg, mp4"));
      QVERIFY(!window->Options().captureDatesBox->isChecked());  // off unless asked: the usual rule
      QTest::mouseClick(window->Options().captureDatesBox, Qt::LeftButton);
      // Runs append to the log file; the screen cannot be typed into, nor is it saved.
      QVERIFY(window->Progress().runLog->isReadOnly());
      QTest::mouseClick(window->RunControls().exitButton, Qt::LeftButton);  // EXIT
      QVERIFY(!window->isVisible());
      // The window is closed but not yet destroyed, so its progress list can still be read; its
      // last line reports the save.
      QCOMPARE(Lines(window->Progress().progressList).last(),
               QStringLiteral(" enregistrement initialisation"));
    }
    QVERIFY(ReadBytes(scratch_->SettingsPath()).startsWith("[Other]\r\nkept=1\r\n[GENERAL]\r\n"));
    QVERIFY(ReadBytes(scratch_->SettingsPath()).contains("CheckBox1.checked=1"));
    // The log is compared byte for byte: neither closing nor showing it may add a final line end.
    QCOMPARE(ReadBytes(scratch_->LogPath()), QByteArray("line one\r\n\r\nline three"));

    auto window = Open();
    QCOMPARE(window->Folders().sourceField->text(), QStringLiteral("/old"));
    QCOMPARE(window->Folders().destinationField->text(), QStringLiteral("/mnt/carte photos"));
    QCOMPARE(window->Folders().suffixField->text(), QStringLiteral("mon telé"));  // the leading blank is lost
    QCOMPARE(window->Options().filterBox->currentText(), QStringLiteral("jpg, mp4"));
    // The saved text "jpg, mp4" returns as the field's text, not as a fourth choice.
    QCOMPARE(window->Options().filterBox->count(), 3);
    QVERIFY(window->Options().captureDatesBox->isChecked());
    QCOMPARE(Lines(window->Progress().runLog).size(), 3);
  }

  void resetLogEmptiesTheLogFile() {
    WriteBytes(scratch_->LogPath(), "old run\r\n");
    auto window = Open();
    // The first click gets No, the second Yes. Both the screen and the file are checked after
    // each, since they must change together or not at all.
    dialogs_->answers = {false, true};
    QTest::mouseClick(window->Progress().resetLogButton, Qt::LeftButton);
    QCOMPARE(dialogs_->confirmations.last(), QStringLiteral(" Effacer le fichier log ?"));
    QCOMPARE(Lines(window->Progress().runLog), QStringList{QStringLiteral("old run")});
    QCOMPARE(ReadBytes(scratch_->LogPath()), QByteArray("old run\r\n"));  // answered No
    QTest::mouseClick(window->Progress().resetLogButton, Qt::LeftButton);
    QVERIFY(Lines(window->Progress().runLog).isEmpty());
    // The file is emptied, not removed: it must still exist, with a length of zero.
    QVERIFY(QFileInfo::exists(scratch_->LogPath()));
    QCOMPARE(ReadBytes(scratch_->LogPath()), QByteArray());
  }

  void settingsBehindASymbolicLinkAreSavedThroughIt() {
    const QString shared = scratch_->Path(QStringLiteral("profile/shared.ini"));
    WriteBytes(shared, "[GENERAL]\r\nEdit1.text=/old\r\n");
    // The link stands at the settings path and points to the shared file; it must exist before the
    // window opens and reads through it.
    QVERIFY(QFile::link(shared, scratch_->SettingsPath()));
    auto window = Open();
    QCOMPARE(window->Folders().sourceField->text(), QStringLiteral("/old"));
    window->Folders().destinationField->setText(QStringLiteral("/new"));
    QVERIFY(window->close());
    // Saving by putting a new file in place of the old one would turn the link into a plain file
    // and leave the shared one unchanged; this line and the next rule out both.
    QVERIFY(QFileInfo(scratch_->SettingsPath()).isSymLink());
    QVERIFY(ReadBytes(shared).contains("Edit2.text=/new\r\n"));
  }

  void aReadOnlySettingsFileIsLeftAsItIsWithoutAWord() {
    const QByteArray locked = "[GENERAL]\r\nEdit1.text=/locked\r\n";
    WriteBytes(scratch_->SettingsPath(), locked);
    // Leaves read permission only, with no write bit for anyone; set after the content is written
    // and before the window opens.
    QFile::setPermissions(scratch_->SettingsPath(), QFile::ReadOwner | QFile::ReadGroup);
    auto window = Open();
    // Gives the close something new to save, so that unchanged bytes below mean the file was
    // really left alone.
    window->Folders().sourceField->setText(QStringLiteral("/elsewhere"));
    QVERIFY(window->close());
    QVERIFY(dialogs_->save_failures.isEmpty());
    QCOMPARE(ReadBytes(scratch_->SettingsPath()), locked);
  }

  void aSettingsFileTooBigToReadWholeIsNeverWrittenBackCut() {
    // The loop below adds comment lines of 82 bytes (2 + 78 + 2) until the text reaches 5 << 20 =
    // 5242880 bytes. The entry the test reads comes first.
    QByteArray big = "[GENERAL]\r\nEdit1.text=/a\r\n";
    while (big.size() < (5 << 20)) big += "; " + QByteArray(78, 'x') + "\r\n";
    // A section at the very end, which would be lost if a partly read file were written back.
    big += "[Last]\r\nz=1\r\n";
    WriteBytes(scratch_->SettingsPath(), big);
    auto window = Open();
    // The beginning of the file is still used: the source comes from its first section.
    QCOMPARE(window->Folders().sourceField->text(), QStringLiteral("/a"));
    QVERIFY(window->close());
    // The fake records a failure as the path, a bar and the reason. There is a single one, and
    // close() has succeeded with no answer queued.
    QCOMPARE(dialogs_->save_failures,
             QStringList{scratch_->SettingsPath() +
                         QStringLiteral("|fichier trop gros pour être relu en entier")});
    QCOMPARE(ReadBytes(scratch_->SettingsPath()), big);
  }

  void unwritableSettingsOfferRetryOrCloseWithoutSaving() {
    // The settings file's folder is a file: no one, root included, can write there.
    WriteBytes(scratch_->Path(QStringLiteral("blocker")), "not a folder");
    // A copy of the scratch paths in which only the settings move, so the log path checked at the
    // end is still the scratch one.
    StoragePaths files = scratch_->Files();
    // The path goes from QString to bytes in the file system's encoding, as StoragePaths holds it.
    files.settings =
        QFile::encodeName(scratch_->Path(QStringLiteral("blocker/Trimagor.ini"))).toStdString();
    auto window = OpenWindow(*dialogs_, files);
    // Retry makes the window try again and fail again; the second answer then lets it close. That
    // is why two failures are expected.
    dialogs_->save_answers = {Dialogs::SaveFailureAnswer::Retry,
                              Dialogs::SaveFailureAnswer::CloseWithoutSaving};
    QVERIFY(window->close());
    QCOMPARE(dialogs_->save_failures.size(), 2);
    QVERIFY2(dialogs_->save_failures[0].startsWith(
                 scratch_->Path(QStringLiteral("blocker/Trimagor.ini")) + u'|'),
             qPrintable(dialogs_->save_failures[0]));
    // At least one character must follow the bar, so the failure carries a reason. Its wording is
    // left open, since it may come from the system.
    QVERIFY(dialogs_->save_failures[0].size() > dialogs_->save_failures[0].indexOf(u'|') + 1);
    QVERIFY(!window->isVisible());
    // Closing never writes the run log: runs append to it.
    QVERIFY(!QFileInfo::exists(scratch_->LogPath()));
  }
};

// Supplies main(), which creates the QApplication these widgets need and runs the private slots as
// tests. The .moc file is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(StartTest)
#include "start_test.moc"
