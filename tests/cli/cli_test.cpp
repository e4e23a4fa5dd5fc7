// SPDX-License-Identifier: GPL-3.0-or-later
// trimagor-cli as a user runs it: the real program, real temporary trees, its output,
// its exit status and what it leaves in the destination.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "refusal_cases.h"
#include "shell_run.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kMarch = "2026-03-01 tel= oppo";

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  std::string out;
  std::string err;
};

int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// The program the tests run: the build's, or a copy placed beside another helper.
std::string g_cli = TRIMAGOR_CLI;

// In a child process: becomes trimagor-cli with `args`, in the tests' French environment.
[[noreturn]] void ExecCli(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(g_cli.data());
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = FrenchEnvironment();
  std::vector<char*> envp;
  for (std::string& each : environment) envp.push_back(each.data());
  envp.push_back(nullptr);
  ::execve(g_cli.c_str(), argv.data(), envp.data());
  ::_exit(127);
}

// Starts trimagor-cli with `args` in the folder `cwd`; standard output goes to `out_fd`
// and standard error to `err_fd`.
pid_t Start(const std::vector<std::string>& args, const std::string& cwd, int out_fd,
            int err_fd) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(125);
    ExecCli(args);
  }
  return pid;
}

// Runs trimagor-cli to its end; both outputs are files, as in a scheduled job.
Outcome RunCli(const std::vector<std::string>& args, const std::string& cwd = "") {
  TempDir io;
  const std::string out_path = io / "out";
  const std::string err_path = io / "err";
  const int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = Start(args, cwd, out_fd, err_fd);
  ::close(out_fd);
  ::close(err_fd);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  return {StatusOf(wait_status), ReadFile(out_path), ReadFile(err_path)};
}

std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& each : Lines(text))
    if (each == line) return true;
  return false;
}

int CountLinesStartingWith(const std::string& text, const std::string& prefix) {
  int count = 0;
  for (const std::string& line : Lines(text)) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The number in a summary line such as "12 images copiées"; -1 when there is none.
int SummaryCount(const std::string& out, const std::string& words) {
  const std::string end = " " + words;
  for (const std::string& line : Lines(out)) {
    if (line.size() <= end.size() || line.compare(line.size() - end.size(), end.size(), end) != 0)
      continue;
    const std::string number = line.substr(0, line.size() - end.size());
    if (AllDigits(number)) return std::stoi(number);
  }
  return -1;
}

// Whether `out` holds the line `word`, a blank, a count, "  ==> " and `rest`, as the walk
// writes for each copy or failure.
bool HasFileLine(const std::string& out, const std::string& word, const std::string& rest) {
  const std::string head = word + " ";
  const std::string tail = "  ==> " + rest;
  for (const std::string& line : Lines(out)) {
    if (line.size() > head.size() + tail.size() && line.rfind(head, 0) == 0 &&
        line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
        AllDigits(line.substr(head.size(), line.size() - head.size() - tail.size())))
      return true;
  }
  return false;
}

// The last line of `out`, without its end.
std::string LastLine(const std::string& out) {
  const std::vector<std::string> lines = Lines(out);
  return lines.empty() ? std::string() : lines.back();
}

class CliTest : public ::testing::Test {
 protected:
  // The destination is there, as a plugged-in disk is; a missing one is refused.
  CliTest() { fs::create_directories(dst); }

  TempDir tmp;
  std::string src = tmp / "src";
  std::string dst = tmp / "dst";
};

TEST_F(CliTest, SortsATreeIntoMonthFoldersAndSaysEachCopy) {
  WriteFile(src + "/2026-03-15 101112.jpg", "march");
  WriteFile(src + "/Camera/deep/IMG_0001.JPG", "january", LocalTime(2025, 1, 10));
  WriteFile(src + "/Camera/clip.mp4", "clip", LocalTime(2025, 1, 20));
  WriteFile(src + "/notes.txt", "not a photo");
  // Copied by an earlier run: the same bytes and time.
  WriteFile(src + "/2026-07-02 kept.jpg", "already there", LocalTime(2026, 7, 2));
  WriteFile(dst + "/2026-07-01 oppo/2026-07-02 kept.jpg", "already there", LocalTime(2026, 7, 2));

  const Outcome run = RunCli({"--suffix", "oppo", "--filter=jpg, mp4", src, dst});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(TreeOf(dst), (std::vector<std::string>{
                             "2025-01-01 oppo/", "2025-01-01 oppo/IMG_0001.JPG",
                             "2025-01-01 oppo/clip.mp4", "2026-03-01 oppo/",
                             "2026-03-01 oppo/2026-03-15 101112.jpg", "2026-07-01 oppo/",
                             "2026-07-01 oppo/2026-07-02 kept.jpg"}));
  EXPECT_EQ(ReadFile(dst + "/2025-01-01 oppo/IMG_0001.JPG"), "january");
  EXPECT_EQ(ReadFile(dst + "/2026-07-01 oppo/2026-07-02 kept.jpg"), "already there");

  // One line per photo or video: each copy, and the one already there; the entries
  // met are the verbose output's.
  EXPECT_EQ(CountLinesStartingWith(run.out, "SourceFile = "), 0);
  EXPECT_EQ(CountLinesStartingWith(run.out, "  copie "), 3);
  EXPECT_TRUE(HasFileLine(run.out, "  copie", dst + "/2026-03-01 oppo/2026-03-15 101112.jpg"));
  EXPECT_TRUE(HasFileLine(run.out, "  déjà présent",
                          dst + "/2026-07-01 oppo/2026-07-02 kept.jpg  (le même fichier y est déjà)"));
  EXPECT_EQ(Lines(run.out).size(), 4u + 6u) << run.out;  // and the summary's six
  EXPECT_EQ(SummaryCount(run.out, "images traitées"), 4);
  EXPECT_EQ(SummaryCount(run.out, "images copiées"), 3);
  EXPECT_TRUE(HasLine(run.out, "extensions rejetées : txt"));
  EXPECT_EQ(Lines(run.out).end()[-2].rfind("Terminé en ", 0), 0u);
  EXPECT_EQ(LastLine(run.out), "copies non vérifiées (--verify pour les relire sur le disque)");
  // Standard error is not a terminal here: no live line.
  EXPECT_EQ(run.err, "");
}

// As rsync -q and cp: nothing at all when all went well, so that a nightly job mails
// only when something is wrong; then the files not copied, by name, and their counts,
// all on the error stream.
TEST_F(CliTest, QuietSaysNothingButTheProblems) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  const Outcome quiet = RunCli({"--quiet", src, dst});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
  EXPECT_TRUE(Exists(dst + "/" + kMarch + "/2026-03-15 a.jpg"));

  WriteFile(src + "/2026-03-16 b.jpg", "b");
  WriteFile(src + "/2026-03-17 c.jpg", "c");
  WriteFile(dst + "/" + kMarch + "/2026-03-17 c.jpg", "another photo");
  fs::create_directories(dst + "/" + kMarch + "/2026-03-16 b.jpg");
  const Outcome problems = RunCli({"-q", src, dst});
  EXPECT_EQ(problems.status, 1);
  EXPECT_EQ(problems.out, "");
  const std::string month = dst + "/" + kMarch;
  EXPECT_TRUE(HasFileLine(problems.err, "  échec",
                          month + "/2026-03-16 b.jpg  (un dossier porte déjà ce nom)"));
  EXPECT_TRUE(HasFileLine(problems.err, "  conflit",
                          month + "/2026-03-17 c.jpg  (un fichier différent porte déjà ce nom)"));
  EXPECT_TRUE(HasLine(problems.err, "1 fichiers en échec"));
  EXPECT_TRUE(HasLine(problems.err, "1 fichiers en conflit"));
  EXPECT_EQ(Lines(problems.err).size(), 4u) << problems.err;
}

