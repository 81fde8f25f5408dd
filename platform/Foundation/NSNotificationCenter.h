#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NSObject.h"

struct NSNotification {
    std::string name;
    std::shared_ptr<NSObject> object;
    std::map<std::string, std::any> userInfo;
};

// Observers by name and optional sender; delivery is synchronous on the posting thread.
// Observer objects and senders are held weakly; an observer whose owner is gone is skipped and dropped.
class NSNotificationCenter {
public:
    using Handler = std::function<void(const NSNotification&)>;

    static NSNotificationCenter& defaultCenter();

    // `sender` empty: notifications of that name from any sender.
    void addObserver(const std::shared_ptr<NSObject>& observer, const std::string& name, Handler handler,
                     const std::shared_ptr<NSObject>& sender = nullptr);
    // Block-style registration: the returned token keeps the registration; removeObserver(token) ends it,
    // and so does the token's destruction.
    std::shared_ptr<NSObject> addObserverForName(const std::string& name, const std::shared_ptr<NSObject>& sender,
                                                 Handler handler);
    void removeObserver(const NSObject* observer);
    void removeObserver(const NSObject* observer, const std::string& name);

    void postNotification(const NSNotification& notification);
    void postNotificationName(const std::string& name, const std::shared_ptr<NSObject>& object = nullptr,
                              std::map<std::string, std::any> userInfo = {});

    size_t observerCount(const std::string& name);

private:
    struct Entry {
        std::weak_ptr<NSObject> observer;
        const NSObject* observerKey;
        std::string name;
        bool anySender;
        std::weak_ptr<NSObject> sender;
        const NSObject* senderKey;
        std::shared_ptr<Handler> handler;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};
