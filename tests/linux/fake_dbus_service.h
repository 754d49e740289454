#pragma once

#include <functional>
#include <string>
#include <thread>

typedef struct _GVariant GVariant;

namespace Support {

// A D-Bus service made for a test: it owns a name on the bus at the address and answers the methods
// of one object on a thread of its own. The handler gets the method's name and parameters and
// returns the reply's values (nullptr for none).
class FakeDBusService {
 public:
  using Handler = std::function<GVariant*(const std::string& method, GVariant* parameters)>;

  FakeDBusService(std::string address, std::string name, std::string path,
                  std::string introspection, Handler handler);
  ~FakeDBusService();
  FakeDBusService(const FakeDBusService&) = delete;
  FakeDBusService& operator=(const FakeDBusService&) = delete;

 private:
  struct State;
  void Serve();

  State* mState;
  std::thread mThread;
};

}  // namespace Support
