/*
 * Tests the home tab's category screen, opened as the first tab under a navigation controller in a
 * window of its own. Each test either scripts the home answer or holds it, so it can look at the
 * screen between the request and its answer. The tests check the loading and error overlays, the
 * category bar, the paged category screens, the stored category list, the search hint and the
 * banner. Tests that open several screens in a loop clear the recorded toasts and rewrite the
 * stored list or hint each time, so one case never sees another's.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Common/AppConst.h"
#include "Common/CacheManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/IFClassBar.h"
#include "Common/Views/IFClassSelectButton.h"
#include "Common/Views/XPPageViewController.h"
#include "Common/Views/XPTouchEdgeScrollView.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSUserDefaults.h"
#include "MainStoryboard.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/HomeTopView.h"
#include "Modules/Home/HomeTopViewModel.h"
#include "Modules/Home/HomeViewController.h"
#include "Modules/Home/HotspotViewController.h"
#include "Modules/Home/SearchViewController.h"
#include "SDK/PagingCarousel.h"
#include "Testing/TestHost.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITabBarController.h"
#include "UIKit/UIWindow.h"
#include "app/Modules/Home/HomeScreenTestCase.h"

namespace {

// Path of the home request. The scripted answers, the held answers and the request counts below
// all match on it.
const std::string kHomeEndpoint = "app/getHome";

// Body of a home answer carrying a search hint and two categories. With success false, the screen
// treats the answer as unusable and raises the data-parse toast.
JSON homeAnswer(const std::string& randomProjectTitle, bool success = true) {
    return {{"success", success},
            {"randomProjectTitle", randomProjectTitle},
            {"categories",
             JSON::array({{{"name", "EDUCATION"}, {"title", "助学"}}, {{"name", "MEDICAL"}, {"title", "医疗救助"}}})}};
}

// Helpers that open the home tab and read or write the category list it stores between launches.
class HomeTabTest : public HomeScreenTestCase {
protected:
    // The home tab as the app shows it: first tab of the tab bar, root of its navigation controller.
    std::shared_ptr<CategoryHomeViewController> openHomeTab() {
        auto home = std::make_shared<CategoryHomeViewController>();
        // navigation is the base fixture's member, so TearDown also waits for the pictures of
        // screens pushed onto it.
        navigation = UINavigationController::initWithRootViewController(home);
        auto tabs = std::make_shared<UITabBarController>();
        tabs->setViewControllers({navigation});
        showInWindow(tabs);
        // Settling lets the first layout run and the home request start before the test looks;
        // with a stored list, the tabs already show by then.
        host->settle();
        return home;
    }

    // Writes the list the screen reads at launch, as an archive of ProjectCategoryItem entries.
    // The screen stores its answered list in the same form, so storedCategoryNames reads both back
    // alike.
    static void storeCategories(const std::vector<std::pair<std::string, std::string>>& categories) {
        ArchiveValue::Array entries;
        for (const auto& [name, title] : categories) entries.emplace_back(ProjectCategoryItem::create(name, title));
        CacheManager::defaultCacheManager()->saveData(ArchiveValue(std::move(entries)), homeCategoryCacheKey);
    }
    // An entry that is not a ProjectCategoryItem shows as "?", so a wrong archive fails the
    // comparison instead of being skipped. No stored data, or data that is not an array, gives an
    // empty list.
    static std::vector<std::string> storedCategoryNames() {
        std::vector<std::string> names;
        auto stored = CacheManager::defaultCacheManager()->dataFromFileId(homeCategoryCacheKey);
        if (const ArchiveValue::Array* entries = stored ? stored->asArray() : nullptr)
            for (const auto& entry : *entries)
                names.push_back(entry.objectAs<ProjectCategoryItem>() ? entry.objectAs<ProjectCategoryItem>()->name
                                                                      : "?");
        return names;
    }
    // Empty while the class bar has not been built, as on a first launch before any answer.
    static std::vector<std::string> tabTitles(const CategoryHomeViewController& home) {
        return home.classBar() ? home.classBar()->titles() : std::vector<std::string>{};
    }
};

// --- Categories and pages -----------------------------------------------------------------------------

TEST_F(HomeTabTest, FirstLaunchShowsLoadingThenOneTabPerCategoryWithTheHotSpotPageFirst) {
    // Held so the loading state can be checked before the answer arrives.
    auto answer = holdAnswers(kHomeEndpoint);
    auto home = openHomeTab();
    EXPECT_TRUE(ScreenOverlays::loadingView(*home));
    EXPECT_FALSE(home->classBar());
    EXPECT_EQ(home->searchBar()->placeholder(), "");  // until an answer brings a hint

    answer->open();
    waitForAnswers();
    EXPECT_FALSE(ScreenOverlays::loadingView(*home));
    const auto titles = tabTitles(*home);
    ASSERT_EQ(titles.size(), 9u);  // the hot spot and the platform's 8 categories
    EXPECT_EQ(titles[0], "热点");
    EXPECT_EQ(titles[1], "助学");
    EXPECT_EQ(home->cateList()[0]->name, "HOTSPOT-CARE");

    // The bar sits at y 64 and is 35 high; the pages start where it ends (64 + 35 = 99) and are
    // 667 - 99 - 49 = 519 high.
    EXPECT_EQ(home->classBar()->frame(), CGRectMake(0, 64, 375, 35));
    auto pages = home->pageViewController();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->view()->frame(), CGRectMake(0, 99, 375, 667 - 99 - 49));
    ASSERT_EQ(pages->pageCount(), 9);
    // Only pages 0 and 1 are built at first; slot 2 stays empty until asked for, which is why each
    // list endpoint sees a single request.
    EXPECT_TRUE(std::dynamic_pointer_cast<HotspotViewController>(pages->viewControllers()[0]));
    auto second = std::dynamic_pointer_cast<HomeViewController>(pages->viewControllers()[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->category(), home->cateList()[1]);
    EXPECT_FALSE(pages->viewControllers()[2]);

    // The live pages asked for their first page.
    ASSERT_EQ(server->requestsTo("app/getHotAndStickProjects").size(), 1u);
    ASSERT_EQ(server->requestsTo("app/getHomeProjects").size(), 1u);
    // The second page belongs to the second category, so its request names EDUCATION.
    EXPECT_EQ(server->requestsTo("app/getHomeProjects")[0].param("categoryName"), "EDUCATION");

    // The answered list, hot spot included, is what gets stored for the next launch.
    std::vector<std::string> names;
    for (const auto& category : home->cateList()) names.push_back(category->name);
    EXPECT_EQ(storedCategoryNames(), names);
}

TEST_F(HomeTabTest, EveryPageAskedForIsANewPageAndIndexesOutsideTheListGiveAnEmptyCategory) {
    auto home = openHomeTab();
    waitForAnswers();
    auto& pages = *home->pageViewController();

    // Asking twice for index 0 gives two different screens, because viewControllerAtIndex builds a
    // new page on each call.
    auto first = home->viewControllerAtIndex(0, pages);
    EXPECT_TRUE(std::dynamic_pointer_cast<HotspotViewController>(first));
    EXPECT_NE(home->viewControllerAtIndex(0, pages), first);

    auto fifth = std::dynamic_pointer_cast<HomeViewController>(home->viewControllerAtIndex(5, pages));
    ASSERT_TRUE(fifth);
    EXPECT_EQ(fifth->category(), home->cateList()[5]);

    // -1, one past the last of the 9, and INT64_MAX all fall outside cateList and yield a
    // HomeViewController whose category has an empty name and title, not a null page.
    for (int64_t outside : {int64_t{-1}, int64_t{9}, INT64_MAX}) {
        auto page = std::dynamic_pointer_cast<HomeViewController>(home->viewControllerAtIndex(outside, pages));
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->category());
        EXPECT_EQ(page->category()->name, "");
        EXPECT_EQ(page->category()->title, "");
    }
}

// One failing home answer, with the only toast it should raise.
struct LaterLaunchCase {
    const char* name;
    ScriptedAnswer answer;
    std::string toast;
};

TEST_F(HomeTabTest, AStoredListShowsAtOnceAndStaysWhenTheHomeRequestFails) {
    // "<html>" cannot be parsed, which the screen reports as a network failure; a parsed answer
    // with success false gives the data-parse toast instead.
    const LaterLaunchCase cases[] = {
        {"no network", ScriptedAnswer::withBody("<html>"), AppConst::networkFailureString()},
        {"unsuccessful answer", ScriptedAnswer::withBody(homeAnswer("", false).dump()),
         AppConst::serverDataParseErrorString()},
    };
    for (const auto& launch : cases) {
        SCOPED_TRACE(launch.name);
        XPMessageManager::defaultManager()->resetForTesting();
        storeCategories({{"HOTSPOT-CARE", "热点"}, {"EDUCATION", "助学"}});
        server->script(kHomeEndpoint, launch.answer);

        auto home = openHomeTab();
        // With a stored list there is no loading view; the tabs come from the store before the
        // request returns.
        EXPECT_FALSE(ScreenOverlays::loadingView(*home));
        EXPECT_EQ(tabTitles(*home), (std::vector<std::string>{"热点", "助学"}));
        EXPECT_TRUE(std::dynamic_pointer_cast<HotspotViewController>(home->pageViewController()->viewControllers()[0]));

        waitForAnswers();
        EXPECT_EQ(toasts(), std::vector<std::string>{launch.toast});
        // The failure neither covers the screen nor replaces the shown or stored two tabs.
        EXPECT_FALSE(ScreenOverlays::requestErrorView(*home));
        EXPECT_EQ(tabTitles(*home), (std::vector<std::string>{"热点", "助学"}));
        EXPECT_EQ(storedCategoryNames(), (std::vector<std::string>{"HOTSPOT-CARE", "EDUCATION"}));
    }
}

TEST_F(HomeTabTest, FirstLaunchWithoutNetworkCoversTheScreenUntilATapRetries) {
    server->script(kHomeEndpoint, ScriptedAnswer::withBody("<html>"));
    auto home = openHomeTab();
    waitForAnswers();
    EXPECT_EQ(toasts(), std::vector<std::string>{AppConst::networkFailureString()});
    EXPECT_FALSE(ScreenOverlays::loadingView(*home));
    // With no stored list there is nothing to show, so the error view covers the screen and no
    // class bar exists.
    auto errorView = ScreenOverlays::requestErrorView(*home);
    ASSERT_TRUE(errorView);
    EXPECT_FALSE(home->classBar());

    // Held so the loading view can be seen right after the tap removes the error view.
    auto answer = holdAnswers(kHomeEndpoint);
    ASSERT_TRUE(host->tap(errorView));
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*home));
    EXPECT_TRUE(ScreenOverlays::loadingView(*home));
    answer->open();
    waitForAnswers();

    // The tap sent a second home request, and the held one answered with the default nine
    // categories.
    EXPECT_EQ(server->requestsTo(kHomeEndpoint).size(), 2u);
    EXPECT_FALSE(ScreenOverlays::loadingView(*home));
    EXPECT_EQ(tabTitles(*home).size(), 9u);
}

TEST_F(HomeTabTest, AnAnswerRebuildsTheStoredTabsWithNewPagesAndTheOldPagesGo) {
    storeCategories({{"HOTSPOT-CARE", "热点"}, {"EDUCATION", "助学"}});
    auto answer = holdAnswers(kHomeEndpoint);
    auto home = openHomeTab();
    auto firstPages = home->pageViewController();
    // Weak, so its expiry after the answer proves the first build's pages were released and not
    // kept beside the new ones.
    std::weak_ptr<UIViewController> firstHotspot = firstPages->viewControllers()[0];
    ASSERT_FALSE(firstHotspot.expired());
    // Drops the test's own reference, which would otherwise keep the old pages alive.
    firstPages.reset();

    answer->open();
    waitForAnswers();
    EXPECT_EQ(tabTitles(*home).size(), 9u);
    EXPECT_TRUE(firstHotspot.expired());
    // After a rebuild, the first tab and the first page are selected again.
    EXPECT_EQ(home->classBar()->selectedIndex(), 0);
    EXPECT_EQ(home->pageViewController()->currentPage(), 0);
    // Both builds asked for the hot-spot page; the first build's answer had nobody to reach.
    EXPECT_EQ(server->requestsTo("app/getHotAndStickProjects").size(), 2u);
}

// --- Category bar and pages move together -------------------------------------------------------------

TEST_F(HomeTabTest, ThePagePositionSelectsTheNearestTabHalfwayGoingLeft) {
    // Page positions in page widths, mapped to the tab to select. Zero or less selects nothing. A
    // fraction up to .5 stays on the lower tab, and anything past it moves up: 0.51 gives 1, 1.5
    // still gives 1 and 1.51 gives 2.
    const std::pair<double, std::optional<int>> rule[] = {
        {-0.3, std::nullopt}, {0, std::nullopt}, {0.3, 0}, {0.5, 0}, {0.51, 1}, {1.49, 1}, {1.5, 1}, {1.51, 2}, {8, 8},
    };
    for (const auto& [position, index] : rule) {
        SCOPED_TRACE(position);
        EXPECT_EQ(CategoryHomeViewController::selectedIndexForPosition(position), index);
    }

    auto home = openHomeTab();
    waitForAnswers();
    auto pages = home->pageViewController();
    // 0.51 page widths of the 375-point screen selects tab 1, as the table gives.
    host->scrollTo(pages->scrollView(), CGPointMake(0.51 * 375, 0));
    EXPECT_EQ(home->classBar()->selectedIndex(), 1);
    // allowOverscroll lets the offset go to -0.3 page widths, for which the rule gives no index.
    host->scrollTo(pages->scrollView(), CGPointMake(-0.3 * 375, 0), /*allowOverscroll=*/true);
    EXPECT_EQ(home->classBar()->selectedIndex(), 1);  // a bounce at the left edge moves only the position
}

