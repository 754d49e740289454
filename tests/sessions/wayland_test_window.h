#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "desktop/process.h"
#include "sessions/real_session.h"

namespace Sessions {

// A native Wayland window of a program of the session's user (Qt on its Wayland platform), with
// the app id and title given, or several such windows of one program; ended with the object.
class WaylandTestWindow {
 public:
  WaylandTestWindow(const RealSession& session, std::string appId, std::string title,
                    bool fullScreen = false);
  // Count windows of the app id and title, none full screen.
  WaylandTestWindow(const RealSession& session, std::string appId, std::string title, int count);

  const std::string& AppId() const { return mAppId; }
  const std::string& Title() const { return mTitle; }
  // Whether the program has said that its windows are on the screen.
  bool Shown() const;
  // Full screen on if it is off, off if it is on, as the program's own full-screen key would.
  void ToggleFullScreen() const;

 private:
  WaylandTestWindow(const RealSession& session, std::string appId, std::string title,
                    const std::string& option);

  std::string mAppId;
  std::string mTitle;
  std::filesystem::path mOutput;
  std::unique_ptr<::Desktop::Process> mProcess;
};

}  // namespace Sessions
