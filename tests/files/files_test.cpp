// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file and run log formats, without any window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "IniFile.h"
#include "Platform.h"
#include "RunLog.h"
#include "TextFile.h"
#include "files_test_support.h"

namespace {

// Exercises the settings file and the run log, both as text in memory and as files on disk. The
// first tests hand strings to IniFile and DecodeText; later ones write raw bytes into a scratch
// folder, go through LoadIniFile, UpdateIniFile, LoadLog, SaveLog or ReplaceFile, and compare what
// is left on disk. Loading gives the caller UTF-8, while an update of the settings leaves the
// lines it does not change in the bytes they had. Two tests fork a child, one to act as another
// user and one to be killed while it writes.
struct GetCase {
  const char* name;
  std::string text;
  std::optional<std::string> expected;  // of GENERAL / Edit3.text
};

// Has no members of its own: it only carries the GetCase row that each instance reads through
// GetParam().
class IniGet : public ::testing::TestWithParam<GetCase> {};

// The whole optional is compared, because a missing key (nullopt) and a key with an empty value
// (an empty string) are different answers.
TEST_P(IniGet, ReadsValuesAsTheProfileFunctionsDo) {
  EXPECT_EQ(IniFile(GetParam().text).Get("GENERAL", "Edit3.text"), GetParam().expected);
}

// Blanks go first, then at most one matching pair of quotes, so a doubled pair loses only its
// outer one. Of two sections or two keys with the same name, the first counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniGet,
    ::testing::Values(
        GetCase{"plain", "[GENERAL]\r\nEdit3.text=tel= oppo\r\n", "tel= oppo"},
        GetCase{"names ignore case", "[general]\nEDIT3.TEXT=x\n", "x"},
        GetCase{"blanks around names and value", " [ GENERAL ] \n  Edit3.text  =   a b  \n", "a b"},
        GetCase{"one pair of quotes", "[GENERAL]\nEdit3.text= \"\"x\"\" \n", "\"x\""},
        GetCase{"single quotes", "[GENERAL]\nEdit3.text='x'\n", "x"},
        GetCase{"unmatched quote kept", "[GENERAL]\nEdit3.text=\"x\n", "\"x"},
        GetCase{"value up to the line end", "[GENERAL]\nEdit3.text=a=b;c\n", "a=b;c"},
        GetCase{"lone CR ends lines", "[GENERAL]\rEdit3.text=x\rEdit3.text=y", "x"},
        GetCase{"empty value", "[GENERAL]\nEdit3.text=\n", ""},
        GetCase{"key of another section", "[OTHER]\nEdit3.text=x\n[GENERAL]\n", std::nullopt},
        GetCase{"key before any section", "Edit3.text=x\n[GENERAL]\n", std::nullopt},
        GetCase{"no file text", "", std::nullopt},
        GetCase{"first section of that name", "[GENERAL]\nEdit3.text=a\n[GENERAL]\nEdit3.text=b",
                "a"},
        GetCase{"cut to 2047 characters", "[GENERAL]\nEdit3.text=" + std::string(3000, 'x') + "\n",
                std::string(2047, 'x')},
        GetCase{"cut counts characters, not bytes",
                "[GENERAL]\nEdit3.text=" +
                    [] {
                      std::string s;
                      for (int i = 0; i < 2100; ++i) s += "é";
                      return s;
                    }(),
                [] {
                  std::string s;
                  // 2047 é take 4094 bytes. A cut at 2047 bytes would keep 1023 of them and half
                  // of the next.
                  for (int i = 0; i < 2047; ++i) s += "é";
                  return s;
                }()}),
    [](const auto& row) {
      std::string name = row.param.name;
      // gtest refuses blanks and commas in the name of a parameterized test, so they become
      // underscores. The cast is needed because isalnum is undefined for a negative char.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(IniSet, ReplacesAddsAndKeepsEveryOtherLine) {
  IniFile ini(
      "; comment\r\n[Other]\r\nkey=1\r\n\r\n[general]\r\nedit1.TEXT=old\r\nmine=2\r\n\r\n"
      "[Last]\r\nz=3\r\n");
  // The key is found whatever its case and replaced where it stands, but the line takes the
  // caller's spelling: edit1.TEXT becomes Edit1.text.
  ini.Set("GENERAL", "Edit1.text", "/new");
  // A new key goes after the last line of its section that is not blank, so the empty line before
  // [Last] still parts the two sections.
  ini.Set("GENERAL", "Edit2.text", "/dest");
  // A line break within a value would start another line of the file, so it is written as a space.
  ini.Set("Other", "key", "line\nbreak");
  EXPECT_EQ(ini.Text(),
            "; comment\r\n[Other]\r\nkey=line break\r\n\r\n[general]\r\nEdit1.text=/new\r\n"
            "mine=2\r\nEdit2.text=/dest\r\n\r\n[Last]\r\nz=3\r\n");
}

TEST(IniSet, CreatesTheSectionInAFileWithoutIt) {
  IniFile empty;
  empty.Set("GENERAL", "Edit3.text", " tel");
  EXPECT_EQ(empty.Text(), "[GENERAL]\r\nEdit3.text= tel\r\n");
  // A leading blank does not survive reading back, as with the Windows functions.
  EXPECT_EQ(IniFile(empty.Text()).Get("GENERAL", "Edit3.text"), "tel");

  IniFile unix_file("[A]\nx=1");
  // New lines follow the line end already in the text, here a bare LF; the empty text above got
  // CRLF. The last line has no end of its own, so it gets one before the blank line and the new
  // section.
  unix_file.Set("GENERAL", "k", "v");
  EXPECT_EQ(unix_file.Text(), "[A]\nx=1\n\n[GENERAL]\nk=v\n");
}

TEST(TextDecoding, Utf8IsKeptAndWindows1252IsConverted) {
  EXPECT_EQ(DecodeText("copi\xC3\xA9s"), "copiés");
  // The byte order mark is dropped. The literal is in two pieces because a hex escape would
  // otherwise take the letters abc as further digits.
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                       "abc"),
            "abc");
  // 0x81 stands for no character in Windows-1252, so it becomes the control character U+0081,
  // which is C2 81 in UTF-8.
  EXPECT_EQ(DecodeText("copi\xE9s \x80 \x9C \x81"), "copiés € œ \xC2\x81");
  // Within one line, one stray byte makes the line Windows-1252.
  EXPECT_EQ(DecodeText("\xC3\xA9 \xE9t\xE9"), "Ã© été");
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));      // cut short
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x93\xB7"));
}