TEST_F(HomeTabTest, TappingATabShowsItsPage) {
    auto home = openHomeTab();
    waitForAnswers();
    auto bar = home->classBar();
    ASSERT_GT(bar->buttons().size(), 2u);
    ASSERT_TRUE(host->tap(bar->buttons()[2]));
    EXPECT_EQ(bar->selectedIndex(), 2);
    EXPECT_EQ(home->pageViewController()->currentPage(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<HomeViewController>(home->pageViewController()->currentChildVC()));

    for (int64_t outside : {int64_t{-1}, int64_t{9}}) {
        // Calling the bar's click handler directly with indexes outside the 9 tabs leaves both the
        // bar and the pages on tab 2.
        bar->classButtonClick()(outside);
        EXPECT_EQ(bar->selectedIndex(), 2);
        EXPECT_EQ(home->pageViewController()->currentPage(), 2);
    }
}

TEST_F(HomeTabTest, TheBannerTakesASidewaysDragBeforeThePagesAndATapOpensItsProject) {
    registerMainStoryboard();
    auto home = openHomeTab();
    waitForAnswers();
    auto window = windows.back();
    // The window can hold more than one carousel; only a visible one is used.
    std::shared_ptr<PagingCarousel> banner;
    for (const auto& found : TestHost::findViews<PagingCarousel>(window))
        if (TestHost::isVisibleOnScreen(*found)) banner = found;
    ASSERT_TRUE(banner);
    ASSERT_GT(banner->numberOfItems(), 1);
    const CGRect area = banner->convertRectToView(banner->bounds(), nullptr);
    const double y = area.origin.y + 40;  // above the banner's title bar

    // A right-to-left drag across most of the banner, starting 40 points in from its right edge.
    // The banner must take it, so it moves to item 1 while the page scroll view stays at offset 0.
    host->drag(*window, {CGRectGetMaxX(area) - 40, y}, {area.origin.x + 60, y});
    host->waitUntilSettled();
    EXPECT_EQ(banner->currentItemIndex(), 1);
    EXPECT_EQ(home->pageViewController()->currentPage(), 0) << "the category page stays";
    EXPECT_EQ(home->pageViewController()->scrollView()->contentOffset(), CGPointMake(0, 0));

    auto shown = std::dynamic_pointer_cast<HomeTopView>(banner->itemViewAtIndex(1));
    ASSERT_TRUE(shown && shown->model() && shown->model()->topModel);
    // A tap in the middle of the banner must open the project of the item now shown, item 1.
    ASSERT_TRUE(host->tapAt(*window, {CGRectGetMidX(area), y}));
    host->waitUntilSettled();
    auto detail = std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailId(), shown->model()->topModel->id);
}

