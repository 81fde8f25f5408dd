/*
 * Tests the project row of the home lists. ProjectCellModel turns a parsed ProjectItem into a
 * picture address, texts and styled donation lines, and the ProjectCell nib builds and lays out
 * the row. ProjectViewModel keeps the rows of refreshed and appended pages, and
 * ProjectTableAdaptor serves those rows to a UITableView and reports taps to its delegate. Every
 * test runs with a fixed text measurer, so label cuts come out the same everywhere. TearDown
 * resets the device's system version, which one test changes.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/AppTheme.h"
#include "Common/ProjectList/ProjectCell.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/ProjectListModel.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/XPImageView.h"
#include "Foundation/NSRunLoop.h"
#include "Modules/Home/ProjectTableAdaptor.h"
#include "Modules/Home/ProjectTableAdaptorDelegate.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"
#include "support/AppTestCase.h"

namespace {

// Parses JSON the way an answer is parsed and fails the test if parsing fails. Tests below feed it
// missing or wrongly typed fields on purpose.
std::shared_ptr<ProjectItem> projectFrom(const JSON& json) {
    auto project = std::make_shared<ProjectItem>();
    EXPECT_TRUE(project->parseWithJsonObject(json));
    return project;
}

// Two attachments are given so the tests can see that only the first picture is used.
std::shared_ptr<ProjectItem> project(const std::string& id, const std::string& picture = "") {
    JSON json = {{"id", id}, {"title", "项目" + id}, {"summary", "简介" + id}};
    if (!picture.empty()) json["attachments"] = JSON::array({{{"filePath", picture}}, {{"filePath", "second.png"}}});
    return projectFrom(json);
}

std::shared_ptr<ProjectListModel> pageOf(const std::vector<std::string>& ids) {
    auto page = std::make_shared<ProjectListModel>();
    for (const auto& id : ids) page->data.push_back(project(id));
    return page;
}

std::vector<std::string> titlesOf(const ProjectViewModel& model) {
    std::vector<std::string> titles;
    for (const auto& row : model.projects()) titles.push_back(row->title);
    return titles;
}

// False when either colour is null, so a missing colour never counts as a match.
bool sameColor(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b) {
    return a && b && a->isEqual(*b);
}

// The text of each run, with whether it is in the theme colour (else the dark text colour).
struct StyledPart {
    std::string text;
    bool themed;
    bool operator==(const StyledPart&) const = default;
};

// Splits styled text into its runs and checks that each run is 12 point and in either the theme or
// the dark text colour. A run in any other colour fails the test but is still recorded as
// unthemed.
std::vector<StyledPart> runsOf(const NSAttributedString& text) {
    std::vector<StyledPart> runs;
    for (const auto& run : text.runs()) {
        EXPECT_TRUE(run.attributes.font && run.attributes.font->pointSize() == 12);
        const bool themed = sameColor(run.attributes.foregroundColor, AppTheme::themeColor());
        EXPECT_TRUE(themed || sameColor(run.attributes.foregroundColor, AppTheme::darkTextColor()));
        runs.push_back({text.attributedSubstringFromRange(run.range)->string(), themed});
    }
    return runs;
}

class ProjectCellTest : public AppTestCase {
protected:
    void SetUp() override {
        AppTestCase::SetUp();
        registerProjectCellNib();
        // Text sizes, and so where labels cut, then stay the same whatever fonts are installed.
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    }
    void TearDown() override {
        // Cleared so later tests measure text as usual.
        TextMeasurer::setShared(nullptr);
        // Undoes the system version set by the layout-margin test.
        UIDevice::resetForTesting();
        AppTestCase::TearDown();
    }

    // Null when the nib is missing or its first object is not a ProjectCell, so tests can assert
    // instead of crashing.
    std::shared_ptr<ProjectCell> cellFromNib() {
        auto nib = UINib::nibWithName("ProjectCell");
        if (!nib) return nullptr;
        auto objects = nib->instantiateWithOwner(nullptr);
        return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProjectCell>(objects.front());
    }
};

TEST_F(ProjectCellTest, CellModelTakesThePictureTitleAndSummaryOfTheProject) {
    auto item = project("7", "http://127.0.0.1/images/project-7.png");
    auto model = ProjectCellModel::create(item);
    EXPECT_EQ(model->imageurl, "http://127.0.0.1/images/project-7.png");
    EXPECT_EQ(model->title, "项目7");
    EXPECT_EQ(model->text, "简介7");

    // Without attachments the picture address is empty.
    EXPECT_EQ(ProjectCellModel::create(project("8"))->imageurl, "");
}

TEST_F(ProjectCellTest, CellModelKeepsWhatATapHandsOnButNotTheWholeProject) {
    auto item = project("7", "http://127.0.0.1/images/project-7.png");
    item->followingId = "follow-7";
    item->status = "RAISING";
    item->totalDonationCount = NSNumber::numberWithInteger(120);
    auto model = ProjectCellModel::create(item);
    // The row keeps a different, slimmer ProjectItem. The id, title, follow and count fields are
    // carried over, while summary and attachments are left empty.
    ASSERT_TRUE(model->model);
    EXPECT_NE(model->model, item);
    EXPECT_EQ(model->model->id, "7");
    EXPECT_EQ(model->model->title, "项目7");
    EXPECT_EQ(model->model->followingId, "follow-7");
    EXPECT_EQ(model->model->status, "RAISING");
    EXPECT_EQ(model->model->totalDonationCount.integerValue(), 120);
    EXPECT_TRUE(model->model->summary.empty());
    EXPECT_TRUE(model->model->attachments.empty());

    // Once the test drops its item, nothing else may still hold the parsed project.
    std::weak_ptr<ProjectItem> answered = item;
    item.reset();
    EXPECT_TRUE(answered.expired()) << "the row keeps the answer's project alive";
}

TEST_F(ProjectCellTest, DonatedAmountShowsWholeYuanDroppingTheFractionTowardZero) {
    struct Case {
        JSON amount;
        std::string shown;
    };
    // The amount is cut toward zero, not rounded: 99.99 gives 99 and -2.5 gives -2. A missing
    // amount or one given as text counts as 0, and values beyond int64 clamp to its limits.
    const Case cases[] = {
        {12.7, "12元"},
        {99.99, "99元"},
        {-2.5, "-2元"},
        {0.4, "0元"},
        {nullptr, "0元"},
        {"15", "0元"},
        {5000000000.0, "5000000000元"},
        {1e300, std::to_string(std::numeric_limits<int64_t>::max()) + "元"},
        {-1e300, std::to_string(std::numeric_limits<int64_t>::min()) + "元"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount.dump());
        JSON json = {{"id", "1"}};
        // For the null case the field is left out of the JSON entirely.
        if (!c.amount.is_null()) json["myTotalDonationAmount"] = c.amount;
        auto model = ProjectCellModel::create(projectFrom(json));
        // Two runs: the label in dark text and the amount in the theme colour.
        EXPECT_EQ(runsOf(*model->donatePriceString), (std::vector<StyledPart>{{"已捐金额", false}, {c.shown, true}}));
    }
}

TEST_F(ProjectCellTest, DonationCountsShowTheUsersAndAllDonationsWithMissingCountsAsZero) {
    auto counted = ProjectCellModel::create(projectFrom({{"myTotalDonationCount", 3}, {"totalDonationCount", 120}}));
    EXPECT_EQ(counted->donateCountString->string(), "已奉献3份爱心，共120份爱心");
    EXPECT_EQ(runsOf(*counted->donateCountString),
              (std::vector<StyledPart>{
                  {"已奉献", false}, {"3", true}, {"份爱心，共", false}, {"120", true}, {"份爱心", false}}));

    // A count given as text counts as 0, and so does the personal count that is left out.
    auto missing = ProjectCellModel::create(projectFrom({{"id", "1"}, {"totalDonationCount", "many"}}));
    EXPECT_EQ(missing->donateCountString->string(), "已奉献0份爱心，共0份爱心");
}

TEST_F(ProjectCellTest, NibMakesAStyledCellWithItsOutlets) {
    auto cell = cellFromNib();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->imageV && cell->titleL && cell->textL);
    // The class value is checked against 80, and the nib's frame against projectCellHeight.
    EXPECT_EQ(ProjectCell::cellHeight(), 80);
    EXPECT_EQ(cell->frame().size.height, projectCellHeight);
    EXPECT_EQ(cell->separatorInset(), AppTheme::commonTableEdge());
    EXPECT_EQ(cell->layoutMargins(), AppTheme::commonTableEdge());
    EXPECT_TRUE(sameColor(cell->titleL->textColor(), AppTheme::darkTextColor()));
    EXPECT_TRUE(sameColor(cell->textL->textColor(), AppTheme::lightTextColor()));
    EXPECT_TRUE(sameColor(cell->tintColor(), AppTheme::themeColor()));

    cell->layoutIfNeeded();
    // After layout, each outlet must lie within the cell's height and not past its right edge.
    for (UIView* view :
         {static_cast<UIView*>(cell->imageV), static_cast<UIView*>(cell->titleL), static_cast<UIView*>(cell->textL)}) {
        CGRect frame = view->convertRectToView(view->bounds(), cell.get());
        EXPECT_GE(frame.origin.y, 0);
        EXPECT_LE(frame.origin.y + frame.size.height, projectCellHeight);
        EXPECT_LE(frame.origin.x + frame.size.width, cell->bounds().size.width);
    }
}

TEST_F(ProjectCellTest, LayoutMarginsAreSetFromSystemVersionEightOn) {
    // Below system version 8, the nib still sets the separator inset but leaves the layout margins
    // at their default.
    UIDevice::currentDevice()->setSystemVersion("7.1.2");
    auto old = cellFromNib();
    ASSERT_NE(old, nullptr);
    EXPECT_NE(old->layoutMargins(), AppTheme::commonTableEdge());
    EXPECT_EQ(old->separatorInset(), AppTheme::commonTableEdge());

    UIDevice::currentDevice()->setSystemVersion("8.0");
    EXPECT_EQ(cellFromNib()->layoutMargins(), AppTheme::commonTableEdge());
}

TEST_F(ProjectCellTest, ConfiguredCellShowsTitleOnOneLineAndSummaryOnTwo) {
    auto cell = cellFromNib();
    ASSERT_NE(cell, nullptr);
    // Too long to fit: the title must be cut on one line and the summary must wrap to exactly two
    // lines.
    auto item = projectFrom({{"title", std::string(60, 'T')}, {"summary", std::string(200, 's')}});
    cell->configureCell(ProjectCellModel::create(item));
    cell->layoutIfNeeded();

    // text keeps the whole title; displayedText is what the label shows after cutting.
    EXPECT_EQ(cell->titleL->text(), std::string(60, 'T'));
    const std::string title = cell->titleL->displayedText();
    EXPECT_EQ(title.find('\n'), std::string::npos);
    EXPECT_LT(title.size(), 60u);
    const std::string summary = cell->textL->displayedText();
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1);
    EXPECT_LT(summary.size(), 200u);
    EXPECT_NE(cell->imageV->image(), nullptr) << "the placeholder of an empty picture address";
}

TEST_F(ProjectCellTest, ConfiguredCellLoadsTheProjectPicture) {
    auto cell = cellFromNib();
    ASSERT_NE(cell, nullptr);
    // The picture comes from the test server. The fade overlay appears once it arrives, and after
    // the fade duration the placeholder has been replaced by a real image.
    cell->configureCell(ProjectCellModel::create(project("1001", server->baseURL() + "/images/project-1001.png")));
    auto placeholder = cell->imageV->image();
    ASSERT_TRUE(waitFor([&] { return cell->imageV->viewWithTag(XPImageView::kFadeOverlayTag) != nullptr; }));
    NSRunLoop::main().advance(XPImageView::kFadeDuration);
    ASSERT_NE(cell->imageV->image(), placeholder);
    EXPECT_GT(cell->imageV->image()->size().width, 1);
}

TEST_F(ProjectCellTest, ViewModelRefreshesAndAppendsPagesInAnswerOrder) {
    ProjectViewModel model;
    model.refreshModel(*pageOf({"1", "2"}));
    // Appending keeps duplicates, so project 1 shows twice, in answer order.
    model.appendModel(*pageOf({"3", "1"}));
    EXPECT_EQ(titlesOf(model), (std::vector<std::string>{"项目1", "项目2", "项目3", "项目1"}));

    // Refreshing replaces every row, even with an empty page.
    model.refreshModel(*pageOf({"4"}));
    EXPECT_EQ(titlesOf(model), (std::vector<std::string>{"项目4"}));
    model.refreshModel(*pageOf({}));
    EXPECT_TRUE(model.projects().empty());
}

// Records each reported project; responds decides whether the adaptor may call it at all.
class RecordingDelegate : public ProjectTableAdaptorDelegate {
public:
    explicit RecordingDelegate(bool responds) : responds_(responds) {}
    bool respondsToDidClickProject() const override { return responds_; }
    void adaptor(ProjectTableAdaptor&, const std::shared_ptr<ProjectItem>& project) override {
        clicked.push_back(project);
    }
    std::vector<std::shared_ptr<ProjectItem>> clicked;

private:
    bool responds_;
};

class ProjectTableAdaptorTest : public ProjectCellTest {
protected:
    void SetUp() override {
        ProjectCellTest::SetUp();
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
        viewModel = std::make_shared<ProjectViewModel>();
        adaptor = ProjectTableAdaptor::create(table, viewModel);
    }

    // The order matters: the model is refreshed first, then the table, then the layout, so cells
    // exist to be read.
    void show(const std::vector<std::string>& ids) {
        viewModel->refreshModel(*pageOf(ids));
        adaptor->refreshTable();
        table->layoutIfNeeded();
    }

    std::shared_ptr<UITableView> table;
    std::shared_ptr<ProjectViewModel> viewModel;
    std::shared_ptr<ProjectTableAdaptor> adaptor;
};

TEST_F(ProjectTableAdaptorTest, ShowsOneConfiguredProjectCellPerProject) {
    show({});
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);

    show({"1", "2", "3"});
    // The adaptor serves as both the table's data source and its delegate.
    EXPECT_EQ(table->dataSource(), adaptor);
    EXPECT_EQ(table->delegate(), adaptor);
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    for (int64_t row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<ProjectCell>(table->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->titleL->text(), "项目" + std::to_string(row + 1));
        EXPECT_EQ(cell->textL->text(), "简介" + std::to_string(row + 1));
        EXPECT_EQ(table->rectForRowAtIndexPath({0, row}).size.height, projectCellHeight);
    }
}

TEST_F(ProjectTableAdaptorTest, RowsBeyondTheProjectsGetAPlainEmptyCellOfNoHeight) {
    show({"1"});
    // Rows past the end and negative rows get a plain cell of height 0, while a real row gets the
    // project height.
    for (int64_t row : {int64_t{1}, int64_t{5}, int64_t{-1}}) {
        SCOPED_TRACE(row);
        auto cell = adaptor->cellForRowAtIndexPath(*table, {0, row});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<ProjectCell>(cell), nullptr);
        EXPECT_EQ(adaptor->heightForRowAtIndexPath(*table, {0, row}), 0.0);
    }
    EXPECT_EQ(adaptor->heightForRowAtIndexPath(*table, {0, 0}), projectCellHeight);
}

TEST_F(ProjectTableAdaptorTest, TappingARowDeselectsItAndReportsItsProject) {
    auto listener = std::make_shared<RecordingDelegate>(true);
    adaptor->setDelegate(listener);
    show({"1", "2"});
    table->tapRowAtIndexPath({0, 1});
    EXPECT_FALSE(table->indexPathForSelectedRow());
    ASSERT_EQ(listener->clicked.size(), 1u);
    // The reported project is the row model's slimmer copy, not the item the page was built from.
    EXPECT_EQ(listener->clicked[0], viewModel->projects()[1]->model);

    // A row selected by code is still deselected. Row 7 lies past the projects, so it is
    // deselected but reports nothing, and the count stays at 2.
    table->selectRowAtIndexPath(NSIndexPath{0, 0}, false, UITableViewScrollPosition::None);
    adaptor->didSelectRowAtIndexPath(*table, {0, 0});
    EXPECT_FALSE(table->indexPathForSelectedRow());
    adaptor->didSelectRowAtIndexPath(*table, {0, 7});
    EXPECT_EQ(listener->clicked.size(), 2u) << "a row beyond the projects is only deselected";
}

TEST_F(ProjectTableAdaptorTest, DelegateThatDoesNotHandleTapsOrIsGoneIsNotCalled) {
    auto silent = std::make_shared<RecordingDelegate>(false);
    adaptor->setDelegate(silent);
    show({"1"});
    // With respondsToDidClickProject false, the tap deselects the row but never reaches the
    // delegate.
    table->tapRowAtIndexPath({0, 0});
    EXPECT_TRUE(silent->clicked.empty());
    EXPECT_FALSE(table->indexPathForSelectedRow());

    {
        // The adaptor does not keep its delegate alive: once its only owner leaves this block,
        // delegate() reads as null and the tap goes nowhere.
        auto gone = std::make_shared<RecordingDelegate>(true);
        adaptor->setDelegate(gone);
    }
    table->tapRowAtIndexPath({0, 0});
    EXPECT_EQ(adaptor->delegate(), nullptr);
}

TEST_F(ProjectTableAdaptorTest, EveryDragStartCallsScrollBack) {
    show({"1", "2", "3", "4", "5", "6", "7", "8"});
    table->dragTo({0, 100});  // no closure yet: nothing happens
    int calls = 0;
    // Each drag start after this calls the closure, so the two drags below give 2.
    adaptor->setScrollBack([&] { ++calls; });
    table->dragTo({0, 200});
    table->dragTo({0, 0});
    EXPECT_EQ(calls, 2);
}

}  // namespace
