#pragma once
#include <memory>
#include <string>

// Root of every reference type: held by std::shared_ptr, weakly referenced with std::weak_ptr.
class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject() = default;

    // Class name and address, like "<BaseRequest: 0x...>".
    virtual std::string description() const;
    virtual std::string className() const;

    // This object as a shared pointer of its own type. Only valid once it is owned by a shared_ptr.
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakAs() {
        return sharedAs<T>();
    }
};