TEST_F(HomeTabTest, TheLastTabChosenByATapOrASwipeIsWhollyInView) {
    auto home = openHomeTab();
    waitForAnswers();
    auto bar = home->classBar();
    ASSERT_TRUE(bar);
    // The strip must be wider than its visible part; otherwise every tab always shows and the
    // checks below prove nothing.
    ASSERT_GT(bar->scrollView()->contentSize().width, bar->scrollView()->bounds().size.width);
    auto lastTabIsWhollyShown = [&] {
        CGRect tab = bar->buttons().back()->frame();
        CGRect shown = bar->scrollView()->bounds();
        return tab.origin.x >= shown.origin.x && CGRectGetMaxX(tab) <= CGRectGetMaxX(shown);
    };
    const int64_t last = static_cast<int64_t>(bar->buttons().size()) - 1;
    host->advance(0.8);  // the first tab's scroll into view
    ASSERT_FALSE(lastTabIsWhollyShown());

    // The strip dragged until the last tab shows half, then the tab tapped.
    auto strip = bar->scrollView();
    const double halfTab = bar->buttons().back()->frame().size.width / 2;
    // Scrolls the strip to half a tab short of its right end, so the last tab is cut in half;
    // tapping it must then bring it wholly into view.
    host->scrollTo(strip, CGPointMake(strip->contentSize().width - strip->bounds().size.width - halfTab, 0));
    host->advance(0.8);
    ASSERT_TRUE(host->tap(bar->buttons().back()));
    host->advance(0.8);
    EXPECT_EQ(home->pageViewController()->currentPage(), last);
    EXPECT_TRUE(lastTabIsWhollyShown());

    // Back to the last page but one, then a swipe to the last.
    ASSERT_TRUE(host->tap(bar->buttons()[static_cast<size_t>(last - 1)]));
    host->advance(0.8);
    auto pages = home->pageViewController()->scrollView();
    // An offset of last × page width is exactly the last page.
    host->scrollTo(pages, CGPointMake(static_cast<double>(last) * pages->bounds().size.width, 0));
    host->advance(0.8);
    EXPECT_EQ(home->pageViewController()->currentPage(), last);
    EXPECT_EQ(bar->selectedIndex(), last);
    EXPECT_TRUE(lastTabIsWhollyShown());
}

