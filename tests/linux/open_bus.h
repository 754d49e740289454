#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/process.h"
#include "support/temporary_folder.h"

namespace Support {

// A private bus that admits the programs of every user, as a shared or loosely set up bus may,
// and a client that calls it as the user nobody or as the test's own user. Another user exists
// only where the tests run as root.
class OpenBus {
 public:
  OpenBus();

  std::string Address() const;
  // Calls a method through gdbus ("--dest", "--object-path", "--method" and the arguments), as
  // the user nobody or as the test's user; the reply or the error, as gdbus prints them.
  std::string Call(bool asNobody, const std::vector<std::string>& arguments) const;

 private:
  TemporaryFolder mFolder;
  std::unique_ptr<Desktop::Process> mBus;
};

}  // namespace Support
