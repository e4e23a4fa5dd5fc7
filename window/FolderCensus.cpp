// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderCensus.h"

#include <QLabel>
#include <mutex>
#include <thread>
#include <utility>

#include "FolderChecks.h"
#include "RunDriver.h"
#include "Util.h"
#include "platform/Faults.h"

// What the counting thread hands over; the thread keeps it alive, and the window drops
// one it no longer wants.
struct FolderCensus::Job {
  std::mutex lock;
  bool done = false;
  std::string text;
};

FolderCensus::FolderCensus(QLabel* label, QObject* parent) : QObject(parent), label_(label) {
  poll_.setInterval(20);
  connect(&poll_, &QTimer::timeout, this, &FolderCensus::Poll);
}

void FolderCensus::Count(const std::string& path, std::function<bool()> wanted) {
  if (TrimBlanks(path).empty() || !FolderExists(path)) return Show(CensusOf(path));
  auto job = std::make_shared<Job>();
  // Counted in the platform environment of the window's thread, as a run would be.
  std::thread([job, path, env = platform::InstalledEnv()] {
    const platform::ScopedEnv scope(env);
    std::string text = CensusOf(path);
    const std::lock_guard<std::mutex> hold(job->lock);
    job->text = std::move(text);
    job->done = true;
  }).detach();
  job_ = std::move(job);
  wanted_ = std::move(wanted);
  poll_.start();
}

void FolderCensus::Show(const std::string& text) {
  job_.reset();
  poll_.stop();
  label_->setText(QString::fromStdString(text));
  label_->adjustSize();
}

void FolderCensus::Poll() {
  if (job_ == nullptr) return poll_.stop();
  std::string text;
  {
    const std::lock_guard<std::mutex> hold(job_->lock);
    if (!job_->done) return;
    text = std::move(job_->text);
  }
  if (!wanted_ || wanted_()) return Show(text);
  job_.reset();
  poll_.stop();
}
