#pragma once
#include <memory>

// The delegate an object reports to without owning it: whoever sets it keeps it alive, and once it is
// gone the object reports to nobody.
template <class Delegate>
class WeakDelegate {
public:
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Delegate>& delegate) { delegate_ = delegate; }

private:
    std::weak_ptr<Delegate> delegate_;
};
