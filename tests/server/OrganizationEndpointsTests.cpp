/*
 * Checks the organization list, organization detail and fund detail endpoints against the demo
 * catalog of the test server, and checks that every logo and picture address they return is served
 * by the same server. Picture addresses come back absolute, so picturePath strips the base address
 * before fetching. expectServedPictures scans description HTML for src attributes and fetches each
 * one. Further tests tie every project to an existing organization, and check that the donation
 * summary sums the catalog's demo figures and then grows only by paid ledger orders.
 */
#include <set>
#include <string>

#include "ServerTestCase.h"

namespace {

class OrganizationEndpointsTest : public ServerTestCase {
protected:
    // Fails the test when the address does not start with the server's base URL; what follows the
    // base is the path requested from the test client.
    std::string picturePath(const std::string& address) const {
        const std::string base = server.baseURL();
        EXPECT_EQ(address.rfind(base, 0), 0u) << address;
        return address.substr(base.size());
    }
    // Every picture the HTML names must be served by this server.
    void expectServedPictures(const std::string& html) {
        size_t pictures = 0;
        // Each match of src=" starts a search for the closing quote; searching again from at + 1
        // moves past the current match, so every src attribute is visited once.
        for (size_t at = html.find("src=\""); at != std::string::npos; at = html.find("src=\"", at + 1)) {
            // 5 is the length of src=", so start points at the first character of the address.
            const size_t start = at + 5;
            const std::string address = html.substr(start, html.find('"', start) - start);
            auto result = client().Get(picturePath(address));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 200) << address;
            ++pictures;
        }
        // HTML with no pictures fails, so a description that loses its images is caught.
        EXPECT_GT(pictures, 0u);
    }
};

}  // namespace

TEST_F(OrganizationEndpointsTest, TheListNamesEveryOrganizationWithAServedLogo) {
    const auto answer = getJSON("app/listCharityOrganizations");
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["success"], true);
    const auto& list = answer["data"];
    // The list has one entry per catalog organization, and at least four of them.
    ASSERT_EQ(list.size(), server.catalog().organizations().size());
    ASSERT_GE(list.size(), 4u);
    std::set<std::string> ids;
    for (const auto& organization : list) {
        ids.insert(organization["id"].get<std::string>());
        EXPECT_FALSE(organization["name"].get<std::string>().empty());
        auto logo = client().Get(picturePath(organization["logo"].get<std::string>()));
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->status, 200);
        EXPECT_EQ(logo->get_header_value("Content-Type"), "image/png");
    }
    // A set of ids as large as the list means no two organizations share an id.
    EXPECT_EQ(ids.size(), list.size()) << "identifiers are unique";
}

TEST_F(OrganizationEndpointsTest, AnOrganizationComesWithItsDescriptionAndFundsAndEveryFundOpens) {
    const auto list = getJSON("app/listCharityOrganizations");
    for (const auto& listed : list["data"]) {
        const std::string id = listed["id"];
        const auto answer = getJSON("app/getCharityOrganization", {{"id", id}});
        EXPECT_EQ(answer["success"], true) << id;
        const auto& data = answer["data"];
        EXPECT_EQ(data["name"], listed["name"]);
        const std::string html = data["Description"];
        EXPECT_NE(html.find("<p>"), std::string::npos);
        EXPECT_NE(html.find("<strong>"), std::string::npos);
        expectServedPictures(html);
        ASSERT_FALSE(data["funds"].empty()) << id;
        for (const auto& fund : data["funds"]) {
            const auto fundAnswer = getJSON("app/getCharityFund", {{"id", fund["id"].get<std::string>()}});
            EXPECT_EQ(fundAnswer["success"], true);
            const auto& fundData = fundAnswer["data"];
            EXPECT_EQ(fundData["organizationId"], id);
            EXPECT_EQ(fundData["organizationName"], listed["name"]);
            EXPECT_EQ(fundData["fundName"], fund["name"]);
            EXPECT_NE(fundData["fundDescription"].get<std::string>().find("<strong>"), std::string::npos);
        }
    }
    // This fund's description must hold at least one picture, since expectServedPictures fails
    // when it finds none.
    expectServedPictures(getJSON("app/getCharityFund", {{"id", "FUND-1-1"}})["data"]["fundDescription"]);
}