// Without -q the problems go to the error stream too, the copies to the output.
TEST_F(CliTest, ProblemLinesGoToTheErrorStream) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/2026-03-16 b.jpg", "b");
  fs::create_directories(dst + "/" + kMarch + "/2026-03-16 b.jpg");
  for (const char* mode : {"--progress", "-v"}) {
    SCOPED_TRACE(mode);
    const Outcome run = RunCli({mode, src, dst});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(HasFileLine(run.err, "  échec", dst + "/" + kMarch +
                                                    "/2026-03-16 b.jpg  (un dossier porte déjà ce nom)"));
    EXPECT_EQ(run.out.find("  échec "), std::string::npos);
    EXPECT_EQ(SummaryCount(run.out, "fichiers en échec"), 1);
  }
}

TEST_F(CliTest, DryRunSaysWhereEachFileWouldGoAndCreatesNothing) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/other/2026-03-15 a.jpg", "same name, same month");
  WriteFile(src + "/2026-03-16 there.jpg", "b");
  WriteFile(src + "/2026-04-01 blocked.jpg", "c");
  WriteFile(dst + "/" + kMarch + "/2026-03-16 there.jpg", "present");
  fs::create_directories(dst + "/2026-04-01 tel= oppo/2026-04-01 blocked.jpg");
  const std::vector<std::string> before = TreeOf(tmp.path());

  const Outcome run = RunCli({"--dry-run", "--log", tmp / "run.log", src, dst});

  EXPECT_EQ(TreeOf(tmp.path()), before);  // no copy, no folder, no log
  EXPECT_EQ(run.status, 1) << run.err;  // as the run itself would end
  // Of two files bound for the same name, only the first would be copied.
  EXPECT_EQ(CountLinesStartingWith(run.out, "  copierait "), 1);
  EXPECT_TRUE(HasFileLine(run.out, "  copierait", dst + "/" + kMarch + "/2026-03-15 a.jpg"));
  // What the run would not copy goes where a script looks for problems.
  EXPECT_TRUE(HasFileLine(run.err, "  échec prévu",
                          dst + "/2026-04-01 tel= oppo/2026-04-01 blocked.jpg" +
                              "  (un dossier porte déjà ce nom)"));
  EXPECT_TRUE(HasLine(run.out, "Simulation : rien n'a été créé."));
  EXPECT_EQ(SummaryCount(run.out, "images traitées"), 4);
  EXPECT_EQ(SummaryCount(run.out, "images à copier"), 1);

  // "there" holds other bytes than its source; the second "a" is another file too.
  EXPECT_EQ(CountLinesStartingWith(run.err, "  conflit prévu "), 2);
  EXPECT_EQ(SummaryCount(run.out, "fichiers en conflit prévus"), 2);

  // A destination that does not exist yet stays so. Of the two files bound for one
  // name, the second would be left out as a conflict.
  const Outcome fresh = RunCli({"-n", "--mkdir", src, tmp / "new"});
  EXPECT_EQ(fresh.status, 1) << fresh.out;
  EXPECT_EQ(CountLinesStartingWith(fresh.err, "  conflit prévu "), 1);
  EXPECT_FALSE(Exists(tmp / "new"));
  EXPECT_EQ(CountLinesStartingWith(fresh.out, "  copierait "), 3);
}

TEST_F(CliTest, DateSourceMetadataTakesTheMonthOfTheShotAndSaysSo) {
  // A photo downloaded today, and a phone's name without metadata.
  WriteFile(src + "/test1.jpg", ReadFile(std::string(TRIMAGOR_TEST_DATA) + "/exif/test1.jpg"));
  WriteFile(src + "/IMG_20171111_030055.jpg", "no metadata");
  const Outcome run = RunCli({"--date-source", "metadata", src, dst});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasFileLine(run.out, "  copie", dst + "/2013-02-01 tel= oppo/test1.jpg  (exif)"));
  EXPECT_TRUE(
      HasFileLine(run.out, "  copie", dst + "/2017-11-01 tel= oppo/IMG_20171111_030055.jpg  (nom)"));
  EXPECT_TRUE(Exists(dst + "/2013-02-01 tel= oppo/test1.jpg"));
}

