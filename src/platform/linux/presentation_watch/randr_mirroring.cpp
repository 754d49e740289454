#include "platform/linux/presentation_watch/randr_mirroring.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Platform::Linux {
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

constexpr std::uint16_t kChanges =
    XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE;

}  // namespace

RandrMirroring::RandrMirroring(xcb_connection_t* connection, DebugLog& log)
    : mConnection(connection), mLog(log) {
  if (Start()) Look();
}

RandrMirroring::~RandrMirroring() {
  if (mWindows.empty() || xcb_connection_has_error(mConnection) != 0) return;
  for (const xcb_window_t window : mWindows) xcb_destroy_window(mConnection, window);
  xcb_flush(mConnection);
}

bool RandrMirroring::Start() {
  if (mConnection == nullptr || xcb_connection_has_error(mConnection) != 0) return false;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(mConnection, &xcb_randr_id);
  // The server keeps the version a client last asked for: asking for Qt's own, from the same
  // headers, changes nothing for Qt.
  const Reply<xcb_randr_query_version_reply_t> version(
      extension != nullptr && extension->present != 0
          ? xcb_randr_query_version_reply(
                mConnection,
                xcb_randr_query_version(mConnection, XCB_RANDR_MAJOR_VERSION,
                                        XCB_RANDR_MINOR_VERSION),
                nullptr)
          : nullptr);
  if (!version || version->major_version < 1 ||
      (version->major_version == 1 && version->minor_version < 2)) {
    mLog.Write("The X server has no RandR 1.2: mirrored displays are not seen.");
    return false;
  }
  mFirstEvent = extension->first_event;
  for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(mConnection)); screens.rem != 0;
       xcb_screen_next(&screens)) {
    // Never shown; its RandR selection is this watcher's alone.
    const xcb_window_t root = screens.data->root;
    const xcb_window_t window = xcb_generate_id(mConnection);
    xcb_create_window(mConnection, 0, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_randr_select_input(mConnection, window, kChanges);
    mRoots.push_back(root);
    mWindows.push_back(window);
  }
  return true;
}

void RandrMirroring::SetEventReceiver(PresentationEvents* receiver) {
  mReceiver = receiver;
  if (receiver == nullptr) return;
  for (const PresentationId presentation : mPresentations.GoingOn()) {
    receiver->PresentationStarted(presentation);
  }
}

void RandrMirroring::Event(const xcb_generic_event_t& event) {
  if (mWindows.empty() || (event.response_type & 0x7f) != mFirstEvent + XCB_RANDR_NOTIFY) return;
  const auto& notify = reinterpret_cast<const xcb_randr_notify_event_t&>(event);
  xcb_window_t window = XCB_NONE;
  if (notify.subCode == XCB_RANDR_NOTIFY_CRTC_CHANGE) window = notify.u.cc.window;
  if (notify.subCode == XCB_RANDR_NOTIFY_OUTPUT_CHANGE) window = notify.u.oc.window;
  if (std::find(mWindows.begin(), mWindows.end(), window) != mWindows.end()) Look();
}

void RandrMirroring::Look() {
  std::vector<CrtcPicture> pictures;
  for (std::size_t screen = 0; screen < mRoots.size(); ++screen) {
    for (CrtcPicture& picture : Pictures(mRoots[screen], static_cast<int>(screen))) {
      pictures.push_back(std::move(picture));
    }
  }
  mPresentations.Report(mPresentations.Update(MirrorSets(pictures)), mReceiver);
}

// The current configuration as the server has it, without asking the hardware again: the CRTCs'
// requests go out together and so do the outputs', so that a look costs three round trips.
std::vector<CrtcPicture> RandrMirroring::Pictures(xcb_window_t root, int screen) const {
  const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
      xcb_randr_get_screen_resources_current_reply(
          mConnection, xcb_randr_get_screen_resources_current(mConnection, root), nullptr));
  if (!resources) return {};
  const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
  const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
  std::vector<xcb_randr_get_crtc_info_cookie_t> crtcCookies;
  for (int i = 0; i < crtcCount; ++i) {
    crtcCookies.push_back(
        xcb_randr_get_crtc_info(mConnection, crtcs[i], resources->config_timestamp));
  }
  std::vector<CrtcPicture> pictures;
  for (const auto cookie : crtcCookies) {
    const Reply<xcb_randr_get_crtc_info_reply_t> crtc(
        xcb_randr_get_crtc_info_reply(mConnection, cookie, nullptr));
    if (!crtc || crtc->status != XCB_RANDR_SET_CONFIG_SUCCESS || crtc->mode == XCB_NONE) continue;
    CrtcPicture picture{.screen = screen,
                        .x = crtc->x,
                        .y = crtc->y,
                        .width = crtc->width,
                        .height = crtc->height,
                        .outputs = {}};
    const xcb_randr_output_t* outputs = xcb_randr_get_crtc_info_outputs(crtc.get());
    for (int i = 0; i < xcb_randr_get_crtc_info_outputs_length(crtc.get()); ++i) {
      picture.outputs.push_back({.id = outputs[i], .connected = true});
    }
    if (!picture.outputs.empty()) pictures.push_back(std::move(picture));
  }
  std::vector<xcb_randr_get_output_info_cookie_t> outputCookies;
  for (const CrtcPicture& picture : pictures) {
    for (const CrtcPicture::Output& output : picture.outputs) {
      outputCookies.push_back(
          xcb_randr_get_output_info(mConnection, output.id, resources->config_timestamp));
    }
  }
  auto cookie = outputCookies.begin();
  for (CrtcPicture& picture : pictures) {
    for (CrtcPicture::Output& output : picture.outputs) {
      const Reply<xcb_randr_get_output_info_reply_t> info(
          xcb_randr_get_output_info_reply(mConnection, *cookie++, nullptr));
      output.connected = info && info->connection != XCB_RANDR_CONNECTION_DISCONNECTED;
    }
  }
  return pictures;
}

}  // namespace Platform::Linux
