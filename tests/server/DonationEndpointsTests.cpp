/*
 * Tests the donation flow: the payment config, placing weixinPay and aliPay orders, paying them by
 * visiting the address each answer gives, and how that changes project counts and users' lists.
 * Fixture helpers pick a RAISING project, log the demo user in on the store, post an order whose
 * amount is a string, and GET a full server address by stripping the base URL. They also fetch a
 * project's detail or its discovery-list item. An order is paid only when its provider address is
 * visited, and the tests read server.donations() and the endpoints to see the raised amount and
 * donation count grow.
 */
#include <string>

#include "DonationEndpoints.h"
#include "ServerTestCase.h"

namespace {

class DonationEndpointsTest : public ServerTestCase {
protected:
    const CharityProject& raisingProject() {
        for (const auto& project : server.catalog().projects())
            if (project.status == "RAISING") return project;
        // Falls back to the first project with no failure recorded when none is RAISING.
        return server.catalog().projects().front();
    }
    std::string logIn() {
        return server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken;
    }
    nlohmann::json order(const std::string& endpoint, const std::string& token, const std::string& projectId,
                         const std::string& amount) {
        return postJSON(endpoint, {{"accessToken", token},
                                   {"deviceId", "device-1"},
                                   {"projectId", projectId},
                                   {"projectTitle", "标题"},
                                   {"amount", amount}});
    }
    // A GET of a full address of this server; its status (0 when nothing answered).
    int visit(const std::string& address) {
        // The address must start with the base URL. If it does not, a failure is recorded but the
        // request is still sent with the first base.size() characters cut off.
        const std::string base = server.baseURL();
        EXPECT_EQ(address.rfind(base, 0), 0u) << address;
        auto result = client().Get(address.substr(base.size()));
        return result ? result->status : 0;
    }
    nlohmann::json detail(const std::string& id) {
        return getJSON("app/getCharityProjectWithLatestNotice", {{"id", id}})["project"];
    }
    // Looks only at the first 100 projects of ALL; a project beyond them records a failure and
    // returns null.
    nlohmann::json listed(const std::string& id) {
        const auto list = getJSON("app/getCharityProjectsByCategory",
                                  {{"categoryName", "ALL"}, {"pageStart", "1"}, {"pageSize", "100"}});
        for (const auto& item : list["data"])
            if (item["id"] == id) return item;
        ADD_FAILURE() << "not listed: " << id;
        return nullptr;
    }
};

}  // namespace

TEST_F(DonationEndpointsTest, TheDemoOffersAlipayAndWeChatPay) {
    const auto answer = getJSON("app/getPaymentConfig");
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["list"], nlohmann::json::parse(R"([{"key": "ALI_PAY_SUPPORTED", "value": "1"},
                                                        {"key": "WEIXIN_PAY_SUPPORTED", "value": "1"}])"));
}

TEST_F(DonationEndpointsTest, OrdersNeedASessionAKnownProjectAndAnAmountOfAtLeastOne) {
    const std::string token = logIn();
    const std::string id = raisingProject().id;
    for (const char* endpoint : {"app/weixinPay", "app/aliPay"}) {
        EXPECT_EQ(order(endpoint, "", id, "5.0")["error"], "ERROR_USER_NOT_AUTHORIZED") << endpoint;
        EXPECT_EQ(order(endpoint, "stale-token", id, "5.0")["error"], "ERROR_USER_NOT_AUTHORIZED") << endpoint;
        EXPECT_EQ(order(endpoint, token, "no-such-project", "5.0")["error"], "ERROR_INVALID_PARAMETERS") << endpoint;
        // Rejected amounts: zero, under one, empty, negative, non-numeric, exponent notation, a
        // leading space, inf and nan. Then "1.0" succeeds, so one is the inclusive minimum.
        for (const char* amount : {"0.0", "0.5", "", "-5.0", "abc", "1e+06", " 5", "inf", "nan"})
            EXPECT_EQ(order(endpoint, token, id, amount)["error"], "ERROR_INVALID_PARAMETERS")
                << endpoint << " " << amount;
        EXPECT_EQ(order(endpoint, token, id, "1.0")["success"], true) << endpoint;
    }
    // Both providers' orders were accepted, but none is paid until its address is visited.
    EXPECT_TRUE(server.donations().paidOrders().empty()) << "placing an order pays nothing";
}

