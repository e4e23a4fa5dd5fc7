// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows platform module under the walk and the run driver: Windows spellings of
// paths, names outside ASCII, attributes and 100 ns times, and the same guarantees as on
// Linux (nothing replaced, nothing partial, every failure named).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform.h"
#include "ReasonTexts.h"
#include "RunDriver.h"
#include "test_support.h"

namespace {

using platform::Call;

// Tests the Windows module on two levels: whole runs of Sorter from a temporary source to a
// destination, and direct calls where a run would not show the detail. A hook guard in the fixture
// lets a test fail a chosen step, or act as another program in the middle of it. Results are read
// back with the test helpers and with raw Win32 calls, which show attributes and 100 ns times as
// Windows keeps them. Paths stay UTF-8 strings until a Win32 call needs them wide.
const std::string kMarch = "2026-03-01 tel= oppo";

// The W functions take UTF-16. The narrow ones would go through a code page, which may not hold
// the accented and Japanese names used here.
std::wstring Wide(const std::string& path) { return PathOf(path).wstring(); }

// Backslashes throughout, as a Windows user types a path.
std::string Backslashed(std::string path) {
  for (char& c : path) {
    // Going byte by byte leaves UTF-8 names whole: each byte of a multi-byte character is 0x80 or
    // above, so none can be taken for a slash.
    if (c == '/') c = '\\';
  }
  return path;
}

FILETIME WriteTime(const std::string& path) {
  // Zeroed first, so a file whose attributes cannot be read gives a time of 0 rather than leftover
  // memory.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// On failure Windows returns INVALID_FILE_ATTRIBUTES, which has all bits set, so testing one bit
// says something only about a file known to exist.
DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()); }

// Sets the whole attribute word, so what is not passed is cleared. A failed ASSERT_ marks the test
// as failed but returns from this helper alone.
void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), attributes));
}

// Gives `path` a last-write time that whole seconds cannot hold.
void SetFineWriteTime(const std::string& path) {
  // The right to write attributes is enough to set times. SetFileTime then takes creation, access
  // and write time in that order, and the null leaves creation as it is.
  const HANDLE file = ::CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const FILETIME time{0x12345677u, 0x01d8c000u};  // 2022, with 100 ns digits
  ::SetFileTime(file, nullptr, &time, &time);
  ::CloseHandle(file);
}

class PlatformWin32Test : public ::testing::Test {
 protected:
  // Takes away whatever fault hook a test sets, however it ends.
  platform::ScopedFaultHook faults_{nullptr};

  // Fails `call` for the file a.jpg only, with `error`.
  void FailFor(Call call, int error) {
    // Copies call and error, since the hook is used long after FailFor has returned. Searching for
    // a.jpg inside the string matches a bare name as well as a full path.
    faults_.Set([=](Call c, std::string_view path) {
      return c == call && path.find("a.jpg") != std::string_view::npos ? error : 0;
    });
  }

  // Must stay above the three paths: members are built in the order they are declared, and each
  // path starts from this one.
  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
  std::string month = dst + "/" + kMarch;
};

}  // namespace