TEST(TextDecoding, EachLineIsDecodedApart) {
  // A sequence cut short at the end of a line does not turn an otherwise good UTF-8 line into
  // Windows-1252. Only the leftover bytes are converted one by one: E2 82 becomes â and a low
  // quote, while the é before them stays.
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      // An old Windows log that this program went on writing in UTF-8.
      {"copi\xE9s\r\ncopi\xC3\xA9s\r\n\r\n\xE9t\xE9\n", "copiés\r\ncopiés\r\n\r\nété\n"},
      // A UTF-8 line whose last character was cut in half keeps its UTF-8.
      {"copi\xC3\xA9s \xE2\x82\r\nx", "copiés â‚\r\nx"},
      {"copi\xC3\xA9s \xC3", "copiés Ã"},
      // A Windows line that ends with an accent is still Windows-1252.
      {"caf\xE9\rcopi\xE9s \xC3", "café\rcopiés Ã"},
      {"\xEF\xBB\xBF\xE9\n\xC3\xA9", "é\né"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.text) << c.bytes;
}

TEST(IniFiles, UpdateKeepsOtherLinesAsReadAndWritesItsOwnInUtf8) {
  ScratchDir dir;
  const std::string path = dir / "Trimagor.ini";
  const std::string windows = "[GENERAL]\r\nEdit3.text=t\xE9l\xE9phone\r\nEdit1.text=/old\r\n";
  Write(path, windows + "[Autre]\r\nnote=d\xE9j\xE0 vu\r\n");
  // Starts at a value that is not success, so that the 0 checked below must come from the call.
  int error = -1;
  EXPECT_EQ(LoadIniFile(path, error).Get("GENERAL", "Edit3.text"), "téléphone");
  EXPECT_EQ(error, 0);
  // One call carries both keys: the first replaces its line in place, the second is added at the
  // end of the section, ahead of [Autre].
  ASSERT_EQ(UpdateIniFile(path, "GENERAL", {{"Edit1.text", "/é"}, {"Edit2.text", "/b"}}), 0);
  EXPECT_EQ(Read(path),
            "[GENERAL]\r\nEdit3.text=t\xE9l\xE9phone\r\nEdit1.text=/é\r\nEdit2.text=/b\r\n"
            "[Autre]\r\nnote=d\xE9j\xE0 vu\r\n");
  // Read again, each line comes back right whichever way it was written.
  const IniFile again = LoadIniFile(path, error);
  EXPECT_EQ(again.Get("GENERAL", "Edit3.text"), "téléphone");
  EXPECT_EQ(again.Get("GENERAL", "Edit1.text"), "/é");
  EXPECT_EQ(again.Get("autre", "note"), "déjà vu");
}