// --- Search bar ---------------------------------------------------------------------------------------

struct HintCase {
    // placeholder is what the search bar shows; stored is what the user defaults hold under
    // searchBarText afterwards; toasts are the messages raised.
    const char* name;
    JSON answer;
    std::string placeholder;
    std::string stored;
    std::vector<std::string> toasts;
};

TEST_F(HomeTabTest, TheRandomProjectTitleBecomesTheSearchHintCutAfterTenCharacters) {
    // A title longer than ten characters shows its first ten plus "...", and exactly ten shows
    // unchanged. An unsuccessful answer still sets the hint but raises the parse toast. An empty
    // title leaves the placeholder empty and the stored text as it was.
    const HintCase cases[] = {
        {"twelve characters",
         homeAnswer("山区小学营养午餐计划第二期"),
         "山区小学营养午餐计划...",
         "山区小学营养午餐计划第二期",
         {}},
        {"exactly ten", homeAnswer("留守儿童图书角建设中"), "留守儿童图书角建设中", "留守儿童图书角建设中", {}},
        // A family emoji and an accented letter are one character each.
        {"grapheme clusters",
         homeAnswer("👨‍👩‍👧e\u0301123456789"),
         "👨‍👩‍👧e\u030112345678...",
         "👨‍👩‍👧e\u0301123456789",
         {}},
        {"unsuccessful answer",
         homeAnswer("乡村教师培训", false),
         "乡村教师培训",
         "乡村教师培训",
         {AppConst::serverDataParseErrorString()}},
        {"empty title", homeAnswer(""), "", "旧的提示", {}},
    };
    for (const auto& hint : cases) {
        SCOPED_TRACE(hint.name);
        XPMessageManager::defaultManager()->resetForTesting();
        // Each case starts with an old hint stored, so a case that must not write it still reads
        // the old value.
        NSUserDefaults::standardUserDefaults().setString("旧的提示", CategoryHomeViewController::kSearchBarTextKey);
        server->script(kHomeEndpoint, ScriptedAnswer::withBody(hint.answer.dump()));

        auto home = openHomeTab();
        waitForAnswers();
        EXPECT_EQ(home->searchBar()->placeholder(), hint.placeholder);
        // Read by its literal key, so a change to the value of kSearchBarTextKey fails this check.
        EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("searchBarText"), hint.stored);
        EXPECT_EQ(toasts(), hint.toasts);
    }
}

