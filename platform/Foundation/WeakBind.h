#pragma once
#include <memory>
#include <type_traits>
#include <utility>

// Closures that hold their owner weakly: once the owner is gone, calling them does nothing.
//
//   request->setSuccessCallBack(weakBind(this, &Screen::requestDidSucceed));
//   button->setAction(weakBind(this, [](Screen& self) { self.close(); }));
//
// The owner must already be held by a std::shared_ptr (an NSObject that is alive in the app).
namespace weak_bind_detail {

template <class T>
std::weak_ptr<T> weakOf(T* owner) {
    if (owner == nullptr) return {};
    return std::dynamic_pointer_cast<T>(owner->shared_from_this());
}

}  // namespace weak_bind_detail

// A member function, called with the closure's arguments while the owner lives.
template <class T, class Owner, class R, class... Args>
auto weakBind(Owner* owner, R (T::*method)(Args...)) {
    std::weak_ptr<T> weak = weak_bind_detail::weakOf<T>(static_cast<T*>(owner));
    return [weak, method](auto&&... args) {
        if (auto self = weak.lock()) ((*self).*method)(std::forward<decltype(args)>(args)...);
    };
}

// A lambda whose first parameter is the owner (by reference), then the closure's arguments.
template <class Owner, class F, std::enable_if_t<!std::is_member_function_pointer_v<F>, int> = 0>
auto weakBind(Owner* owner, F function) {
    std::weak_ptr<Owner> weak = weak_bind_detail::weakOf<Owner>(owner);
    return [weak, function = std::move(function)](auto&&... args) mutable {
        if (auto self = weak.lock()) function(*self, std::forward<decltype(args)>(args)...);
    };
}

template <class Owner, class F>
auto weakBind(const std::shared_ptr<Owner>& owner, F function) {
    return weakBind(owner.get(), std::move(function));
}