TEST_F(PlatformWin32Test, SortsAccentedNamesGivenWithBackslashesAndKeepsTimesAndAttributes) {
  // No date stands in this name, so the expected folder 2024-07-01 must come from the file's time.
  WriteFile(src + "/Été 2024/garçon.jpg", "garçon", LocalTime(2024, 7, 14));
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/2026-03-15 ро́за 日本.jpg", "unicode");
  // The time now says 2022, yet the file is expected under March 2026: a date in the name goes
  // before the file's time.
  SetFineWriteTime(src + "/2026-03-15 a.jpg");
  SetAttributes(src + "/2026-03-15 a.jpg", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

  Sorter sorter;
  sorter.Run(Backslashed(src), Backslashed(dst) + "\\");

  EXPECT_EQ(TreeOf(dst), (std::vector<std::string>{
                             "2024-07-01 tel= oppo/", "2024-07-01 tel= oppo/garçon.jpg",
                             kMarch + "/", kMarch + "/2026-03-15 a.jpg",
                             kMarch + "/2026-03-15 ро́за 日本.jpg"}));
  EXPECT_EQ(ReadFile(dst + "/2024-07-01 tel= oppo/garçon.jpg"), "garçon");
  EXPECT_EQ(sorter.state.CopiedCount, 3);
  EXPECT_EQ(sorter.state.FailedCount, 0);
  const FILETIME source_time = WriteTime(src + "/2026-03-15 a.jpg");
  const FILETIME copy_time = WriteTime(month + "/2026-03-15 a.jpg");
  // Both halves of the time must match to the last 100 ns tick; a copy that passed through whole
  // seconds would differ in the low half.
  EXPECT_EQ(copy_time.dwLowDateTime, source_time.dwLowDateTime);
  EXPECT_EQ(copy_time.dwHighDateTime, source_time.dwHighDateTime);
  EXPECT_EQ(Attributes(month + "/2026-03-15 a.jpg") &
                (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  // The lines name the files in UTF-8, after the destination as it was typed (its
  // trailing separator doubled, as on Linux), with Windows separators throughout.
  const std::string shown =
      "  ==> " + Backslashed(dst) + "\\\\" + kMarch + "\\2026-03-15 ро́за 日本.jpg";
  const auto copies = sorter.view.LinesStartingWith("  copie ");
  // Counted among all the copy lines rather than looked up at a fixed place, so the order in which
  // copies are reported does not matter.
  EXPECT_EQ(std::count_if(copies.begin(), copies.end(),
                          [&](const std::string& line) { return line.ends_with(shown); }),
            1);
}

TEST_F(PlatformWin32Test, ANameTakenInAnyLetterCaseIsNeverReplaced) {
  // Meets GARÇON.JPG below, which differs in the ç as well, so folding ASCII letters alone would
  // not see that the name is taken.
  WriteFile(src + "/2026-03-15 garçon.jpg", "new");
  WriteFile(src + "/2026-03-15 b.jpg", "new b");
  WriteFile(month + "/2026-03-15 GARÇON.JPG", "old");
  // Another program takes b.jpg's name between the existence test and the naming.
  faults_.Set([&](Call c, std::string_view name) {
    // The file appears just before the rename, too late for an earlier existence test; what keeps
    // it is that the rename itself refuses a taken name. The hook returns 0 so that the real
    // rename runs.
    if (c == Call::RenameNoReplace && name == "2026-03-15 b.jpg")
      WriteFile(month + "/2026-03-15 B.jpg", "theirs");
    return 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  EXPECT_EQ(ReadFile(month + "/2026-03-15 garçon.jpg"), "old");
  EXPECT_EQ(ReadFile(month + "/2026-03-15 b.jpg"), "theirs");
  // Shows the spellings as stored: the two existing files keep theirs, and neither new photo was
  // put beside them under another name.
  EXPECT_EQ(TreeOf(month), (std::vector<std::string>{"2026-03-15 B.jpg", "2026-03-15 GARÇON.JPG"}));
  EXPECT_EQ(sorter.state.ProcessedCount, 2);
  // A taken name is not a failure: both photos count as processed, though nothing was copied.
  EXPECT_EQ(sorter.state.FailedCount, 0);
}

TEST_F(PlatformWin32Test, EachFailedStepNamesTheFileLeavesNothingAndTheRunGoesOn) {
  WriteFile(src + "/2026-03-15 a.jpg", std::string(3 << 20, 'a'));
  WriteFile(src + "/2026-03-15 b.jpg", "b");
  // A read-only source gives a read-only temporary, which must still go.
  SetAttributes(src + "/2026-03-15 a.jpg", FILE_ATTRIBUTE_READONLY);
  struct Case {
    Call call;
    int error;
    const char* reason;
  };
  // Each row breaks a different step, from opening the source to giving the copy its final name,
  // so cleaning up is checked at every stage a copy can have reached.
  const Case cases[] = {
      {Call::OpenSource, EACCES, "accès refusé"},
      // Not a full disk: that stops the copies still to come, and b.jpg may come later.
      {Call::NamedTemp, EFBIG, "fichier trop gros pour ce support"},
      {Call::CopyData, EIO, "erreur d'entrée-sortie"},
      {Call::SetMode, EPERM, "opération non permise"},
      {Call::SetTimes, EPERM, "opération non permise"},
      {Call::RenameNoReplace, EROFS, "support en lecture seule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    // A new destination for each case: a b.jpg left from the case before would already be in
    // place, and CopiedCount would not be 1.
    TempDir fresh;
    const std::string target_month = fresh / "dst" + "/" + kMarch;
    FailFor(c.call, c.error);
    Sorter sorter;
    sorter.Run(src, fresh / "dst");
    // b.jpg still arrives, which shows that the failure of a.jpg did not end the run.
    EXPECT_EQ(sorter.state.CopiedCount, 1);
    EXPECT_EQ(sorter.state.FailedCount, 1);
    const auto failures = sorter.view.LinesStartingWith("  échec ");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].ends_with("\\2026-03-15 a.jpg  (" + std::string(c.reason) + ")"))
        << failures[0];
    // No hidden temporary is left behind.
    EXPECT_EQ(TreeOf(target_month), (std::vector<std::string>{"2026-03-15 b.jpg"}));
  }
}

TEST_F(PlatformWin32Test, SystemErrorsAreNamedInTheSystemsWordsAndTheSourceIsWatched) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  // The source changes while it is copied.
  faults_.Set([&](Call c, std::string_view name) {
    // Five bytes replace one, so the change shows in the size even if both writes fall within one
    // step of the file's clock.
    if (c == Call::CopyData && name == "2026-03-15 a.jpg") WriteFile(src + "/2026-03-15 a.jpg", "grown");
    return 0;
  });
  Sorter sorter;
  sorter.Run(src, dst);
  const auto failures = sorter.view.LinesStartingWith("  échec ");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].ends_with("(le fichier source a changé pendant la copie)")) << failures[0];
  EXPECT_TRUE(TreeOf(month).empty());

  // A name Windows refuses: the failure says so rather than a bare number.
  platform::Folder folder, source;
  ASSERT_EQ(platform::MakeAndOpenFolder(month, folder), 0);
  ASSERT_EQ(platform::OpenFolder(src, source), 0);
  int error = 0;
  EXPECT_EQ(platform::CopyNew(source, "2026-03-15 a.jpg", folder, "a:b?.jpg", error),
            platform::CopyResult::Failed);
  EXPECT_FALSE(ReasonText(error).empty());
  EXPECT_EQ(ReasonText(error).find("erreur Windows"), std::string::npos)
      << ReasonText(error);
  EXPECT_TRUE(TreeOf(month).empty());
}

// Windows's own codes that have words of the program's reach the run as portable codes.
TEST_F(PlatformWin32Test, ASourceHeldByAnotherProgramIsSaidToBeInUse) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  // Held the way an editor holds a file it writes: shared with nobody.
  const HANDLE holder = ::CreateFileW(Wide(src + "/2026-03-15 a.jpg").c_str(), GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  // Share mode 0 makes a later open for reading fail with a sharing violation until the handle is
  // closed, which is after the run. Without a valid handle nobody would hold the file and the copy
  // would succeed.
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  Sorter sorter;
  sorter.Run(src, dst);
  ::CloseHandle(holder);
  const auto failures = sorter.view.LinesStartingWith("  échec ");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].ends_with("(fichier utilisé par un autre programme)")) << failures[0];
}