TEST_F(DonationEndpointsTest, AnAmountAboveTheMaximumIsRefusedWithoutAnOrder) {
    const std::string token = logIn();
    const std::string id = raisingProject().id;
    // The maximum as an integer string. Appending ".5" puts the amount just over it, and appending
    // "1" makes it about ten times larger. The 23-digit and 400-digit strings go beyond long long,
    // and the 400-digit one beyond any double as well.
    const std::string maximum = std::to_string(static_cast<long long>(DonationEndpoints::maxOrderAmount));
    for (const char* endpoint : {"app/weixinPay", "app/aliPay"}) {
        for (const std::string& amount :
             {maximum + ".5", maximum + "1", std::string("99999999999999999999999"), std::string(400, '9')}) {
            const auto answer = order(endpoint, token, id, amount);
            EXPECT_EQ(answer["success"], false) << endpoint << " " << amount.size();
            EXPECT_EQ(answer["error"], DonationEndpoints::amountTooLarge) << endpoint << " " << amount.size();
            EXPECT_FALSE(answer.contains("orderId"));
        }
        // The maximum itself, written with ".0", is accepted, so the upper bound is inclusive.
        EXPECT_EQ(order(endpoint, token, id, maximum + ".0")["success"], true) << endpoint;
    }
    // Looking up order-3 detects a third order only if order ids are numbered in the order they
    // were placed.
    EXPECT_FALSE(server.donations().order("order-3")) << "only the two orders at the maximum were placed";
}

TEST_F(DonationEndpointsTest, AWeChatOrderIsPaidWhenItsConfirmationAddressIsVisited) {
    const CharityProject& project = raisingProject();
    const auto answer = order("app/weixinPay", logIn(), project.id, "50.0");
    ASSERT_EQ(answer["success"], true);
    const std::string orderId = answer["orderId"];
    const auto& pay = answer["weixinPay"];
    for (const char* key : {"appid", "partnerid", "prepayid", "noncestr", "timestamp", "package", "sign"})
        EXPECT_TRUE(pay[key].is_string() && !pay[key].get<std::string>().empty()) << key;
    // The package field is the confirmation address of this server, carrying the order id.
    EXPECT_EQ(pay["package"], server.baseURL() + DonationEndpoints::weixinPaidPath + "?orderId=" + orderId);
    auto placed = server.donations().order(orderId);
    ASSERT_TRUE(placed);
    EXPECT_FALSE(placed->paid);
    EXPECT_DOUBLE_EQ(placed->amount, 50);
    EXPECT_EQ(placed->projectId, project.id);

    EXPECT_EQ(visit(pay["package"]), 200);
    EXPECT_TRUE(server.donations().order(orderId)->paid);
    // Visiting the address again still answers 200 and does not pay a second time; there remains
    // one paid order.
    EXPECT_EQ(visit(pay["package"]), 200) << "a second confirmation finds it paid";
    EXPECT_EQ(server.donations().paidOrders().size(), 1u);

    // The paid 50 is added to the project both in its detail and in the discovery list item, and
    // the donor count rises by one.
    EXPECT_DOUBLE_EQ(detail(project.id)["donations"].get<double>(), project.raisedAmount + 50);
    EXPECT_EQ(detail(project.id)["donators"], project.totalDonationCount + 1);
    const auto item = listed(project.id);
    EXPECT_DOUBLE_EQ(item["raisedAmount"].get<double>(), project.raisedAmount + 50);
    EXPECT_EQ(item["totalDonationCount"], project.totalDonationCount + 1);
}