TEST(IniFiles, HugeOrBinaryFilesAreReadWithinLimitsAndNeverWrittenBackCut) {
  ScratchDir dir;
  const std::string path = dir / "big.ini";
  std::string junk(100u << 20, '\0');
  // Each step adds 7 * 31 = 217, which is odd, so these bytes run through all 256 values, CR and
  // LF included, every 1792 bytes. The bytes between stay zero.
  for (std::size_t i = 0; i < junk.size(); i += 7) junk[i] = static_cast<char>(i * 31);
  const std::string big = "[GENERAL]\nEdit1.text=/x\n" + junk + "\n[Last]\nz=1\n";
  Write(path, big);
  int error = -1;
  const IniFile ini = LoadIniFile(path, error);
  // EFBIG says that the text was cut, yet the part read can still be used. The update below has to
  // refuse the file: writing back only that part would lose [Last].
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ini.Get("GENERAL", "Edit1.text"), "/x");
  EXPECT_LT(ini.Text().size(), 8u << 20);
  EXPECT_EQ(UpdateIniFile(path, "GENERAL", {{"Edit1.text", "/y"}}), EFBIG);
  EXPECT_EQ(Read(path), big);

  Write(dir / "big.log", junk);
  const LoadedLog log = LoadLog(dir / "big.log");
  EXPECT_EQ(log.error, 0);
  // A long log is no error, since hidden_head tells how many bytes at its start were left out:
  // here more than 90 of the 100 MiB.
  EXPECT_GT(log.hidden_head, 90u << 20);
  std::size_t shown = 0;
  for (const std::string& line : log.lines) shown += line.size();
  EXPECT_LT(shown, 4u << 20);

  EXPECT_EQ(LoadIniFile(dir / "", error).Text(), "");  // a folder
  EXPECT_EQ(error, EISDIR);
}

