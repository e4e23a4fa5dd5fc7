// SPDX-License-Identifier: GPL-3.0-or-later
#include "mounted_image.h"

#include "Platform.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Gives tests a real FAT or exFAT file system to write to. A MountedImage creates a 256 MiB image
// file, formats it with an external tool and mounts it through FUSE, which needs root. A step that
// fails leaves its reason in failure_, and the fixtures turn that into a skipped test. The mount
// can also be detached while in use and mounted again, once nothing holds the image any longer.
// The fixtures own the image and put the destination folder on it.
constexpr off_t kImageBytes = off_t{256} << 20;

// Searches fixed folders rather than PATH, and returns an empty string when none holds an
// executable of that name.
std::string FindTool(const std::string& name) {
  for (const char* folder : {"/usr/sbin", "/sbin", "/usr/bin", "/bin", "/usr/local/bin"}) {
    const std::string path = std::string(folder) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// A mounted folder has another device number than its parent. A path that cannot be examined
// counts as not mounted.
bool IsMountPoint(const std::string& path) {
  struct stat here {
  }, above{};
  return ::stat(path.c_str(), &here) == 0 && ::stat((path + "/..").c_str(), &above) == 0 &&
         here.st_dev != above.st_dev;
}

}  // namespace

const char* FormatName(MountedImage::Format format) {
  return format == MountedImage::Format::ExFat ? "exFAT" : "FAT";
}

// Returns the tool's exit status, or -1 when it is not found, cannot be started or is ended by a
// signal; 127 also means that execv failed. Output is appended to what out already holds.
int RunTool(const std::vector<std::string>& argv, std::string* out) {
  const std::string path = FindTool(argv.at(0));
  if (path.empty()) return -1;
  int pipe_fds[2] = {-1, -1};
  if (out != nullptr && ::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Whatever stays open here would stay open in a FUSE daemon that the tool leaves
    // running; the standard streams go to /dev/null or to the pipe.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(out != nullptr ? pipe_fds[1] : null, 1);
    ::dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(path.c_str(), args.data());
    ::_exit(127);
  }
  // The parent must close its own writing end, or read would never reach the end of the output.
  // Reading comes before waitpid because a tool facing a full pipe would otherwise block, and both
  // would wait for ever.
  if (out != nullptr) {
    ::close(pipe_fds[1]);
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      out->append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

MountedImage::MountedImage(Format format, const std::string& folder)
    : format_(format), image_(folder + "/disk.img"), root_(folder + "/mnt") {
  if (::geteuid() != 0) {
    failure_ = "mounting a file system image needs root";
    return;
  }
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    failure_ = std::string("no usable /dev/fuse: ") + std::strerror(errno);
    return;
  }
  const std::vector<std::string> tools =
      format == Format::ExFat
          ? std::vector<std::string>{"mkfs.exfat", "mount.exfat-fuse", "losetup"}
          : std::vector<std::string>{"mkfs.vfat", "fusefat"};
  for (const std::string& tool : tools) {
    if (FindTool(tool).empty()) {
      failure_ = tool + " is missing (tools/deps.sh installs it)";
      return;
    }
  }
  const std::string& image = image_;
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // ftruncate sets the length without writing 256 MiB of data.
  const bool sized = fd >= 0 && ::ftruncate(fd, kImageBytes) == 0;
  if (fd >= 0) ::close(fd);
  if (!sized || ::mkdir(root_.c_str(), 0755) != 0) {
    failure_ = "cannot make the image: " + std::string(std::strerror(errno));
    return;
  }
  const int made = format == Format::ExFat ? RunTool({"mkfs.exfat", image})
                                           : RunTool({"mkfs.vfat", "-F", "32", image});
  if (made != 0) {
    failure_ = std::string("cannot format the image as ") + FormatName(format);
    return;
  }
  if (!(mounted_ = Mount(format, image))) return;
  // The tool may return before the mount shows, so it is polled for up to 500 x 10 ms, or 5
  // seconds. mounted_ stays true if it never shows, so the destructor still tries to unmount.
  for (int waited = 0; !IsMountPoint(root_) && waited < 500; ++waited) ::usleep(10000);
  if (!IsMountPoint(root_))
    failure_ = std::string("the ") + FormatName(format) + " image did not mount";
}

bool MountedImage::Mount(Format format, const std::string& image) {
  if (format == Format::Fat) {
    if (RunTool({"fusefat", "-o", "rw+", image, root_}) == 0) return true;
    failure_ = "fusefat could not mount the image";
    return false;
  }
  // exfat-fuse run as root wants a block device: a loop device over the image, which
  // the kernel frees by itself once the file system lets go of it.
  std::string device;
  if (RunTool({"losetup", "--find", "--show", image}, &device) != 0 || device.empty()) {
    failure_ = "no loop device for the exFAT image";
    return false;
  }
  // losetup ends its output with a newline, which would otherwise become part of the path:
  // "/dev/loop0\n" becomes "/dev/loop0".
  device.erase(device.find_last_not_of("\n ") + 1);
  const bool mounted = RunTool({"mount.exfat-fuse", device, root_}) == 0;
  // Also run after a failed mount, which would otherwise leave the loop device attached.
  RunTool({"losetup", "-d", device});
  if (!mounted) failure_ = "exfat-fuse could not mount the image";
  return mounted;
}

MountedImage::~MountedImage() {
  if (!mounted_) return;
  // A busy mount is retried for about a second (50 x 20 ms) and then detached lazily; any other
  // error ends the attempts at once.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (::umount2(root_.c_str(), 0) == 0 || errno != EBUSY) return;
    ::usleep(20000);
  }
  ::umount2(root_.c_str(), MNT_DETACH);
}

std::string MountedImage::Device() const {
  // exfat-fuse reads through the loop device, whose own cache the image file's writes
  // would pass by.
  std::string loops;
  // losetup prints the device first, as in "/dev/loop0: ...", so the text before the first colon
  // is the path.
  if (format_ == Format::ExFat && RunTool({"losetup", "-j", image_}, &loops) == 0 &&
      loops.find(':') != std::string::npos)
    return loops.substr(0, loops.find(':'));
  return image_;
}

void MountedImage::DetachLazily() {
  // Clearing mounted_ keeps the destructor from unmounting again. The file system process may live
  // on while files are open, which is why Remount waits.
  if (mounted_ && ::umount2(root_.c_str(), MNT_DETACH) == 0) mounted_ = false;
}

bool MountedImage::ImageInUse() {
  // exfat-fuse reads the image through a loop device, which lets go of it with the
  // file system; fusefat holds the image itself.
  std::string loops;
  if (format_ == Format::ExFat && RunTool({"losetup", "-j", image_}, &loops) == 0 && !loops.empty())
    return true;
  std::error_code ignored;
  for (const auto& process : std::filesystem::directory_iterator("/proc", ignored)) {
    for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
      // Each entry links to the path of an open file, and the comparison is textual, so image_ has
      // to be an absolute path free of symbolic links.
      if (std::filesystem::read_symlink(fd.path(), ignored) == image_) return true;
    }
  }
  return false;
}

