// SPDX-License-Identifier: GPL-3.0-or-later
// Capture dates read from real camera and phone files, copied with today's file time as a
// download, a backup or a phone over MTP would leave them.
#include "MediaMetadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "test_support.h"

namespace {

// The Windows build runs under Wine, where the Linux file system is the drive Z:.
#ifdef _WIN32
const std::string kRoot = "Z:";
#else
const std::string kRoot;
#endif
const std::string kDebian = kRoot + "/usr/share/forensics-samples/original-files/";
const std::string kRawtran = kRoot + "/usr/share/doc/rawtran/";
const std::string kData = kRoot + TRIMAGOR_TEST_DATA;

struct Sample {
  std::string path;
  const char* camera;
  const char* expected;  // "YYYY-MM", or "now" for the file time
  const char* origin;
};

std::string ThisMonth() {
  int year = 0, month = 0;
  platform::LocalYearMonth(std::time(nullptr), year, month);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Copies `from` to `to` with the file time of now.
void CopyNow(const std::string& from, const std::string& to) {
  const std::string content = ReadFile(from);
  ASSERT_FALSE(content.empty()) << from << " is missing: bash tools/deps.sh installs it";
  WriteFile(to, content, std::time(nullptr));
}

// Writes `utc` (seconds since 1904, the QuickTime epoch) as the creation time of the
// movie header of `path`.
void SetMovieCreation(const std::string& path, uint32_t utc) {
  std::string content = ReadFile(path);
  const std::size_t at = content.find("mvhd");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(content[at + 4], 0);  // version 0: 32-bit times after the flags
  for (int i = 0; i < 4; ++i) content[at + 8 + i] = static_cast<char>(utc >> (24 - 8 * i));
  WriteFile(path, content, std::time(nullptr));
}

class MetadataTest : public ::testing::Test {
 protected:
  bool Read(const std::string& path, int& year, int& month, DateOrigin& origin) {
    platform::Folder folder;
    ReaderFailure why;
    return platform::OpenFolder(path.substr(0, path.rfind('/')), folder) == 0 &&
           reader->CaptureMonth(folder, BaseName(path), year, month, origin, why) == DateRead::Found;
  }
  TempDir tmp;
  std::unique_ptr<MetadataReader> reader = MakeInProcessReader();
};

}  // namespace

TEST(ParseDateText, ReadsTheDatesMetadataWritesAndRefusesZeroAndImpossibleOnes) {
  struct Case {
    const char* text;
    int year, month, day, hour;  // year 0: refused
    bool utc;
  };
  const Case cases[] = {
      {"2019:12:20 17:08:34", 2019, 12, 20, 17, false},         // EXIF
      {"2019-12-20T17:08:34-03:00", 2019, 12, 20, 17, false},   // XMP, Apple: the local clock
      {"2019-12-20T20:08:34.000000Z", 2019, 12, 20, 20, true},  // libavformat: universal time
      {"2019-12-20", 2019, 12, 20, 0, false},
      {" 2019:12:20 17:08:34", 2019, 12, 20, 17, false},
      {"0000:00:00 00:00:00", 0, 0, 0, 0, false},
      {"    :  :     :  :  ", 0, 0, 0, 0, false},
      {"1904-01-01T00:00:00.000000Z", 0, 0, 0, 0, false},       // QuickTime's zero
      {"1970-01-01T00:00:00.000000Z", 0, 0, 0, 0, false},       // Unix's zero
      {"1970:01:01 09:00:00", 0, 0, 0, 0, false},
      // Clocks never set, or lost with a flat battery: their first month, and the day
      // before it (the same moment west of Greenwich), are no dates; the month after is.
      {"1970:01:14 12:00:00", 0, 0, 0, 0, false},
      {"1970-01-31T23:59:59.000000Z", 0, 0, 0, 0, false},
      {"1969:12:31 19:00:00", 0, 0, 0, 0, false},
      {"1904:01:02 00:00:00", 0, 0, 0, 0, false},
      {"1903-12-31T20:00:00", 0, 0, 0, 0, false},
      {"1970:02:01 00:00:00", 1970, 2, 1, 0, false},
      {"1969:12:30 10:00:00", 1969, 12, 30, 10, false},
      {"1904:02:01 08:00:00", 1904, 2, 1, 8, false},
      {"2019:02:29 10:00:00", 0, 0, 0, 0, false},
      {"2019:13:01 10:00:00", 0, 0, 0, 0, false},
      {"2019:12:20 25:00:00", 0, 0, 0, 0, false},
      {"1899:12:31 10:00:00", 0, 0, 0, 0, false},
      {"2019:12-20 10:00:00", 0, 0, 0, 0, false},
      {"2019", 0, 0, 0, 0, false},
      {"", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    DateText date;
    EXPECT_EQ(ParseDateText(c.text, date), c.year != 0) << c.text;
    if (c.year == 0) continue;
    EXPECT_EQ(date.year, c.year) << c.text;
    EXPECT_EQ(date.month, c.month) << c.text;
    EXPECT_EQ(date.day, c.day) << c.text;
    EXPECT_EQ(date.hour, c.hour) << c.text;
    EXPECT_EQ(date.utc, c.utc) << c.text;
  }
}

// The table of the note: each file, the month expected, the month found, the source.
TEST_F(MetadataTest, RealCameraAndPhoneFilesLandInTheMonthTheyWereTaken) {
  const Sample samples[] = {
      {kDebian + "pic1/IMG_20200827_231612.jpg", "Xiaomi Mi A3", "2020-08", "exif"},
      {kDebian + "pic2/IMG_20191224_234846.jpg", "Xiaomi Mi A3", "2019-12", "exif"},
      {kDebian + "pic2/IMG_20200124_231153.jpg", "Xiaomi Mi A3", "2020-01", "exif"},
      {kDebian + "pic2/IMG_20200608_111614.jpg", "Xiaomi Mi A3", "2020-06", "exif"},
      {kDebian + "pic1/IMG_1054.JPG", "Canon PowerShot SX530 HS", "2020-09", "exif"},
      {kDebian + "pic1/IMG-20191006-WA0002.jpg", "WhatsApp, no EXIF", "2019-10", "nom"},
      {kDebian + "movie1/VID_20191220_170832.mp4", "Android phone", "2019-12", "vidéo"},
      {kDebian + "movie2/movie-hello.mp4", "zero creation date", "now", "date du fichier"},
      {kDebian + "pic1/debian_logo.jpg", "drawing, no EXIF", "now", "date du fichier"},
      {kRawtran + "IMG_5952.CR2", "Canon EOS 30D", "2009-07", "exif"},
      {kData + "/go4/park.heic", "Apple iPhone (HEIC)", "2018-04", "exif"},
      {kData + "/exif/test1.jpg", "Apple iPhone 4S", "2013-02", "exif"},
      {kData + "/exif/evil1.jpg", "Canon PowerShot S400", "2003-05", "exif"},
      {kData + "/exif/short-ascii-MM.jpg", "Canon PowerShot S40", "2003-12", "exif"},
      {kData + "/exif-parser/starfish.jpg", "Nokia Lumia 820", "2013-05", "exif"},
      {kData + "/exif-parser/test.jpg", "modify date only", "now", "date du fichier"},
  };
  const std::string src = tmp / "src", dst = tmp / "dst";
  for (const Sample& s : samples) CopyNow(s.path, src + "/" + BaseName(s.path));
  Sorter sorter;
  sorter.state.Reset(platform::Ticks());
  SortRun run(sorter.state, sorter.filter, sorter.view, SortRun::Mode::Copy, reader.get());
  run.SortFolder(Native(src), Native(dst));

  const auto lines = sorter.view.LinesStartingWith("  copie");
  std::printf("%-28s %-26s %-8s %-8s %s\n", "file", "camera", "expected", "found", "source");
  for (const Sample& s : samples) {
    const std::string name = BaseName(s.path);
    const std::string expected = std::string(s.expected) == "now" ? ThisMonth() : s.expected;
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(Native("/" + name + "  (")) != std::string::npos;
    });
    ASSERT_NE(line, lines.end()) << name;
    const std::size_t folder = line->find(Native(dst + "/")) + dst.size() + 1;
    const std::string found = line->substr(folder, 7);
    const std::string origin = line->substr(line->rfind("  (") + 3);
    std::printf("%-28s %-26s %-8s %-8s %s\n", name.c_str(), s.camera, expected.c_str(),
                found.c_str(), origin.substr(0, origin.size() - 1).c_str());
    EXPECT_EQ(found, expected) << name;
    EXPECT_EQ(origin, std::string(s.origin) + ")") << name;
  }
  EXPECT_EQ(sorter.state.CopiedCount, static_cast<int32_t>(std::size(samples)));
}