// The program copied into a folder of its own, with `helper` beside it as its date
// helper, or none.
class CliDatesTest : public CliTest {
 protected:
  void Install(const std::string& helper) {
    fs::create_directories(bin);
    fs::copy_file(TRIMAGOR_CLI, bin + "/trimagor-cli");
    if (!helper.empty()) fs::copy_file(helper, bin + "/trimagor-dates");
    g_cli = bin + "/trimagor-cli";
  }
  ~CliDatesTest() override { g_cli = TRIMAGOR_CLI; }

  std::string bin = tmp / "bin";
  const std::string photo = ReadFile(std::string(TRIMAGOR_TEST_DATA) + "/exif/test1.jpg");
};

TEST_F(CliDatesTest, CaptureDatesWithoutAWorkingReaderAreRefusedBeforeAnyCopy) {
  WriteFile(src + "/test1.jpg", photo);
  const std::string exits_at_once = tmp / "exits";
  WriteFile(exits_at_once, "#!/bin/sh\nexit 0\n");
  fs::permissions(exits_at_once, fs::perms::owner_all);
  const std::pair<std::string, std::string> cases[] = {
      {"", "introuvable"}, {exits_at_once, "arrêté dès son démarrage"}};
  for (const auto& [helper, why] : cases) {
    SCOPED_TRACE(why);
    fs::remove_all(bin);
    Install(helper);
    const Outcome run = RunCli({"-q", "--date-source", "metadata", src, dst});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "trimagor-cli: Problème : les dates de prise de vue ne peuvent pas être "
                       "lues (lecteur de dates impossible à lancer : " + why + ")\n");
    EXPECT_TRUE(fs::is_empty(dst));
  }
  // Asked for nothing it cannot do, the same program runs.
  EXPECT_EQ(RunCli({"-q", src, dst}).status, 0);
}

// With -q as in a scheduled job: the give-up is said on the error stream and in the run
// log, and the status tells that the files did not go where the user asked.
TEST_F(CliDatesTest, AReaderGivenUpPartWayIsSaidLoggedAndNotASuccess) {
  Install(TRIMAGOR_FAULTY_HELPER);
  for (int i = 0; i < 12; ++i) WriteFile(src + "/crash" + std::to_string(i) + ".jpg", photo);
  const std::string log = tmp / "run.log";
  const Outcome run = RunCli({"-q", "--log", log, "--date-source", "metadata", src, dst});
  const std::string why =
      "lecture des dates abandonnée  (5 échecs de suite, le dernier : le lecteur de dates "
      "s'est arrêté sur ce fichier)";
  EXPECT_EQ(run.status, 1);
  // Every file after the give-up took its file time too, and is counted.
  EXPECT_EQ(run.err, "  " + why + "\n12 fichiers classés par la date du fichier, leur date de "
                     "prise de vue illisible\n");
  EXPECT_NE(ReadFile(log).find("\r\n" + std::string(39, ' ') + "---> " + why + "\r\n"),
            std::string::npos)
      << ReadFile(log);
  EXPECT_EQ(TreeOf(dst).size(), 13u);  // every file copied all the same, and its month
}

// A helper that fails now and then, never five times in a row: with -q, the files it
// failed on are still counted in the summary, on the error stream and in the run log,
// and the status says the run is not what was asked.
TEST_F(CliDatesTest, FilesWhoseDateTheReaderFailedOnAreCountedEvenQuiet) {
  Install(TRIMAGOR_FAULTY_HELPER);
  for (int i = 0; i < 4; ++i) {
    WriteFile(src + "/crash" + std::to_string(i) + ".jpg", photo);
    WriteFile(src + "/good" + std::to_string(i) + ".jpg", photo);
  }
  const std::string log = tmp / "run.log";
  const Outcome run = RunCli({"-q", "--log", log, "--date-source", "metadata", src, dst});
  const std::string count =
      "4 fichiers classés par la date du fichier, leur date de prise de vue illisible";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, count + "\n");
  EXPECT_EQ(run.out, "");
  // Without -q, the summary counts them among the problems.
  fs::remove_all(dst);
  fs::create_directory(dst);
  const Outcome told = RunCli({"--date-source", "metadata", src, dst});
  EXPECT_NE(told.out.find("\n" + count + "\n"), std::string::npos) << told.out;
  EXPECT_NE(ReadFile(log).find("\r\n" + std::string(39, ' ') + "---> " + count + "\r\n"),
            std::string::npos)
      << ReadFile(log);
  EXPECT_EQ(TreeOf(dst + "/2013-02-01 tel= oppo").size(), 4u);
}

// The helper is run from beside the program or from the installed libexec folder, never
// from the folder above the program's, which others may be able to write to.
TEST_F(CliDatesTest, OnlyTheInstalledHelperIsRun) {
  WriteFile(src + "/test1.jpg", photo);
  const std::pair<std::string, int> placements[] = {
      {"bin/trimagor-dates", 0},
      {"libexec/trimagor/trimagor-dates", 0},
      {"trimagor-dates", 2},
  };
  for (const auto& [where, status] : placements) {
    SCOPED_TRACE(where);
    TempDir each;
    bin = each / "bin";
    Install("");
    fs::create_directories(fs::path(each / where).parent_path());
    fs::copy_file(TRIMAGOR_FAULTY_HELPER, each / where);
    const std::string out = each / "dst";
    fs::create_directories(out);
    const Outcome run = RunCli({"-q", "--date-source", "metadata", src, out});
    EXPECT_EQ(run.status, status) << run.err;
    EXPECT_EQ(Exists(out + "/2013-02-01 tel= oppo/test1.jpg"), status == 0);
  }
}

// The helper's pids, from the children of `pid`.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::istringstream list(
      ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
  std::vector<pid_t> children;
  for (pid_t child; list >> child;) children.push_back(child);
  return children;
}

// Processor time of `pid` in clock ticks.
long CpuTicks(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 14 && fields >> field;) ++i;
  long user = 0;
  fields >> user;
  return user;
}

