// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a photo-like folder tree, the same for the same seed:
//   make_tree phone|camera|library|photos|million FOLDER [SEED]
// phone:   20 000 files of 16 KiB in about 200 folders up to depth 3, half named
//          "2026-03-15 101112.jpg", half "IMG_20260315_101112.jpg", times over 3 years;
// camera:  40 files of 8 MiB;
// library: 100 000 files of 1 KiB in 1 000 folders;
// million: 1 000 000 files of 256 bytes in 1 000 folders, named as the phone's (for the
//          window's memory over a very long progress list);
// photos:  300 files of 3 MiB named "IMG_1234.JPG", each with the EXIF block of a real
//          phone photo (Debian's forensics-samples-files) dated over 3 years, and all with
//          today's file time, as a download or a copy over MTP leaves them.
// Every file is a small valid JPEG padded with comment segments, so that tools that
// parse JPEG files accept it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// An 8x8 grey baseline JPEG with one-code Huffman tables: the smallest image that
// decoders and metadata tools read as valid.
std::vector<unsigned char> JpegHead() {
  std::vector<unsigned char> j = {0xFF, 0xD8,                                    // SOI
                                  0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0,  // APP0
                                  1, 1, 0, 0, 1, 0, 1, 0, 0};
  return j;
}

std::vector<unsigned char> JpegTail() {
  std::vector<unsigned char> j = {0xFF, 0xDB, 0x00, 0x43, 0x00};  // DQT, all ones
  j.insert(j.end(), 64, 1);
  const unsigned char frame[] = {0xFF, 0xC0, 0x00, 0x0B, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
  j.insert(j.end(), std::begin(frame), std::end(frame));
  for (const unsigned char table : {static_cast<unsigned char>(0x00), static_cast<unsigned char>(0x10)}) {  // DC 0 and AC 0: one code of length 1
    const unsigned char head[] = {0xFF, 0xC4, 0x00, 0x14, table, 1};
    j.insert(j.end(), std::begin(head), std::end(head));
    j.insert(j.end(), 15, 0);
    j.push_back(0);
  }
  const unsigned char scan[] = {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0,
                                0x3F,  // DC "0", end of block "0", padding ones
                                0xFF, 0xD9};
  j.insert(j.end(), std::begin(scan), std::end(scan));
  return j;
}

// The EXIF segment (APP1) at the start of a real phone photo, when that photo is installed.
std::vector<unsigned char> PhoneExif() {
  std::ifstream in("/usr/share/forensics-samples/original-files/pic1/IMG_20200827_231612.jpg",
                   std::ios::binary);
  std::vector<unsigned char> head(70000);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  if (in.gcount() < 6 || head[2] != 0xFF || head[3] != 0xE1) return {};
  const std::size_t length = static_cast<std::size_t>(head[4] << 8 | head[5]);
  return std::vector<unsigned char>(head.begin() + 2, head.begin() + 2 + 2 + static_cast<std::ptrdiff_t>(length));
}

// Writes `date` ("YYYY:MM:DD HH:MM:SS") over every date of that EXIF block.
void SetExifDates(std::vector<unsigned char>& file, std::size_t from, std::size_t to,
                  const char* date) {
  static const char kSample[] = "2020:08:27 23:16:12";
  for (std::size_t i = from; i + 19 <= to; ++i)
    if (std::memcmp(&file[i], kSample, 19) == 0) std::memcpy(&file[i], date, 19);
}

std::vector<unsigned char> Jpeg(std::size_t size, std::mt19937_64& random) {
  std::vector<unsigned char> file = JpegHead();
  const std::vector<unsigned char> tail = JpegTail();
  while (file.size() + tail.size() < size) {
    std::size_t room = size - file.size() - tail.size();
    if (room < 5) room = 5;
    const std::size_t data = std::min<std::size_t>(room - 4, 65533);
    file.push_back(0xFF);
    file.push_back(0xFE);
    file.push_back(static_cast<unsigned char>((data + 2) >> 8));
    file.push_back(static_cast<unsigned char>((data + 2) & 0xFF));
    for (std::size_t i = 0; i < data; ++i) file.push_back(static_cast<unsigned char>('a' + random() % 26));
  }
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

// A camera's photo: the EXIF block and a short comment, then most of the size as image
// data after the start of the scan, where metadata readers stop, as in a real photo.
std::vector<unsigned char> Photo(std::size_t size, std::mt19937_64& random,
                                 const std::vector<unsigned char>& exif) {
  std::vector<unsigned char> file = JpegHead();
  file.insert(file.end(), exif.begin(), exif.end());
  const unsigned char comment[] = {0xFF, 0xFE, 0x00, 0x0A, 'p', 'h', 'o', 't', 'o', ' ', ' ', ' '};
  file.insert(file.end(), std::begin(comment), std::end(comment));
  std::vector<unsigned char> tail = JpegTail();
  tail.resize(tail.size() - 2);  // the end-of-image marker comes after the data
  file.insert(file.end(), tail.begin(), tail.end());
  while (file.size() + 2 < size) file.push_back(static_cast<unsigned char>(random() % 255));  // no 0xFF
  file.push_back(0xFF);
  file.push_back(0xD9);
  return file;
}

void Write(const std::string& path, const std::vector<unsigned char>& data, std::time_t mtime) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
    std::perror(path.c_str());
    std::exit(1);
  }
  const timespec times[2] = {{mtime, 0}, {mtime, 0}};
  ::futimens(fd, times);
  ::close(fd);
}