TEST_F(MetadataTest, VideoCreationTimeIsUniversalAndLandsInTheLocalMonthOfThatDate) {
  const std::string video = tmp / "VID.mp4";
  CopyNow(kDebian + "movie2/movie-hello.mp4", video);
  // 2019-12-31 23:30:00 UTC: already 2020 in Paris, still 2019 in New York.
  SetMovieCreation(video, 3660679800u);
  // Windows takes its time zone from the machine's settings, not from TZ.
#ifndef _WIN32
  struct Case {
    const char* zone;
    int year, month;
  };
  for (const Case& c : {Case{"CET-1CEST,M3.5.0,M10.5.0/3", 2020, 1},
                        Case{"EST5EDT,M3.2.0,M11.1.0", 2019, 12}}) {
    ScopedTimeZone zone(c.zone);
    int year = 0, month = 0;
    DateOrigin origin = DateOrigin::FileTime;
    ASSERT_TRUE(Read(video, year, month, origin)) << c.zone;
    EXPECT_EQ(year, c.year) << c.zone;
    EXPECT_EQ(month, c.month) << c.zone;
    EXPECT_EQ(origin, DateOrigin::Video);
  }
#endif
  // The QuickTime epoch itself and the Unix epoch are "no date"; so are the first days
  // of either, and a time before 1970, which libavformat reads as counted from 1970
  // (here, as 2020-09-13): clocks that were never set.
  constexpr uint32_t k1970 = 2082844800u;
  for (const uint32_t unset : {0u, k1970, k1970 + 20 * 86'400u, 10 * 86'400u, 1'600'000'000u}) {
    SetMovieCreation(video, unset);
    int year = 0, month = 0;
    DateOrigin origin = DateOrigin::FileTime;
    EXPECT_FALSE(Read(video, year, month, origin)) << unset << ": " << year << "-" << month;
  }
  // The same time counted from 1904, as writers count it, is a date.
  SetMovieCreation(video, k1970 + 1'600'000'000u);
  int year = 0, month = 0;
  DateOrigin origin = DateOrigin::FileTime;
  ASSERT_TRUE(Read(video, year, month, origin));
  EXPECT_EQ(year * 100 + month, 202009);
}

TEST_F(MetadataTest, DamagedMissingAndForeignFilesHaveNoDate) {
  const std::string photo = ReadFile(kDebian + "pic1/IMG_20200827_231612.jpg");
  const std::string movie = ReadFile(kDebian + "movie1/VID_20191220_170832.mp4");
  ASSERT_FALSE(photo.empty());
  ASSERT_FALSE(movie.empty());
  WriteFile(tmp / "cut.jpg", photo.substr(0, 300));           // cut inside the EXIF block
  WriteFile(tmp / "cut.mp4", movie.substr(0, 32));            // cut before the movie header
  WriteFile(tmp / "text.jpg", "not a photo at all");
  WriteFile(tmp / "empty.heic", "");
  WriteFile(tmp / "photo.mp4", photo);                        // a photo under a video's name
  WriteFile(tmp / "movie.txt", movie);                        // not a photo or video name
  std::filesystem::create_directory(PathOf(tmp / "folder.jpg"));
  for (const char* name : {"cut.jpg", "cut.mp4", "text.jpg", "empty.heic", "photo.mp4",
                           "movie.txt", "folder.jpg", "missing.jpg"}) {
    int year = 0, month = 0;
    DateOrigin origin = DateOrigin::FileTime;
    EXPECT_FALSE(Read(tmp / name, year, month, origin)) << name;
  }
  // A JPEG under another photo name is still read: the library looks at the content.
  WriteFile(tmp / "photo.heic", photo);
  int year = 0, month = 0;
  DateOrigin origin = DateOrigin::FileTime;
  EXPECT_TRUE(Read(tmp / "photo.heic", year, month, origin));
  EXPECT_EQ(year * 100 + month, 202008);
  // A card that fails under the read: no date either, and the read went through the
  // platform module.
  int reads = 0;
  platform::ScopedFaultHook faults([&reads](platform::Call call, std::string_view) {
    return call == platform::Call::ReadSource && ++reads > 0 ? EIO : 0;
  });
  EXPECT_FALSE(Read(tmp / "photo.heic", year, month, origin));
  faults.Restore();
  EXPECT_EQ(reads, 1);
}

// TIFF-based raw files are read whole for their date; beyond 256 MiB they are not, and
// their month comes from the usual rule instead of filling the memory.
TEST_F(MetadataTest, RawFilesTooLargeToReadWholeHaveNoDate) {
  const std::string raw = tmp / "huge.cr2";
  CopyNow(kRawtran + "IMG_5952.CR2", raw);
  int year = 0, month = 0;
  DateOrigin origin = DateOrigin::FileTime;
  ASSERT_TRUE(Read(raw, year, month, origin));
  std::filesystem::resize_file(PathOf(raw), (256 << 20) + 1);  // sparse: nothing is written
  EXPECT_FALSE(Read(raw, year, month, origin));
}
