#pragma once
#include <memory>

class ProjectItem;
class ProjectTableAdaptor;

// Hears which project row was tapped. Optional: the adaptor calls adaptor(...) only when
// respondsToDidClickProject answers true.
class ProjectTableAdaptorDelegate {
public:
    virtual ~ProjectTableAdaptorDelegate() = default;
    virtual bool respondsToDidClickProject() const { return false; }
    virtual void adaptor(ProjectTableAdaptor& adaptor, const std::shared_ptr<ProjectItem>& didClickProject) {}
};