TEST(IniFiles, ASymbolicLinkIsWrittenThroughAndStaysALink) {
  ScratchDir dir;
  ::mkdir((dir / "real").c_str(), 0755);
  Write(dir / "real/shared.ini", "[Other]\nk=1\n");
  // A relative link to a relative link: each counts from its own folder.
  ASSERT_EQ(::symlink("real/shared.ini", (dir / "middle.ini").c_str()), 0);
  ASSERT_EQ(::symlink("middle.ini", (dir / "Trimagor.ini").c_str()), 0);
  ASSERT_EQ(UpdateIniFile(dir / "Trimagor.ini", "GENERAL", {{"Edit1.text", "/a"}}), 0);
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report a regular file in either case.
  ASSERT_EQ(::lstat((dir / "Trimagor.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Read(dir / "real/shared.ini"), "[Other]\nk=1\n\n[GENERAL]\nEdit1.text=/a\n");

  // A link to a file not made yet makes it where the link points.
  ASSERT_EQ(::symlink(dir.operator/("real/new.ini").c_str(), (dir / "fresh.ini").c_str()), 0);
  ASSERT_EQ(UpdateIniFile(dir / "fresh.ini", "GENERAL", {{"Edit1.text", "/b"}}), 0);
  EXPECT_EQ(Read(dir / "real/new.ini"), "[GENERAL]\r\nEdit1.text=/b\r\n");

  // A link to itself never reaches a file, so the update has to give up with ELOOP.
  ASSERT_EQ(::symlink("loop.ini", (dir / "loop.ini").c_str()), 0);
  EXPECT_EQ(UpdateIniFile(dir / "loop.ini", "GENERAL", {{"Edit1.text", "/c"}}), ELOOP);
}

TEST(IniFiles, AFileMadeReadOnlyIsLeftAsItIs) {
  ScratchDir dir;
  const std::string path = dir / "Trimagor.ini";
  Write(path, "[GENERAL]\nEdit1.text=/locked\n");
  ::chmod(path.c_str(), 0444);
  // Leaving a read-only file alone counts as success, so only the content shows that nothing was
  // written. This must hold for root too, whom mode 0444 alone does not stop from writing.
  EXPECT_EQ(UpdateIniFile(path, "GENERAL", {{"Edit1.text", "/new"}}), 0);
  EXPECT_EQ(Read(path), "[GENERAL]\nEdit1.text=/locked\n");

  // A user who may write the folder but not the file: the file is someone else's, and
  // renaming over it would take it from them. Only root can set this up.
  if (::geteuid() != 0) return;
  ::chmod(path.c_str(), 0644);
  ::chmod(dir.operator/("").c_str(), 0777);
  // The counterpart in the same folder: this file belongs to the child's user, so its update must
  // go through while the one at path must not.
  const std::string own = dir / "own.ini";
  Write(own, "[GENERAL]\n");
  ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group changes first, because after setuid the process no longer has the right to change
    // it. Exit code 2 tells a failed setup from a failed check, and _exit ends the child without
    // running the exit handlers inherited from the test program.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const bool left = UpdateIniFile(path, "GENERAL", {{"Edit1.text", "/new"}}) == 0 &&
                      Read(path) == "[GENERAL]\nEdit1.text=/locked\n";
    const bool written = UpdateIniFile(own, "GENERAL", {{"Edit1.text", "/mine"}}) == 0 &&
                         Read(own) == "[GENERAL]\nEdit1.text=/mine\n";
    ::_exit(left && written ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

struct SplitCase {
  const char* text;
  std::vector<std::string> lines;
};

TEST(LogSplit, EachLineEndEndsALine) {
  // CR followed by LF is one line end, but LF followed by CR is two, which leaves an empty line
  // between a and b in the last row.
  const SplitCase cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitLogLines(c.text), c.lines) << c.text;
}

TEST(RunLogFile, RoundTripsWithCrLfAfterEveryLine) {
  ScratchDir dir;
  const std::string path = dir / "Trimagor.log";
  const std::vector<std::string> lines = {"one", "", "trois é"};
  // The last argument is the number of bytes to keep at the start of the file, as LoadLog reports
  // it in hidden_head; 0 means that the lines are the whole log.
  ASSERT_EQ(SaveLog(path, lines, 0), 0);
  EXPECT_EQ(Read(path), "one\r\n\r\ntrois é\r\n");
  const LoadedLog log = LoadLog(path);
  EXPECT_EQ(log.error, 0);
  EXPECT_EQ(log.lines, lines);
  EXPECT_EQ(log.hidden_head, 0u);
  EXPECT_EQ(LoadLog(dir / "none.log").error, ENOENT);
}

TEST(RunLogFile, AWindowsLogGoneOnInUtf8ShowsEveryAccentAndIsNeverEncodedTwice) {
  ScratchDir dir;
  const std::string path = dir / "Trimagor.log";
  Write(path,
        "---> 3 fichiers copi\xE9s\r\n"         // the Windows program
        "---> 4 fichiers copi\xC3\xA9s\r\n"     // this one
        "---> 5 fichiers copi\xC3\xA9s \xC3");  // cut short by a full disk
  const LoadedLog log = LoadLog(path);
  ASSERT_EQ(log.error, 0);
  const std::vector<std::string> lines = {"---> 3 fichiers copiés", "---> 4 fichiers copiés",
                                          "---> 5 fichiers copiés Ã"};
  EXPECT_EQ(log.lines, lines);
  // The lines handed back are UTF-8 by now, so a second load must return them unchanged. Encoding
  // them twice would show é as Ã©.
  ASSERT_EQ(SaveLog(path, log.lines, log.hidden_head), 0);
  EXPECT_EQ(LoadLog(path).lines, lines);
}

TEST(RunLogFile, ALongLogShowsItsEndAndKeepsItsStartOnSave) {
  ScratchDir dir;
  const std::string path = dir / "Trimagor.log";
  std::string old;
  // Comes to 2688890 bytes, more than LoadLog shows at once.
  for (int i = 0; i < 200000; ++i) old += "entry " + std::to_string(i) + "\r\n";
  Write(path, old);
  LoadedLog log = LoadLog(path);
  ASSERT_EQ(log.error, 0);
  ASSERT_GT(log.hidden_head, 0u);
  EXPECT_LT(log.lines.size(), 200000u);
  EXPECT_EQ(log.lines.back(), "entry 199999");
  // The first line shown is a whole one, right after the hidden part.
  EXPECT_EQ(old.substr(log.hidden_head, log.lines.front().size() + 2), log.lines.front() + "\r\n");

  log.lines.push_back("new");
  // Only the lines shown are passed, so the save relies on hidden_head to keep the bytes before
  // them. With 0 here the start of the log would be lost.
  ASSERT_EQ(SaveLog(path, log.lines, log.hidden_head), 0);
  EXPECT_EQ(Read(path), old + "new\r\n");
}

TEST(ReplaceFileTest, KeepsThePermissionsAndLeavesNoTemporaryOnFailure) {
  ScratchDir dir;
  const std::string path = dir / "f.log";
  Write(path, "old");
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(ReplaceFile(path, "new"), 0);
  EXPECT_EQ(Read(path), "new");
  struct stat st {};
  ::stat(path.c_str(), &st);
  // A file made anew would get default permissions, so the 0640 set above has to be carried over
  // to the new content.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A parent that is a file: nothing can be written, and the reason says so.
  EXPECT_EQ(ReplaceFile(dir / "f.log/inside.ini", "x"), ENOTDIR);
  // Missing parent folders are created on the way, both levels here.
  EXPECT_EQ(ReplaceFile(dir / "new/folder/made.ini", "x"), 0);
  EXPECT_EQ(Read(dir / "new/folder/made.ini"), "x");
}

TEST(ReplaceFileTest, AKillAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
  ScratchDir dir;
  const std::string path = dir / "Trimagor.log";
  // Large enough for a write to take a while, which gives the kill a chance to land in the middle
  // of it.
  const std::size_t size = 4 << 20;
  Write(path, std::string(size, 'a'));
  // The wait before the kill grows from 2 ms to 34.3 ms over the rounds, so that it strikes at
  // different moments. Each round starts from the file the last one left.
  for (int round = 0; round < 20; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Goes from b to z and round again without end; only the kill stops the child. Each write
      // holds a single letter, so a mix of two writes would show.
      for (char fill = 'b';; fill = fill == 'z' ? 'b' : static_cast<char>(fill + 1))
        ReplaceFile(path, std::string(size, fill));
    }
    ::usleep(static_cast<useconds_t>(2000 + round * 1700));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = Read(path);
    ASSERT_EQ(now.size(), size) << "round " << round;
    // Which letter it is does not matter, as the old and the new content are both right. The full
    // size rules out a cut file, and a single letter rules out a mixed one.
    EXPECT_EQ(now.find_first_not_of(now[0]), std::string::npos) << "round " << round;
  }
}

// Each test gets its own user configuration folder.
}  // namespace
