#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _GVariant GVariant;
typedef struct _GUnixFDList GUnixFDList;

namespace Support {

// A D-Bus service made for a test: it owns a name on the bus at the address and answers the methods
// of one object on a thread of its own. The handler gets the method's name and parameters and
// returns the reply's values (nullptr for none). Where the object's introspection has properties,
// org.freedesktop.DBus.Properties' Get and GetAll come to the handler too, as methods of those
// names, once GDBus has checked the property's name.
class FakeDBusService {
 public:
  using Handler = std::function<GVariant*(const std::string& method, GVariant* parameters)>;
  // A handler that sets a call's reply delay to this never sends the reply.
  static constexpr std::chrono::milliseconds kNever{-1};
  // A D-Bus error: its name, such as org.freedesktop.DBus.Error.InvalidArgs, and its text.
  struct Error {
    std::string name;
    std::string text;
  };
  // A method call with who sent it and the file descriptors its reply carries. A handler may set
  // replyDelay to send its reply that much later, while the service goes on answering other calls,
  // or set error to answer at once with that error in place of the values it returns.
  struct Call {
    std::string method;
    GVariant* parameters;
    std::string sender;
    GUnixFDList* replyDescriptors;
    std::chrono::milliseconds* replyDelay;
    std::optional<Error>* error;
  };
  using CallHandler = std::function<GVariant*(const Call& call)>;
  // Told of a name on the bus that has lost its owner, unique names included.
  using NameLeft = std::function<void(const std::string& name)>;

  FakeDBusService(std::string address, std::string name, std::string path,
                  std::string introspection, Handler handler);
  // Where nameLeft is given, it hears of every name that leaves the bus while the service owns its
  // own, on the service's thread, in order with the calls.
  FakeDBusService(std::string address, std::string name, std::string path,
                  std::string introspection, CallHandler handler, NameLeft nameLeft = {});

  // One object of a service that has several: its path, introspection and handler.
  struct Object {
    std::string path;
    std::string introspection;
    CallHandler handler;
  };
  // A service of several objects; Emit sends the signals of the first.
  FakeDBusService(std::string address, std::string name, std::vector<Object> objects,
                  NameLeft nameLeft = {});

  // Whether the name has an owner on the service's bus.
  bool HasOwner(const std::string& name) const;
  // Sends a signal of the object to every listener, as the name's owner.
  void Emit(const std::string& interface, const std::string& signal, GVariant* parameters) const;
  // Calls a method of another connection as the name's owner, without waiting for its reply; from
  // any thread, a handler's included. The parameters are taken.
  void Send(const std::string& destination, const std::string& path, const std::string& interface,
            const std::string& method, GVariant* parameters) const;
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
