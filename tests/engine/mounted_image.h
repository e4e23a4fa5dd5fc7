// SPDX-License-Identifier: GPL-3.0-or-later
// A FAT or exFAT file system in an image file, mounted through FUSE for as long as the
// object lives: the memory card or USB disk of a user, as exfat-fuse and fusefat serve
// it, with their case-blind names, no hard links and no exclusive rename.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

class MountedImage {
 public:
  enum class Format : uint8_t { ExFat, Fat };

  // Makes the image and its mount point inside `folder` (which must exist) and mounts it.
  MountedImage(Format format, const std::string& folder);
  // Unmounts, also after a failed test.
  ~MountedImage();
  MountedImage(const MountedImage&) = delete;
  MountedImage& operator=(const MountedImage&) = delete;

  // Empty once mounted; otherwise why it could not be (not root, no FUSE, a tool missing).
  const std::string& failure() const { return failure_; }
  const std::string& root() const { return root_; }
  // The file or device that the FUSE driver reads the card's bytes from: writing there
  // changes the card under its files, as a failing card does.
  std::string Device() const;

  // Takes the card out of the folder tree at once, as an eject script's `umount -l`
  // does; the file system lives on for whoever still holds it open.
  void DetachLazily();
  // Once nothing holds the detached file system any more, mounts the image again.
  // Returns false (with failure() saying why) when that did not happen in time.
  bool Remount();

 private:
  bool Mount(Format format, const std::string& image);
  // Whether the detached file system still holds the image.
  bool ImageInUse();

  Format format_;
  std::string image_;
  std::string root_;
  std::string failure_;
  bool mounted_ = false;
};

const char* FormatName(MountedImage::Format format);

// Runs a program found on the PATH or in the system folders; returns its exit status, or
// -1 when it could not run. With `out`, collects what it writes to its output.
int RunTool(const std::vector<std::string>& argv, std::string* out = nullptr);

// A test run on each kind of card, mounted in a temporary folder, with a folder "Photos"
// on it to sort into and a source folder beside it.
class CardTest : public ::testing::TestWithParam<MountedImage::Format> {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempDir tmp;
  std::string disk_folder = tmp / "disk";
  std::string src = tmp / "src";
  std::string dst;
  std::unique_ptr<MountedImage> image;
  // Takes away whatever fault hook a test sets, however it ends.
  platform::ScopedFaultHook faults_{nullptr};
};

// The name of a CardTest's case: its format.
std::string CardName(const ::testing::TestParamInfo<MountedImage::Format>& info);

// Where a test's destination lies: on the system's disk, or on an exFAT card, which
// takes names that differ in letter case for one and keeps times to 10 ms.
enum class Disk : uint8_t { SystemDisk, ExFat };

// A destination folder `dst`, made, on the disk of the case; skipped where no card can
// be mounted.
class DiskTest : public ::testing::TestWithParam<Disk> {
 protected:
  void SetUp() override;
  void TearDown() override { image.reset(); }

  TempDir tmp;
  std::string dst;
  std::unique_ptr<MountedImage> image;
};

// The name of a DiskTest's case: its disk.
std::string DiskName(const ::testing::TestParamInfo<Disk>& info);
