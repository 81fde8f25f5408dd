/*
 * Checks that weakBind turns a member function, or a lambda that takes the owner first, into a
 * std::function. The result reaches the owner only while it lives, and it does not keep the owner
 * alive itself.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"
#include "Foundation/WeakBind.h"

namespace {

class Counter : public NSObject {
public:
    void add(int amount) { total += amount; }
    void addLabelled(const std::string& label, int amount) { total += amount + static_cast<int>(label.size()); }
    int total = 0;
};

TEST(WeakBind, CallsTheMemberWhileTheOwnerLivesAndNothingAfter) {
    auto counter = std::make_shared<Counter>();
    std::function<void(int)> add = weakBind(counter.get(), &Counter::add);
    std::function<void(const std::string&, int)> labelled = weakBind(counter.get(), &Counter::addLabelled);
    add(2);
    labelled("ab", 3);
    // add gives 2, and addLabelled gives 3 plus the label's length of 2.
    EXPECT_EQ(counter->total, 7);
    std::weak_ptr<Counter> watch = counter;
    counter.reset();
    EXPECT_TRUE(watch.expired());  // the closure does not keep its owner alive
    // These calls come after the owner is destroyed, and the test expects them to return without
    // effect.
    add(5);
    labelled("x", 1);
}

TEST(WeakBind, LambdaGetsTheOwnerFirst) {
    auto counter = std::make_shared<Counter>();
    // The owner comes as a reference ahead of the call's own arguments, so 4 becomes 8 in total.
    std::function<void(int)> twice = weakBind(counter.get(), [](Counter& self, int amount) { self.add(2 * amount); });
    twice(4);
    EXPECT_EQ(counter->total, 8);
    bool ran = false;
    std::function<void()> mark = weakBind(counter, [&ran](Counter&) { ran = true; });
    counter.reset();
    mark();
    EXPECT_FALSE(ran);
}

}  // namespace