TEST_F(DonationEndpointsTest, APaidOrderCountsInTheProjectAndInTheUsersOwnLists) {
    const CharityProject& project = raisingProject();
    const std::string token = logIn();
    // Following first puts the project into the followed list, so both of the user's lists hold
    // exactly this project.
    postJSON("app/followCharityProject", {{"accessToken", token}, {"projectId", project.id}});
    // Each round pays 100, so after round n the totals are the catalog values plus n donations and
    // 100·n raised, and the user's own count is n.
    for (int paid = 1; paid <= 2; ++paid) {
        const auto answer = order("app/weixinPay", token, project.id, "100.0");
        ASSERT_EQ(visit(answer["weixinPay"]["package"]), 200);

        for (const char* endpoint : {"app/getMyFollowedCharityProjects", "app/getMyDonatedCharityProjects"}) {
            SCOPED_TRACE(endpoint + std::string(" after ") + std::to_string(paid));
            const auto list = postJSON(endpoint, {{"accessToken", token}, {"pageStart", "1"}, {"pageSize", "20"}});
            ASSERT_EQ(list["data"].size(), 1u);
            const auto& item = list["data"][0];
            EXPECT_EQ(item["totalDonationCount"], project.totalDonationCount + paid);
            EXPECT_DOUBLE_EQ(item["raisedAmount"].get<double>(), project.raisedAmount + 100 * paid);
            EXPECT_EQ(item["myTotalDonationCount"], paid);
        }
        EXPECT_EQ(detail(project.id)["donators"], project.totalDonationCount + paid);
        // The discovery list is fetched without a token, so its per-user count stays 0.
        EXPECT_EQ(listed(project.id)["myTotalDonationCount"], 0) << "nobody is signed in on the discovery lists";
    }
    // A second user sees the project's totals, including both payments, while their own count
    // stays 0.
    const std::string other = server.users().passwordLogin("13900000001", "carivo456").accessToken;
    postJSON("app/followCharityProject", {{"accessToken", other}, {"projectId", project.id}});
    const auto theirs =
        postJSON("app/getMyFollowedCharityProjects", {{"accessToken", other}, {"pageStart", "1"}, {"pageSize", "20"}});
    ASSERT_EQ(theirs["data"].size(), 1u);
    EXPECT_EQ(theirs["data"][0]["myTotalDonationCount"], 0);
    EXPECT_EQ(theirs["data"][0]["totalDonationCount"], project.totalDonationCount + 2);
}

TEST_F(DonationEndpointsTest, AnAlipayOrderIsPaidWhenItsPageIsVisited) {
    const CharityProject& project = raisingProject();
    const auto answer = order("app/aliPay", logIn(), project.id, "20.0");
    ASSERT_EQ(answer["success"], true);
    const std::string url = answer["url"];
    // The answer holds a page address carrying the order id, and nothing is paid until that page
    // is fetched.
    ASSERT_EQ(url.rfind(server.baseURL() + DonationEndpoints::alipayPagePath + "?orderId=", 0), 0u) << url;
    EXPECT_TRUE(server.donations().paidOrders().empty());

    auto page = client().Get(url.substr(server.baseURL().size()));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The page must show the success text and the project title.
    EXPECT_NE(page->body.find("支付成功"), std::string::npos);
    EXPECT_NE(page->body.find(project.title), std::string::npos);
    ASSERT_EQ(server.donations().paidOrders().size(), 1u);
    EXPECT_DOUBLE_EQ(detail(project.id)["donations"].get<double>(), project.raisedAmount + 20);
}

TEST_F(DonationEndpointsTest, AProviderPageOfAnUnknownOrderOrTheOtherProviderPaysNothing) {
    const auto weixin = order("app/weixinPay", logIn(), raisingProject().id, "5.0");
    const std::string weixinOrder = weixin["orderId"];
    // An order from one provider cannot be paid through the other provider's page. An unknown
    // order id or a missing orderId also answers 404, and no order ends up paid.
    EXPECT_EQ(visit(server.baseURL() + DonationEndpoints::alipayPagePath + "?orderId=" + weixinOrder), 404);
    EXPECT_EQ(visit(server.baseURL() + DonationEndpoints::weixinPaidPath + "?orderId=order-999"), 404);
    EXPECT_EQ(visit(server.baseURL() + DonationEndpoints::weixinPaidPath), 404);
    EXPECT_TRUE(server.donations().paidOrders().empty());
}
