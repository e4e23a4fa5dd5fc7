// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli.exe as a Windows user runs it: Windows paths with accents on its command
// line, its output, its exit status and its run log.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct Result {
  int status = -1;
  std::string output;  // standard output and error, as the bytes the program wrote
};

std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  for (const wchar_t c : argument) {
    if (c == L'"') quoted += L'\\';
    quoted += c;
  }
  // A trailing backslash must not escape the closing quote.
  if (!argument.empty() && argument.back() == L'\\') quoted += L'\\';
  return quoted + L"\"";
}

std::wstring ProgramPath() {
  std::wstring path = PathOf(TRIMAGOR_CLI).wstring();
  // Built on Linux, run under Wine: the build folder is on Wine's Z: drive.
  if (!path.empty() && (path[0] == L'/' || path[0] == L'\\')) path = L"Z:" + path;
  return path;
}

// Runs the program in French, the language of what the tests expect: Windows gives no
// variable to ask it, and Wine's interface language is English in the C locale.
Result RunCli(const std::vector<std::string>& arguments, const std::string& scratch) {
  std::wstring command = Quoted(ProgramPath()) + L" --lang fr";
  for (const std::string& argument : arguments) command += L" " + Quoted(PathOf(argument).wstring());
  // A file of its own for each run: nothing of an earlier run can be read back.
  static int runs = 0;
  const std::string output_name = scratch + "/cli-output-" + std::to_string(++runs) + ".txt";
  const std::wstring output_path = PathOf(output_name).wstring();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE output = ::CreateFileW(output_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                      &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  Result result;
  if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &startup, &process)) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    result.status = static_cast<int>(status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(output);
  result.output = ReadFile(output_name);
  return result;
}

std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class CliWin32Test : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string src = Backslashed(tmp / "Été 2024");
  std::string dst = Backslashed(tmp / "Photos triées");
};

}  // namespace

TEST_F(CliWin32Test, SortsATreeWithAccentsAndAppendsItsEntryToTheLog) {
  WriteFile(src + "\\Caméra\\garçon.jpg", "g", LocalTime(2024, 7, 14));
  WriteFile(src + "\\2026-03-15 été.jpg", "e");
  const std::string log = tmp / "journal.log";
  const Result result = RunCli({"--verbose", "--mkdir", "--log", log, "--suffix", "tél= oppo", src, dst}, tmp.path());
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(ReadFile(dst + "/2024-07-01 tél= oppo/garçon.jpg"), "g");
  EXPECT_EQ(ReadFile(dst + "/2026-03-01 tél= oppo/2026-03-15 été.jpg"), "e");
  // Lines end as Windows text does.
  EXPECT_NE(result.output.find("SourceFile = " + src + "\\Caméra\\garçon.jpg\r\n"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("2 images copiées\r\n"), std::string::npos) << result.output;
  // The log in UTF-8 with CR LF line ends, as on Linux: the same file reads on both.
  const std::string entry = ReadFile(log);
  EXPECT_NE(entry.find(" de <" + src + ">"), std::string::npos) << entry;
  EXPECT_NE(entry.find("2 fichiers copiés\r\n\r\n"), std::string::npos) << entry;
}

TEST_F(CliWin32Test, RefusalsAndFailuresShowInTheExitStatus) {
  WriteFile(src + "\\2026-03-15 a.jpg", "a");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{src, dst}, 2, "n'existe pas"},
      // Taken from the current folder, as copy and robocopy take it: there, it is missing.
      {{src, "photos"}, 2, "\\photos> n'existe pas"},
      {{src, src.substr(0, 3)}, 2, "racine"},
      {{"--suffix", "a:b", "--mkdir", src, dst}, 2, "suffixe"},
  };
  for (const Case& c : cases) {
    const Result result = RunCli(c.arguments, tmp.path());
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
  }
  EXPECT_FALSE(Exists(dst));

  // A folder in the way of a copy: named, counted, and the status says so.
  WriteFile(dst + "\\2026-03-01 tel= oppo\\2026-03-15 a.jpg\\inside", "x");
  const Result result = RunCli({src, dst}, tmp.path());
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("  échec 1  ==> "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("1 fichiers en échec\r\n"), std::string::npos) << result.output;
}

// Folders given with "/", as Qt's folder dialog and some users write them: every path
// shown or logged reads with "\", never a mix.
TEST_F(CliWin32Test, PathsGivenWithSlashesAreShownAndLoggedWithBackslashes) {
  WriteFile(src + "\\Caméra\\garçon.jpg", "g", LocalTime(2024, 7, 14));
  const std::string log = tmp / "journal.log";
  const std::string slashed_src = tmp / "Été 2024", slashed_dst = tmp / "Photos triées";
  const Result result = RunCli({"--verbose", "--mkdir", "--log", log, slashed_src, slashed_dst}, tmp.path());
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("SourceFile = " + src + "\\Caméra\\garçon.jpg\r\n"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("==> " + dst + "\\2024-07-01 tel= oppo\\garçon.jpg"), std::string::npos)
      << result.output;
  const std::string entry = ReadFile(log);
  EXPECT_NE(entry.find(" de <" + src + ">"), std::string::npos) << entry;
  EXPECT_NE(entry.find("<" + dst + ">"), std::string::npos) << entry;
  // The temporary folder's own path is written with "/": it must show nowhere as such.
  EXPECT_EQ((result.output + entry).find(tmp.path()), std::string::npos) << result.output << entry;
}