// Waits up to 500 x 20 ms, or 10 seconds, for the old file system to let go, since two at once on
// one image could corrupt it. The image is not formatted again, so its files are still there.
bool MountedImage::Remount() {
  for (int waited = 0; ImageInUse(); ++waited) {
    if (waited == 500) {
      failure_ = "the detached file system never let go of its image";
      return false;
    }
    ::usleep(20000);
  }
  if (!(mounted_ = Mount(format_, image_))) return false;
  for (int waited = 0; !IsMountPoint(root_) && waited < 500; ++waited) ::usleep(10000);
  return IsMountPoint(root_);
}

void CardTest::SetUp() {
  ASSERT_EQ(::mkdir(disk_folder.c_str(), 0755), 0);
  image = std::make_unique<MountedImage>(GetParam(), disk_folder);
  // The skip returns from SetUp and the test body does not run, but TearDown still does.
  if (!image->failure().empty()) GTEST_SKIP() << image->failure();
  // A folder on the card, as users pick one: also what tells a forecast that the card
  // ignores letter case, since it creates nothing to find out.
  dst = image->root() + "/Photos";
  ASSERT_EQ(::mkdir(dst.c_str(), 0777), 0);
}

void CardTest::TearDown() {
  faults_.Restore();
  image.reset();
}

std::string CardName(const ::testing::TestParamInfo<MountedImage::Format>& info) {
  return FormatName(info.param);
}

// Either way dst is a newly made folder. Only the exFAT cases can be skipped for lack of a mount;
// those on the system disk run regardless.
void DiskTest::SetUp() {
  if (GetParam() == Disk::ExFat) {
    ASSERT_EQ(::mkdir((tmp / "disk").c_str(), 0755), 0);
    image = std::make_unique<MountedImage>(MountedImage::Format::ExFat, tmp / "disk");
    if (!image->failure().empty()) GTEST_SKIP() << image->failure();
    dst = image->root() + "/Photos";
  } else {
    dst = tmp / "dst";
  }
  ASSERT_EQ(::mkdir(dst.c_str(), 0777), 0);
}

// GoogleTest puts this into the test's name, where only letters, digits and underscores are
// allowed.
std::string DiskName(const ::testing::TestParamInfo<Disk>& info) {
  return info.param == Disk::ExFat ? "ExFat" : "SystemDisk";
}