TEST_F(CliDatesTest, CtrlCEndsARunWhileTheHelperHangs) {
  Install(TRIMAGOR_FAULTY_HELPER);
  WriteFile(src + "/hang.jpg", photo);
  TempDir io;
  const int out_fd = ::open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = Start({"--date-source", "metadata", src, dst}, "", out_fd, out_fd);
  ::close(out_fd);
  // Once a helper has spun for a fifth of a second, the run waits on a hang.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool hanging = false;
  while (!hanging && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const pid_t child : ChildrenOf(pid)) hanging = hanging || CpuTicks(child) >= 20;
  }
  ASSERT_TRUE(hanging) << "no helper ever hung";
  const auto stop = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  std::printf("ended %lld ms after Ctrl-C\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - stop)
                                         .count()));
  EXPECT_EQ(StatusOf(wait_status), 130) << ReadFile(io / "out");
  EXPECT_TRUE(fs::is_empty(dst));  // no month folder, no copy by another date
}

std::string Placed(std::string arg, const std::string& tmp, const std::string& src) {
  if (arg.rfind("SRC", 0) == 0) arg = src + arg.substr(3);
  if (arg.rfind("TMP", 0) == 0) arg = tmp + arg.substr(3);
  if (arg.rfind(" TMP", 0) == 0) arg = " " + tmp + arg.substr(4);
  return arg;
}

// Nothing written, nothing created, status 2 and the refusal's message.
void ExpectRefused(const std::vector<std::string>& args, const std::string& tmp,
                   const std::string& message) {
  if (!fs::is_symlink(tmp + "/link")) fs::create_directory_symlink(tmp + "/src", tmp + "/link");
  WriteFile(tmp + "/file", "a file, not a folder");
  const std::vector<std::string> before = TreeOf(tmp);
  // Started in the scratch folder: a relative folder made by mistake would show there.
  const Outcome run = RunCli(args, tmp);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("trimagor-cli: " + message, 0), 0u) << run.err;
  EXPECT_EQ(TreeOf(tmp), before);
}

class CliRefusalTest : public CliTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CliRefusalTest, RefusesWithTheWindowsRuleBeforeWritingAnything) {
  const RefusalCase& row = GetParam();
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  fs::remove(dst);
  ExpectRefused({"--mkdir", "--log", tmp / "run.log", "--suffix", row.suffix,
                 Placed(row.source, tmp.path(), src), Placed(row.destination, tmp.path(), src)},
                tmp.path(), row.message);
}

std::vector<RefusalCase> CommandLineRefusals() {
  std::vector<RefusalCase> rows;
  for (const RefusalCase& row : kRefusalCases)
    if (!row.window_only) rows.push_back(row);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Shared, CliRefusalTest, ::testing::ValuesIn(CommandLineRefusals()),
                         [](const ::testing::TestParamInfo<RefusalCase>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(CliTest, RefusalsOfTheCommandLineItself) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  const std::string missing = tmp / "usb";  // a disk that is not plugged in
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{src, missing}, "Problème : le dossier destination <" + missing + "> n'existe pas"},
      {{"--log", src, src, dst}, "Problème : journal <" + src + "> : "},
      {{"--fast", src, dst}, "option inconnue : --fast"},
      {{"-nx", src, dst}, "option inconnue : -x"},
      {{"--d", src, dst}, "option ambiguë : --d (--date-source, --dry-run)"},
      {{"--mkdir=yes", src, dst}, "l'option --mkdir n'accepte pas de valeur"},
      {{src}, "il faut un dossier source et un dossier destination"},
      {{src, dst, "--suffix"}, "l'option --suffix attend une valeur"},
      {{"--date-source", "exif", src, dst}, "l'option --date-source attend « name » ou « metadata »"},
  };
  for (const auto& row : cases) ExpectRefused(row.args, tmp.path(), row.message);
}

TEST_F(CliTest, AFailedCopyIsNamedAndGivesStatus1) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/2026-03-16 b.jpg", "b");
  // A folder where the copy should go: even root cannot put a file there.
  fs::create_directories(dst + "/" + kMarch + "/2026-03-16 b.jpg");

  const Outcome run = RunCli({"--log", tmp / "run.log", src, dst});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(dst + "/" + kMarch + "/2026-03-15 a.jpg"), "a");
  EXPECT_TRUE(HasFileLine(run.err, "  échec",
                          dst + "/" + kMarch + "/2026-03-16 b.jpg  (un dossier porte déjà ce nom)"));
  EXPECT_EQ(SummaryCount(run.out, "images copiées"), 1);
  EXPECT_EQ(SummaryCount(run.out, "fichiers en échec"), 1);
  const std::vector<std::string> log = Lines(ReadFile(tmp / "run.log"), "\r\n");
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[3], std::string(39, ' ') + "---> 1 fichiers dans 2 dossiers   = 1 fichiers copiés");
  EXPECT_EQ(log[4], std::string(39, ' ') + "---> 1 fichiers en échec");
  EXPECT_EQ(log[5], "");
}

TEST_F(CliTest, LogGainsTheWindowsLinesAfterWhatItHeld) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/sub/2026-04-15 b.jpg", "b");
  WriteFile(src + "/sub/c.txt", "c");
  const std::string log_path = tmp / "run.log";
  WriteFile(log_path, "earlier entry\r\nlast line without its end");

  const Outcome run = RunCli({"--filter", "jpg", "--log", log_path, src, dst});
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string text = ReadFile(log_path);
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  const std::vector<std::string> log = Lines(text, "\r\n");
  ASSERT_EQ(log.size(), 7u) << text;
  EXPECT_EQ(log[0], "earlier entry");
  EXPECT_EQ(log[1], "last line without its end");
  // The date and time as the user's settings write them, 17 blanks, the filter.
  const std::string after_date = std::string(17, ' ') + "jpg";
  ASSERT_GT(log[2].size(), after_date.size() + 1);
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(log[2][0]))) << log[2];
  EXPECT_EQ(log[2].substr(log[2].size() - after_date.size()), after_date);
  EXPECT_NE(log[2][log[2].size() - after_date.size() - 1], ' ') << log[2];
  EXPECT_EQ(log[3], std::string(15, ' ') + "de <" + src + ">  3 fichiers dans 1 dossiers");
  EXPECT_EQ(log[4], std::string(15, ' ') + "vers <" + dst + ">  0 fichiers dans 0 dossiers");
  EXPECT_EQ(log[5], std::string(39, ' ') + "---> 2 fichiers dans 2 dossiers   = 2 fichiers copiés");
  EXPECT_EQ(log[6], "");
}

