#pragma once

#include <functional>
#include <string>
#include <thread>

typedef struct _GVariant GVariant;
typedef struct _GUnixFDList GUnixFDList;

namespace Support {

// A D-Bus service made for a test: it owns a name on the bus at the address and answers the methods
// of one object on a thread of its own. The handler gets the method's name and parameters and
// returns the reply's values (nullptr for none).
class FakeDBusService {
 public:
  using Handler = std::function<GVariant*(const std::string& method, GVariant* parameters)>;
  // A method call with who sent it and the file descriptors its reply carries.
  struct Call {
    std::string method;
    GVariant* parameters;
    std::string sender;
    GUnixFDList* replyDescriptors;
  };
  using CallHandler = std::function<GVariant*(const Call& call)>;

  FakeDBusService(std::string address, std::string name, std::string path,
                  std::string introspection, Handler handler);
  FakeDBusService(std::string address, std::string name, std::string path,
                  std::string introspection, CallHandler handler);

  // Whether the name has an owner on the service's bus.
  bool HasOwner(const std::string& name) const;
  // Sends a signal of the object to every listener, as the name's owner.
  void Emit(const std::string& interface, const std::string& signal, GVariant* parameters) const;
  // Once this returns, the bus has the replies given and the signals sent so far.
  void Settle() const;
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