TEST_F(PlatformWin32Test, PathsLongerThanTheOldLimitWork) {
  // Grown to at least 300 bytes, past the 260 characters of the classic MAX_PATH limit.
  std::string deep = src;
  while (deep.size() < 300) deep += "/un dossier au nom assez long";
  ASSERT_EQ(platform::MakeFolders(deep), 0);
  std::wstring file = L"\\\\?\\" + Wide(deep + "/2026-03-15 loin.jpg");
  std::replace(file.begin(), file.end(), L'/', L'\\');
  // The file stays empty, since the date in its name is enough to choose the month folder.
  // CREATE_NEW fails if the name is already there.
  ASSERT_TRUE(::CloseHandle(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
  // One folder name of 200 characters, under the 255 that NTFS takes for a single name, makes the
  // destination side long as well.
  const std::string far_month = dst + "/" + std::string(200, 'd') + "/" + kMarch;
  Sorter sorter;
  sorter.Run(src, dst + "/" + std::string(200, 'd'));
  EXPECT_EQ(sorter.state.FailedCount, 0);
  EXPECT_EQ(sorter.state.CopiedCount, 1);
  platform::Presence presence = platform::Presence::Absent;
  EXPECT_EQ(platform::ProbePath(far_month + "/2026-03-15 loin.jpg", presence), 0);
  EXPECT_EQ(presence, platform::Presence::File);
}

TEST_F(PlatformWin32Test, TemporariesOfEndedWritersAreRemovedOnlyThose) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  const std::string stale = ".trimagor-0123456789abcdef.tmp";
  const std::string live = ".trimagor-fedcba9876543210.tmp";
  // Has the prefix and the ending but not the sixteen hexadecimal digits of the two names above,
  // so it is not taken for a temporary and must stay.
  const std::string look_alike = ".trimagor-1234-5.tmp";
  WriteFile(month + "/" + stale, "left by a killed run");
  WriteFile(month + "/" + live, "a copy under way");
  WriteFile(month + "/" + look_alike, "someone else's");
  // Windows refuses to delete a read-only file, so the cleanup has to get past the attribute
  // first.
  SetAttributes(month + "/" + stale, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // Held the way a writer holds its temporary: shared with nobody.
  const HANDLE writer = ::CreateFileW(Wide(month + "/" + live).c_str(), GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  // live and stale have names of the same form, so the open handle is what must protect live.
  // Without it the test would prove nothing.
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  Sorter sorter;
  sorter.Run(src, dst);
  ::CloseHandle(writer);
  EXPECT_EQ(TreeOf(month), (std::vector<std::string>{look_alike, live, "2026-03-15 a.jpg"}));
}

TEST_F(PlatformWin32Test, AStopCutsACopyShortAndLeavesNothing) {
  // 5 MiB, so that the copy needs at least the two CopyData steps that the hook counts.
  WriteFile(src + "/2026-03-15 a.jpg", std::string(5 << 20, 'a'));
  platform::Folder folder, source;
  ASSERT_EQ(platform::MakeAndOpenFolder(month, folder), 0);
  ASSERT_EQ(platform::OpenFolder(src, source), 0);
  std::atomic<bool> stop{false};
  int chunks = 0;
  faults_.Set([&](Call c, std::string_view) {
    // Raises the stop from inside the second step, when the copy is already under way. chunks
    // still being 2 at the end shows that no third step began.
    if (c == Call::CopyData && ++chunks == 2) stop = true;
    return 0;
  });
  int error = -1;
  EXPECT_EQ(platform::CopyNew(source, "2026-03-15 a.jpg", folder, "a.jpg", error, &stop),
            platform::CopyResult::Cancelled);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(chunks, 2);
  EXPECT_TRUE(TreeOf(month).empty());
}

// What a taken name is judged by, beyond the bytes every system compares alike.
TEST_F(PlatformWin32Test, WhatATakenNameIsJudgedBy) {
  WriteFile(src + "/one.jpg", "same bytes");
  SetFineWriteTime(src + "/one.jpg");
  platform::FileInfo info;
  // The time comes back in two parts, seconds since 1970 and the nanoseconds left over. The check
  // below joins them into 100 ns ticks and adds 116444736000000000, the ticks from 1601 to 1970,
  // so a dropped digit would show.
  ASSERT_EQ(platform::StatFollow(src + "/one.jpg", info), 0);
  EXPECT_EQ(info.size, 10u);
  // 2022's time with its 100 ns digits: 0x01d8c00012345677 ticks since 1601.
  EXPECT_EQ(static_cast<long long>(info.mtime) * 10000000 + info.mtime_nsec / 100 +
                116444736000000000LL,
            0x01d8c00012345677LL);
  // Windows folders ignore letter case, and a folder still to be made is judged by the
  // nearest one that exists.
  EXPECT_TRUE(platform::NamesIgnoreCase(src));
  EXPECT_TRUE(platform::NamesIgnoreCase(src + "\\not\\yet"));
}

TEST_F(PlatformWin32Test, OwnFilesAreAppendedWithoutMixingAndKeepTheirAttributes) {
  const std::string log = tmp / "logs/Trimagor.log";
  ASSERT_EQ(platform::AppendLines(log, "second\r\n"), 0);
  SetAttributes(log, FILE_ATTRIBUTE_HIDDEN);

  // Writers on several handles at once: every entry whole, on its own lines.
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    // w is copied because the loop changes it while the thread runs; log can be taken by reference
    // since the threads are joined before it goes.
    writers.emplace_back([&log, w] {
      // Each writer has its own letter, so a line that mixes two writers can be recognised.
      const std::string entry(2000, static_cast<char>('a' + w));
      for (int i = 0; i < 25; ++i) platform::AppendLines(log, entry + "\r\n" + entry + "\r\n");
    });
  }
  for (std::thread& writer : writers) writer.join();
  const std::string text = ReadFile(log);
  int lines = 0;
  // Starts after the 8 bytes of the first entry, second and its line end, and then takes one line
  // per turn.
  for (std::size_t at = text.find("second\r\n") + 8; at < text.size(); ++lines) {
    const std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    ASSERT_EQ(end - at, 2000u);
    // The first character that differs from the line's first letter must be the line end itself,
    // so the whole line came from one writer.
    ASSERT_EQ(text.find_first_not_of(text[at], at), end);
    at = end + 2;
  }
  // 4 writers, 25 appends each and 2 lines per append; a lost entry would lower the count.
  EXPECT_EQ(lines, 200);

  // Offset 0 keeps nothing of the old text, so the file becomes just these three bytes.
  ASSERT_EQ(platform::ReplaceFileContents(log, 0, "new"), 0);
  EXPECT_EQ(ReadFile(log), "new");
  EXPECT_NE(Attributes(log) & FILE_ATTRIBUTE_HIDDEN, 0u);  // kept
  // The log stands alone in its folder, so replacing it left no helper file behind.
  EXPECT_EQ(TreeOf(tmp / "logs"), (std::vector<std::string>{"Trimagor.log"}));
}

TEST_F(PlatformWin32Test, OneFolderUnderAnySpellingIsOnePlace) {
  ASSERT_EQ(platform::MakeFolders(Backslashed(src) + "\\sub\\deeper"), 0);
  // SUB in other letters, the step back up and the final dot cancel out, so both spellings lead to
  // src. The next line adds a doubled and a trailing separator.
  EXPECT_TRUE(platform::SamePlace(src, Backslashed(src) + "\\SUB\\..\\."));
  EXPECT_TRUE(platform::SamePlace(src + "/sub", src + "//Sub/"));
  EXPECT_FALSE(platform::SamePlace(src, src + "/sub"));
  WriteFile(tmp / "file", "x");
  // A file and a missing path are told apart by their codes, so a caller can say which of the two
  // it met.
  EXPECT_EQ(platform::CanCreateIn(tmp / "file"), ENOTDIR);
  EXPECT_EQ(platform::CanCreateIn(tmp / "none"), ENOENT);
  EXPECT_EQ(platform::CanCreateIn(src), 0);
  EXPECT_EQ(TreeOf(src), (std::vector<std::string>{"sub/", "sub/deeper/"}));  // no probe left
  EXPECT_EQ(platform::MakeFolders(tmp / "file/below"), ENOTDIR);
}

// The refusal rule in Windows spellings.
TEST_F(PlatformWin32Test, RefusalRuleSpeaksWindowsPaths) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(tmp / "file", "x");
  // Taken from the temporary folder, so that the root rows name a drive that is there. This counts
  // on src starting with a letter and a colon.
  const std::string drive = src.substr(0, 2);  // "C:"
  struct Case {
    const char* label;
    std::string destination;
    std::string suffix;
    Refusal::Reason reason;
  };
  // The bad-suffix rows use dst, which does not exist, and still expect BadSuffix: the suffix is
  // judged before the missing destination. In the row made of the drive and photos there is no
  // separator after the colon, which makes the path relative to that drive's current folder.
  const Case cases[] = {
      {"same folder in other letters", Backslashed(src) + "\\..\\SRC\\", "tel= oppo",
       Refusal::Reason::SameFolder},
      {"drive root", drive + "\\", "tel= oppo", Refusal::Reason::Root},
      {"drive root with a slash", drive + "/", "tel= oppo", Refusal::Reason::Root},
      {"drive root through dots", drive + "\\Windows\\..", "tel= oppo", Refusal::Reason::Root},
      {"relative", "photos\\2026", "tel= oppo", Refusal::Reason::RelativeDestination},
      {"relative to the drive's folder", drive + "photos", "tel= oppo",
       Refusal::Reason::RelativeDestination},
      {"suffix with a backslash", Backslashed(dst), "x\\..\\..\\out",
       Refusal::Reason::BadSuffix},
      {"suffix with a colon", Backslashed(dst), "tel:oppo", Refusal::Reason::BadSuffix},
      {"suffix with a question mark", Backslashed(dst), "tel?", Refusal::Reason::BadSuffix},
      {"missing destination", Backslashed(dst), "tel= oppo",
       Refusal::Reason::MissingDestination},
      {"destination is a file", Backslashed(tmp / "file"), "tel= oppo",
       Refusal::Reason::DestinationNotCreatable},
      {"a drive that is not there", "Q:\\photos", "tel= oppo", Refusal::Reason::MissingDestination},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RunParams params;
    params.source = Backslashed(src);
    params.destination = c.destination;
    params.suffix = c.suffix;
    const Refusal refusal = CheckRun(params);
    EXPECT_EQ(refusal.reason, c.reason) << refusal.message;
    EXPECT_TRUE(refusal.message.starts_with("Problème : ")) << refusal.message;
  }
  RunParams make;
  make.source = src;
  make.destination = Backslashed(dst) + "\\deep\\er";
  make.suffix = "tel= oppo";
  // With this set, a missing destination is no reason to refuse, even with dst, deep and er all
  // still to be made.
  make.create_destination = true;
  // A Refusal reads as true when the run is refused, so false here means that the run may start.
  EXPECT_FALSE(CheckRun(make)) << CheckRun(make).message;
  EXPECT_FALSE(Exists(dst));  // checked, not made
}