// Ctrl-C while files are being copied. The program's standard output is a small pipe
// that the test leaves unread: once it is full the program waits inside the run, and
// the signal lands there for certain, with many files still to go.
TEST_F(CliTest, InterruptStopsAfterWholeCopiesWithASummaryAndStatus130) {
  constexpr int kFiles = 2000;
  for (int i = 0; i < kFiles; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/2026-03-15 photo %05d.jpg", i);
    WriteFile(src + name, std::string(512, static_cast<char>('a' + i % 26)) + name);
  }
  const std::string log_path = tmp / "run.log";
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::fcntl(pipe_fds[0], F_SETPIPE_SZ, 4096);
  const int capacity = ::fcntl(pipe_fds[0], F_GETPIPE_SZ);
  TempDir io;
  const int err_fd = ::open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = Start({"--log", log_path, src, dst}, "", pipe_fds[1], err_fd);
  ::close(pipe_fds[1]);
  ::close(err_fd);

  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int queued = 0;
  while (queued < capacity && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::ioctl(pipe_fds[0], FIONREAD, &queued);
  }
  ASSERT_EQ(queued, capacity) << "the program never filled its output";
  ASSERT_EQ(::kill(pid, SIGINT), 0);

  std::string out;
  char buffer[65536];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(got));
  ::close(pipe_fds[0]);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);

  EXPECT_EQ(StatusOf(wait_status), 130) << ReadFile(io / "err");
  EXPECT_EQ(Lines(out).end()[-2].rfind("Stoppé au bout de ", 0), 0u);
  const int copied = SummaryCount(out, "images copiées");
  EXPECT_GT(copied, 0);
  EXPECT_LT(copied, kFiles);
  EXPECT_EQ(CountLinesStartingWith(out, "  copie "), copied);

  // Every name in the month folder is a whole copy of its source; nothing else is there.
  int found = 0;
  for (const auto& entry : fs::directory_iterator(dst + "/" + kMarch)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(src + "/" + name)) << name;
    ++found;
  }
  EXPECT_EQ(found, copied);
  EXPECT_EQ(TreeOf(dst).size(), static_cast<std::size_t>(copied) + 1);

  const std::vector<std::string> log = Lines(ReadFile(log_path), "\r\n");
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[3], std::string(39, ' ') + "---> " + std::to_string(copied) +
                        " fichiers dans 1 dossiers   = " + std::to_string(copied) +
                        " fichiers copiés");
  // The run's line stays as it was; the stop is said after it.
  EXPECT_EQ(log[4].rfind(std::string(39, ' ') + "---> Stoppé au bout de ", 0), 0u) << log[4];
}

// Two different photos named IMG_0001.JPG and a byte-identical copy of the first.
TEST_F(CliTest, ACardWithReusedNamesEndsWithStatus1UnlessBothAreKept) {
  WriteFile(src + "/100APPLE/IMG_0001.JPG", "first photo", LocalTime(2026, 3, 10));
  WriteFile(src + "/101APPLE/IMG_0001.JPG", "other photo", LocalTime(2026, 3, 20));
  WriteFile(src + "/Backup/IMG_0001.JPG", "first photo", LocalTime(2026, 3, 10));
  const std::string log_path = tmp / "run.log";

  const Outcome run = RunCli({"--log", log_path, src, dst});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(SummaryCount(run.out, "images copiées"), 1);
  EXPECT_GE(SummaryCount(run.out, "fichiers en conflit"), 1);
  EXPECT_TRUE(HasFileLine(run.err, "  conflit",
                          dst + "/" + kMarch + "/IMG_0001.JPG  (un fichier différent porte déjà ce nom)"));
  const std::vector<std::string> log = Lines(ReadFile(log_path), "\r\n");
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[4].rfind(std::string(39, ' ') + "---> ", 0), 0u);
  EXPECT_NE(log[4].find(" fichiers en conflit"), std::string::npos) << log[4];

  // Keeping both: the other photo gets "(2)", and a rerun copies nothing twice.
  for (int round = 0; round < 2; ++round) {
    const Outcome keep = RunCli({"--keep-both", src, dst});
    EXPECT_EQ(keep.status, 0) << keep.out;
    EXPECT_EQ(SummaryCount(keep.out, "images copiées"), round == 0 ? 1 : 0);
    EXPECT_EQ(SummaryCount(keep.out, "fichiers en conflit"), -1);
    EXPECT_EQ(TreeOf(dst).size(), 3u);
  }
}

