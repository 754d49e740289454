#include "app/request_line.h"

using Platform::ModeRequest;
using Platform::RequestSource;

namespace {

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
    case RequestSource::Presentation:
      return "the automatic switch";
    case RequestSource::Share:
      return "the automatic switch, as the screen is shared";
  }
  return "an unknown source";
}

}  // namespace

std::string RequestLine(ModeRequest request, RequestSource source) {
  return "Presentation mode: " + std::string(Platform::ModeRequestName(request)) + " from " +
         std::string(SourceName(source));
}
