/*
 * Bridges a private GMainContext into the thread's own loop. Prepare acquires the inner context,
 * runs its prepare and query, mirrors the descriptors it polls as unix fds of this outer source,
 * and remembers when its next timeout falls due. Check reports ready when any mirrored fd fired or
 * that time has passed, and Dispatch runs one non-blocking iteration of the inner context. The
 * source holds a reference to the inner context and owns the watch list; Finalize releases both.
 */
#include "platform/linux/nested_context_source.h"

#include <algorithm>
#include <vector>

namespace Platform::Linux {
namespace {

struct Watch {
  GPollFD fd;
  gpointer tag;
};

struct NestedSource {
  GSource source;
  GMainContext* inner;
  std::vector<Watch>* watches;
  gint64 dueAt;  // when the inner context's next timeout falls due (monotonic µs), or -1
};

NestedSource* Nested(GSource* source) {
  return reinterpret_cast<NestedSource*>(source);
}

// Watches exactly the descriptors the inner context polls.
void Follow(NestedSource* nested, const std::vector<GPollFD>& fds) {
  std::vector<Watch>& watches = *nested->watches;
  // Unchanged descriptors and events keep their existing tags, so an idle loop does not
  // re-register its fds on every round.
  const bool same = std::equal(watches.begin(), watches.end(), fds.begin(), fds.end(),
                               [](const Watch& watch, GPollFD fd) {
                                 return watch.fd.fd == fd.fd && watch.fd.events == fd.events;
                               });
  if (same) return;
  for (const Watch& watch : watches) g_source_remove_unix_fd(&nested->source, watch.tag);
  watches.clear();
  for (const GPollFD& fd : fds) {
    watches.push_back(
        {fd, g_source_add_unix_fd(&nested->source, fd.fd, static_cast<GIOCondition>(fd.events))});
  }
}

gboolean Prepare(GSource* source, gint* timeout) {
  NestedSource* nested = Nested(source);
  *timeout = -1;
  // When another thread owns the inner context, the previous watches stay as they are and no
  // timeout is taken from it.
  if (!g_main_context_acquire(nested->inner)) return FALSE;
  gint priority = G_MAXINT;
  const gboolean ready = g_main_context_prepare(nested->inner, &priority);
  std::vector<GPollFD> fds(4);
  gint count = 0;
  // Query returns how many fds it needs. If the buffer of four was too small, it grows to that
  // count and asks again, then shrinks to the count finally returned.
  while ((count = g_main_context_query(nested->inner, priority, timeout, fds.data(),
                                       static_cast<gint>(fds.size()))) >
         static_cast<gint>(fds.size())) {
    fds.resize(static_cast<std::size_t>(count));
  }
  fds.resize(static_cast<std::size_t>(count));
  g_main_context_release(nested->inner);
  Follow(nested, fds);
  // The inner timeout in ms becomes an absolute due time in µs on the source's clock; for example,
  // 250 ms at time T gives T + 250000.
  nested->dueAt = *timeout < 0 ? -1 : g_source_get_time(source) + gint64{*timeout} * 1000;
  return ready;
}

gboolean Check(GSource* source) {
  NestedSource* nested = Nested(source);
  for (const Watch& watch : *nested->watches) {
    if (g_source_query_unix_fd(source, watch.tag) != 0) return TRUE;
  }
  // A due time of -1 means the inner context asked for no timeout, so only fd activity makes the
  // source ready.
  return nested->dueAt >= 0 && g_source_get_time(source) >= nested->dueAt;
}

gboolean Dispatch(GSource* source, GSourceFunc, gpointer) {
  // What runs there may drop the last other reference to the inner context.
  GMainContext* inner = g_main_context_ref(Nested(source)->inner);
  g_main_context_iteration(inner, FALSE);
  g_main_context_unref(inner);
  return G_SOURCE_CONTINUE;
}

void Finalize(GSource* source) {
  NestedSource* nested = Nested(source);
  delete nested->watches;
  g_main_context_unref(nested->inner);
}

GSourceFuncs kFunctions = {Prepare, Check, Dispatch, Finalize, nullptr, nullptr};

}  // namespace

GSource* NewNestedContextSource(GMainContext* inner) {
  GSource* source = g_source_new(&kFunctions, sizeof(NestedSource));
  NestedSource* nested = Nested(source);
  nested->inner = g_main_context_ref(inner);
  nested->watches = new std::vector<Watch>;
  nested->dueAt = -1;
  g_source_set_name(source, "Plovix: answers that came late");
  return source;
}

}  // namespace Platform::Linux