// Options as other command-line programs take them, each row a run into an empty
// destination (started in the scratch folder): what it leaves there.
TEST_F(CliTest, OptionsAsOtherProgramsTakeThem) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> tree;  // of the destination afterwards
    bool progress;                  // whether the file lines are written
  } cases[] = {
      {{"-nq", src, dst}, {}, false},
      {{"--dry", src, dst}, {}, true},
      {{"--suffix=x", src, dst}, {"2026-03-01 x/", "2026-03-01 x/2026-03-15 a.jpg"}, true},
      {{"--suf", "y", "-q", src, dst}, {"2026-03-01 y/", "2026-03-01 y/2026-03-15 a.jpg"}, false},
      // Options after the folders, and the destination relative to the current folder.
      {{src, "dst", "--suffix", "z"}, {"2026-03-01 z/", "2026-03-01 z/2026-03-15 a.jpg"}, true},
  };
  for (const auto& row : cases) {
    fs::remove_all(dst);
    fs::create_directories(dst);
    const Outcome run = RunCli(row.args, tmp.path());
    const std::string what = ::testing::PrintToString(row.args);
    EXPECT_EQ(run.status, 0) << what << run.err;
    EXPECT_EQ(TreeOf(dst), row.tree) << what;
    EXPECT_EQ(run.out.find("/2026-03-15 a.jpg\n") != std::string::npos, row.progress) << what;
    EXPECT_EQ(SummaryCount(run.out, "images traitées"), row.progress ? 1 : -1) << what;
  }

  // A relative destination that does not exist yet is made where cp would make it, and
  // the run log names it in full, as it names a relative source.
  const Outcome made = RunCli({"--mkdir", "--log", tmp / "run.log", "src", "new/photos"}, tmp.path());
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(Exists(tmp / ("new/photos/" + kMarch + "/2026-03-15 a.jpg")));
  const std::vector<std::string> log = Lines(ReadFile(tmp / "run.log"), "\r\n");
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[1], std::string(15, ' ') + "de <" + src + ">  1 fichiers dans 0 dossiers");
  EXPECT_EQ(log[2],
            std::string(15, ' ') + "vers <" + (tmp / "new/photos") + ">  0 fichiers dans 0 dossiers");
}

// Into a file, the output is the lines of the files and the summary, nothing drawn for
// a terminal: the same bytes a script has always read, and the summary's new counts.
TEST_F(CliTest, OutputToAFileHasNoStatusLine) {
  WriteFile(src + "/2026-03-15 a.jpg", "abc");
  WriteFile(src + "/sub/2026-03-16 b.jpg", "de");
  const Outcome run = RunCli({src, dst});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string march = dst + "/" + kMarch;
  const std::vector<std::string> top = {"  copie N  ==> " + march + "/2026-03-15 a.jpg"};
  const std::vector<std::string> sub = {"  copie N  ==> " + march + "/2026-03-16 b.jpg"};
  // The folder lists its two entries in the file system's order.
  const bool sub_first = run.out.find("/2026-03-16 b.jpg") < run.out.find("/2026-03-15 a.jpg");
  std::vector<std::string> expected = sub_first ? sub : top;
  expected.insert(expected.end(), (sub_first ? top : sub).begin(), (sub_first ? top : sub).end());
  int copied = 0;
  for (std::string& line : expected)
    if (const std::size_t at = line.find(" N "); at != std::string::npos)
      line.replace(at, 3, " " + std::to_string(++copied) + " ");
  expected.insert(expected.end(), {"2 images traitées", "2 images copiées",
                                   "0 déjà présents, 5 octets copiés", "extensions retenues : jpg"});
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), expected.size() + 2) << run.out;
  EXPECT_EQ(lines.back(), "copies non vérifiées (--verify pour les relire sur le disque)");
  lines.pop_back();
  EXPECT_EQ(lines.back().rfind("Terminé en ", 0), 0u);
  lines.pop_back();
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
  EXPECT_EQ(run.out.find('\033'), std::string::npos);
  EXPECT_EQ(run.out.back(), '\n');
}

// A small card that holds each fate a file can meet, and the destination it meets
// them in: copied, already there, sorted into another month, in conflict, failed.
void WriteEveryFate(const std::string& src, const std::string& dst) {
  const std::string march = dst + "/" + kMarch;
  WriteFile(src + "/2026-03-15 new.jpg", "new");
  WriteFile(src + "/2026-03-16 there.jpg", "there", LocalTime(2026, 3, 16));
  WriteFile(march + "/2026-03-16 there.jpg", "there", LocalTime(2026, 3, 16));
  WriteFile(src + "/2026-03-17 taken.jpg", "mine");
  WriteFile(march + "/2026-03-17 taken.jpg", "another");
  WriteFile(src + "/2026-03-18 blocked.jpg", "blocked");
  fs::create_directories(march + "/2026-03-18 blocked.jpg");
  WriteFile(src + "/IMG_0005.jpg", "sorted", LocalTime(2025, 6, 5));
  WriteFile(dst + "/2025-06-01 oppo/IMG_0005.jpg", "sorted", LocalTime(2025, 6, 5));
}

// A file line with its count replaced by "N": the count follows the walk's order.
std::string WithoutCount(const std::string& line) {
  static const std::regex count("^(  [^0-9]+ )[0-9]+(  ==> )");
  return std::regex_replace(line, count, "$1N$2");
}

// An output into a file taken apart: its file lines without their counts, with DST for
// the destination and sorted (they follow the file system's order); how many entries
// met it names; and its summary without the time taken and the verification, when
// `timed` (an output that holds a summary).
struct Shares {
  std::vector<std::string> fates;
  int entries = 0;
  std::vector<std::string> summary;
};

Shares SharesOf(const std::string& out, const std::string& destination, bool timed) {
  Shares shares;
  std::vector<std::string> lines = Lines(out);
  if (timed && lines.size() >= 2) {
    EXPECT_EQ(lines.back().rfind("copies non vérifiées", 0), 0u);
    EXPECT_EQ(lines.end()[-2].rfind("Terminé en ", 0), 0u);
    lines.resize(lines.size() - 2);
  }
  std::size_t at = 0;
  for (; at < lines.size() &&
         (lines[at].rfind("  ", 0) == 0 || lines[at].rfind("SourceFile = ", 0) == 0);
       ++at) {
    if (lines[at].rfind("SourceFile = ", 0) == 0) {
      ++shares.entries;
      // The window's list: each entry met, then what became of it, unless that went to
      // the error stream.
      const std::string fate = at + 1 < lines.size() ? lines[at + 1] : std::string();
      if (fate.rfind("  ", 0) != 0) continue;
      const std::size_t target = fate.find("  ==> ");
      const std::string path =
          fate.substr(std::min(target, fate.size()), fate.find("  (", target) - target);
      EXPECT_EQ(path.substr(std::min(path.rfind('/'), path.size())),
                lines[at].substr(lines[at].rfind('/')))
          << fate;
      continue;
    }
    std::string line = WithoutCount(lines[at]);
    if (const std::size_t place = line.find(destination); place != std::string::npos)
      line.replace(place, destination.size(), "DST");
    shares.fates.push_back(line);
  }
  std::sort(shares.fates.begin(), shares.fates.end());
  shares.summary.assign(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end());
  return shares;
}

