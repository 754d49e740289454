/*
 * Writes a replacement osascript shell script into a folder and reads back what each run left
 * behind. Each run takes its number from the count of .input files present when it starts. It
 * writes NUL-separated arguments to n.arguments, copies standard input into n.input, then sleeps
 * and prints as the environment says. It creates n.finished just before exiting, so Finished tells
 * an ended run from one still going.
 */
#include "support/stub_osascript.h"

#include "support/temporary_folder.h"

namespace Support {
namespace fs = std::filesystem;

StubOsascript::StubOsascript(const fs::path& folder)
    : mProgram(folder / "osascript"), mRuns(folder / "runs") {
  // Clearing earlier runs makes numbering start again at 0.
  fs::remove_all(mRuns);
  fs::create_directories(mRuns);
  WriteFile(mProgram,
            "#!/bin/sh\n"
            "runs='" +
                mRuns.string() +
                "'\n"
                "n=$(ls \"$runs\" | grep -c '\\.input$')\n"
                "printf '%s\\0' \"$@\" > \"$runs/$n.arguments\"\n"
                "cat > \"$runs/$n.input\"\n"
                "sleep \"${PLOVIX_STUB_SLEEP:-0}\"\n"
                "[ -n \"${PLOVIX_STUB_PRINT:-}\" ] && printf '%s\\n' \"$PLOVIX_STUB_PRINT\"\n"
                "[ -n \"${PLOVIX_STUB_STDERR:-}\" ] && printf '%s\\n' \"$PLOVIX_STUB_STDERR\" >&2\n"
                ": > \"$runs/$n.finished\"\n"
                "exit \"${PLOVIX_STUB_EXIT:-0}\"\n");
  MakeRunnable(mProgram);
}

int StubOsascript::RunCount() const {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(mRuns))
    count += entry.path().extension() == ".input";
  return count;
}

std::string StubOsascript::Input(int run) const {
  return ReadFile(mRuns / (std::to_string(run) + ".input"));
}

// Every argument is followed by a NUL, so "a\0b\0" splits into {"a", "b"} with no empty trailing
// element.
std::vector<std::string> StubOsascript::Arguments(int run) const {
  const std::string all = ReadFile(mRuns / (std::to_string(run) + ".arguments"));
  std::vector<std::string> arguments;
  std::size_t start = 0;
  for (std::size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
    arguments.push_back(all.substr(start, end - start));
  }
  return arguments;
}

bool StubOsascript::Finished(int run) const {
  return fs::exists(mRuns / (std::to_string(run) + ".finished"));
}

}  // namespace Support
