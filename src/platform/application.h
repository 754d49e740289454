#pragma once

namespace Platform {

// The application framework's control of the running application.
class Application {
 public:
  virtual ~Application() = default;

  // Asks the framework to end the event loop; the close event follows, then the process ends with
  // the exit code.
  virtual void Quit(int exitCode) = 0;
};

}  // namespace Platform
