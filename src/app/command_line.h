#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mode_request.h"
#include "platform/plovix_remote.h"

// What Plovix's command line asks for. Without an option Plovix starts as the status item; each
// option asks the running Plovix something and returns at once.
struct Command {
  enum class Kind { StartPlovix, Ask, Status, Help, Version, Usage };

  Kind kind = Kind::StartPlovix;
  // What an Ask asks for.
  Platform::ModeRequest request = Platform::ModeRequest::Toggle;

  bool operator==(const Command&) const = default;
};

// The arguments after the program's name.
Command ParseCommandLine(const std::vector<std::string>& arguments);

// Carries out a command other than StartPlovix: talks to the running Plovix through the remote,
// writes what the user reads, and gives the process's exit code.
int RunCommand(const Command& command, Platform::PlovixRemote& remote, std::string_view version,
               std::ostream& out, std::ostream& err);

// What the command says where the session bus takes the connection and never answers, and where
// Plovix gives no answer in time.
inline constexpr std::string_view kBusSilentLine =
    "Plovix cannot be reached: the session bus does not answer.\n";
inline constexpr std::string_view kNoAnswerLine = "Plovix did not answer.\n";

inline constexpr std::string_view kUsageLine =
    "Usage: plovix [--activate | --deactivate | --toggle | --status | --help | --version]";
