// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoragePaths.h"

#include <gtest/gtest.h>

#include "Platform.h"
#include "files_test_support.h"

namespace {

// Points XDG_CONFIG_HOME into a fresh scratch folder, so that StoragePathsFor resolves the user's
// folder to config/trimagor there. dir_ is built before the constructor's body uses it, and is
// removed only after the destructor's body has unset the variable.
class StorageTest : public ::testing::Test {
 protected:
  StorageTest() { ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1); }
  ~StorageTest() override { ::unsetenv("XDG_CONFIG_HOME"); }
  // A failed ASSERT_EQ returns from this helper only: the test is marked failed but carries on.
  void MakeFolder(const std::string& path) { ASSERT_EQ(platform::MakeFolders(dir_ / path), 0); }
  std::string UserFile(const std::string& name) const { return dir_ / ("config/trimagor/" + name); }

  ScratchDir dir_;
};

struct PlaceCase {
  const char* name;
  const char* exe;     // under the scratch folder, or a path of its own when it starts with /
  const char* marker;  // a folder made under the scratch folder first, or nullptr
  bool beside;         // files next to the executable rather than in the user's folder
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name on a failure, in
// place of the struct's raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) {
  *out << c.name;
}

class StoragePlace : public StorageTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(StoragePlace, InstalledProgramsNeverWriteBesideThemselves) {
  const PlaceCase& c = GetParam();
  const bool own = c.exe[0] == '/';
  const std::string exe = own ? c.exe : dir_ / c.exe;
  const std::string folder = exe.substr(0, exe.find_last_of('/'));
  // Only the folder is made, never the program: "build/Trimagor" gives "build". Paths starting
  // with / are used as they stand, and nothing is created for them.
  if (!own) MakeFolder(std::string(c.exe).substr(0, std::string(c.exe).find_last_of('/')));
  if (c.marker != nullptr) MakeFolder(c.marker);

  const StoragePaths paths = StoragePathsFor(exe);
  EXPECT_EQ(paths.settings, c.beside ? folder + "/Trimagor.ini" : UserFile("Trimagor.ini"));
  EXPECT_EQ(paths.log, c.beside ? folder + "/Trimagor.log" : UserFile("Trimagor.log"));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoragePlace,
    ::testing::Values(
        PlaceCase{"build_folder", "build/Trimagor", nullptr, true},
        PlaceCase{"portable_copy_in_a_bin_folder", "stick/bin/Trimagor", nullptr, true},
        PlaceCase{"package_unpacked_into_another_root", "root/usr/bin/Trimagor",
                  "root/usr/share/doc/trimagor", false},
        // Even for root, who could write into these folders.
        PlaceCase{"system_program", "/usr/bin/Trimagor", nullptr, false},
        PlaceCase{"local_install", "/usr/local/bin/Trimagor", nullptr, false},
        PlaceCase{"optional_software", "/opt/trimagor/Trimagor", nullptr, false},
        PlaceCase{"folder_that_cannot_be_written", "/nonexistent/bin/Trimagor", nullptr, false}),
    [](const ::testing::TestParamInfo<PlaceCase>& row) { return std::string(row.param.name); });

// The share/doc/trimagor folder is what makes this copy count as installed, as in the
// package_unpacked_into_another_root case. The old files must exist before the first
// StoragePathsFor call, which is the one that copies them.
TEST_F(StorageTest, OldFilesBesideAnInstalledProgramAreCarriedOverOnce) {
  MakeFolder("root/usr/share/doc/trimagor");
  MakeFolder("root/usr/bin");
  const std::string old_ini = "[GENERAL]\r\nEdit3.text=carte\r\n";
  const std::string old_log = "01/03/2026 10:00   *.*\r\n";
  Write(dir_ / "root/usr/bin/Trimagor.ini", old_ini);
  Write(dir_ / "root/usr/bin/Trimagor.log", old_log);

  const StoragePaths paths = StoragePathsFor(dir_ / "root/usr/bin/Trimagor");
  EXPECT_EQ(Read(paths.settings), old_ini);
  EXPECT_EQ(Read(paths.log), old_log);

  // Later starts leave the user's own files as they are.
  Write(paths.settings, "[GENERAL]\r\nEdit3.text=mine\r\n");
  // An emptied log still counts as the user's own: if empty were taken for missing, the second
  // call would bring old_log back.
  Write(paths.log, "");
  StoragePathsFor(dir_ / "root/usr/bin/Trimagor");
  EXPECT_EQ(Read(paths.settings), "[GENERAL]\r\nEdit3.text=mine\r\n");
  EXPECT_EQ(Read(paths.log), "");
  // The old file is copied, not moved: it stays as it was beside the program.
  EXPECT_EQ(Read(dir_ / "root/usr/bin/Trimagor.ini"), old_ini);
}

// With no marker folder, the files stay beside the program, and the call must not even create
// config/trimagor.
TEST_F(StorageTest, PortableCopyLeavesTheUserFolderAlone) {
  MakeFolder("stick");
  Write(dir_ / "stick/Trimagor.ini", "[GENERAL]\r\n");
  StoragePathsFor(dir_ / "stick/Trimagor");
  EXPECT_FALSE(platform::IsFolder(dir_ / "config/trimagor"));
}

}  // namespace
