#pragma once

#include <filesystem>
#include <optional>

namespace Platform {

// The application framework's control of the running application.
class Application {
 public:
  virtual ~Application() = default;

  // Asks the framework to end the event loop; the close event follows, then the process ends with
  // the exit code.
  virtual void Quit(int exitCode) = 0;

  // The running executable, or nothing when it cannot be found.
  virtual std::optional<std::filesystem::path> ExecutableFile() const = 0;
  // Whether the executable sits inside an application bundle (Name.app/Contents/MacOS/Name).
  virtual bool IsBundled() const = 0;
};

}  // namespace Platform
