#pragma once

#include <atomic>
#include <chrono>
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
  // A handler that sets a call's reply delay to this never sends the reply.
  static constexpr std::chrono::milliseconds kNever{-1};
  // A method call with who sent it and the file descriptors its reply carries. A handler may set
  // replyDelay to send its reply that much later, while the service goes on answering other calls.
  struct Call {
    std::string method;
    GVariant* parameters;
    std::string sender;
    GUnixFDList* replyDescriptors;
    std::chrono::milliseconds* replyDelay;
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
  // How many replies are held back now (delayed ones not yet sent, and those never sent).
  int HeldBack() const;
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
