// A stand-in for a program that makes or takes in a video stream through PipeWire, for the tests
// of the watcher of shared screens. Its program name (application.process.binary) is the name it
// is run under.
//
//   pipewire_stand_in produce <node.name> <media.class> [<media.role>]
//   pipewire_stand_in consume <node.name of the stream to take in>
//   pipewire_stand_in churn <node.name> <media.class> <milliseconds>
//
// Prints "ready" once its stream is in the graph (and linked, for a consumer), then runs until it
// is ended by a signal. A producer of a camera is one of Video/Source with the role Camera. A
// churning producer destroys its stream and makes it anew every so many milliseconds, as a program
// playing one short sound after another does.
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

struct StandIn {
  pw_main_loop* loop = nullptr;
  pw_core* core = nullptr;
  pw_registry* registry = nullptr;
  // The stream's name and properties, and which way it goes.
  std::string name;
  pw_properties* properties = nullptr;
  bool producing = true;
  pw_stream* stream = nullptr;
  spa_hook streamListener{};
  spa_hook registryListener{};
  spa_hook coreListener{};
  std::string consumed;
  std::uint32_t consumedNode = SPA_ID_INVALID;
  bool paused = false;
  bool linked = false;
  pw_proxy* link = nullptr;
};

void Ready() {
  std::printf("ready\n");
  std::fflush(stdout);
}

void Link(StandIn& standIn) {
  if (standIn.linked || !standIn.paused || standIn.consumedNode == SPA_ID_INVALID) return;
  standIn.linked = true;
  const std::string output = std::to_string(standIn.consumedNode);
  const std::string input = std::to_string(pw_stream_get_node_id(standIn.stream));
  pw_properties* properties =
      pw_properties_new(PW_KEY_LINK_OUTPUT_NODE, output.c_str(), PW_KEY_LINK_INPUT_NODE,
                        input.c_str(), PW_KEY_OBJECT_LINGER, "false", nullptr);
  standIn.link = static_cast<pw_proxy*>(pw_core_create_object(
      standIn.core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &properties->dict, 0));
  pw_properties_free(properties);
  // Ready once PipeWire has made the link.
  pw_core_sync(standIn.core, PW_ID_CORE, 0);
}

void Done(void*, std::uint32_t id, int) {
  if (id == PW_ID_CORE) Ready();
}

void StateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
  auto& standIn = *static_cast<StandIn*>(data);
  if (state != PW_STREAM_STATE_PAUSED || standIn.paused) return;
  standIn.paused = true;
  if (standIn.consumed.empty()) {
    Ready();
  } else {
    Link(standIn);
  }
}

void Global(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
            const spa_dict* properties) {
  auto& standIn = *static_cast<StandIn*>(data);
  if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || properties == nullptr) return;
  const char* name = spa_dict_lookup(properties, PW_KEY_NODE_NAME);
  if (name == nullptr || standIn.consumed != name) return;
  standIn.consumedNode = id;
  Link(standIn);
}

