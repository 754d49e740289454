#pragma once

#include <sys/types.h>

#include <filesystem>

#include "platform/screen_keeper.h"

namespace Platform::MacOS {

// Keeps the display and the system awake with caffeinate while presentation mode is on. It is
// told to wait for Plovix's process ("-w"), so it ends by itself when Plovix ends, however.
class CaffeinateKeeper : public ScreenKeeper {
 public:
  explicit CaffeinateKeeper(std::filesystem::path caffeinate)
      : mCaffeinate(std::move(caffeinate)) {}
  ~CaffeinateKeeper() override;
  CaffeinateKeeper(const CaffeinateKeeper&) = delete;
  CaffeinateKeeper& operator=(const CaffeinateKeeper&) = delete;

  bool KeepOn() override;
  void Release() override;

 private:
  std::filesystem::path mCaffeinate;
  pid_t mPid = -1;
};

}  // namespace Platform::MacOS
