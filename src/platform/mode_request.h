#pragma once

#include <optional>
#include <string_view>

namespace Platform {

// What a request asks of presentation mode, and where it came from.
enum class ModeRequest { Activate, Deactivate, Toggle };
// Presentation: Plovix itself, as a presentation started or ended; Share: Plovix itself, as a share
// of the screen started or ended.
enum class RequestSource { Menu, CommandLine, DBus, Launcher, Url, Presentation, Share };

// The request's name as the command line, D-Bus actions and addresses spell it: "activate",
// "deactivate", "toggle".
constexpr std::string_view ModeRequestName(ModeRequest request) {
  switch (request) {
    case ModeRequest::Activate:
      return "activate";
    case ModeRequest::Deactivate:
      return "deactivate";
    case ModeRequest::Toggle:
      return "toggle";
  }
  return "";
}

// The request that a name stands for, or nothing for any other text (letter case counts).
constexpr std::optional<ModeRequest> ModeRequestNamed(std::string_view name) {
  for (const ModeRequest request :
       {ModeRequest::Activate, ModeRequest::Deactivate, ModeRequest::Toggle}) {
    if (ModeRequestName(request) == name) return request;
  }
  return std::nullopt;
}

}  // namespace Platform