TEST_F(HomeTabTest, TheNavigationBarShowsTheLogoAndASearchBarThatOpensTheSearchScreen) {
    auto home = openHomeTab();
    waitForAnswers();
    auto logoItem = home->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(logoItem);
    auto logo = std::dynamic_pointer_cast<UIImageView>(logoItem->customView());
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->image());
    EXPECT_EQ(home->navigationItem()->titleView(), home->searchBar());
    // The logo at its image's size on the left; the search bar takes the rest of the bar.
    EXPECT_EQ(logo->frame(), CGRectMake(8, 31, 80, 22));
    // The logo ends at 8 + 80 = 88, and the bar starts 8 points later at 96. It stops 8 short of
    // the right edge, so it is 375 - 96 - 8 = 271 wide and the full 44 high.
    EXPECT_EQ(home->searchBar()->frame(), CGRectMake(96, 20, 375 - 96 - 8, 44));
    EXPECT_EQ(home->searchBar()->searchBarStyle(), UISearchBarStyle::Minimal);

    // tapFromUser returns false: instead of starting to edit, the bar pushes the search screen,
    // and settle lets that push finish.
    EXPECT_FALSE(home->searchBar()->tapFromUser());
    host->settle();
    EXPECT_FALSE(home->searchBar()->isFirstResponder());
    EXPECT_FALSE(home->searchBar()->showsCancelButton());
    auto stack = TestHost::navigationStack(navigation);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SearchViewController>(stack.back()));
}

}  // namespace
