/*
 * Checks who an Event calls and in which order, chiefly when listeners change the event or raise
 * it again from inside a call. Listeners append to a shared log, so one comparison covers both the
 * set of calls and their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace {

// A listener that can edit the event while being called. The event pointer is needed once toRemove
// or toAdd is set; otherwise it may stay null.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  engine::Event<int>* event = nullptr;
  Listener* toRemove = nullptr;
  Listener* toAdd = nullptr;
  void OnValue(int v) {
    log->push_back(name + ":" + std::to_string(v));
    if (toRemove) event->Remove(toRemove, &Listener::OnValue);
    if (toAdd) event->Add(toAdd, &Listener::OnValue);
  }
  void Other(int) { log->push_back(name + ":other"); }
};

TEST(EventTest, RaiseCallsTheSubscribersPresentWhenItStarted) {
  std::vector<std::string> log;
  engine::Event<int> event;
  Listener c{&log, "c"};
  Listener b{&log, "b"};
  Listener a{&log, "a", &event, &b, &c};  // removes b and adds c during the raise
  event.Add(&a, &Listener::OnValue);
  event.Add(&b, &Listener::OnValue);
  event.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}))
      << "b removed and c added during the raise: only later raises change";
  log.clear();
  // Without clearing these, the second raise would edit the list again and add c a second time.
  a.toRemove = nullptr;
  a.toAdd = nullptr;
  event.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "c:2"}));
}

TEST(EventTest, RemoveTakesTheSubscriberByIdentity) {
  std::vector<std::string> log;
  engine::Event<int> event;
  Listener a{&log, "a"};
  Listener b{&log, "b"};
  event.Add(&a, &Listener::OnValue);
  event.Add(&a, &Listener::Other);
  event.Add(&b, &Listener::OnValue);
  // A subscription is identified by object and method together, so a keeps Other and b keeps
  // OnValue.
  event.Remove(&a, &Listener::OnValue);  // same object, other method stays
  event.Remove(&b, &Listener::Other);    // never added: nothing happens
  event.Raise(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a:other", "b:3"}));
}

int g_calls = 0;
void FreeListener() { ++g_calls; }

TEST(EventTest, FreeFunctionsAndOwnedCallablesAreRemovable) {
  engine::Event<> event;
  int owned = 0;
  const int owner = 0;
  event.Add(&FreeListener);
  // A lambda cannot be compared, so it is filed under an owner's address; the owner's value is
  // never read, and RemoveAll uses the same address.
  event.Add(&owner, [&owned] { ++owned; });
  event.Raise();
  event.Remove(&FreeListener);
  event.RemoveAll(&owner);
  event.Raise();
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(owned, 1);
  EXPECT_TRUE(event.empty());
}

TEST(EventTest, ReentrantRaiseComesToRest) {
  // A listener that raises again inside the first raise (a save that announces itself): the
  // chain ends once the listener has nothing new to do.
  engine::Event<> event;
  int depth = 0, calls = 0;
  std::function<void()> listener = [&] {
    ++calls;
    // The first three calls raise depth to 1, 2 and 3 and each raises the event again; the fourth
    // finds depth at 3 and stops, giving 4 calls.
    if (depth < 3) {
      ++depth;
      event.Raise();
    }
  };
  event.Add(&depth, listener);
  event.Raise();
  EXPECT_EQ(calls, 4);
}

}  // namespace
