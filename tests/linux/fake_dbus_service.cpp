#include "linux/fake_dbus_service.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <future>
#include <stdexcept>
#include <vector>

namespace Support {
namespace {

// A reply that waits for its time.
struct HeldReply {
  GDBusMethodInvocation* invocation;
  GVariant* reply;
  GUnixFDList* descriptors;
  std::atomic<int>* heldBack;
};

void Free(gpointer data) {
  auto* held = static_cast<HeldReply*>(data);
  g_object_unref(held->invocation);
  if (held->reply != nullptr) g_variant_unref(held->reply);
  g_object_unref(held->descriptors);
  delete held;
}

gboolean SendHeldReply(gpointer data) {
  auto* held = static_cast<HeldReply*>(data);
  g_dbus_method_invocation_return_value_with_unix_fd_list(
      static_cast<GDBusMethodInvocation*>(g_object_ref(held->invocation)), held->reply,
      held->descriptors);
  --*held->heldBack;
  return G_SOURCE_REMOVE;
}

}  // namespace

struct FakeDBusService::State {
  // What one registered object's calls reach.
  struct Target {
    State* state;
    CallHandler handler;
  };
  std::string address;
  std::string name;
  std::vector<Object> objects;
  std::vector<Target> targets;
  GDBusConnection* bus = nullptr;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::promise<bool> ready;
  std::atomic<int> heldBack{0};
  std::vector<HeldReply*> neverSent;  // dropped unanswered as the service ends
  NameLeft nameLeft;
};

FakeDBusService::FakeDBusService(std::string address, std::string name, std::string path,
                                 std::string introspection, Handler handler)
    : FakeDBusService(std::move(address), std::move(name), std::move(path),
                      std::move(introspection), CallHandler([handler](const Call& call) {
                        return handler(call.method, call.parameters);
                      })) {}

FakeDBusService::FakeDBusService(std::string address, std::string name, std::string path,
                                 std::string introspection, CallHandler handler, NameLeft nameLeft)
    : FakeDBusService(std::move(address), std::move(name),
                      {Object{std::move(path), std::move(introspection), std::move(handler)}},
                      std::move(nameLeft)) {}

FakeDBusService::FakeDBusService(std::string address, std::string name, std::vector<Object> objects,
                                 NameLeft nameLeft)
    : mState(new State) {
  mState->address = std::move(address);
  mState->name = std::move(name);
  mState->objects = std::move(objects);
  mState->targets.reserve(mState->objects.size());
  for (const Object& object : mState->objects) mState->targets.push_back({mState, object.handler});
  mState->nameLeft = std::move(nameLeft);
  mState->context = g_main_context_new();
  mState->loop = g_main_loop_new(mState->context, FALSE);
  auto ready = mState->ready.get_future();
  mThread = std::thread([this] { Serve(); });
  if (!ready.get()) {
    mThread.join();
    g_main_loop_unref(mState->loop);
    g_main_context_unref(mState->context);
    delete mState;
    throw std::runtime_error("the test service could not take its name");
  }
}

FakeDBusService::~FakeDBusService() {
  // Through the loop's own context, so that a quit cannot come before the loop runs.
  g_main_context_invoke(
      mState->context,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      mState->loop);
  mThread.join();
  g_main_loop_unref(mState->loop);
  g_main_context_unref(mState->context);
  delete mState;
}

void FakeDBusService::Serve() {
  State& state = *mState;
  g_main_context_push_thread_default(state.context);
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      state.address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  std::vector<GDBusNodeInfo*> nodes;
  bool described = true;
  for (const Object& object : state.objects) {
    nodes.push_back(g_dbus_node_info_new_for_xml(object.introspection.c_str(), nullptr));
    described = described && nodes.back() != nullptr;
  }
  static const GDBusInterfaceVTable vtable{
      [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
         GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* target = static_cast<State::Target*>(data);
        State* self = target->state;
        GUnixFDList* descriptors = g_unix_fd_list_new();
        std::chrono::milliseconds delay{0};
        std::optional<Error> error;
        GVariant* reply = target->handler(
            {method, parameters, sender != nullptr ? sender : "", descriptors, &delay, &error});
        if (error) {
          if (reply != nullptr) g_variant_unref(g_variant_ref_sink(reply));
          g_dbus_method_invocation_return_dbus_error(invocation, error->name.c_str(),
                                                     error->text.c_str());
          g_object_unref(descriptors);
          return;
        }
        if (delay.count() == 0) {
          g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, reply, descriptors);
          g_object_unref(descriptors);
          return;
        }
        ++self->heldBack;
        auto* held =
            new HeldReply{invocation, reply != nullptr ? g_variant_ref_sink(reply) : nullptr,
                          descriptors, &self->heldBack};
        if (delay == kNever) {
          self->neverSent.push_back(held);
          return;
        }
        GSource* timer = g_timeout_source_new(static_cast<guint>(delay.count()));
        g_source_set_callback(timer, SendHeldReply, held, Free);
        g_source_attach(timer, self->context);
        g_source_unref(timer);
      },
      nullptr,
      nullptr,
      {}};
  bool owned = false;
  std::vector<guint> registrations;
  guint departures = 0;
  if (bus != nullptr && described) {
    // Subscribed before the name is taken, so that no caller can leave unheard.
    if (state.nameLeft) {
      departures = g_dbus_connection_signal_subscribe(
          bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
          "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
          [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
             GVariant* parameters, gpointer data) {
            const gchar* name = nullptr;
            const gchar* oldOwner = nullptr;
            const gchar* newOwner = nullptr;
            g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
            if (*newOwner == '\0') static_cast<State*>(data)->nameLeft(name);
          },
          &state, nullptr);
    }
    for (std::size_t index = 0; index < nodes.size(); ++index) {
      registrations.push_back(g_dbus_connection_register_object(
          bus, state.objects[index].path.c_str(), nodes[index]->interfaces[0], &vtable,
          &state.targets[index], nullptr, nullptr));
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", state.name.c_str(), 4U), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owned = result == 1;
      g_variant_unref(reply);
    }
  }
  state.bus = bus;
  state.ready.set_value(owned);
  if (owned) g_main_loop_run(state.loop);

