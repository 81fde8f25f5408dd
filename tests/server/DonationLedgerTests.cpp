/*
 * Checks that a donation ledger counts only orders marked paid toward project and user totals,
 * that each order can be paid only once, and that a user's totals come back one entry per project,
 * most recently paid first.
 */
#include <gtest/gtest.h>

#include "DonationLedger.h"

TEST(DonationLedger, OnlyPaidOrdersCountAndEachIsPaidOnce) {
    DonationLedger ledger;
    auto first = ledger.placeOrder("u1", "p1", 50, "WEIXIN");
    auto second = ledger.placeOrder("u1", "p2", 10, "ALIPAY");
    auto third = ledger.placeOrder("u1", "p1", 5, "WEIXIN");
    ledger.placeOrder("u2", "p1", 999, "WEIXIN");  // never paid
    EXPECT_EQ(ledger.paidAmountForProject("p1"), 0);

    EXPECT_TRUE(ledger.markPaid(first));
    EXPECT_FALSE(ledger.markPaid(first));
    EXPECT_FALSE(ledger.markPaid("order-unknown"));
    EXPECT_TRUE(ledger.markPaid(second));
    EXPECT_TRUE(ledger.markPaid(third));

    // 55 is the first order's 50 plus the third's 5; the unpaid 999 for the same project stays out
    // of the total.
    EXPECT_EQ(ledger.paidAmountForProject("p1"), 55);
    EXPECT_EQ(ledger.paidCountForProject("p1"), 2);
    auto totals = ledger.paidTotalsForUser("u1");
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].projectId, "p1");  // most recently paid first
    EXPECT_EQ(totals[0].amount, 55);
    EXPECT_EQ(totals[0].count, 2);
    EXPECT_EQ(totals[1].projectId, "p2");
    EXPECT_TRUE(ledger.paidTotalsForUser("u2").empty());
}
