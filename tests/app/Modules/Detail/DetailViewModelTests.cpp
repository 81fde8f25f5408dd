/*
 * Checks how DetailViewModel turns a parsed project detail answer into what the detail screen
 * shows: the title, organization, notice and count rows, the picture list, the share texts, and
 * content cells split out of the project's HTML. Each test builds a DetailModel with the answer
 * helper, passes it to refreshModel and reads the public fields back. The first test reads those
 * fields before any refresh. The last test shows that a refresh replaces the earlier state, except
 * for the share picture.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/DetailContent/DetailContentImageCellModel.h"
#include "Common/DetailContent/DetailContentTextCellModel.h"
#include "Common/Request/DetailModel.h"
#include "Modules/Detail/DetailCountCellModel.h"
#include "Modules/Detail/DetailTitleCellModel.h"
#include "Modules/Detail/DetailTitleTextCellModel.h"
#include "Modules/Detail/DetailViewModel.h"
#include "support/TestHome.h"

namespace {

// Picture addresses that are not http(s), so no share picture download starts.
std::shared_ptr<DetailModel> answer(const std::string& projectFields) {
    // Wraps the given project fields in a successful answer that carries the same latest notice
    // every time, so each test can expect that notice title in the notice row. A parse failure is
    // recorded as a non-fatal expectation, and the model is still returned.
    auto model = std::make_shared<DetailModel>();
    EXPECT_TRUE(model->parseWithJsonObject(JSON::parse(R"({"success": true, "project": {)" + projectFields +
                                                       R"(}, "latestNotice": {"id": "N1", "title": "拨付公示"}})")));
    return model;
}

class DetailViewModelTest : public CarivoTestCase {};

}  // namespace

TEST_F(DetailViewModelTest, BeforeAnyAnswerTheRowsHoldEmptyTexts) {
    DetailViewModel viewModel;
    EXPECT_TRUE(viewModel.images.empty());
    EXPECT_EQ(viewModel.titleModel->status, DetailStatus::Published);
    // Before any answer, the amount text is only the unit suffix and the supporter text is empty,
    // so the number part is missing rather than zero.
    EXPECT_EQ(viewModel.countModol->collectionCount, "元");
    EXPECT_EQ(viewModel.countModol->supportCount, "");
    EXPECT_FALSE(viewModel.model);
    EXPECT_TRUE(viewModel.contents.empty());
}

TEST_F(DetailViewModelTest, AnAnswerBecomesRowsPicturesAndShareTexts) {
    DetailViewModel viewModel;
    viewModel.isFollowingProject = true;
    // The four attachments cover an empty path, a usable path, an entry with no filePath and
    // another usable path. The content mixes inline markup, a sized picture, an unsized picture
    // and plain text.
    viewModel.refreshModel(answer(R"("id": "1001", "title": "乡村助学", "status": "FINISHED", "donations": 1200,
        "donators": 35, "organizationName": "基金会",
        "attachments": [{"filePath": ""}, {"filePath": "pic/1.png"}, {}, {"filePath": "pic/2.png"}],
        "content": "<p>a<strong>b</strong></p><p><img src=\"pic/c.png\" width=\"600\" height=\"300\"></p><p><img src=\"pic/d.png\"></p><p>e</p>")"));

    // Attachments with an empty or missing filePath are dropped, so four entries give two pictures
    // in their original order, and the first picture kept becomes the share picture.
    EXPECT_EQ(viewModel.images, (std::vector<std::string>{"pic/1.png", "pic/2.png"}));
    EXPECT_EQ(viewModel.shareImageURL, "pic/1.png");
    EXPECT_EQ(viewModel.shareTitle, "乡村助学");
    EXPECT_EQ(viewModel.shareText, "乡村助学");
    EXPECT_EQ(viewModel.titleModel->title, "乡村助学");
    // A project status of FINISHED is shown as Stopped.
    EXPECT_EQ(viewModel.titleModel->status, DetailStatus::Stopped);
    EXPECT_EQ(viewModel.organizationModel->title, "慈善组织");
    EXPECT_EQ(viewModel.organizationModel->text, "基金会");
    EXPECT_EQ(viewModel.noticeModel->title, "信息公示");
    EXPECT_EQ(viewModel.noticeModel->text, "拨付公示");
    // The count row joins the numbers with the unit: donations 1200 give "1200元" and donators 35
    // give "35".
    EXPECT_EQ(viewModel.countModol->collectionCount, "1200元");
    EXPECT_EQ(viewModel.countModol->supportCount, "35");
    // A refresh leaves isFollowingProject as it was set before.
    EXPECT_TRUE(viewModel.isFollowingProject);

    // Each paragraph becomes one cell. Paragraphs holding a picture become image cells, and the
    // others become text cells that keep their inline tags but lose the p wrapper.
    ASSERT_EQ(viewModel.contents.size(), 4u);
    auto first = std::dynamic_pointer_cast<DetailContentTextCellModel>(viewModel.contents[0]);
    auto sized = std::dynamic_pointer_cast<DetailContentImageCellModel>(viewModel.contents[1]);
    auto unsized = std::dynamic_pointer_cast<DetailContentImageCellModel>(viewModel.contents[2]);
    auto last = std::dynamic_pointer_cast<DetailContentTextCellModel>(viewModel.contents[3]);
    ASSERT_TRUE(first && sized && unsized && last);
    EXPECT_EQ(first->text, "a<strong>b</strong>");
    EXPECT_EQ(sized->imageurl, "pic/c.png");
    EXPECT_FLOAT_EQ(sized->width, 600);
    EXPECT_FLOAT_EQ(sized->height, 300);
    // A picture without width and height attributes gets 300 by 300.
    EXPECT_FLOAT_EQ(unsized->width, 300);
    EXPECT_FLOAT_EQ(unsized->height, 300);
    EXPECT_EQ(last->text, "e");
}

TEST_F(DetailViewModelTest, CountsAreWrittenAsTheNumbersStand) {
    // A fraction is written only when it is nonzero: 99.5 stays, but 1200.0 becomes "1200元".
    // Supporter counts like 12345678 are written in full, without separators or an exponent. With
    // no donators field, the supporter text is "1".
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {R"("donations": 0, "donators": 0)", "0元", "0"},
        {R"("donations": 99.5, "donators": 3)", "99.5元", "3"},
        {R"("donations": 0.1, "donators": 12345678)", "0.1元", "12345678"},
        {R"("donations": 1200.0)", "1200元", "1"},
    };
    for (const auto& [fields, amount, supporters] : cases) {
        DetailViewModel viewModel;
        viewModel.refreshModel(answer(fields));
        // The streamed fields label which case failed, since every case runs in the same test.
        EXPECT_EQ(viewModel.countModol->collectionCount, amount) << fields;
        EXPECT_EQ(viewModel.countModol->supportCount, supporters) << fields;
    }
}

TEST_F(DetailViewModelTest, ARefreshReplacesEverythingButKeepsTheSharePictureWhenTheNewAnswerHasNone) {
    DetailViewModel viewModel;
    viewModel.refreshModel(
        answer(R"("title": "一", "attachments": [{"filePath": "pic/1.png"}], "content": "<p>x</p>")"));
    // The second answer has only an empty picture path, so it gives no pictures and no new share
    // picture.
    auto second = answer(R"("title": "二", "attachments": [{"filePath": ""}], "content": "<p>y</p><p>z</p>")");
    viewModel.refreshModel(second);
    // Refreshing twice with the same answer must still leave two content cells, not four, so the
    // contents are rebuilt rather than appended.
    viewModel.refreshModel(second);

    EXPECT_EQ(viewModel.model, second);
    EXPECT_TRUE(viewModel.images.empty());
    // An answer with no usable picture keeps the share picture from the earlier answer, while the
    // picture list itself is emptied.
    EXPECT_EQ(viewModel.shareImageURL, "pic/1.png");
    EXPECT_EQ(viewModel.shareTitle, "二");
    EXPECT_EQ(viewModel.contents.size(), 2u);
}
