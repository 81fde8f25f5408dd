#pragma once
#include <string>

class OrganizationTableAdaptor;

// What the organization table reports to its screen. The operation is optional: an override answers true
// from its respondsTo query.
class OrganizationTableAdaptorDelegate {
public:
    virtual ~OrganizationTableAdaptorDelegate() = default;

    // A fund button of the header was tapped.
    virtual bool respondsToFundClick() const { return false; }
    virtual void adaptorFundClick(OrganizationTableAdaptor& adaptor, const std::string& fundId) {}
};
