// SPDX-License-Identifier: GPL-3.0-or-later
// What every platform module promises, whatever the system: one table, run by the Linux
// build and by the Windows build under Wine. What only one system does is tested in its
// own file.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "Platform.h"
#include "ReasonTexts.h"
#include "TakenName.h"
#include "test_support.h"

namespace {

using platform::CopyResult;
using platform::Presence;

// Runs a table of named checks against the real file system. Each check gets a fresh Contract: a
// temporary source tree and an empty destination, both already open as Folder handles. It calls
// the platform functions through those handles and reads the outcome back with the test helpers.
// Two tests outside the table cover injected faults: how nested hooks are put back, and how an
// environment stays with the thread it was installed on.
struct Contract {
  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
  platform::Folder from;
  platform::Folder into;

  // The files are written before the folders are opened because nothing else here makes src. The
  // checks are EXPECT_ since gtest's ASSERT_ macros return from the function and cannot stand in a
  // constructor.
  Contract() {
    WriteFile(src + "/photo.jpg", "the photo", LocalTime(2024, 5, 10));
    WriteFile(src + "/.hidden", "a dot-file");
    WriteFile(src + "/inner/deeper.jpg", "deeper");
    EXPECT_EQ(platform::MakeFolders(dst), 0);
    EXPECT_EQ(platform::OpenFolder(src, from), 0);
    EXPECT_EQ(platform::OpenFolder(dst, into), 0);
  }
};

struct Case {
  // Becomes part of the gtest name, so it must be unique in the table and hold nothing but
  // letters, digits and underscores.
  const char* name;
  // Returns void, as ASSERT_ needs; a failed ASSERT_ leaves the lambda and so ends that one check.
  std::function<void(Contract&)> check;
};

const Case kCases[] = {
    {"ListingGivesEveryEntryAndWhichFolderItIs",
     [](Contract& c) {
       const platform::Listing listing = platform::ListFolder(c.from);
       ASSERT_EQ(listing.error, 0);
       std::vector<std::string> names;
       for (const auto& entry : listing.entries) names.push_back(entry.name);
       // The order of a listing is not part of the promise, so the names are sorted first. The
       // expected three show that dot-files are listed, that . and .. are not, and that the
       // listing does not go down into inner.
       std::sort(names.begin(), names.end());
       EXPECT_EQ(names, (std::vector<std::string>{".hidden", "inner", "photo.jpg"}));
       platform::Folder again;
       ASSERT_EQ(platform::OpenFolder(c.src + "/inner/..", again), 0);
       // The same folder reached by another spelling has the same id, so ids can tell whether two
       // handles stand for one folder.
       EXPECT_EQ(platform::ListFolder(again).id, listing.id);
     }},
    {"AFolderIsOpenedThroughItsParentAndAFileIsNoFolder",
     [](Contract& c) {
       platform::Folder inner;
       // The name is looked up under the open parent; the path argument is what path() gives back.
       // The failing calls below can therefore pass a mere x.
       ASSERT_EQ(platform::OpenFolderAt(c.from, "inner", c.src + "/inner", inner), 0);
       EXPECT_EQ(inner.path(), c.src + "/inner");
       EXPECT_EQ(platform::ListFolder(inner).entries.size(), 1u);
       platform::Folder not_one;
       EXPECT_EQ(platform::OpenFolderAt(c.from, "photo.jpg", "x", not_one), ENOTDIR);
       EXPECT_EQ(platform::OpenFolderAt(c.from, "missing", "x", not_one), ENOENT);
       EXPECT_FALSE(not_one.valid());
     }},
    {"StatTellsKindSizeAndTime",
     [](Contract& c) {
       platform::FileInfo info;
       ASSERT_EQ(platform::StatAt(c.from, "photo.jpg", info), 0);
       EXPECT_EQ(info.kind, platform::Kind::File);
       EXPECT_EQ(info.size, 9u);
       EXPECT_EQ(info.mtime, LocalTime(2024, 5, 10));
       ASSERT_EQ(platform::StatAt(c.from, "inner", info), 0);
       EXPECT_EQ(info.kind, platform::Kind::Folder);
       EXPECT_EQ(platform::StatAt(c.from, "missing", info), ENOENT);
     }},
    {"AMonthFolderIsMadeOnceAndAFileInTheWayIsNoFolder",
     [](Contract& c) {
       platform::Folder month;
       ASSERT_EQ(platform::MakeFolderAt(c.into, "2024-05-01 x", c.dst + "/2024-05-01 x", month), 0);
       // The same call again: a folder that is already there counts as success.
       ASSERT_EQ(platform::MakeFolderAt(c.into, "2024-05-01 x", c.dst + "/2024-05-01 x", month), 0);
       EXPECT_TRUE(platform::IsFolder(c.dst + "/2024-05-01 x"));
       WriteFile(c.dst + "/taken", "a file");
       platform::Folder blocked;
       // A file in the way is refused both as the last part of the path, here, and as a folder
       // further up, in the MakeFolders call below.
       EXPECT_EQ(platform::MakeFolderAt(c.into, "taken", c.dst + "/taken", blocked), ENOTDIR);
       EXPECT_EQ(platform::MakeFolders(c.dst + "/taken/below"), ENOTDIR);
       EXPECT_EQ(platform::MakeFolders(c.dst + "/a/b/c"), 0);
       EXPECT_TRUE(platform::IsFolder(c.dst + "/a/b/c"));
     }},
    {"ACopyKeepsBytesAndTimeAndNeverReplacesAName",
     [](Contract& c) {
       int error = 0;
       ASSERT_EQ(platform::CopyNew(c.from, "photo.jpg", c.into, "copy.jpg", error), CopyResult::Copied)
           << ReasonText(error);
       EXPECT_EQ(ReadFile(c.dst + "/copy.jpg"), "the photo");
       EXPECT_EQ(MTime(c.dst + "/copy.jpg"), LocalTime(2024, 5, 10));
       WriteFile(c.dst + "/theirs.jpg", "theirs");
       // A taken name has a result of its own, apart from Failed, so that a caller can tell it
       // from an error.
       EXPECT_EQ(platform::CopyNew(c.from, "photo.jpg", c.into, "theirs.jpg", error),
                 CopyResult::TargetExists);
       EXPECT_EQ(ReadFile(c.dst + "/theirs.jpg"), "theirs");
       EXPECT_EQ(platform::CopyNew(c.from, "missing.jpg", c.into, "m.jpg", error), CopyResult::Failed);
       EXPECT_EQ(error, ENOENT);
       EXPECT_EQ(platform::CopyNew(c.from, "inner", c.into, "i.jpg", error), CopyResult::Failed);
       // Looked at after one refusal and two failures, so a partial or temporary file left by any
       // of them would show here.
       EXPECT_EQ(TreeOf(c.dst), (std::vector<std::string>{"copy.jpg", "theirs.jpg"}));
     }},
    {"ACopyAskedToStopLeavesNothing",
     [](Contract& c) {
       const std::atomic<bool> stop{true};
       // Starts at -1 so that the 0 expected below must have been written by CopyNew: a stop is
       // not an error.
       int error = -1;
       EXPECT_EQ(platform::CopyNew(c.from, "photo.jpg", c.into, "copy.jpg", error, &stop),
                 CopyResult::Cancelled);
       EXPECT_EQ(error, 0);
       EXPECT_TRUE(TreeOf(c.dst).empty());
     }},
    {"ProbeTellsWhatANameIs",
     [](Contract& c) {
       // Starts at a wrong answer, so a Probe that wrote nothing would be caught. A missing name
       // is an answer and not a failure: the call returns 0 and says Absent.
       Presence presence = Presence::File;
       ASSERT_EQ(platform::Probe(c.from, "missing", presence), 0);
       EXPECT_EQ(presence, Presence::Absent);
       ASSERT_EQ(platform::Probe(c.from, "photo.jpg", presence), 0);
       EXPECT_EQ(presence, Presence::File);
       ASSERT_EQ(platform::ProbePath(c.src + "/inner", presence), 0);
       EXPECT_EQ(presence, Presence::Folder);
     }},
    {"TwoFilesAreTheSameOnlyByteForByte",
     [](Contract& c) {
       WriteFile(c.src + "/same.jpg", "the photo");
       // As long as photo.jpg and different in its last byte, so comparing sizes is not enough.
       // longer.jpg begins with the same nine bytes, so a comparison that stops at the end of the
       // shorter file would be wrong too.
       WriteFile(c.src + "/other.jpg", "the phot0");
       WriteFile(c.src + "/longer.jpg", "the photo, longer");
       bool same = false;
       ASSERT_EQ(platform::SameBytes(c.from, "photo.jpg", c.from, "same.jpg", same), 0);
       EXPECT_TRUE(same);
       // same is still true from the call before, so the false expected next must have been
       // written by this call.
       ASSERT_EQ(platform::SameBytes(c.from, "photo.jpg", c.from, "other.jpg", same), 0);
       EXPECT_FALSE(same);
       ASSERT_EQ(platform::SameBytes(c.from, "photo.jpg", c.from, "longer.jpg", same), 0);
       EXPECT_FALSE(same);
       EXPECT_EQ(platform::SameBytes(c.from, "photo.jpg", c.from, "missing.jpg", same), ENOENT);
     }},
    {"AReadOnlyFileReadsAtOffsetsAndRefusesAFolder",
     [](Contract& c) {
       platform::ReadOnlyFile file;
       ASSERT_EQ(file.Open(c.from, "photo.jpg"), 0);
       EXPECT_EQ(file.size(), 9u);
       char buffer[16] = {};
       std::size_t got = 0;
       // Asks for 16 bytes at offset 4 of a 9-byte file and gets 5. Meeting the end of the file is
       // a success, and got says how much of the buffer counts.
       ASSERT_EQ(file.ReadAt(4, buffer, sizeof buffer, got), 0);
       EXPECT_EQ(std::string(buffer, got), "photo");
       platform::ReadOnlyFile folder;
       EXPECT_EQ(folder.Open(c.from, "inner"), EISDIR);
     }},
    {"APathStillLeadsToItsFolderUntilItLeadsElsewhere",
     [](Contract& c) {
       EXPECT_TRUE(platform::StillAt(c.into, c.dst));
       EXPECT_FALSE(platform::StillAt(c.into, c.src));
       // A path that leads nowhere gives a plain false, like one that leads to another folder.
       EXPECT_FALSE(platform::StillAt(c.into, c.tmp / "missing"));
       EXPECT_TRUE(platform::SamePlace(c.src, c.src + "/inner/.."));
     }},
    {"AStoredTimeComesBackWithinItsStepAndTheProbeLeavesNothing",
     [](Contract& c) {
       int64_t stored = 0;
       ASSERT_EQ(platform::StoreTime(c.into, kEveryDigitNs, stored), 0);
       // The + 1 lets the difference reach one whole step, as when the file system rounds down; a
       // time kept exactly gives 0.
       EXPECT_LT(kEveryDigitNs - stored, TimeStepOf(stored) + 1);
       EXPECT_TRUE(TreeOf(c.dst).empty());
       EXPECT_EQ(platform::FlushFileSystem(c.into), 0);
     }},
    {"NamesMeetAsTheFileSystemFoldsThemAndTheProbeLeavesNothing",
     [](Contract& c) {
       bool meet = false;
       ASSERT_EQ(platform::NamesMeet(c.into, "photo.jpg", "photo.jpg", meet), 0);
       EXPECT_TRUE(meet);
       ASSERT_EQ(platform::NamesMeet(c.into, "photo.jpg", "PHOTO.JPG", meet), 0);
       // Letter case depends on the file system under dst and not on the system of the build, so
       // the expected answer is asked for rather than written down.
       EXPECT_EQ(meet, platform::NamesIgnoreCase(c.dst));
       ASSERT_EQ(platform::NamesMeet(c.into, "photo.jpg", "other.jpg", meet), 0);
       EXPECT_FALSE(meet);
       EXPECT_TRUE(TreeOf(c.dst).empty());
     }},
    {"OwnFilesAreReplacedWholeAndAppendedOnNewLines",
     [](Contract& c) {
       const std::string log = c.tmp / "logs/run.log";
       // Neither the logs folder nor the file exists yet; the first append makes both.
       ASSERT_EQ(platform::AppendLines(log, "first\r\n"), 0);
       // Replaces from byte 5 on: first stays and its line end goes. The file now ends in the
       // middle of a line, so the next AppendLines must put \r\n before its own text.
       ASSERT_EQ(platform::ReplaceFileContents(log, 5, " line without its end"), 0);
       ASSERT_EQ(platform::AppendLines(log, "second\r\n"), 0);
       EXPECT_EQ(ReadFile(log), "first line without its end\r\nsecond\r\n");
       uint64_t size = 0;
       ASSERT_EQ(platform::RegularFileSize(log, size), 0);
       // 26 bytes of the first line, the 2 of the line end that was added, and 8 for the second
       // line.
       EXPECT_EQ(size, 36u);
       std::string middle;
       ASSERT_EQ(platform::ReadFileRange(log, 6, 4, middle), 0);
       EXPECT_EQ(middle, "line");
       EXPECT_EQ(platform::RegularFileSize(c.tmp / "logs", size), EISDIR);
     }},
    {"AFaultHookMakesTheCallFailWithItsError",
     [](Contract& c) {
       // The hook is asked with the call's kind and a name; the error it returns becomes the
       // call's result, and 0 lets the call go through.
       platform::ScopedFaultHook faults([](platform::Call call, std::string_view) {
         return call == platform::Call::List ? EACCES : 0;
       });
       EXPECT_EQ(platform::ListFolder(c.from).error, EACCES);
       faults.Restore();
       EXPECT_EQ(platform::ListFolder(c.from).error, 0);
       EXPECT_EQ(ReasonText(EACCES), "accès refusé");
     }},
};

// gtest finds this overload through the namespace of Case; without it, a case would be printed as
// raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Has no setup of its own: the test body builds the Contract, so each case starts on new folders.
class PlatformContract : public ::testing::TestWithParam<Case> {};

TEST_P(PlatformContract, Holds) {
  Contract contract;
  GetParam().check(contract);
}

INSTANTIATE_TEST_SUITE_P(EverySystem, PlatformContract, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

// A hook set through a guard ends with the guard's scope, however the scope ends, and
// the hook it replaced comes back.
TEST(FaultHook, AGuardPutsBackTheHookItReplacedHoweverItsScopeEnds) {
  TempDir tmp;
  platform::Folder folder;
  ASSERT_EQ(platform::OpenFolder(tmp.path(), folder), 0);
  const auto listing_fails_with = [](int error) {
    // error is copied into the hook, which outlives the call that made it.
    return [error](platform::Call call, std::string_view) { return call == platform::Call::List ? error : 0; };
  };
  {
    platform::ScopedFaultHook outer(listing_fails_with(EACCES));
    try {
      const platform::ScopedFaultHook inner(listing_fails_with(EIO));
      EXPECT_EQ(platform::ListFolder(folder).error, EIO);
      // Leaving the try block by the exception destroys inner, and its destructor brings back
      // outer's hook: EACCES again after EIO.
      throw std::runtime_error("a test that ends early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(platform::ListFolder(folder).error, EACCES);
    // Ends outer's hook before its scope does. The destructor still runs at the closing brace, and
    // the last check shows that it sets nothing again.
    outer.Restore();
    EXPECT_EQ(platform::ListFolder(folder).error, 0);
  }
  EXPECT_EQ(platform::ListFolder(folder).error, 0);
}

// A run works in the environment of the thread that runs it, its copy threads included,
// and a run on another thread at the same time, without one, meets the system's: no
// hook reaches past the run it was given to.
TEST(Environment, ARunTakesItsThreadsEnvironmentAndNoOtherRunSeesIt) {
  TempDir tmp;
  WriteFile(tmp / "src/2026-03-15 a.jpg", "photo", LocalTime(2026, 3, 15));
  std::atomic<bool> other_done{false};
  auto failing = std::make_shared<platform::Env>();
  // Captures other_done by reference, which holds because the thread is joined before the test's
  // variables go.
  failing->faults = [&](platform::Call call, std::string_view) {
    if (call != platform::Call::CopyData) return 0;
    // Held until the other run is over, so that both run at once.
    for (int i = 0; i < 1000 && !other_done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Reached at the latest after 1000 waits of 10 ms, about ten seconds, so a stuck second run
    // cannot hang this one for good.
    return EIO;
  };
  Sorter given;
  std::thread with_env([&] {
    // Installed inside the thread's function because the environment belongs to the thread that
    // installs it; on the main thread it would reach the other run instead.
    const platform::ScopedEnv scope(failing);
    given.Run(tmp / "src", tmp / "given");
  });
  Sorter other;
  other.Run(tmp / "src", tmp / "other");
  // Set before the join, which would otherwise wait until the hook gives up holding the copy.
  other_done = true;
  with_env.join();
  EXPECT_EQ(other.state.CopiedCount, 1);
  EXPECT_EQ(other.state.FailedCount, 0);
  EXPECT_EQ(given.state.CopiedCount, 0);
  EXPECT_EQ(given.state.FailedCount, 1);
  EXPECT_EQ(platform::InstalledEnv(), nullptr);
}
