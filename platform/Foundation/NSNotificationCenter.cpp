/*
 * Keeps a locked list of entries, each with a weak observer, a name, an optional weak sender and a
 * shared handler. Raw addresses are stored as keys so that removal still works from a destructor,
 * when weak pointers no longer lock. Posting first drops entries whose observer has expired. It
 * then collects the matching handlers under the lock and calls each one outside the lock, but only
 * if its entry is still registered at that moment.
 */
#include "NSNotificationCenter.h"

#include <algorithm>

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    // The center is never deleted, so it outlives static objects, such as tokens released during
    // exit, whose destructors still unregister.
    static NSNotificationCenter* center = new NSNotificationCenter();
    return *center;
}

void NSNotificationCenter::addObserver(const std::shared_ptr<NSObject>& observer, const std::string& name,
                                       Handler handler, const std::shared_ptr<NSObject>& sender) {
    // A null observer or an empty handler is ignored without notice. A null sender marks an entry
    // that matches any sender.
    if (!observer || !handler) return;
    std::lock_guard lock(mutex_);
    entries_.push_back(Entry{observer, observer.get(), name, sender == nullptr, sender, sender.get(),
                             std::make_shared<Handler>(std::move(handler))});
}

namespace {
// Removes its registration when the caller lets go of it.
class ObserverToken : public NSObject {
public:
    // The entry is removed by address because the weak pointer to this token has already expired
    // inside its own destructor.
    ~ObserverToken() override { NSNotificationCenter::defaultCenter().removeObserver(this); }
};
}  // namespace

std::shared_ptr<NSObject> NSNotificationCenter::addObserverForName(const std::string& name,
                                                                   const std::shared_ptr<NSObject>& sender,
                                                                   Handler handler) {
    auto token = std::make_shared<ObserverToken>();
    addObserver(token, name, std::move(handler), sender);
    return token;
}

// Handlers are destroyed after the lock is released: their captures may unregister in their destructors.
template <class Pred>
static std::vector<std::shared_ptr<NSNotificationCenter::Handler>> extract(std::mutex& mutex, auto& entries,
                                                                           Pred pred) {
    std::vector<std::shared_ptr<NSNotificationCenter::Handler>> removed;
    std::lock_guard lock(mutex);
    for (auto it = entries.begin(); it != entries.end();) {
        if (pred(*it)) {
            removed.push_back(std::move(it->handler));
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

void NSNotificationCenter::removeObserver(const NSObject* observer) {
    extract(mutex_, entries_, [&](const Entry& e) { return e.observerKey == observer; });
}

void NSNotificationCenter::removeObserver(const NSObject* observer, const std::string& name) {
    extract(mutex_, entries_, [&](const Entry& e) { return e.observerKey == observer && e.name == name; });
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
    auto expired = extract(mutex_, entries_, [](const Entry& e) { return e.observer.expired(); });
    std::vector<std::pair<std::shared_ptr<NSObject>, std::shared_ptr<Handler>>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if (entry.name != notification.name) continue;
            // A sender-bound entry whose sender has expired never matches, even if a new object
            // reuses that address.
            if (!entry.anySender && (entry.sender.expired() || entry.senderKey != notification.object.get())) continue;
            // Holding a locked observer keeps it alive through delivery, even if a handler
            // releases the last outside reference.
            if (auto observer = entry.observer.lock()) targets.emplace_back(std::move(observer), entry.handler);
        }
    }
    // Delivered from a copy: a handler may add or remove observers, or release objects.
    for (auto& target : targets) {
        const auto& handler = target.second;
        bool stillRegistered;
        {
            std::lock_guard lock(mutex_);
            // Identity of the handler pointer decides the check, so an entry removed by an earlier
            // handler during this post is skipped. Entries added during the post are not
            // delivered.
            stillRegistered =
                std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.handler == handler; });
        }
        if (stillRegistered) (*handler)(notification);
    }
}

void NSNotificationCenter::postNotificationName(const std::string& name, const std::shared_ptr<NSObject>& object,
                                                std::map<std::string, std::any> userInfo) {
    postNotification(NSNotification{name, object, std::move(userInfo)});
}

size_t NSNotificationCenter::observerCount(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Entries whose observer has expired but that no post has pruned yet are left out of the
    // count.
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.name == name && !e.observer.expired(); });
}
