// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window run, in-process on the offscreen platform, from the click on
// "Traiter" to the end of the run, every question answered yes:
//   window_run SOURCE DESTINATION                 prints the time and the peak memory
//   window_run --stop-latency N SOURCE DESTINATION
//       N runs, each stopped by an Esc pressed at a random moment; prints the median and
//       the worst time from the key press to the end of the run, the window idle again.
// With --capture-dates first, the runs read capture dates (with the date helper found
// beside the program).
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "Platform.h"
#include "MainWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

class YesDialogs final : public Dialogs {
 public:
  bool Confirm(const QString&) override { return true; }
  bool ConfirmWarned(const QString&) override { return true; }
  void Message(const QString& text) override {
    std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
  }
  std::optional<QString> ChooseFolder(const QString&) override { return std::nullopt; }
  SaveFailureAnswer SaveFailed(const QString&, const QString&) override {
    return SaveFailureAnswer::CloseWithoutSaving;
  }
  void Beep() override {}
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Presses "Traiter" and answers events until the run is over; the moment it was.
Clock::time_point RunToEnd(MainWindow& window) {
  QEventLoop loop;
  QObject::connect(&window, &MainWindow::runEnded, &loop, &QEventLoop::quit);
  window.RunControls().runButton->click();
  if (window.Running()) loop.exec();
  return Clock::now();
}

// The median and the worst of `ms`.
void PrintSpread(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("  %s: median %.0f ms, worst %.0f ms\n", what, ms[ms.size() / 2], ms.back());
}

int StopLatency(MainWindow& window, int stops, const std::string& destination) {
  // The walk's end is the moment the destination's flush starts.
  std::atomic<Clock::rep> walk_end{0};
  const platform::ScopedFaultHook flushes([&](platform::Call call, std::string_view) {
    if (call == platform::Call::Flush) walk_end = Clock::now().time_since_epoch().count();
    return 0;
  });
  std::mt19937 random(7);
  std::vector<double> to_walk_end;
  std::vector<double> to_idle;
  for (int i = 0; i < stops; ++i) {
    std::filesystem::remove_all(destination);
    walk_end = 0;
    const int delay_ms = 50 + static_cast<int>(random() % 500);  // within the walk
    std::atomic<Clock::rep> pressed{0};
    // A key press arrives from outside the walk, at any moment, as a person's would. The
    // event is made here: making one looks up the keyboard device, a QObject of this thread.
    auto* escape = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    std::thread presser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      pressed = Clock::now().time_since_epoch().count();
      QCoreApplication::postEvent(&window, escape);
    });
    const Clock::rep ended = RunToEnd(window).time_since_epoch().count();
    presser.join();
    // An Esc that came after the end must not stop the next run.
    QCoreApplication::processEvents();
    // An Esc during the run's preparation gives the run up before any walk.
    if (ended <= pressed || walk_end == 0) continue;
    to_walk_end.push_back(Ms(Clock::duration(walk_end - pressed)));
    to_idle.push_back(Ms(Clock::duration(ended - pressed)));
  }
  if (to_idle.empty()) {
    std::printf("no run was still going when Esc came\n");
    return 1;
  }
  std::printf("%zu stops\n", to_idle.size());
  PrintSpread("Esc to the end of the walk", to_walk_end);
  PrintSpread("Esc to the run's end, the copies flushed and the window idle", to_idle);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool capture_dates = argc > 1 && std::string(argv[1]) == "--capture-dates";
  if (capture_dates) {
    --argc;
    ++argv;
  }
  int stops = 0;
  int first = 1;
  if (argc == 5 && std::string(argv[1]) == "--stop-latency") {
    stops = std::atoi(argv[2]);
    first = 3;
  } else if (argc != 3) {
    std::fprintf(stderr,
                 "usage: window_run [--capture-dates] [--stop-latency N] SOURCE DESTINATION\n");
    return 2;
  }
  const QString source = QString::fromUtf8(argv[first]);
  const std::string destination = argv[first + 1];

  QTemporaryDir state_dir;
  YesDialogs dialogs;
  MainWindow window(dialogs, {state_dir.filePath(QStringLiteral("t.ini")).toStdString(),
                        state_dir.filePath(QStringLiteral("t.log")).toStdString()});
  window.show();
  QApplication::processEvents();
  window.Folders().sourceField->setText(source);
  window.Folders().destinationField->setText(QString::fromStdString(destination));
  window.Options().captureDatesBox->setChecked(capture_dates);

  if (stops == 0) {
    const auto start = Clock::now();
    const double ms = Ms(RunToEnd(window) - start);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%s in %.0f ms\npeak memory of the window: %ld MB\n",
                window.RunControls().copiedCount->text().toUtf8().constData(), ms, usage.ru_maxrss / 1024);
    return 0;
  }

  return StopLatency(window, stops, destination);
}
