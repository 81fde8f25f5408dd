#pragma once
#include <string>

class DetailTableAdaptor;

// What the detail table reports to its screen. Both operations are optional: an override answers
// true from its respondsTo query.
class DetailTableAdaptorDelegate {
public:
    virtual ~DetailTableAdaptorDelegate() = default;

    // The notice row was tapped; `projectId` is the project's identifier.
    virtual bool respondsToDidClickNotice() const { return false; }
    virtual void adaptorDidClickNotice(DetailTableAdaptor& adaptor, const std::string& projectId) {}
    // The organization row was tapped.
    virtual bool respondsToDidClickOrganization() const { return false; }
    virtual void adaptorDidClickOrganization(DetailTableAdaptor& adaptor, const std::string& organizationId) {}
};
