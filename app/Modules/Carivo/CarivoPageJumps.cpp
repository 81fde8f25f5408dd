/*
 * Pushes the cooperating-organization, organization and fund screens from a given controller. The
 * organization and fund screens receive their id before the push, so it is already set when they
 * load.
 */
#include "Common/PageJumpManager.h"
#include "Modules/Carivo/CooperateOrgViewController.h"
#include "Modules/Carivo/FundViewController.h"
#include "Modules/Carivo/OrganizationViewController.h"

// The cooperating-organization list needs no argument, so it is pushed freshly made.
void PageJumpManager::goToCooperateOrg(UIViewController* vc) {
    push(vc, std::make_shared<CooperateOrgViewController>());
}

void PageJumpManager::goToOrganization(UIViewController* vc, const std::string& organizationId) {
    auto destination = std::make_shared<OrganizationViewController>();
    destination->setOrganizationId(organizationId);
    push(vc, destination);
}

void PageJumpManager::goToFund(UIViewController* vc, const std::string& fundId) {
    auto destination = std::make_shared<FundViewController>();
    destination->setFundId(fundId);
    push(vc, destination);
}
