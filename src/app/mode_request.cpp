#include "app/mode_request.h"

namespace {

constexpr ModeRequest kRequests[] = {ModeRequest::Activate, ModeRequest::Deactivate,
                                     ModeRequest::Toggle};

std::string_view SourceName(RequestSource source) {
  switch (source) {
    case RequestSource::Menu:
      return "the status menu";
    case RequestSource::CommandLine:
      return "the command line";
    case RequestSource::DBus:
      return "D-Bus";
    case RequestSource::Launcher:
      return "a launcher's action";
    case RequestSource::Url:
      return "a plovix:// address";
  }
  return "an unknown source";
}

}  // namespace

std::string_view ModeRequestName(ModeRequest request) {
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

std::optional<ModeRequest> ModeRequestNamed(std::string_view name) {
  for (const ModeRequest request : kRequests) {
    if (ModeRequestName(request) == name) return request;
  }
  return std::nullopt;
}

std::string RequestLine(ModeRequest request, RequestSource source) {
  return "Presentation mode: " + std::string(ModeRequestName(request)) + " from " +
         std::string(SourceName(source));
}
