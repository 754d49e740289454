#pragma once

#include <functional>
#include <string>

#include "platform/mode_request.h"

namespace Platform {

// What the application offers to those who switch presentation mode from outside its menu.
struct RemoteEntries {
  // The answer comes once the request has been done (true) or dropped (false), once. Still wanted
  // is asked when the request's turn comes: a request nobody waits for any more is not done.
  using Answer = std::function<void(bool done)>;
  using StillWanted = std::function<bool()>;

  // An address that the system hands to Plovix (plovix://toggle and its kind).
  std::function<void(const std::string& url)> openUrl;
  std::function<void(ModeRequest request, RequestSource source, Answer answer,
                     StillWanted stillWanted)>
      request;
  // Whether presentation mode is on.
  std::function<bool()> mode;
};

// The ways the system lets others switch presentation mode (a D-Bus service, the addresses the
// system opens in Plovix). Addresses are taken from its making on, as one may come with the start.
class RemoteControl {
 public:
  virtual ~RemoteControl() = default;

  // The menu is there: requests are served from now on.
  virtual void Serve() = 0;
  // Presentation mode has changed: those who follow it are told.
  virtual void ModeChanged(bool on) = 0;
};

}  // namespace Platform
