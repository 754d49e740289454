/*
 * Tests the command line in two steps: ParseCommandLine turns the argument list into a Command,
 * and RunCommand carries that Command out against a FakePlovixRemote. RunCommand writes to string
 * streams, so each case can compare the exit code, both outputs, the calls the fake recorded and
 * the fake's final on state. The parse cases accept no arguments, the session-restart pair and
 * each single two-dash option, and send every other listed shape to Usage. The run cases cover a
 * running and a stopped Plovix, failed starts, failing calls, an unreachable bus, output that
 * cannot be written, and a system where the mode cannot be told.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "fakes/fake_plovix_remote.h"

namespace {

using Kind = Command::Kind;
using Platform::ModeRequest;
using Start = Platform::PlovixRemote::Start;

// One parse case: its test name, the arguments handed to ParseCommandLine, and the Command
// expected back.
struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  Command command;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const ParseCase& test, std::ostream* out) {
  *out << test.name;
}

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, GivesTheCommand) {
  // Command must support ==, since EXPECT_EQ compares the parsed and the expected command as a
  // whole.
  EXPECT_EQ(ParseCommandLine(GetParam().arguments), GetParam().command);
}

// The last argument names each generated test after its case, so every name in the list must be
// unique and made only of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{"NoArguments", {}, {Kind::StartPlovix}},
        ParseCase{"SessionManagersRestart", {"-session", "10d4f7c2a"}, {Kind::StartPlovix}},
        ParseCase{"Activate", {"--activate"}, {Kind::Ask, ModeRequest::Activate}},
        ParseCase{"Deactivate", {"--deactivate"}, {Kind::Ask, ModeRequest::Deactivate}},
        ParseCase{"Toggle", {"--toggle"}, {Kind::Ask, ModeRequest::Toggle}},
        ParseCase{"Status", {"--status"}, {Kind::Status}},
        ParseCase{"Help", {"--help"}, {Kind::Help}},
        ParseCase{"Version", {"--version"}, {Kind::Version}},
        // Unknown options, stray arguments, more than one option, other spellings.
        ParseCase{"TwoOptions", {"--activate", "--status"}, {Kind::Usage}},
        ParseCase{"StrayArgument", {"--toggle", "now"}, {Kind::Usage}},
        ParseCase{"NoDashes", {"toggle"}, {Kind::Usage}},
        ParseCase{"OneDash", {"-toggle"}, {Kind::Usage}},
        ParseCase{"Capitalised", {"--Toggle"}, {Kind::Usage}},
        ParseCase{"EqualsSign", {"--toggle="}, {Kind::Usage}},
        ParseCase{"OnlyDashes", {"--"}, {Kind::Usage}},
        ParseCase{"EmptyArgument", {""}, {Kind::Usage}},
        ParseCase{"ShortHelp", {"-h"}, {Kind::Usage}},
        ParseCase{"SessionWithTwoDashes", {"--session"}, {Kind::Usage}},
        ParseCase{"SessionWithoutItsId", {"-session"}, {Kind::Usage}},
        ParseCase{"QtPlatformOption", {"-platform", "offscreen"}, {Kind::Usage}},
        ParseCase{"SameOptionTwice", {"--status", "--status"}, {Kind::Usage}}),
    [](const auto& info) { return std::string(info.param.name); });

// The running and onBefore fields set up the fake. The exitCode, out, err, calls and onAfter
// fields are what the run must give, and calls lists each request the fake saw, in order.
struct RunCase {
  std::string name;
  Command command;
  bool running;
  bool onBefore;
  int exitCode;
  std::string out;
  std::string err;
  std::vector<std::string> calls;
  bool onAfter;
};

void PrintTo(const RunCase& test, std::ostream* out) {
  *out << test.name;
}

class RunCommandTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunCommandTest, AsksTheRunningPlovixOrStartsIt) {
  const RunCase& test = GetParam();
  Fakes::FakePlovixRemote remote;
  remote.running = test.running;
  remote.on = test.onBefore;
  std::ostringstream out;
  std::ostringstream err;
  // The version is passed in rather than read from the build, so the Version case can expect
  // exactly "plovix 1.0.3".
  EXPECT_EQ(RunCommand(test.command, remote, "1.0.3", out, err), test.exitCode);
  EXPECT_EQ(out.str(), test.out);
  EXPECT_EQ(err.str(), test.err);
  EXPECT_EQ(remote.calls, test.calls);
  EXPECT_EQ(remote.on, test.onAfter);
}

// Usage goes to standard error as kUsageLine plus one newline. Help's standard output must begin
// with this same text.
const std::string kUsage = std::string(kUsageLine) + "\n";
// The requests as the fake records them. A Plovix that is not running shows up as the ask, then a
// start, then the same ask again.
const std::string kActivate = "ask 0";
const std::string kDeactivate = "ask 1";
const std::string kToggle = "ask 2";

// Activate and Toggle on a stopped Plovix start it, ask again and leave it on. Deactivate on a
// stopped Plovix asks once, starts nothing and still exits 0. Status never starts one: a stopped
// Plovix gives exit 1 and a message on standard error. Usage exits 2 and makes no call even while
// Plovix runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunCommandTest,
    ::testing::Values(
        RunCase{"StatusOff", {Kind::Status}, true, false, 0, "off\n", "", {"mode"}, false},
        RunCase{"StatusOn", {Kind::Status}, true, true, 0, "on\n", "", {"mode"}, true},
        RunCase{"StatusNotRunning",
                {Kind::Status},
                false,
                false,
                1,
                "",
                "Plovix is not running.\n",
                {"mode"},
                false},
        RunCase{"Activate",
                {Kind::Ask, ModeRequest::Activate},
                true,
                false,
                0,
                "",
                "",
                {kActivate},
                true},
        RunCase{"ActivateWhenOn",
                {Kind::Ask, ModeRequest::Activate},
                true,
                true,
                0,
                "",
                "",
                {kActivate},
                true},
        RunCase{"ActivateNotRunning",
                {Kind::Ask, ModeRequest::Activate},
                false,
                false,
                0,
                "",
                "",
                {kActivate, "start", kActivate},
                true},
        RunCase{"Deactivate",
                {Kind::Ask, ModeRequest::Deactivate},
                true,
                true,
                0,
                "",
                "",
                {kDeactivate},
                false},
        RunCase{"DeactivateNotRunning",
                {Kind::Ask, ModeRequest::Deactivate},
                false,
                false,
                0,
                "",
                "",
                {kDeactivate},
                false},
        RunCase{
            "Toggle", {Kind::Ask, ModeRequest::Toggle}, true, true, 0, "", "", {kToggle}, false},
        RunCase{"ToggleNotRunning",
                {Kind::Ask, ModeRequest::Toggle},
                false,
                false,
                0,
                "",
                "",
                {kToggle, "start", kToggle},
                true},
        RunCase{"Version", {Kind::Version}, false, false, 0, "plovix 1.0.3\n", "", {}, false},
        RunCase{"Usage", {Kind::Usage}, true, false, 2, "", kUsage, {}, false}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// Each option must appear on its own line, indented two spaces and followed by a space, which the
// search for a newline, two spaces and the option checks. Help makes no call to the remote.
TEST(RunCommandTest, HelpDescribesEveryOption) {
  Fakes::FakePlovixRemote remote;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCommand({Kind::Help}, remote, "1.0.3", out, err), 0);
  EXPECT_TRUE(out.str().starts_with(kUsage)) << out.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(remote.calls.empty());
  for (const char* option :
       {"--activate", "--deactivate", "--toggle", "--status", "--help", "--version"}) {
    EXPECT_NE(out.str().find(std::string("\n  ") + option + " "), std::string::npos) << option;
  }
}

// Standard output that takes the text and fails when it is flushed (a closed or full output
// behind a buffer), or that fails at the first character.
class UnflushableBuffer : public std::stringbuf {
 protected:
  // Returning -1 from sync makes a flush fail, so the text is taken into the buffer and the
  // failure shows only when RunCommand flushes; a check of the stream state before that flush
  // would not see it.
  int sync() override { return -1; }
};

class UnwritableBuffer : public std::streambuf {
 protected:
  // This buffer has no put area, so every character reaches overflow, and returning eof sets
  // badbit on the first write.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

struct UnwritableOutputCase {
  std::string name;
  Command command;
  // Picks which of the two buffers backs the output stream.
  bool buffered;
};

void PrintTo(const UnwritableOutputCase& test, std::ostream* out) {
  *out << test.name;
}

class UnwritableOutputTest : public ::testing::TestWithParam<UnwritableOutputCase> {};

// Running is set so that Status gets as far as writing. Each covered command must turn a failed
// write into exit 1 with this message.
TEST_P(UnwritableOutputTest, SaysSoOnStandardErrorAndExitsOne) {
  Fakes::FakePlovixRemote remote;
  remote.running = true;
  UnflushableBuffer unflushable;
  UnwritableBuffer unwritable;
  // The cast gives both arms of the conditional the same pointer type.
  std::ostream out(GetParam().buffered ? static_cast<std::streambuf*>(&unflushable) : &unwritable);
  std::ostringstream err;
  EXPECT_EQ(RunCommand(GetParam().command, remote, "1.0.3", out, err), 1);
  EXPECT_EQ(err.str(), "Plovix could not write to standard output.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableOutputTest,
    ::testing::Values(UnwritableOutputCase{"StatusBuffered", {Kind::Status}, true},
                      UnwritableOutputCase{"Status", {Kind::Status}, false},
                      UnwritableOutputCase{"HelpBuffered", {Kind::Help}, true},
                      UnwritableOutputCase{"Help", {Kind::Help}, false},
                      UnwritableOutputCase{"VersionBuffered", {Kind::Version}, true},
                      UnwritableOutputCase{"Version", {Kind::Version}, false}),
    [](const ::testing::TestParamInfo<UnwritableOutputCase>& info) { return info.param.name; });

struct StartFailureCase {
  const char* name;
  // The outcome the fake reports when asked to start Plovix.
  Start start;
  std::string err;
};

void PrintTo(const StartFailureCase& test, std::ostream* out) {
  *out << test.name;
}

class StartFailureTest : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailureTest, SaysWhyAndExitsOne) {
  Fakes::FakePlovixRemote remote;
  remote.start = GetParam().start;
  std::ostringstream out;
  std::ostringstream err;
  // With the fake left as constructed, the toggle is followed by a start. When that start fails,
  // the request is not sent again, so the calls end at "start".
  EXPECT_EQ(RunCommand({Kind::Ask, ModeRequest::Toggle}, remote, "1.0.3", out, err), 1);
  EXPECT_EQ(err.str(), GetParam().err);
  EXPECT_EQ(remote.calls, (std::vector<std::string>{kToggle, "start"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(
        StartFailureCase{"NoAnswer", Start::NoAnswer,
                         "Plovix was started but did not answer within 10 seconds.\n"},
        StartFailureCase{"EndedBeforeItAnswered", Start::Ended,
                         "Plovix was started but ended before it answered.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A Plovix that runs but fails the call is not started again: a second one could not take over.
TEST(RunCommandTest, AFailedCallIsReportedAndNothingIsStarted) {
  // Each request gets a fresh fake, so the recorded calls belong to that run alone: one call, with
  // no start and no retry.
  for (const ModeRequest request :
       {ModeRequest::Activate, ModeRequest::Deactivate, ModeRequest::Toggle}) {
    Fakes::FakePlovixRemote remote;
    remote.running = true;
    remote.failCalls = true;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommand({Kind::Ask, request}, remote, "1.0.3", out, err), 1);
    EXPECT_EQ(err.str(), "Plovix did not answer.\n");
    EXPECT_EQ(remote.calls.size(), 1U);
  }
}

// Without a way to reach a Plovix, no option claims it is off or not running, and none starts one
// that could not be asked; the message tells a missing bus from one that does not answer.
struct UnreachableCase {
  std::string name;
  // What the fake reports in place of reaching Plovix. Each value maps to its own message.
  Platform::PlovixRemote::Answer answer;
  std::string err;
};

void PrintTo(const UnreachableCase& test, std::ostream* out) {
  *out << test.name;
}

class UnreachableTest : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(UnreachableTest, EveryOptionSaysSoAndStartsNothing) {
  for (const Command command :
       {Command{Kind::Status}, Command{Kind::Ask, ModeRequest::Activate},
        Command{Kind::Ask, ModeRequest::Deactivate}, Command{Kind::Ask, ModeRequest::Toggle}}) {
    Fakes::FakePlovixRemote remote;
    remote.unreachable = GetParam().answer;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommand(command, remote, "1.0.3", out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), GetParam().err);
    // One call per command: the attempt that found no way through, with no start after it.
    EXPECT_EQ(remote.calls.size(), 1U);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreachableTest,
    ::testing::Values(UnreachableCase{"NoSessionBus", Platform::PlovixRemote::Answer::Unreachable,
                                      "Plovix cannot be reached: there is no session bus.\n"},
                      UnreachableCase{
                          "SessionBusSilent", Platform::PlovixRemote::Answer::BusSilent,
                          "Plovix cannot be reached: the session bus does not answer.\n"}),
    [](const ::testing::TestParamInfo<UnreachableCase>& info) { return info.param.name; });

// A Plovix that is there but gives no answer in time (busy with switches queued before) is not
// called not running.
TEST(RunCommandTest, StatusOfAPlovixThatDoesNotAnswerSaysSo) {
  // With running and failCalls both set, the status call fails. The result is exit 1 and an empty
  // standard output, not the not-running message.
  Fakes::FakePlovixRemote remote;
  remote.running = true;
  remote.failCalls = true;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCommand({Kind::Status}, remote, "1.0.3", out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "Plovix did not answer.\n");
}

TEST(RunCommandTest, WhereTheModeCannotBeToldStatusSaysSo) {
  Fakes::FakePlovixRemote remote;
  // With canTellMode false, Status is refused before any call, so the recorded calls stay empty
  // even though Plovix runs.
  remote.canTellMode = false;
  remote.running = true;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCommand({Kind::Status}, remote, "1.0.3", out, err), 1);
  EXPECT_EQ(err.str(), "plovix --status is not available on this system.\n");
  EXPECT_TRUE(remote.calls.empty());
}

}  // namespace