std::vector<std::string> MakeFolders(const std::string& root, int top, int second, int third) {
  std::vector<std::string> folders;
  ::mkdir(root.c_str(), 0755);
  for (int a = 0; a < top; ++a) {
    const std::string pa = root + "/DCIM" + std::to_string(a);
    ::mkdir(pa.c_str(), 0755);
    folders.push_back(pa);
    for (int b = 0; b < second; ++b) {
      const std::string pb = pa + "/Album " + std::to_string(b);
      ::mkdir(pb.c_str(), 0755);
      folders.push_back(pb);
      for (int c = 0; c < third; ++c) {
        const std::string pc = pb + "/" + std::to_string(c);
        ::mkdir(pc.c_str(), 0755);
        folders.push_back(pc);
      }
    }
  }
  return folders;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_tree phone|camera|library|photos|million FOLDER [SEED]\n");
    return 2;
  }
  const std::string kind = argv[1];
  const std::string root = argv[2];
  std::mt19937_64 random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 2026);
  const std::time_t start = 1704067200;  // 2024-01-01
  const std::time_t span = 3 * 365 * 86400;

  int files = 0;
  std::size_t size = 0;
  std::vector<std::string> folders;
  if (kind == "phone") {
    files = 20000, size = 16 * 1024, folders = MakeFolders(root, 10, 3, 5);
  } else if (kind == "camera") {
    files = 40, size = 8 * 1024 * 1024, folders = MakeFolders(root, 1, 0, 0);
  } else if (kind == "library") {
    files = 100000, size = 1024, folders = MakeFolders(root, 10, 9, 10);
  } else if (kind == "million") {
    files = 1000000, size = 256, folders = MakeFolders(root, 10, 9, 10);
  } else if (kind == "photos") {
    files = 300, size = 3 * 1024 * 1024, folders = MakeFolders(root, 1, 0, 0);
  } else {
    std::fprintf(stderr, "unknown tree %s\n", kind.c_str());
    return 2;
  }
  const std::vector<unsigned char> exif = kind == "photos" ? PhoneExif() : std::vector<unsigned char>();
  if (kind == "photos" && exif.empty()) {
    std::fprintf(stderr, "photos: install forensics-samples-files for the EXIF block\n");
    return 1;
  }
  const std::vector<unsigned char> body =
      kind == "photos" ? Photo(size, random, exif) : Jpeg(size, random);
  const std::time_t today = std::time(nullptr);
  for (int i = 0; i < files; ++i) {
    // Distinct seconds keep every name distinct within its month.
    const std::time_t when = start + static_cast<std::time_t>(i) * (span / files) +
                             static_cast<std::time_t>(random() % (span / files / 2 + 1));
    std::tm tm;
    ::localtime_r(&when, &tm);
    char name[64];
    if (kind == "photos") {
      std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
    } else if (kind == "camera") {
      std::snprintf(name, sizeof name, "DSC_%04d.JPG", i + 1);
    } else if (i % 2 == 0) {
      std::strftime(name, sizeof name, "%Y-%m-%d %H%M%S.jpg", &tm);
    } else {
      std::strftime(name, sizeof name, "IMG_%Y%m%d_%H%M%S.jpg", &tm);
    }
    const std::string& folder = folders[static_cast<std::size_t>(i) % folders.size()];
    std::vector<unsigned char> data = body;
    // Not all alike, in case a file system shares equal blocks; inside the first comment.
    if (kind == "photos") {
      char date[32];
      std::strftime(date, sizeof date, "%Y:%m:%d %H:%M:%S", &tm);
      SetExifDates(data, 20, 20 + exif.size(), date);
      // Not all alike: inside the first comment, after the EXIF block.
      for (int k = 0, n = i; k < 4; ++k, n /= 26) data[20 + exif.size() + 4 + static_cast<std::size_t>(k)] = static_cast<unsigned char>('a' + n % 26);
      Write(folder + "/" + name, data, today);
      continue;
    }
    for (int k = 0, n = i; k < 4; ++k, n /= 26) data[24 + static_cast<std::size_t>(k)] = static_cast<unsigned char>('a' + n % 26);
    Write(folder + "/" + name, data, when);
  }
  std::printf("%s: %d files in %zu folders under %s\n", kind.c_str(), files, folders.size(),
              root.c_str());
  return 0;
}