// What each output mode writes of the same run into a file, where no status line is
// drawn: the file lines it asks for, then the same summary.
TEST_F(CliTest, EachOutputModeWritesItsShareOfTheLines) {
  const std::string other = "/2025-06-01 oppo/IMG_0005.jpg";
  const std::vector<std::string> every_fate = {
      "  copie N  ==> DST/" + kMarch + "/2026-03-15 new.jpg",
      "  déjà présent N  ==> DST/" + kMarch + "/2026-03-16 there.jpg  (le même fichier y est déjà)",
      "  conflit N  ==> DST/" + kMarch +
          "/2026-03-17 taken.jpg  (un fichier différent porte déjà ce nom)",
      "  échec N  ==> DST/" + kMarch + "/2026-03-18 blocked.jpg  (un dossier porte déjà ce nom)",
      "  déjà trié N  ==> DST" + other,
  };
  // Whatever the mode, the files not copied go to the error stream.
  std::vector<std::string> problems = {every_fate[2], every_fate[3]};
  std::sort(problems.begin(), problems.end());
  const struct {
    const char* mode;  // "": the default
    bool file_lines;
    bool entries;      // the "SourceFile = " lines
    bool quiet;        // no summary, its counts of problems on the error stream
  } rows[] = {
      {"", true, false, false},
      {"--verbose", true, true, false},
      {"--progress", false, false, false},
      {"-q", false, false, true},
      {"-vq", false, false, true},  // the last one wins
  };
  std::vector<std::string> summary;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    TempDir scratch;
    const std::string card = scratch / "card";
    const std::string disk = scratch / "disk";
    WriteEveryFate(card, disk);
    std::vector<std::string> args = {"--skip-sorted", card, disk};
    if (*row.mode != 0) args.insert(args.begin(), row.mode);
    const Outcome run = RunCli(args);
    EXPECT_EQ(run.status, 1) << run.err;

    const Shares shares = SharesOf(run.out, disk, !row.quiet);
    const Shares errors = SharesOf(run.err, disk, false);
    EXPECT_EQ(errors.fates, problems) << run.err;
    std::vector<std::string> fates = shares.fates;
    fates.insert(fates.end(), errors.fates.begin(), errors.fates.end());
    std::sort(fates.begin(), fates.end());
    std::vector<std::string> expected = row.file_lines ? every_fate : problems;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fates, expected) << run.out;
    EXPECT_EQ(shares.entries, row.entries ? 5 : 0) << run.out;
    if (row.quiet) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(errors.summary,
                (std::vector<std::string>{"1 fichiers en échec", "1 fichiers en conflit"}));
      continue;
    }
    EXPECT_TRUE(errors.summary.empty()) << run.err;
    const std::vector<std::string>& tail = shares.summary;
    if (summary.empty()) summary = tail;
    EXPECT_EQ(tail, summary);
  }
  EXPECT_EQ(summary, (std::vector<std::string>{"5 images traitées", "1 images copiées",
                                               "2 déjà présents, 3 octets copiés",
                                               "1 fichiers en échec", "1 fichiers en conflit",
                                               "extensions retenues : jpg"}));
}

// A phone folder sorted once, then again under another suffix: with --skip-sorted
// nothing is copied twice, each file says where its copy is, and the summary counts
// them as already there.
TEST_F(CliTest, SkipSortedCopiesNothingSortedUnderAnotherSuffix) {
  WriteFile(src + "/2026-03-15 a.jpg", "a");
  WriteFile(src + "/IMG_0002.jpg", "bb", LocalTime(2025, 6, 2));
  ASSERT_EQ(RunCli({"--suffix", "oppo", src, dst}).status, 0);
  const std::vector<std::string> sorted = TreeOf(dst);

  const Outcome again = RunCli({"--suffix", "tel", "--skip-sorted", src, dst});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(TreeOf(dst), sorted);
  EXPECT_EQ(SummaryCount(again.out, "images copiées"), 0);
  EXPECT_TRUE(HasLine(again.out, "2 déjà présents, 0 octets copiés")) << again.out;
  EXPECT_TRUE(HasFileLine(again.out, "  déjà trié", dst + "/2025-06-01 oppo/IMG_0002.jpg"));

  // Without the option, the usual rule: a copy in the new month folders.
  const Outcome plain = RunCli({"--suffix", "tel", src, dst});
  EXPECT_EQ(SummaryCount(plain.out, "images copiées"), 2);
  EXPECT_TRUE(HasLine(plain.out, "0 déjà présents, 3 octets copiés")) << plain.out;
}

// Runs trimagor-cli on a pseudo-terminal of 200 columns and returns all it drew there.
// The program runs 5 ms of each fifth of a second, as if its disk were slow: the run
// lasts seconds whatever the machine, and the clock it reads goes on meanwhile.
// On a busy machine a late wake-up here would let the program run free and end its run
// between two drawings: where it may (as root), this thread waits at a real-time
// priority, which it hardly uses, since it sleeps but for a few microseconds a turn.
std::string RunOnTerminal(const std::vector<std::string>& args, int& status) {
  winsize size{};
  size.ws_row = 50;
  size.ws_col = 200;
  int terminal = -1;
  sched_param timely{};
  timely.sched_priority = 1;
  const bool prompt = ::sched_setscheduler(0, SCHED_FIFO, &timely) == 0;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  sched_param usual{};
  if (pid == 0) {
    ::sched_setscheduler(0, SCHED_OTHER, &usual);
    ExecCli(args);
  }
  using Clock = std::chrono::steady_clock;
  std::string drawn;
  char buffer[4096];
  bool held = false;
  Clock::time_point next_switch = Clock::now() + std::chrono::milliseconds(20);
  for (;;) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 5) > 0) {
      // Once the program has ended, reading its side of the terminal fails with EIO.
      const ssize_t got = ::read(terminal, buffer, sizeof buffer);
      if (got <= 0) break;
      drawn.append(buffer, static_cast<std::size_t>(got));
    }
    if (Clock::now() >= next_switch) {
      held = !held;
      ::kill(pid, held ? SIGSTOP : SIGCONT);
      next_switch = Clock::now() + std::chrono::milliseconds(held ? 195 : 5);
    }
  }
  ::kill(pid, SIGCONT);
  if (prompt) ::sched_setscheduler(0, SCHED_OTHER, &usual);
  ::close(terminal);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  status = StatusOf(wait_status);
  return drawn;
}

