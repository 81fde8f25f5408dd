/*
 * Tests ListPager, which tracks a paged list's page number, end flag and running request, and
 * decides what to do with each answer. Callers take a ticket from beginRefresh() or
 * beginLoadMore() and hand it to answerArrived() or requestFailed(). The returned Decision says
 * whether to replace, append, drop, fail or clear the rows, what to do with the load-more footer,
 * and which toast to show. A table of cases drives a fresh pager under four option sets, and three
 * plain tests cover when a load-more may start.
 */
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Common/ListPager.h"

namespace {

using Action = ListPager::Action;
using Footer = ListPager::Footer;
using EndRule = ListPager::EndRule;
using Toast = ListPager::Toast;

// The lists' options: the home, category, project and search lists; the user's two lists; the notices;
// the home pages, which say when page 1 never reached the platform.
constexpr ListPager::Options kEvery{};
constexpr ListPager::Options kFirst{EndRule::FirstPageDecides};
// Turning the second option off makes a list of page 1 only; turning the third on lets an
// unreachable first page be reported.
constexpr ListPager::Options kPageOneOnly{EndRule::EveryAnswerDecides, false};
constexpr ListPager::Options kSaysUnreachable{EndRule::EveryAnswerDecides, true, true};

// One row of the table: the steps to run on a fresh pager, and the decision, page, end flag and
// toast they must end with.
struct PagerCase {
    // Also used as the test name's suffix, so it may hold only letters, digits and underscores, as
    // GoogleTest requires.
    std::string name;
    ListPager::Options options;
    // Drives the pager and returns the last decision.
    std::function<ListPager::Decision(ListPager&)> steps;
    Action action;
    int64_t page;
    Footer footer;
    bool isEnd;
    Toast toast = Toast::None;
};

// A refresh answered with a readable page; hasMore set to false says the list ends there.
ListPager::Decision firstPage(ListPager& pager, bool hasMore = true) {
    return pager.answerArrived(pager.beginRefresh(), true, hasMore);
}

ListPager::Decision nextPage(ListPager& pager, bool readable, bool hasMore) {
    // An empty ticket means the pager refused the load-more; the case then fails and gets a
    // default Decision.
    auto ticket = pager.beginLoadMore();
    if (!ticket) {
        ADD_FAILURE() << "the load-more was refused";
        return {};
    }
    return pager.answerArrived(*ticket, readable, hasMore);
}

class ListPagerRules : public testing::TestWithParam<PagerCase> {};

TEST_P(ListPagerRules, DecidesAsTheListRulesSay) {
    const auto& c = GetParam();
    // Every case gets a new pager with the default page size, so no state carries over between
    // cases.
    ListPager pager(ListPager::kDefaultPageSize, c.options);
    // Only the last decision is checked; decisions returned earlier inside the steps are ignored.
    auto decision = c.steps(pager);
    EXPECT_EQ(decision.action, c.action);
    EXPECT_EQ(pager.page(), c.page);
    EXPECT_EQ(decision.footer, c.footer);
    EXPECT_EQ(pager.isEnd(), c.isEnd);
    EXPECT_EQ(decision.toast, c.toast);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListPagerRules,
    testing::Values(
        PagerCase{"FirstPageReplaces", kEvery, [](ListPager& p) { return firstPage(p); }, Action::Replace, 1,
                  Footer::Install, false},
        PagerCase{"EndRemovesFooter", kEvery, [](ListPager& p) { return firstPage(p, false); }, Action::Replace, 1,
                  Footer::Remove, true},
        PagerCase{"LoadMoreAppends", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      return nextPage(p, true, true);
                  },
                  Action::Append, 2, Footer::Install, false},
        PagerCase{"LastPageEndsTheList", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      return nextPage(p, true, false);
                  },
                  Action::Append, 2, Footer::Remove, true},
        PagerCase{"FailedLoadMoreGoesBackAPage", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      nextPage(p, true, true);
                      // Page 1 is shown, then page 2, then a load-more asks for page 3. Its
                      // failure takes the page back to 2 and leaves the footer as it is.
                      return p.requestFailed(*p.beginLoadMore());
                  },
                  Action::Failed, 2, Footer::Keep, false},
        PagerCase{"UnreadableLoadMoreGoesBackAPage", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      // The load-more for page 2 is unreadable, so the page returns to 1. The
                      // footer stays because the answer said more pages exist.
                      return nextPage(p, false, true);
                  },
                  Action::Failed, 1, Footer::Install, false, Toast::Unreadable},
        PagerCase{"UnreadableLoadMoreSayingNoMoreEndsTheList", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      // The answer is unreadable but says there is no more, so the page returns to
                      // 1 and the list still ends.
                      return nextPage(p, false, false);
                  },
                  Action::Failed, 1, Footer::Remove, true, Toast::Unreadable},
        PagerCase{"LoadMoreFromBeforeARefreshIsDropped", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      // The load-more ticket is taken before the refresh, so the refresh makes it
                      // stale and its answer is dropped.
                      auto stale = *p.beginLoadMore();
                      p.beginRefresh();
                      return p.answerArrived(stale, true, false);
                  },
                  Action::Drop, 1, Footer::Keep, false},
        PagerCase{"OlderFirstPageIsDropped", kEvery,
                  [](ListPager& p) {
                      // The newer refresh ends the list, and the older refresh's late answer must
                      // not reopen it.
                      auto older = p.beginRefresh();
                      firstPage(p, false);
                      return p.answerArrived(older, true, true);
                  },
                  Action::Drop, 1, Footer::Keep, true},
        PagerCase{"FailedOlderFirstPageIsDropped", kEvery,
                  [](ListPager& p) {
                      auto older = p.beginRefresh();
                      p.beginRefresh();
                      // A failure of a superseded refresh is dropped too, not reported.
                      return p.requestFailed(older);
                  },
                  Action::Drop, 1, Footer::Keep, false},
        PagerCase{"FirstPageFailureKeepsTheListAndItsEnd", kEvery,
                  [](ListPager& p) {
                      firstPage(p, false);
                      // A failed refresh keeps the rows on show and the end flag from before.
                      return p.requestFailed(p.beginRefresh());
                  },
                  Action::Failed, 1, Footer::Keep, true},
        PagerCase{"AnswersWhileEditingAreDropped", kEvery,
                  [](ListPager& p) {
                      auto ticket = p.beginRefresh();
                      // While editing, any answer that arrives is dropped, whatever it says.
                      p.setEditing(true);
                      return p.answerArrived(ticket, true, false);
                  },
                  Action::Drop, 1, Footer::Keep, false},
        PagerCase{"LoadMoreWhileEditingIsDroppedAndGoesBack", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      auto ticket = *p.beginLoadMore();
                      p.setEditing(true);
                      // The page taken by the dropped load-more is given back, so 2 returns to 1.
                      return p.answerArrived(ticket, true, false);
                  },
                  Action::Drop, 1, Footer::Keep, false},
        // A refused or unreadable first page takes the end flag from what the answer said, under both rules.
        PagerCase{"UnreadableFirstPageReopensAnEndedList", kEvery,
                  [](ListPager& p) {
                      firstPage(p, false);
                      // The list had ended, then an unreadable answer says more exist, so it
                      // reopens with a footer.
                      return p.answerArrived(p.beginRefresh(), false, true);
                  },
                  Action::Failed, 1, Footer::Install, false, Toast::Unreadable},
        PagerCase{"UnreadableFirstPageReopensAnEndedListWhenTheFirstPageDecides", kFirst,
                  [](ListPager& p) {
                      firstPage(p, false);
                      // The same outcome holds when the first page decides.
                      return p.answerArrived(p.beginRefresh(), false, true);
                  },
                  Action::Failed, 1, Footer::Install, false, Toast::Unreadable},
        PagerCase{"UnreadableFirstPageSayingTheEndRemovesTheFooter", kFirst,
                  [](ListPager& p) {
                      firstPage(p);
                      // Here the unreadable answer says there is no more, so the list ends and the
                      // footer goes.
                      return p.answerArrived(p.beginRefresh(), false, false);
                  },
                  Action::Failed, 1, Footer::Remove, true, Toast::Unreadable},
        // Only a first page decides about the footer.
        PagerCase{"FirstPageAtTheEndRemovesTheFooterWhenTheFirstPageDecides", kFirst,
                  [](ListPager& p) { return firstPage(p, false); }, Action::Replace, 1, Footer::Remove, true},
        PagerCase{"FurtherPageKeepsTheFooterWhenTheFirstPageDecides", kFirst,
                  [](ListPager& p) {
                      firstPage(p);
                      // When the first page decides, a further page leaves the footer alone even
                      // while more exist.
                      return nextPage(p, true, true);
                  },
                  Action::Append, 2, Footer::Keep, false},
        PagerCase{"LastPageKeepsTheFooterWhenTheFirstPageDecides", kFirst,
                  [](ListPager& p) {
                      firstPage(p);
                      // The last page sets the end flag, but the footer stays.
                      return nextPage(p, true, false);
                  },
                  Action::Append, 2, Footer::Keep, true},
        PagerCase{"PullAfterTheLastPageAsksForTheNextWhenTheFirstPageDecides", kFirst,
                  [](ListPager& p) {
                      firstPage(p);
                      nextPage(p, true, false);
                      // When the first page decides, a later page's end flag does not block a
                      // load-more: the pull after page 2 still asks for page 3.
                      return nextPage(p, true, false);
                  },
                  Action::Append, 3, Footer::Keep, true},
        PagerCase{"UnreadableLoadMoreKeepsTheFooterWhenTheFirstPageDecides", kFirst,
                  [](ListPager& p) {
                      firstPage(p);
                      // The page falls back to 1 and the footer is kept, but the toast still
                      // reports the unreadable answer.
                      return nextPage(p, false, true);
                  },
                  Action::Failed, 1, Footer::Keep, false, Toast::Unreadable},
        // A list of page 1 only never offers a footer, whatever its answers say.
        PagerCase{"PageOneOnlyHasNoFooterThoughMoreExist", kPageOneOnly, [](ListPager& p) { return firstPage(p); },
                  Action::Replace, 1, Footer::Remove, false},
        PagerCase{"PageOneOnlyUnreadableHasNoFooter", kPageOneOnly,
                  [](ListPager& p) { return p.answerArrived(p.beginRefresh(), false, true); }, Action::Failed, 1,
                  Footer::Remove, false, Toast::Unreadable},
        // A page 1 that never got an answer is said only where the list asks; a further page never.
        PagerCase{"UnreachableFirstPageIsSaidWhereTheListAsks", kSaysUnreachable,
                  [](ListPager& p) { return p.requestFailed(p.beginRefresh()); }, Action::Failed, 1, Footer::Keep,
                  false, Toast::Unreachable},
        PagerCase{"UnreachableLoadMoreIsNotSaidEvenWhereFirstPagesAre", kSaysUnreachable,
                  [](ListPager& p) {
                      firstPage(p);
                      // A failed load-more shows no unreachable toast even with that option on,
                      // and the page goes back to 1.
                      return p.requestFailed(*p.beginLoadMore());
                  },
                  Action::Failed, 1, Footer::Keep, false},
        PagerCase{"UnreachableOlderFirstPageIsNotSaid", kSaysUnreachable,
                  [](ListPager& p) {
                      auto older = p.beginRefresh();
                      firstPage(p);
                      // The dropped answer of a superseded refresh shows no toast.
                      return p.requestFailed(older);
                  },
                  Action::Drop, 1, Footer::Keep, false},
        // Rows of what the list asked for before (another category, sort or search text) never stay after a
        // first page of the new one failed: the list is emptied and ends until a first page is shown.
        PagerCase{"FailedFirstPageEmptiesOutdatedRows", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      // Rows of pages 1 and 2 are marked outdated, so the failed refresh clears
                      // them, removes the footer and ends the list.
                      nextPage(p, true, true);
                      p.setRowsOutdated();
                      return p.requestFailed(p.beginRefresh());
                  },
                  Action::Cleared, 1, Footer::Remove, true},
        PagerCase{"UnreadableFirstPageEmptiesOutdatedRows", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      p.setRowsOutdated();
                      // An unreadable answer counts like a failure here and also shows the
                      // unreadable toast.
                      return p.answerArrived(p.beginRefresh(), false, true);
                  },
                  Action::Cleared, 1, Footer::Remove, true, Toast::Unreadable},
        PagerCase{"UnreachableFirstPageOfOutdatedRowsIsSaidWhereTheListAsks", kSaysUnreachable,
                  [](ListPager& p) {
                      p.setRowsOutdated();
                      // The list is cleared, and the unreachable toast shows where the list asks
                      // for it.
                      return p.requestFailed(p.beginRefresh());
                  },
                  Action::Cleared, 1, Footer::Remove, true, Toast::Unreachable},
        PagerCase{"RowsStayOutdatedUntilAFirstPageIsShown", kEvery,
                  [](ListPager& p) {
                      p.setRowsOutdated();
                      p.requestFailed(p.beginRefresh());
                      // The first failure clears the rows but the outdated mark stays, so the
                      // second failure clears them again.
                      return p.requestFailed(p.beginRefresh());
                  },
                  Action::Cleared, 1, Footer::Remove, true},
        PagerCase{"AShownFirstPageMakesTheRowsCurrent", kEvery,
                  [](ListPager& p) {
                      p.setRowsOutdated();
                      // A readable first page shown after the mark makes the rows current, so a
                      // later failure keeps them.
                      firstPage(p);
                      return p.requestFailed(p.beginRefresh());
                  },
                  Action::Failed, 1, Footer::Keep, false},
        PagerCase{"OutdatedRowsKeepTheFailedLoadMoreRule", kEvery,
                  [](ListPager& p) {
                      firstPage(p);
                      p.setRowsOutdated();
                      // Outdated rows do not change how a failed load-more is handled: it is
                      // reported as failed and the page returns to 1.
                      return p.requestFailed(*p.beginLoadMore());
                  },
                  Action::Failed, 1, Footer::Keep, false},
        PagerCase{"OlderFirstPageAfterAnEmptyingFailureIsDropped", kEvery,
                  [](ListPager& p) {
                      auto older = p.beginRefresh();
                      p.setRowsOutdated();
                      // The emptying failure ended the list; the older refresh's answer is dropped
                      // and leaves the list ended.
                      p.requestFailed(p.beginRefresh());
                      return p.answerArrived(older, true, true);
                  },
                  Action::Drop, 1, Footer::Keep, true}),
    [](const testing::TestParamInfo<PagerCase>& info) { return info.param.name; });

TEST(ListPager, SecondLoadMoreWhileOneRunsIsRefusedUntilTheFirstEnds) {
    ListPager pager;
    firstPage(pager);
    // The first load-more moves the page to 2. A second one while it runs is refused and leaves
    // the page at 2, and after the answer the next ticket asks for page 3.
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
    // An ended list refuses a load-more until setEnd(false) reopens it.
    EXPECT_FALSE(pager.beginLoadMore());
    pager.setEnd(false);
    ASSERT_TRUE(pager.beginLoadMore());
    // A refresh cancels the running load-more and puts the page back to 1.
    pager.beginRefresh();
    EXPECT_FALSE(pager.isLoadingMore());
    EXPECT_EQ(pager.page(), 1);
}

TEST(ListPager, AListOfPageOneOnlyNeverStartsALoadMore) {
    ListPager pager(ListPager::kDefaultPageSize, kPageOneOnly);
    firstPage(pager, true);
    // Even with more pages said to exist, the load-more is refused and the page stays at 1.
    EXPECT_FALSE(pager.beginLoadMore());
    EXPECT_EQ(pager.page(), 1);
}

}  // namespace
