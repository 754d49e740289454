/*
 * Tests PresentationWatchers, which owns several watchers, passes their start and end reports to
 * one receiver and gives each presentation its own identity. GoingOnWatcher is a watcher the test
 * controls: it keeps the presentations it considers going on and replays them to any receiver it
 * is handed. Recorder writes each event it hears as a string. The tests drive the two watchers
 * added in the fixture and compare the recorded strings. These show that identities start at 1,
 * stay separate per watcher, survive a short end and restart, and are handed out anew for a new
 * receiver.
 */
#include "platform/presentation_watchers.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Platform::PresentationId;

// A watcher with presentations going on, reported to every new receiver as a watcher must.
class GoingOnWatcher : public Platform::PresentationWatcher {
 public:
  // A null receiver only clears the pointer; later Start and End calls then update goingOn without
  // reporting.
  void SetEventReceiver(Platform::PresentationEvents* newReceiver) override {
    receiver = newReceiver;
    if (receiver) {
      for (const PresentationId presentation : goingOn) receiver->PresentationStarted(presentation);
    }
  }
  void Start(PresentationId presentation) {
    // A Start on a number already going on is reported again; the first test shows the collection
    // drops such repeats.
    goingOn.insert(presentation);
    if (receiver) receiver->PresentationStarted(presentation);
  }
  void End(PresentationId presentation) {
    goingOn.erase(presentation);
    if (receiver) receiver->PresentationEnded(presentation);
  }

  std::set<PresentationId> goingOn;
  // Public so that a test can check which receiver the collection left installed.
  Platform::PresentationEvents* receiver = nullptr;
};

struct Recorder : Platform::PresentationEvents {
  void PresentationStarted(PresentationId presentation) override {
    events.push_back("started " + std::to_string(presentation));
  }
  void PresentationEnded(PresentationId presentation) override {
    events.push_back("ended " + std::to_string(presentation));
  }
  std::vector<std::string> events;
};

struct PresentationWatchersTest : testing::Test {
  PresentationWatchersTest() {
    // The raw pointers are taken before ownership moves into watchers, so tests can still drive
    // each watcher after Add.
    auto firstOwned = std::make_unique<GoingOnWatcher>();
    auto secondOwned = std::make_unique<GoingOnWatcher>();
    first = firstOwned.get();
    second = secondOwned.get();
    watchers.Add(std::move(firstOwned));
    watchers.Add(std::move(secondOwned));
  }

  Platform::PresentationWatchers watchers;
  GoingOnWatcher* first = nullptr;
  GoingOnWatcher* second = nullptr;
  Recorder recorder;
};

// Trace: first's 7 becomes 1 and second's 7 becomes 2. The repeated Start and the second End on
// first report nothing, so only four events arrive.
TEST_F(PresentationWatchersTest, TheSameNumberFromTwoWatchersIsTwoPresentations) {
  watchers.SetEventReceiver(&recorder);
  first->Start(7);
  second->Start(7);
  first->Start(7);
  second->End(7);
  first->End(7);
  first->End(7);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"started 1", "started 2", "ended 2", "ended 1"}));
}

// A presentation that ends and comes back under the watcher's identity (a slide show leaving full
// screen for a moment) is the same one to the receiver; another watcher's is still another.
TEST_F(PresentationWatchersTest, APresentationThatComesBackKeepsItsIdentity) {
  watchers.SetEventReceiver(&recorder);
  first->Start(7);
  first->End(7);
  second->Start(7);
  first->Start(7);
  first->End(7);
  second->End(7);
  // A number the first watcher has not used before gets the next identity, 3.
  first->Start(8);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"started 1", "ended 1", "started 2", "started 1", "ended 1",
                                      "ended 2", "started 3"}));
}

TEST_F(PresentationWatchersTest, OnlyTheLastEndedAreRemembered) {
  watchers.SetEventReceiver(&recorder);
  // Identities 1 to 65 are handed out, and all 65 presentations end.
  for (PresentationId presentation = 1; presentation <= 65; ++presentation) {
    first->Start(presentation);
    first->End(presentation);
  }
  recorder.events.clear();
  // 65, the most recently ended, keeps its identity; 1, the oldest, is no longer recognised and
  // becomes 66.
  first->Start(65);
  first->Start(1);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 65", "started 66"}));
}

TEST_F(PresentationWatchersTest, ANewReceiverHearsWhatGoesOnUnderNewIdentities) {
  // Started while no receiver is set; the receiver hears of it only through the replay when it is
  // installed.
  first->Start(3);
  watchers.SetEventReceiver(&recorder);
  Recorder later;
  // The new receiver hears the going-on presentation under a new identity, 2, and the old receiver
  // is told of no end.
  watchers.SetEventReceiver(&later);
  first->End(3);
  // After the receiver is cleared, second's Start reaches nobody, and the watchers' own receivers
  // are reset to null.
  watchers.SetEventReceiver(nullptr);
  second->Start(4);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1"}));
  EXPECT_EQ(later.events, (std::vector<std::string>{"started 2", "ended 2"}));
  EXPECT_EQ(first->receiver, nullptr);
}

TEST_F(PresentationWatchersTest, AWatcherAddedLaterReportsToTheReceiver) {
  watchers.SetEventReceiver(&recorder);
  auto third = std::make_unique<GoingOnWatcher>();
  third->goingOn.insert(9);
  // Adding to a collection that already has a receiver hands that receiver to the new watcher,
  // whose replay of 9 arrives as identity 1.
  watchers.Add(std::move(third));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 1"}));
}

}  // namespace
