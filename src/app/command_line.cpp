/*
 * Turns the command-line arguments into a Command and runs it against a running Plovix through a
 * PlovixRemote, writing answers to out and errors to err. ParseCommandLine accepts no arguments, a
 * session restore pair, or exactly one option; RunCommand then acts by the command's kind. Exit
 * code 0 means success, 1 a failure to reach, start or hear from Plovix, or to write the answer,
 * and 2 a usage error.
 */
#include "app/command_line.h"

namespace {

using Answer = Platform::PlovixRemote::Answer;

// Printed after kUsageLine for --help.
constexpr const char* kHelp =
    "Without an option, Plovix starts in the panel's status area. An option asks the running\n"
    "Plovix and returns at once:\n"
    "  --activate    switch presentation mode on; starts Plovix if it is not running\n"
    "  --deactivate  switch presentation mode off\n"
    "  --toggle      switch presentation mode on or off; starts Plovix if it is not running\n"
    "  --status      print \"on\" or \"off\"\n"
    "  --help        print this help\n"
    "  --version     print Plovix's version\n";

int Failed(std::ostream& err) {
  err << kNoAnswerLine;
  return 1;
}

// Where it cannot tell, a command does not claim that Plovix is off or not running.
int Unreachable(Answer answer, std::ostream& err) {
  // Only called with an answer that IsUnreachable accepts, so any answer other than BusSilent here
  // is Answer::Unreachable.
  err << (answer == Answer::BusSilent ? kBusSilentLine
                                      : "Plovix cannot be reached: there is no session bus.\n");
  return 1;
}

bool IsUnreachable(Answer answer) {
  return answer == Answer::Unreachable || answer == Answer::BusSilent;
}

// An answer on standard output is given only once it has been flushed there: a closed or full
// output must not pass for one.
int Written(std::ostream& out, std::ostream& err) {
  // Flushing first makes a write error show in the stream state before it is tested.
  out.flush();
  if (out) return 0;
  err << "Plovix could not write to standard output.\n";
  return 1;
}

int Ask(Platform::ModeRequest request, Platform::PlovixRemote& remote, std::ostream& err) {
  const Answer answer = remote.Ask(request);
  if (answer == Answer::Done) return 0;
  if (answer == Answer::Failed) return Failed(err);
  if (IsUnreachable(answer)) return Unreachable(answer, err);
  // Nothing to switch off where Plovix does not run: it starts with presentation mode off.
  if (request == Platform::ModeRequest::Deactivate) return 0;
  // Reached only when the first answer is neither Done, Failed nor unreachable; only
  // Start::Answers goes on to ask again.
  switch (remote.StartPlovix()) {
    case Platform::PlovixRemote::Start::Answers:
      break;
    case Platform::PlovixRemote::Start::Ended:
      err << "Plovix was started but ended before it answered.\n";
      return 1;
    case Platform::PlovixRemote::Start::NoAnswer:
      err << "Plovix was started but did not answer within 10 seconds.\n";
      return 1;
  }
  // The second ask gets no separate unreachable message: any answer but Done is reported as
  // kNoAnswerLine.
  return remote.Ask(request) == Answer::Done ? 0 : Failed(err);
}

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& arguments) {
  using Kind = Command::Kind;
  if (arguments.empty()) return {};
  // A session manager that restores the desktop starts Qt applications so; Qt reads it.
  if (arguments.size() == 2 && arguments[0] == "-session") return {};
  // Two options, or one option with a value after it (such as "--toggle --status"), are a usage
  // error.
  if (arguments.size() != 1) return {Kind::Usage};
  const std::string& option = arguments[0];
  if (option == "--status") return {Kind::Status};
  if (option == "--help") return {Kind::Help};
  if (option == "--version") return {Kind::Version};
  if (option.starts_with("--")) {
    // The name after the dashes is looked up, so "--toggle" looks up "toggle"; an unknown name
    // falls through to Usage.
    if (const auto request = Platform::ModeRequestNamed(std::string_view(option).substr(2))) {
      return {Kind::Ask, *request};
    }
  }
  return {Kind::Usage};
}

int RunCommand(const Command& command, Platform::PlovixRemote& remote, std::string_view version,
               std::ostream& out, std::ostream& err) {
  using Kind = Command::Kind;
  switch (command.kind) {
    case Kind::StartPlovix:
      break;
    case Kind::Ask:
      return Ask(command.request, remote, err);
    case Kind::Status: {
      // Checked before Mode() is called, so a system that cannot tell the mode is reported without
      // asking Plovix.
      if (!remote.CanTellMode()) {
        err << "plovix --status is not available on this system.\n";
        return 1;
      }
      const Platform::PlovixRemote::ModeReading mode = remote.Mode();
      if (mode.answer == Platform::PlovixRemote::Answer::NotRunning) {
        err << "Plovix is not running.\n";
        return 1;
      }
      if (mode.answer == Platform::PlovixRemote::Answer::Failed) return Failed(err);
      if (IsUnreachable(mode.answer)) return Unreachable(mode.answer, err);
      out << (mode.on ? "on" : "off") << '\n';
      return Written(out, err);
    }
    case Kind::Help:
      out << kUsageLine << '\n' << kHelp;
      return Written(out, err);
    case Kind::Version:
      out << "plovix " << version << '\n';
      return Written(out, err);
    case Kind::Usage:
      err << kUsageLine << '\n';
      return 2;
  }
  // Reached only for a kind value outside the listed cases.
  return 2;
}
