#pragma once
#include <memory>

class MyDonatedProjectTableAdaptor;
class ProjectCellModel;

// Told about taps in the supported-projects table (optional: called only when respondsTo… is true).
class MyDonatedProjectTableAdaptorDelegate {
public:
    virtual ~MyDonatedProjectTableAdaptorDelegate() = default;

    virtual bool respondsToDidSelectProject() const { return false; }
    virtual void adaptorDidSelectProject(MyDonatedProjectTableAdaptor&, const std::shared_ptr<ProjectCellModel>&) {}
};