// Makes the stream and connects it.
void Connect(StandIn& standIn) {
  standIn.stream =
      pw_stream_new(standIn.core, standIn.name.c_str(), pw_properties_copy(standIn.properties));
  static const pw_stream_events streamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = StateChanged;
    return events;
  }();
  pw_stream_add_listener(standIn.stream, &standIn.streamListener, &streamEvents, &standIn);
  std::uint8_t buffer[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  spa_video_info_raw format{};
  format.format = SPA_VIDEO_FORMAT_BGRx;
  format.size = SPA_RECTANGLE(320, 240);
  format.framerate = SPA_FRACTION(30, 1);
  const spa_pod* parameters[] = {
      spa_format_video_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
  pw_stream_connect(standIn.stream, standIn.producing ? PW_DIRECTION_OUTPUT : PW_DIRECTION_INPUT,
                    PW_ID_ANY, PW_STREAM_FLAG_MAP_BUFFERS, parameters, 1);
}

void Churn(void* data, std::uint64_t) {
  auto& standIn = *static_cast<StandIn*>(data);
  spa_hook_remove(&standIn.streamListener);
  pw_stream_destroy(standIn.stream);
  Connect(standIn);
}

StandIn* running = nullptr;

void Quit(int) {
  pw_main_loop_quit(running->loop);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool churning = mode == "churn" && argc == 5;
  const bool producing = churning || (mode == "produce" && (argc == 4 || argc == 5));
  if (!producing && !(mode == "consume" && argc == 3)) {
    std::fprintf(stderr,
                 "usage: %s produce NAME CLASS [ROLE] | consume NAME | churn NAME CLASS MS\n",
                 argv[0]);
    return 2;
  }
  pw_init(&argc, &argv);
  StandIn standIn;
  running = &standIn;
  standIn.loop = pw_main_loop_new(nullptr);
  pw_context* context = pw_context_new(pw_main_loop_get_loop(standIn.loop), nullptr, 0);
  // PipeWire would take the name of the executable the stand-in is linked to.
  const std::string program = std::filesystem::path(argv[0]).filename();
  standIn.core = pw_context_connect(
      context, pw_properties_new(PW_KEY_APP_PROCESS_BINARY, program.c_str(), nullptr), 0);
  if (standIn.core == nullptr) {
    std::perror("PipeWire");
    return 1;
  }
  pw_properties* properties = pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", nullptr);
  std::string name = "stand-in consumer";
  if (producing) {
    name = argv[2];
    pw_properties_set(properties, PW_KEY_MEDIA_CLASS, argv[3]);
    if (mode == "produce" && argc == 5) pw_properties_set(properties, PW_KEY_MEDIA_ROLE, argv[4]);
  } else {
    standIn.consumed = argv[2];
    pw_properties_set(properties, PW_KEY_MEDIA_CLASS, "Stream/Input/Video");
  }
  pw_properties_set(properties, PW_KEY_NODE_NAME, name.c_str());
  standIn.name = name;
  standIn.properties = properties;
  standIn.producing = producing;
  if (!producing) {
    standIn.registry = pw_core_get_registry(standIn.core, PW_VERSION_REGISTRY, 0);
    static const pw_registry_events registryEvents = [] {
      pw_registry_events events{};
      events.version = PW_VERSION_REGISTRY_EVENTS;
      events.global = Global;
      return events;
    }();
    pw_registry_add_listener(standIn.registry, &standIn.registryListener, &registryEvents,
                             &standIn);
    static const pw_core_events coreEvents = [] {
      pw_core_events events{};
      events.version = PW_VERSION_CORE_EVENTS;
      events.done = Done;
      return events;
    }();
    pw_core_add_listener(standIn.core, &standIn.coreListener, &coreEvents, &standIn);
  }
  Connect(standIn);
  spa_source* churn = nullptr;
  if (churning) {
    const long milliseconds = std::stol(argv[4]);
    timespec period{milliseconds / 1000, milliseconds % 1000 * 1000000};
    churn = pw_loop_add_timer(pw_main_loop_get_loop(standIn.loop), Churn, &standIn);
    pw_loop_update_timer(pw_main_loop_get_loop(standIn.loop), churn, &period, &period, false);
  }

  std::signal(SIGTERM, Quit);
  std::signal(SIGINT, Quit);
  pw_main_loop_run(standIn.loop);
  if (churn != nullptr) pw_loop_destroy_source(pw_main_loop_get_loop(standIn.loop), churn);
  if (standIn.link != nullptr) pw_proxy_destroy(standIn.link);
  pw_stream_destroy(standIn.stream);
  pw_properties_free(standIn.properties);
  pw_core_disconnect(standIn.core);
  pw_context_destroy(context);
  pw_main_loop_destroy(standIn.loop);
  pw_deinit();
  return 0;
}
