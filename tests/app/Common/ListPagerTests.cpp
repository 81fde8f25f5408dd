#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Common/ListPager.h"

namespace {

using Action = ListPager::Action;

struct PagerCase {
    std::string name;
    // Drives the pager and returns the last decision.
    std::function<ListPager::Decision(ListPager&)> steps;
    Action action;
    int64_t page;
    bool showsFooter;
};

ListPager::Decision firstPage(ListPager& pager, bool hasMore = true) {
    return pager.answerArrived(pager.beginRefresh(), true, hasMore);
}

class ListPagerRules : public testing::TestWithParam<PagerCase> {};

TEST_P(ListPagerRules, DecidesAsTheListRulesSay) {
    ListPager pager;
    const auto& c = GetParam();
    auto decision = c.steps(pager);
    EXPECT_EQ(decision.action, c.action);
    EXPECT_EQ(pager.page(), c.page);
    EXPECT_EQ(decision.showsFooter, c.showsFooter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListPagerRules,
    testing::Values(
        PagerCase{"FirstPageReplaces", [](ListPager& p) { return firstPage(p); }, Action::Replace, 1, true},
        PagerCase{"EndRemovesFooter", [](ListPager& p) { return firstPage(p, false); }, Action::Replace, 1, false},
        PagerCase{"LoadMoreAppends",
                  [](ListPager& p) {
                      firstPage(p);
                      return p.answerArrived(*p.beginLoadMore(), true, true);
                  },
                  Action::Append, 2, true},
        PagerCase{"LastPageEndsTheList",
                  [](ListPager& p) {
                      firstPage(p);
                      return p.answerArrived(*p.beginLoadMore(), true, false);
                  },
                  Action::Append, 2, false},
        PagerCase{"FailedLoadMoreGoesBackAPage",
                  [](ListPager& p) {
                      firstPage(p);
                      p.answerArrived(*p.beginLoadMore(), true, true);
                      return p.requestFailed(*p.beginLoadMore());
                  },
                  Action::Failed, 2, true},
        PagerCase{"UnreadableLoadMoreGoesBackAPage",
                  [](ListPager& p) {
                      firstPage(p);
                      return p.answerArrived(*p.beginLoadMore(), false, true);
                  },
                  Action::Failed, 1, true},
        PagerCase{"LoadMoreFromBeforeARefreshIsDropped",
                  [](ListPager& p) {
                      firstPage(p);
                      auto stale = *p.beginLoadMore();
                      p.beginRefresh();
                      return p.answerArrived(stale, true, true);
                  },
                  Action::Drop, 1, true},
        PagerCase{"OlderFirstPageIsDropped",
                  [](ListPager& p) {
                      auto older = p.beginRefresh();
                      firstPage(p, false);
                      return p.answerArrived(older, true, true);
                  },
                  Action::Drop, 1, false},
        PagerCase{"FailedOlderFirstPageIsDropped",
                  [](ListPager& p) {
                      auto older = p.beginRefresh();
                      p.beginRefresh();
                      return p.requestFailed(older);
                  },
                  Action::Drop, 1, true},
        PagerCase{"FirstPageFailureKeepsTheList",
                  [](ListPager& p) {
                      firstPage(p);
                      return p.requestFailed(p.beginRefresh());
                  },
                  Action::Failed, 1, true},
        PagerCase{"AnswersWhileEditingAreDropped",
                  [](ListPager& p) {
                      auto ticket = p.beginRefresh();
                      p.setEditing(true);
                      return p.answerArrived(ticket, true, false);
                  },
                  Action::Drop, 1, true},
        PagerCase{"LoadMoreWhileEditingIsDroppedAndGoesBack",
                  [](ListPager& p) {
                      firstPage(p);
                      auto ticket = *p.beginLoadMore();
                      p.setEditing(true);
                      return p.answerArrived(ticket, true, false);
                  },
                  Action::Drop, 1, true}),
    [](const testing::TestParamInfo<PagerCase>& info) { return info.param.name; });

TEST(ListPager, SecondLoadMoreWhileOneRunsIsRefusedUntilTheFirstEnds) {
    ListPager pager;
    firstPage(pager);
    auto first = pager.beginLoadMore();
    ASSERT_TRUE(first);
    EXPECT_FALSE(pager.beginLoadMore());
    EXPECT_EQ(pager.page(), 2);
    pager.answerArrived(*first, true, true);
    auto next = pager.beginLoadMore();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->page, 3);
}

TEST(ListPager, NoLoadMoreAfterTheEndAndARefreshCancelsTheRunningOne) {
    ListPager pager;
    firstPage(pager, false);
    EXPECT_FALSE(pager.beginLoadMore());
    pager.setEnd(false);
    ASSERT_TRUE(pager.beginLoadMore());
    pager.beginRefresh();
    EXPECT_FALSE(pager.isLoadingMore());
    EXPECT_EQ(pager.page(), 1);
}

}  // namespace
