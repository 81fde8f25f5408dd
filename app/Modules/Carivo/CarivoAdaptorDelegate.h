#pragma once
#include <memory>

class CarivoAdaptor;
class ProjectCategoryItem;

// What the Carivo tab's table reports to its screen. The operation is optional: an override answers
// true from its respondsTo query.
class CarivoAdaptorDelegate {
public:
    virtual ~CarivoAdaptorDelegate() = default;

    // A category button was tapped.
    virtual bool respondsToDidClickCategory() const { return false; }
    virtual void adaptorDidClickCategory(CarivoAdaptor& adaptor, const std::shared_ptr<ProjectCategoryItem>& category) {
    }
};