  if (bus != nullptr) {
    for (const guint registration : registrations) {
      if (registration != 0) g_dbus_connection_unregister_object(bus, registration);
    }
    if (departures != 0) g_dbus_connection_signal_unsubscribe(bus, departures);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  for (GDBusNodeInfo* node : nodes) {
    if (node != nullptr) g_dbus_node_info_unref(node);
  }
  for (HeldReply* held : state.neverSent) Free(held);
  g_main_context_pop_thread_default(state.context);
}

bool FakeDBusService::HasOwner(const std::string& name) const {
  GVariant* reply = g_dbus_connection_call_sync(
      mState->bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  return owned != FALSE;
}

void FakeDBusService::Emit(const std::string& interface, const std::string& signal,
                           GVariant* parameters) const {
  g_dbus_connection_emit_signal(mState->bus, nullptr, mState->objects.front().path.c_str(),
                                interface.c_str(), signal.c_str(), parameters, nullptr);
  g_dbus_connection_flush_sync(mState->bus, nullptr, nullptr);
}

void FakeDBusService::Send(const std::string& destination, const std::string& path,
                           const std::string& interface, const std::string& method,
                           GVariant* parameters) const {
  g_dbus_connection_call(mState->bus, destination.c_str(), path.c_str(), interface.c_str(),
                         method.c_str(), parameters, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1,
                         nullptr, nullptr, nullptr);
}

void FakeDBusService::Settle() const {
  // A reply is sent as its handler returns, on the service's loop: after it, this runs there.
  std::promise<void> done;
  g_main_context_invoke(
      mState->context,
      [](gpointer promise) {
        static_cast<std::promise<void>*>(promise)->set_value();
        return G_SOURCE_REMOVE;
      },
      &done);
  done.get_future().wait();
  // The bus answers after it has taken every message sent before the question.
  HasOwner(mState->name);
}

int FakeDBusService::HeldBack() const {
  return mState->heldBack;
}

}  // namespace Support
