#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "platform/debug_log.h"
#include "platform/presentation_watcher.h"

namespace Support {

// What a watcher on another thread reported ("started 1", "ended 1") and logged, in order.
class PresentationRecorder : public Platform::PresentationEvents, public Platform::DebugLog {
 public:
  using Events = std::vector<std::string>;

  void PresentationStarted(Platform::PresentationId presentation) override {
    Add("started " + std::to_string(presentation));
  }
  void PresentationEnded(Platform::PresentationId presentation) override {
    Add("ended " + std::to_string(presentation));
  }
  void Write(const std::string& line) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mLog.push_back(line);
  }
  Events Reports() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mReports;
  }
  Events Log() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLog;
  }
  // Waits until the reports are these.
  bool Has(const Events& reports) const {
    return Desktop::WaitUntil([&] { return Reports() == reports; });
  }
  // Waits until this many reports have come.
  bool Has(std::size_t count) const {
    return Desktop::WaitUntil([&] { return Reports().size() >= count; });
  }

 private:
  void Add(const std::string& report) {
    std::lock_guard<std::mutex> lock(mMutex);
    mReports.push_back(report);
  }
  mutable std::mutex mMutex;
  Events mReports;
  Events mLog;
};

}  // namespace Support
