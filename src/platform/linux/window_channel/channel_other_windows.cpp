/*
 * Minimises other applications' windows through the first ready window channel and shows them
 * again later, with a restore journal between the two steps. Apply reads the channel's window list
 * and filters it by state, process and judge. It journals the chosen windows under the channel's
 * entry id together with the owner identity of the channel's bus service, and only then asks the
 * channel to minimise them. Restore visits every channel's entry and drops entries whose owner
 * changed or whose shape Accepts rejects. It shows only the journaled windows that are still
 * listed with the same application. Entries that belong to no channel, and any Apply with no ready
 * channel, go to the fallback change.
 */
#include "platform/linux/window_channel/channel_other_windows.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/linux/presentation/journal_entry.h"

namespace Platform::Linux {
namespace {

// A bus's id and a unique name, with room to spare.
constexpr std::size_t kMaxPeerText = 512;

// True only for a JSON string of at most longest bytes; numbers, nulls and other kinds fail.
bool IsText(const nlohmann::json& value, std::size_t longest) {
  return value.is_string() && value.get_ref<const std::string&>().size() <= longest;
}

// What tells the window's application: its class, else its application id.
std::string ApplicationOf(const ChannelWindow& window) {
  // Apply and Restore both go through this cut, so a journaled application compares equal to a
  // live window's value taken the same way.
  const std::string& text =
      window.facts.className.empty() ? window.facts.instance : window.facts.className;
  return text.substr(0, WindowChannel::kMaxText);
}

}  // namespace

ChannelOtherWindows::ChannelOtherWindows(RestoreJournal& journal, DebugLog& log,
                                         const SessionBus& bus,
                                         std::vector<WindowChannel*> channels, WindowJudge judge,
                                         std::unique_ptr<DesktopChange> fallback)
    : mJournal(journal),
      mLog(log),
      mBus(bus),
      mChannels(std::move(channels)),
      mJudge(std::move(judge)),
      mFallback(std::move(fallback)) {}

ChannelOtherWindows::~ChannelOtherWindows() = default;

std::string ChannelOtherWindows::EntryId(const WindowChannel& channel) {
  // A channel named "gnome-shell" gives "gnome-shell windows", so each channel keeps its own
  // journal entry.
  return std::string(channel.Name()) + " windows";
}

void ChannelOtherWindows::Apply() {
  // Only the first ready channel is used; the channels after it are not asked.
  const auto ready = std::find_if(mChannels.begin(), mChannels.end(),
                                  [](WindowChannel* channel) { return channel->Ready(); });
  if (ready == mChannels.end()) {
    if (mFallback) mFallback->Apply();
    return;
  }
  WindowChannel& channel = **ready;
  const std::string name(channel.Name());
  const std::string peer = mBus.OwnerIdentity(std::string(channel.Service()));
  const auto windows = channel.Windows();
  // An empty owner means the service has no owner now; in that case nothing is journaled or
  // minimised.
  if (!windows || peer.empty() || peer.size() > kMaxPeerText) {
    mLog.Write("Could not hide the other apps: " + name + " did not list the windows.");
    return;
  }
  const std::string id = EntryId(channel);
  nlohmann::json entry = {{"peer", peer}, {"windows", nlohmann::json::array()}};
  // Switched on again before the last switch was undone: what is journaled stays.
  if (const auto* earlier = mJournal.Find(id);
      earlier != nullptr && earlier->value("peer", std::string()) == peer) {
    // The earlier windows stay in the entry, and their ids fill the journaled set below, so they
    // are neither listed twice nor minimised again.
    entry = *earlier;
  }
  std::set<std::string> journaled;
  for (const auto& each : entry["windows"]) journaled.insert(each["id"].get<std::string>());
  // Used to skip Plovix's own windows; a pid of 0 is treated as unknown, never as our own.
  const auto own = static_cast<std::uint32_t>(::getpid());
  std::vector<std::string> minimise;
  std::size_t left = 0;
  for (const ChannelWindow& window : *windows) {
    if (window.minimised || window.id.empty() || window.id.size() > WindowChannel::kMaxId ||
        (window.pid != 0 && window.pid == own) || journaled.contains(window.id)) {
      continue;
    }
    // With no judge, every window that passed the checks above is taken.
    if (mJudge && mJudge(window.facts) != WindowVerdict::Other) continue;
    // The cap counts windows already in the entry too: with kMaxWindows of them journaled earlier,
    // every new window only adds to left.
    if (entry["windows"].size() >= WindowChannel::kMaxWindows) {
      ++left;
      continue;
    }
    entry["windows"].push_back({{"id", window.id}, {"application", ApplicationOf(window)}});
    journaled.insert(window.id);
    minimise.push_back(window.id);
  }
  if (left > 0) {
    mLog.Write("Left " + std::to_string(left) + " windows as they are: " +
               std::to_string(WindowChannel::kMaxWindows) + " are minimised at most.");
  }
  // The journal is written before anything is minimised, so if Put fails nothing is minimised and
  // every minimised window is on record. With nothing new to minimise, the entry is not rewritten.
  if (minimise.empty() || !mJournal.Put(id, entry)) return;
  const std::vector<std::string> done = channel.Minimise(minimise);
  // A shortfall is only logged; the entry still lists every window that was asked for.
  if (done.size() < minimise.size()) {
    mLog.Write(name + " minimised " + std::to_string(done.size()) + " of " +
               std::to_string(minimise.size()) + " windows.");
  }
}

void ChannelOtherWindows::Restore() {
  // Every channel's entry is restored, not only the ready channel's, and then the fallback's
  // entry.
  for (WindowChannel* channel : mChannels) Restore(*channel);
  if (mFallback) mFallback->Restore();
}

void ChannelOtherWindows::Restore(WindowChannel& channel) {
  const std::string id = EntryId(channel);
  const nlohmann::json* entry = mJournal.Find(id);
  if (entry == nullptr) return;
  if (!Accepts(id, *entry)) {
    // An entry with a bad shape is removed without acting on any of its windows.
    mJournal.Remove(id);
    return;
  }
  const std::string name(channel.Name());
  const std::string peer = mBus.OwnerIdentity(std::string(channel.Service()));
  if (peer != (*entry)["peer"].get<std::string>()) {
    // Restarted, or a journal of another session: its windows are not this one's.
    mLog.Write("Dropped the windows minimised through " + name + " that ran then: it is gone.");
    mJournal.Remove(id);
    return;
  }
  // A channel that is not ready gives no list; the entry is then kept so a later Restore can try
  // again.
  const auto windows = channel.Ready() ? channel.Windows() : std::nullopt;
  if (!windows) {
    mLog.Write("Could not show the minimised windows again: " + name + " did not answer.");
    return;
  }
  // Whether each is still minimised is left to the desktop, which shows only those that are when
  // the request comes: the list may be a moment old (KWin's last report), without the switch's
  // own minimising in it yet.
  std::vector<std::string> show;
  for (const auto& journaled : (*entry)["windows"]) {
    const auto& windowId = journaled["id"].get_ref<const std::string&>();
    const auto& application = journaled["application"].get_ref<const std::string&>();
    // A window is shown only where its id still names the same application, so an id that now
    // belongs to another program is left alone.
    const bool same =
        std::any_of(windows->begin(), windows->end(), [&](const ChannelWindow& window) {
          return window.id == windowId && ApplicationOf(window) == application;
        });
    if (same) show.push_back(windowId);
  }
  if (!show.empty()) channel.Unminimise(show);
  // The entry is removed once the request is sent, whatever Unminimise returns.
  mJournal.Remove(id);
}

bool ChannelOtherWindows::Accepts(const std::string& id, const nlohmann::json& entry) const {
  const bool ours = std::any_of(mChannels.begin(), mChannels.end(),
                                [&](WindowChannel* channel) { return EntryId(*channel) == id; });
  // Ids that match no channel are left to the fallback, and are refused when there is none.
  if (!ours) return mFallback && mFallback->Accepts(id, entry);
  // The entry must have exactly the keys peer and windows, and peer must be a string of at most
  // kMaxPeerText bytes.
  if (!HasExactly(entry, {"peer", "windows"}) || !IsText(entry["peer"], kMaxPeerText)) return false;
  const nlohmann::json& windows = entry["windows"];
  if (!windows.is_array() || windows.size() > WindowChannel::kMaxWindows) return false;
  // Each element needs exactly the keys id and application, as bounded strings; an empty array
  // passes.
  return std::all_of(windows.begin(), windows.end(), [](const nlohmann::json& window) {
    return HasExactly(window, {"id", "application"}) &&
           IsText(window["id"], WindowChannel::kMaxId) &&
           IsText(window["application"], WindowChannel::kMaxText);
  });
}

}  // namespace Platform::Linux
