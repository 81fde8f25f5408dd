#pragma once
#include <memory>

class MyFollowedProjectTableAdaptor;
class ProjectCellModel;

// Told about selections in the followed-projects table. Both operations are optional: the adaptor
// calls one only when its respondsTo… query answers true.
class MyFollowedProjectTableAdaptorDelegate {
public:
    virtual ~MyFollowedProjectTableAdaptorDelegate() = default;

    virtual bool respondsToDidSelectProject() const { return false; }
    virtual void adaptorDidSelectProject(MyFollowedProjectTableAdaptor&, const std::shared_ptr<ProjectCellModel>&) {}
    virtual bool respondsToDidDeselectProject() const { return false; }
    virtual void adaptorDidDeselectProject(MyFollowedProjectTableAdaptor&, const std::shared_ptr<ProjectCellModel>&) {}
};