TEST_F(OrganizationEndpointsTest, AMissingOrUnknownIdentifierIsAnError) {
    for (const char* endpoint : {"app/getCharityOrganization", "app/getCharityFund"}) {
        // A missing id, an empty id, an unknown id and an id ending in a space must all give the
        // same error and no data key.
        for (const httplib::Params& params :
             {httplib::Params{}, httplib::Params{{"id", ""}}, httplib::Params{{"id", "no-such-id"}},
              httplib::Params{{"id", "ORG-1 "}}}) {
            const auto answer = getJSON(endpoint, params);
            EXPECT_EQ(answer["success"], false) << endpoint;
            EXPECT_EQ(answer["error"], "ERROR_INVALID_PARAMETERS") << endpoint;
            EXPECT_FALSE(answer.contains("data"));
        }
    }
}

TEST_F(OrganizationEndpointsTest, EveryProjectNamesAnOrganizationThatExists) {
    std::set<std::string> running;
    for (const auto& project : server.catalog().projects()) {
        const CharityOrganization* organization = server.catalog().organization(project.organizationId);
        ASSERT_TRUE(organization) << project.id;
        EXPECT_EQ(organization->name, project.organization);
        running.insert(project.organizationId);
    }
    EXPECT_EQ(running.size(), server.catalog().organizations().size()) << "each organization runs projects";

    const CharityProject& project = server.catalog().projects().front();
    const auto detail = getJSON("app/getCharityProjectWithLatestNotice", {{"id", project.id}});
    EXPECT_EQ(detail["project"]["organizationId"], project.organizationId);
}

TEST_F(OrganizationEndpointsTest, TheSummaryCountsTheDemoDataAndFollowsPaidDonations) {
    const auto before = getJSON("app/getCharityProjectDonationSummaryWithCategories");
    ASSERT_TRUE(before.is_object());
    EXPECT_EQ(before["success"], true);
    // Before any paid order, donationCount and donationAmount equal the sums of each project's
    // totalDonationCount and raisedAmount.
    EXPECT_EQ(before["projectCount"], server.catalog().projects().size());
    long long count = 0;
    double amount = 0;
    for (const auto& project : server.catalog().projects()) {
        count += project.totalDonationCount;
        amount += project.raisedAmount;
    }
    EXPECT_EQ(before["donationCount"], count);
    EXPECT_DOUBLE_EQ(before["donationAmount"].get<double>(), amount);
    const std::string date = before["currentDate"];
    // Ten characters with dashes at positions 4 and 7, in the form YYYY-MM-DD.
    EXPECT_EQ(date.size(), 10u);
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[7], '-');
    // Categories are read under the key catgories, in catalog order; only the first is compared
    // field by field.
    const auto& categories = before["catgories"];
    ASSERT_EQ(categories.size(), server.catalog().categories().size());
    EXPECT_EQ(categories[0]["name"], server.catalog().categories()[0].name);
    EXPECT_EQ(categories[0]["title"], server.catalog().categories()[0].title);

    const std::string projectId = server.catalog().projects().front().id;
    const std::string paid = server.donations().placeOrder("user-1", projectId, 50, "WEIXIN");
    ASSERT_TRUE(server.donations().markPaid(paid));
    server.donations().placeOrder("user-1", projectId, 70, "ALIPAY");  // never paid: not counted
    const auto after = getJSON("app/getCharityProjectDonationSummaryWithCategories");
    // The paid order of 50 adds exactly one donation and 50 to the amount, on top of the catalog's
    // own figures.
    EXPECT_EQ(after["donationCount"], count + 1);
    EXPECT_DOUBLE_EQ(after["donationAmount"].get<double>(), amount + 50);
    EXPECT_EQ(after["projectCount"], before["projectCount"]);
}
