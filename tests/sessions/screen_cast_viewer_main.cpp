// A viewer of a screen cast, as a video call or a recorder takes in the stream that the compositor
// makes: it finds the cast's node in PipeWire's graph, links its own input stream to it (a session
// without a session manager links nothing by itself) and takes in its frames.
//
//   plovix_screen_cast_viewer <node id>
//
// Prints, each once and in this order where it comes to it:
//   listed <media.class> <node.name>   the node is in the graph
//   streaming                          the link is up and the format agreed
//   frame                              a frame with picture data came
//   gone                               the node has left the graph
// and runs until it is ended by a signal.
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Viewer {
  std::uint32_t cast = SPA_ID_INVALID;
  pw_main_loop* loop = nullptr;
  pw_core* core = nullptr;
  pw_registry* registry = nullptr;
  pw_stream* stream = nullptr;
  pw_proxy* link = nullptr;
  spa_hook registryListener{};
  spa_hook streamListener{};
  bool listed = false;
  bool ready = false;  // the own stream's node is in the graph
  bool streaming = false;
  bool framed = false;
};

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

const char* Property(const spa_dict* properties, const char* key) {
  const char* value = properties != nullptr ? spa_dict_lookup(properties, key) : nullptr;
  return value != nullptr ? value : "-";
}

// Once both nodes are in the graph: the cast's output linked to this stream's input, for as long
// as this program's connection lasts.
void Link(Viewer& viewer) {
  if (viewer.link != nullptr || !viewer.listed || !viewer.ready) return;
  const std::string output = std::to_string(viewer.cast);
  const std::string input = std::to_string(pw_stream_get_node_id(viewer.stream));
  pw_properties* properties =
      pw_properties_new(PW_KEY_LINK_OUTPUT_NODE, output.c_str(), PW_KEY_LINK_INPUT_NODE,
                        input.c_str(), PW_KEY_OBJECT_LINGER, "false", nullptr);
  viewer.link = static_cast<pw_proxy*>(pw_core_create_object(
      viewer.core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &properties->dict, 0));
  pw_properties_free(properties);
}

void Global(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
            const spa_dict* properties) {
  auto& viewer = *static_cast<Viewer*>(data);
  if (id != viewer.cast || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0) return;
  viewer.listed = true;
  Say(std::string("listed ") + Property(properties, PW_KEY_MEDIA_CLASS) + " " +
      Property(properties, PW_KEY_NODE_NAME));
  Link(viewer);
}

void GlobalRemoved(void* data, std::uint32_t id) {
  auto& viewer = *static_cast<Viewer*>(data);
  if (id == viewer.cast && viewer.listed) Say("gone");
}

void StateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
  auto& viewer = *static_cast<Viewer*>(data);
  if (state == PW_STREAM_STATE_ERROR) std::fprintf(stderr, "stream error: %s\n", error);
  if (state == PW_STREAM_STATE_PAUSED && !viewer.ready) {
    viewer.ready = true;
    Link(viewer);
  }
  if (state == PW_STREAM_STATE_STREAMING && !viewer.streaming) {
    viewer.streaming = true;
    Say("streaming");
  }
}

void Process(void* data) {
  auto& viewer = *static_cast<Viewer*>(data);
  pw_buffer* buffer = pw_stream_dequeue_buffer(viewer.stream);
  if (buffer == nullptr) return;
  const spa_buffer* frame = buffer->buffer;
  if (!viewer.framed && frame->n_datas > 0 && frame->datas[0].chunk->size > 0) {
    viewer.framed = true;
    Say("frame");
  }
  pw_stream_queue_buffer(viewer.stream, buffer);
}

Viewer* running = nullptr;

void Quit(int) {
  pw_main_loop_quit(running->loop);
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long cast = argc == 2 ? std::strtoul(argv[1], &end, 10) : 0;
  if (argc != 2 || *end != '\0' || end == argv[1]) {
    std::fprintf(stderr, "usage: %s NODE-ID\n", argv[0]);
    return 2;
  }
  pw_init(&argc, &argv);
  Viewer viewer;
  viewer.cast = static_cast<std::uint32_t>(cast);
  running = &viewer;
  viewer.loop = pw_main_loop_new(nullptr);
  pw_context* context = pw_context_new(pw_main_loop_get_loop(viewer.loop), nullptr, 0);
  viewer.core = pw_context_connect(context, nullptr, 0);
  if (viewer.core == nullptr) {
    std::perror("PipeWire");
    return 1;
  }
  viewer.registry = pw_core_get_registry(viewer.core, PW_VERSION_REGISTRY, 0);
  static const pw_registry_events registryEvents = [] {
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global = Global;
    events.global_remove = GlobalRemoved;
    return events;
  }();
  pw_registry_add_listener(viewer.registry, &viewer.registryListener, &registryEvents, &viewer);

  viewer.stream =
      pw_stream_new(viewer.core, "screen cast viewer",
                    pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                      PW_KEY_MEDIA_CLASS, "Stream/Input/Video", nullptr));
  static const pw_stream_events streamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = StateChanged;
    events.process = Process;
    return events;
  }();
  pw_stream_add_listener(viewer.stream, &viewer.streamListener, &streamEvents, &viewer);

  // Any size and rate of the compositor's own formats: it offers its monitor's size.
  std::uint8_t buffer[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_rectangle size = SPA_RECTANGLE(1280, 800);
  const spa_rectangle smallest = SPA_RECTANGLE(1, 1);
  const spa_rectangle largest = SPA_RECTANGLE(16384, 16384);
  const spa_fraction rate = SPA_FRACTION(30, 1);
  const spa_fraction slowest = SPA_FRACTION(0, 1);
  const spa_fraction fastest = SPA_FRACTION(1000, 1);
  const spa_pod* formats[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                             SPA_VIDEO_FORMAT_BGRA),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &fastest)))};
  if (pw_stream_connect(viewer.stream, PW_DIRECTION_INPUT, PW_ID_ANY, PW_STREAM_FLAG_MAP_BUFFERS,
                        formats, 1) < 0) {
    std::fprintf(stderr, "the viewer's stream cannot connect\n");
    return 1;
  }

  std::signal(SIGTERM, Quit);
  std::signal(SIGINT, Quit);
  pw_main_loop_run(viewer.loop);
  if (viewer.link != nullptr) pw_proxy_destroy(viewer.link);
  pw_stream_destroy(viewer.stream);
  pw_proxy_destroy(reinterpret_cast<pw_proxy*>(viewer.registry));
  pw_core_disconnect(viewer.core);
  pw_context_destroy(context);
  pw_main_loop_destroy(viewer.loop);
  pw_deinit();
  return 0;
}