TEST_F(CliTest, ATerminalShowsOneStatusLineRedrawnInPlace) {
  constexpr int kFiles = 1000;
  for (int i = 0; i < kFiles; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/2026-03-15 photo %05d.jpg", i);
    WriteFile(src + name, std::string(1000, 'x'));
  }
  int status = -1;
  std::string drawn = RunOnTerminal({src, dst}, status);
  ASSERT_EQ(status, 0) << drawn.substr(0, 2000);
  // The terminal turns each line end into CR LF.
  std::string unix_ends;
  for (std::size_t i = 0; i < drawn.size(); ++i)
    if (drawn.compare(i, 2, "\r\n") != 0) unix_ends += drawn[i];
  drawn = std::move(unix_ends);

  // Each drawing of the status line starts by going back to the start of the line and
  // clearing it, and never ends the line: the next one draws over it.
  const std::string erase = "\r\033[K";
  const std::regex status_line(
      "^(\\d+) sur 1000 fichiers \\((\\d+) %\\), ([0-9,]+) (octets|ko|Mo) copiés");
  std::vector<std::string> figures;  // each drawing of the status line, in order
  std::string lines;                 // what stays on the screen
  for (const std::string& row : Lines(drawn)) {
    const std::vector<std::string> pieces = Lines(row, erase);
    // Drawn over by what follows on the same row.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
      if (!pieces[i].empty()) figures.push_back(pieces[i]);
    lines += (pieces.empty() ? std::string() : pieces.back()) + "\n";
  }
  std::vector<std::string> distinct = figures;
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  ASSERT_GE(distinct.size(), 3u) << drawn.substr(0, 3000);

  bool partway = false;
  bool time_left = false;
  for (const std::string& text : distinct) {
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, status_line)) << text;
    if (match[2].matched && std::stoi(match[2]) > 0 && std::stoi(match[2]) < 100 &&
        match[3] != "0")
      partway = true;
    time_left = time_left || text.find(", reste ") != std::string::npos;
    EXPECT_NE(text.find(" copiés, "), std::string::npos) << text;
    EXPECT_NE(text.find("/s"), std::string::npos) << text;  // the speed
  }
  EXPECT_TRUE(partway) << "no figures between the start and the end";
  EXPECT_TRUE(time_left) << "no time left shown";

  // The file lines and the summary stay, one each, as into a file; above the summary
  // the status line's last state: the whole source done.
  EXPECT_EQ(CountLinesStartingWith(lines, "  copie "), kFiles);
  EXPECT_EQ(CountLinesStartingWith(lines, "SourceFile = "), 0);
  EXPECT_EQ(CountLinesStartingWith(lines, "1000 sur 1000 fichiers (100 %), "), 1) << lines;
  const std::vector<std::string> rows = Lines(lines);
  const auto summary = std::find(rows.begin(), rows.end(), "1000 images traitées");
  ASSERT_NE(summary, rows.begin());
  ASSERT_NE(summary, rows.end());
  EXPECT_EQ(std::prev(summary)->rfind("1000 sur 1000 fichiers (100 %), ", 0), 0u);
  EXPECT_EQ(std::prev(summary)->find(", reste "), std::string::npos) << *std::prev(summary);
  EXPECT_TRUE(HasLine(lines, "1000 images copiées"));
  ASSERT_GE(rows.size(), 2u);
  const std::string end_line = rows.end()[-2];
  EXPECT_EQ(end_line.rfind("Terminé en ", 0), 0u);

  // New figures at most four times a second: a run of S seconds draws at most 4 S + 1.
  const std::regex took("Terminé en +(?:(\\d+)mn +)?(?:(\\d+)s +)?\\d+ms");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(end_line, match, took)) << end_line;
  const int seconds = (match[1].matched ? std::stoi(match[1]) * 60 : 0) +
                      (match[2].matched ? std::stoi(match[2]) : 0) + 1;
  EXPECT_LE(distinct.size(), static_cast<std::size_t>(4 * seconds + 1));
}

// --progress on a terminal: the status line and the summary, no file lines, even for a
// run too short for the status line's first redraw.
TEST_F(CliTest, ProgressShowsOnlyTheStatusLineAndTheSummary) {
  for (int i = 0; i < 3; ++i) WriteFile(src + "/2026-03-1" + std::to_string(i) + " a.jpg", "ab");
  int status = -1;
  std::string drawn = RunOnTerminal({"--progress", src, dst}, status);
  ASSERT_EQ(status, 0) << drawn;
  std::vector<std::string> rows;
  for (const std::string& row : Lines(drawn, "\r\n")) {
    const std::vector<std::string> pieces = Lines(row, "\r\033[K");
    if (!pieces.empty()) rows.push_back(pieces.back());
  }
  ASSERT_GE(rows.size(), 2u) << drawn;
  EXPECT_EQ(rows[0].rfind("3 sur 3 fichiers (100 %), 6 octets copiés, ", 0), 0u) << drawn;
  EXPECT_EQ(rows[1], "3 images traitées");
  EXPECT_EQ(drawn.find("  copie"), std::string::npos);
}

TEST(CliInfo, HelpAndVersionAnswerAndExit0) {
  const Outcome version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "trimagor-cli 1.3\n");
  const Outcome help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage : trimagor-cli [options] SOURCE DESTINATION\n", 0), 0u);
}

}  // namespace
