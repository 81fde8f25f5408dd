/*
 * Exercises the notice detail screen, its attachment list, and the NetworkTools helpers it uses to
 * download attachments. The NoticeDetailTest fixture scripts the test server's answer for the
 * notice endpoint, opens the screen by page jump, and waits until no request is in flight.
 * Attachment taps go straight to the screen's row-selection handler. The outcome is then read from
 * the recorded document presentations, the requested toasts, and the attachments folder under the
 * documents directory. detailAnswer and attachment build the JSON the endpoint returns. TearDown
 * waits for outstanding requests and forgets recorded presentations before dropping the screen, so
 * a download still running cannot present or toast into the next test.
 */
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common/BaseNavigationController.h"
#include "Common/PageJumpManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/Request/ProjectCategoryListModel.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/ScreenOverlays.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSDigest.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/PercentEncoding.h"
#include "LongDemoNames.h"
#include "MainStoryboard.h"
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"
#include "Modules/Notice/NoticeDetail/AccessoryTableView.h"
#include "Modules/Notice/NoticeDetail/AccessoryViewController.h"
#include "Modules/Notice/NoticeDetail/NetworkTools.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailContentCell.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailTitleCell.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "UIKit/DocumentPreviewController.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIDocumentInteractionController.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITextView.h"
#include "app/ScreenTestCase.h"
#include "support/Compressed.h"
#include "support/CutLabel.h"
#include "support/DocumentFixtures.h"

namespace {

const std::string kNoticeEndpoint = "app/getCharityProjectNotice";

// Builds one attachment record. The id is derived from the name, and the size and type defaults
// give a 2 kb PDF unless a test says otherwise.
JSON attachment(const std::string& name, const std::string& path, JSON size = 2048, const std::string& type = "PDF") {
    return {{"id", "a-" + name}, {"name", name}, {"file_path", path}, {"file_size", size}, {"type", type}};
}

// Builds a notice answer with fixed texts. The content mixes a newline, raw markup and an emoji,
// so the tests can check it is shown as given. With success false, the same data comes back marked
// as failed.
JSON detailAnswer(JSON attachments, bool success = true, const std::string& account = "基金会") {
    return {{"success", success},
            {"data",
             {{"id", "n1"},
              {"title", "善款拨付进度公示"},
              {"dateCreated", "2016-05-06 07:08:09"},
              {"account", account},
              {"content", "第一行\n<p>第二行</p> 😀"},
              {"attachments", std::move(attachments)}}}};
}

class NoticeDetailTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        registerMainStoryboard();
        UIDocumentInteractionController::resetPresentations();
    }
    void TearDown() override {
        // The wait's result is ignored. Teardown only gives a running download the chance to end
        // before presentations are reset and the screen is dropped.
        waitFor([] { return XPNetworkManager::requestCount() == 0; });
        UIDocumentInteractionController::resetPresentations();
        detail.reset();
        ScreenTestCase::TearDown();
    }
    std::shared_ptr<UINavigationController> makeNavigation(
        const std::shared_ptr<UIViewController>& rootScreen) override {
        // Uses the app's own navigation controller class instead of the base test stack.
        return UINavigationController::createWithRootViewController<BaseNavigationController>(rootScreen);
    }

    void open(const JSON& answer) {
        server->script(kNoticeEndpoint, ScriptedAnswer::withBody(answer.dump()));
        openScripted();
    }
    void openScripted() {
        PageJumpManager::goToNoticeDetail(root.get(), "n1");
        // The screen is taken right after the jump, before settling, and then loads. The second
        // settle applies what the finished request changed.
        detail = std::dynamic_pointer_cast<NoticeDetailViewController>(navigation->topViewController());
        ASSERT_TRUE(detail);
        host->settle();
        ASSERT_TRUE(waitFor([] { return XPNetworkManager::requestCount() == 0; }));
        host->settle();
    }

    std::shared_ptr<UITableViewCell> mainRow(int64_t row) const {
        return detail->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    }
    std::shared_ptr<AccessoryCell> attachmentRow(int64_t row) const {
        // Attachment rows live in a separate table, used as the main table's footer. That table is
        // laid out first so its visible cells exist.
        auto table = detail->currentAccessoryTabView();
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<AccessoryCell>(
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    }

    // Taps the attachment row and waits for the download's end (a presentation or a toast).
    void tapAttachment(int64_t row) {
        detail->didSelectRowAtIndexPath(*detail->currentAccessoryTabView(), NSIndexPath::indexPathForRow(row, 0));
        // Either way of ending counts. The result is not asserted, so a test that expects neither
        // still runs on and checks its own outcome.
        waitFor([] {
            return !UIDocumentInteractionController::presentations().empty() ||
                   !XPMessageManager::requestedMessages().empty();
        });
    }

    static std::string attachmentsFolder() {
        // The attachments folder sits under the documents directory and is named by NetworkTools.
        return stringByAppendingPathComponent(NSDocumentDirectory(), NetworkTools::kAttachmentsFolderName);
    }
    static std::string attachmentPath(const std::string& name) {
        return stringByAppendingPathComponent(attachmentsFolder(), name);
    }
    static std::vector<std::string> storedAttachments() {
        return NSFileManager::defaultManager().contentsOfDirectoryAtPath(attachmentsFolder());
    }
    static std::string contents(const std::string& path) {
        return NSFileManager::defaultManager().contentsAtPath(path).value_or("<none>");
    }

    std::shared_ptr<NoticeDetailViewController> detail;
};

// --- Rows -----------------------------------------------------------------------------------------------

TEST_F(NoticeDetailTest, ShowsTheNoticeRowsAndItsAttachmentTableAsFooter) {
    // (The first name's right-to-left override shows as what it is, not reversing the name's end.)
    open(detailAnswer({attachment("报告\u202Efdp.exe", "/n/a.pdf", 204800),
                       attachment("照片.png", "/n/b.png", 500, "PNG"),
                       attachment("清单.txt", "/n/c.txt", 1048576, "jpg")}));
    EXPECT_EQ(detail->title(), "公示详情");
    // The notice id passed to the jump reaches the server as the request's id parameter.
    EXPECT_EQ(server->requestsTo(kNoticeEndpoint).at(0).param("id"), "n1");

    auto title = std::dynamic_pointer_cast<NoticeDetailTitleCell>(mainRow(0));
    auto text = std::dynamic_pointer_cast<NoticeDetailContentCell>(mainRow(1));
    ASSERT_TRUE(title && text);
    EXPECT_EQ(title->titleL->text(), "善款拨付进度公示");
    EXPECT_EQ(title->dateL->text(), "2016-05-06 07:08:09");
    EXPECT_EQ(title->publisherL->text(), "基金会");
    auto paragraph = text->textL->attributedText();
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->string(), "第一行\n<p>第二行</p> 😀");
    // Font and line spacing reach the last UTF-16 unit (the emoji's second half).
    EXPECT_EQ(paragraph->attributesAtIndex(paragraph->length() - 1).lineSpacing, 5.0);
    EXPECT_TRUE(paragraph->attributesAtIndex(paragraph->length() - 1).font);

    auto footer = detail->tableView()->tableFooterView();
    ASSERT_EQ(footer, detail->currentAccessoryTabView());
    // The attachment table's height is 60 per row plus 50 for the rest. With three rows that is 3
    // × 60 + 50 = 230.
    EXPECT_EQ(footer->frame().size.height, 3 * 60 + 50);
    EXPECT_EQ(detail->currentAccessoryTabView()->numberOfRowsInSection(0), 3);
    EXPECT_GT(detail->accessoryViewOriginY(), 22);

    struct Row {
        std::string title;
        std::string icon;
    };
    // Sizes are shown in whole kb, rounded down. 204800 bytes gives 200, 500 gives 0, and 1048576
    // gives 1024. On this screen the icon does not follow the type field: the PNG row gets img48,
    // while the row whose type is jpg gets acces48.
    const Row rows[] = {{"报告\uFFFDfdp.exe( 200 kb ) ", "acces48"},
                        {"照片.png( 0 kb ) ", "img48"},
                        {"清单.txt( 1024 kb ) ", "acces48"}};
    for (int64_t i = 0; i < 3; ++i) {
        auto cell = attachmentRow(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), rows[i].title);
        EXPECT_EQ(cell->detailTextLabel()->text(), "点击打开");
        EXPECT_EQ(cell->iconName(), rows[i].icon);
    }
}

TEST_F(NoticeDetailTest, ALongPublisherEndsWithAnEllipsisAfterTheDateInsideTheRow) {
    // A lengthened publisher name must not push the date aside or run past the row.
    open(detailAnswer(JSON::array(), true, LongDemoNames::lengthened("基金会", 0)));
    auto title = std::dynamic_pointer_cast<NoticeDetailTitleCell>(mainRow(0));
    ASSERT_TRUE(title);
    title->layoutIfNeeded();
    auto& content = *title->contentView();
    EXPECT_EQ(title->dateL->displayedText(), "2016-05-06 07:08:09");
    EXPECT_TRUE(endsBefore(*title->dateL, *title->publisherL, content));
    EXPECT_TRUE(endsWithEllipsisInside(*title->publisherL));
    // The publisher label's right edge keeps at least 15 points from the content's right edge.
    EXPECT_LE(CGRectGetMaxX(title->publisherL->frame()), content.bounds().size.width - 15);
}

TEST_F(NoticeDetailTest, AnswersWithoutAttachmentsOrWithoutSuccessSetNoFooter) {
    struct Case {
        const char* label;
        JSON answer;
        std::vector<std::string> toasts;
        std::string title;
    };
    const Case cases[] = {
        {"no attachments", detailAnswer(JSON::array()), {}, "善款拨付进度公示"},
        {"success false", detailAnswer({attachment("a.pdf", "/n/a.pdf")}, false), {"解析服务器数据结构失败"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        XPMessageManager::defaultManager()->resetForTesting();
        open(c.answer);
        // In both cases the attachment table exists but is not set as the footer; its height stays
        // at the empty 50.
        EXPECT_NE(detail->tableView()->tableFooterView(), detail->currentAccessoryTabView());
        EXPECT_EQ(detail->currentAccessoryTabView()->frame().size.height, 50);
        EXPECT_EQ(XPMessageManager::requestedMessages(), c.toasts);
        EXPECT_EQ(std::dynamic_pointer_cast<NoticeDetailTitleCell>(mainRow(0))->titleL->text(), c.title);
        // Pops the screen so the next case's open() pushes a new one.
        navigation->popViewControllerAnimated(false);
    }
}

// 10,000 attachments: the attachment table is laid out at its full height under the notice, yet cells exist only
// for about a screenful of rows, each showing its own attachment wherever the screen is scrolled; leaving the
// screen lets the screen, its tables and every cell go.
TEST_F(NoticeDetailTest, ManyAttachmentsMakeCellsOnlyForTheRowsOnScreenAndLeavingLetsThemGo) {
    constexpr int kAttachments = 10000;
    JSON attachments = JSON::array();
    for (int i = 0; i < kAttachments; ++i)
        attachments.push_back(
            attachment("报告" + std::to_string(i) + ".pdf", "/n/" + std::to_string(i) + ".pdf", 1024 * i));
    open(detailAnswer(attachments));
    auto table = detail->tableView();
    auto attachmentTable = detail->currentAccessoryTabView();
    ASSERT_EQ(table->tableFooterView(), attachmentTable);
    // 10000 × 60 + 50 = 600050 points of footer. The main table can only scroll that far if the
    // attachment table takes its full height.
    EXPECT_EQ(attachmentTable->frame().size.height, kAttachments * 60 + 50);

    // Rows that fit the table's height, plus two for rows partly shown at either edge. Each
    // visible-row count and cell count is bounded by this.
    const size_t screenful = static_cast<size_t>(table->bounds().size.height / 60) + 2;
    std::set<const AccessoryCell*> made;
    std::vector<std::weak_ptr<AccessoryCell>> cells;
    // The last scroll offset that shows the bottom of the content. The loop steps by 23456 points,
    // clamps to this, and leaves after checking it.
    const double end = table->contentSize().height - table->bounds().size.height;
    for (double offset = 0;; offset = std::min(end, offset + 23456)) {
        SCOPED_TRACE(offset);
        table->setContentOffset(CGPointMake(0, offset));
        host->settle();
        auto shown = attachmentTable->indexPathsForVisibleRows();
        ASSERT_FALSE(shown.empty());
        EXPECT_LE(shown.size(), screenful);
        EXPECT_LE(TestHost::findViews<AccessoryCell>(attachmentTable).size(), screenful);
        for (const auto& indexPath : shown) {
            auto cell = std::dynamic_pointer_cast<AccessoryCell>(attachmentTable->cellForRowAtIndexPath(indexPath));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->textLabel()->text(),
                      "报告" + std::to_string(indexPath.row) + ".pdf( " + std::to_string(indexPath.row) + " kb ) ");
            // Counts each distinct cell object once and keeps a weak reference to it, so later
            // checks can prove the cells are few and then released.
            if (made.insert(cell.get()).second) cells.push_back(cell);
        }
        if (offset >= end) break;
    }
    // At the final offset, the last attachment row is among the visible rows.
    EXPECT_EQ(attachmentTable->indexPathsForVisibleRows().back().row, kAttachments - 1);
    // Only a few cells beyond a screenful are ever made, because rows scrolling off hand their
    // cells to rows scrolling on.
    EXPECT_LE(made.size(), screenful + 2) << "cells are reused as rows scroll by";

    std::weak_ptr<NoticeDetailViewController> screen = detail;
    std::weak_ptr<UITableView> leftTable = table, leftAttachmentTable = attachmentTable;
    // The test's own strong references are dropped before the pop; otherwise they alone would keep
    // the screen, tables and cells alive.
    table.reset();
    attachmentTable.reset();
    detail.reset();
    navigation->popViewControllerAnimated(false);
    host->settle();
    EXPECT_TRUE(screen.expired());
    EXPECT_TRUE(leftTable.expired());
    EXPECT_TRUE(leftAttachmentTable.expired());
    for (const auto& cell : cells) EXPECT_TRUE(cell.expired());
}

TEST_F(NoticeDetailTest, AFailedLoadShowsTheRetryOverlayAndARetryShowsTheNotice) {
    // A dropped connection makes the load fail without any answer.
    server->script(kNoticeEndpoint, ScriptedAnswer::dropped());
    openScripted();
    auto overlay = ScreenOverlays::requestErrorView(*detail);
    ASSERT_TRUE(overlay);
    // A failed load shows the retry overlay instead of a toast.
    EXPECT_TRUE(XPMessageManager::requestedMessages().empty());

    // Scripted before the tap, so the retry request gets a good answer.
    server->script(kNoticeEndpoint, ScriptedAnswer::withBody(detailAnswer({attachment("a.pdf", "/n/a.pdf")}).dump()));
    ASSERT_TRUE(host->tap(overlay));
    ASSERT_TRUE(waitFor([] { return XPNetworkManager::requestCount() == 0; }));
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*detail));
    EXPECT_FALSE(ScreenOverlays::loadingView(*detail));
    // After the retry, the overlay and loading view are gone and the single attachment from the
    // new answer is loaded.
    EXPECT_EQ(detail->accessoryDataArr().size(), 1u);
}

// --- Attachments ----------------------------------------------------------------------------------------

TEST_F(NoticeDetailTest, ATappedAttachmentIsStoredInTheAttachmentsFolderAndPreviewed) {
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(attachmentsFolder(), true));
    // An older file with the same name already exists. The download must replace it.
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(attachmentPath("报告 1.txt"), "old"));
    open(detailAnswer({attachment("报告 1.txt", "/notices/n1/list-1.txt")}));
    tapAttachment(0);

    const std::string stored = contents(attachmentPath("报告 1.txt"));
    EXPECT_NE(stored, "old");
    // The stored bytes differ from "old" and contain the requested file name, which shows this
    // download's answer replaced the file.
    EXPECT_NE(stored.find("list-1.txt"), std::string::npos);
    const auto& shown = UIDocumentInteractionController::presentations();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, UIDocumentInteractionController::PresentationKind::Preview);
    // The preview is presented by the detail screen itself, and it shows the file's place in the
    // attachments folder.
    EXPECT_EQ(shown[0].presenter.lock(), detail);
    EXPECT_EQ(shown[0].path, attachmentPath("报告 1.txt"));
    EXPECT_TRUE(detail->documentController() && detail->documentController()->isShowingPreview());
    EXPECT_EQ(storedAttachments(), std::vector<std::string>{"报告 1.txt"});
}

// Every kind of file is previewed; whatever the preview can only summarise gets the open-in menu over its summary:
// a kind it does not draw at once, a file it finds it cannot draw (a PDF none of whose pages draws, a PDF it
// cannot open, a picture it cannot decode) as the summary comes.
TEST_F(NoticeDetailTest, EveryAttachmentIsPreviewedAndWhatIsSummarisedGetsTheOpenInMenuOverItsSummary) {
    struct Case {
        std::string name;
        std::string bytes;
        bool summary;
        std::string text;  // what a text shows
    };
    const Case cases[] = {
        {"资料.zip", std::string("PK\x03\x04\0\0", 6), true, ""},
        {"README", "binary", true, ""},
        {"...", "dots", true, ""},
        {"CON", "con", true, ""},
        {"清单.txt", "\xCE\xEF\xD7\xCA\xC7\xE5\xB5\xA5", false, "物资清单"},
        {"utf16.txt", std::string("\xFF\xFE\x69\x72\x44\x8D", 6), false, "物资"},
        {"无可绘页.pdf", DocumentFixture::pdfOf({DocumentFixture::brokenDashPage()}), true, ""},
        {"坏的.pdf", "%PDF-1.5", true, ""},
        {"不是图片.png", "not a picture", true, ""},
    };
    std::vector<JSON> attachments;
    for (const auto& c : cases) {
        // Uses the count before push_back as the index, so attachment n's path "/n/n" and the
        // scripted "/files/original/n/n" always agree.
        server->script("/files/original/n/" + std::to_string(attachments.size()), ScriptedAnswer::withBody(c.bytes));
        attachments.push_back(attachment(c.name, "/n/" + std::to_string(attachments.size())));
    }
    open(detailAnswer(attachments));
    for (size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        UIDocumentInteractionController::resetPresentations();
        UIActionSheet::resetShownSheetsForTesting();
        // Dismisses the previous case's preview so each case begins with nothing presented.
        if (auto previous = detail->presentedViewController()) previous->dismissViewControllerAnimated(false);
        host->settle();
        tapAttachment(static_cast<int64_t>(row));
        EXPECT_EQ(contents(attachmentPath(c.name)), c.bytes);
        const auto& shown = UIDocumentInteractionController::presentations();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].kind, UIDocumentInteractionController::PresentationKind::Preview);
        auto controller = detail->documentController();
        ASSERT_TRUE(controller && controller->isShowingPreview());
        auto screen = std::dynamic_pointer_cast<UINavigationController>(controller->previewScreen());
        ASSERT_TRUE(screen);
        auto preview = std::dynamic_pointer_cast<DocumentPreviewController>(screen->topViewController());
        ASSERT_TRUE(preview);
        host->settle();
        // Waits for the preview to finish opening the file before deciding what it shows.
        ASSERT_TRUE(waitFor([&] { return !preview->documentIsOpening(); }));
        if (c.summary) {
            // Summaries can come later than the opening, so the loop settles on each poll and
            // allows a longer wait.
            ASSERT_TRUE(waitFor(
                [&] {
                    host->settle();
                    return preview->summaryShown();
                },
                60));
        }
        EXPECT_EQ(preview->summaryShown(), c.summary);
        // A text the preview draws shows its decoded characters and gets no open-in menu or second
        // presentation.
        if (!c.summary) {
            EXPECT_EQ(preview->textView()->text(), c.text);
            EXPECT_FALSE(UIActionSheet::topSheet());
            EXPECT_EQ(shown.size(), 1u);
            continue;
        }
        // A summarised file gets a second presentation: the open-in menu, shown in the detail
        // screen's view, with a sheet titled by the attachment's name.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].kind, UIDocumentInteractionController::PresentationKind::OpenInMenu);
        EXPECT_EQ(shown[1].inView, detail->view().get());
        auto sheet = UIActionSheet::topSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), c.name);
        EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"用其他应用打开", "取消"}));
        // Cancelling the menu must leave the preview and its summary open, with the summary's own
        // open-in button still there.
        sheet->clickButtonAtIndex(sheet->cancelButtonIndex());
        EXPECT_TRUE(controller->isShowingPreview()) << "the summary stays";
        EXPECT_TRUE(preview->summaryOpenInButton());
    }
}

// The person is told what failed: the network, a full disk, or a folder that cannot be written. Nothing of
// the download is left beside the stored file.
TEST_F(NoticeDetailTest, AFailedDownloadSaysWhatFailedAndReplacesAndPresentsNothing) {
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(attachmentsFolder(), true));
    // The existing file must survive every failure below, along with the folder's single entry.
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(attachmentPath("a.pdf"), "old"));
    using Fault = NSURLSessionDownloadTask::FileFault;
    constexpr const char* kNetwork = "网络请求失败，请重试";
    constexpr const char* kFull = "存储空间不足";
    constexpr const char* kNotStored = "无法保存附件";
    // Larger than a file's buffer: its writes fail as they are made, not only when it is closed.
    const std::string large(256 * 1024, 'x');
    struct Case {
        const char* label;
        ScriptedAnswer answer;
        std::optional<Fault> fault;
        const char* told;
    };
    const Case cases[] = {
        {"error page", ScriptedAnswer::withBody("<html>missing</html>", 404), {}, kNetwork},
        {"server error", ScriptedAnswer::withBody("oops", 500), {}, kNetwork},
        {"dropped", ScriptedAnswer::dropped(), {}, kNetwork},
        {"disk fills while written", ScriptedAnswer::withBody(large), Fault{0, true}, kFull},
        {"small file on a full disk", ScriptedAnswer::withBody("new"), Fault{0, true}, kFull},
        {"no room for the file", ScriptedAnswer::withBody("new"), Fault{ENOSPC, false}, kFull},
        {"quota reached", ScriptedAnswer::withBody("new"), Fault{EDQUOT, false}, kFull},
        {"read-only home", ScriptedAnswer::withBody("new"), Fault{EROFS, false}, kNotStored},
        {"folder refused", ScriptedAnswer::withBody("new"), Fault{EACCES, false}, kNotStored},
    };
    open(detailAnswer({attachment("a.pdf", "/n/a.pdf")}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        XPMessageManager::defaultManager()->resetForTesting();
        server->script("/files/original/n/a.pdf", c.answer);
        // Set only around the tap and cleared right after, so a file fault cannot reach the next
        // case or the teardown.
        NSURLSessionDownloadTask::setFileFaultForTesting(c.fault);
        tapAttachment(0);
        NSURLSessionDownloadTask::setFileFaultForTesting(std::nullopt);
        // Each case gives exactly one toast. HTTP errors and dropped connections give the network
        // message, space errors the full-disk message, and write refusals the not-stored message.
        EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{c.told});
        EXPECT_TRUE(UIDocumentInteractionController::presentations().empty());
        EXPECT_EQ(contents(attachmentPath("a.pdf")), "old");
        // No partly written or temporary file stays beside the stored one.
        EXPECT_EQ(storedAttachments(), std::vector<std::string>{"a.pdf"});
    }
}

// A download arrives inside the home, beside the file it becomes, under the name of a write in progress: the
// start's clean-up leaves it alone while it is written and would remove what a kill left of it.
TEST_F(NoticeDetailTest, AnAttachmentArrivesBesideItsPlaceUnderATemporaryName) {
    // The answer is held back, so the download stays in progress until the test opens it.
    auto answer = holdAnswers("/files/original/n/a.pdf", ScriptedAnswer::withBody("new"));
    open(detailAnswer({attachment("a.pdf", "/n/a.pdf")}));
    detail->didSelectRowAtIndexPath(*detail->currentAccessoryTabView(), NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(waitFor([] { return !storedAttachments().empty(); }));
    const auto parts = storedAttachments();
    ASSERT_EQ(parts.size(), 1u);
    // While the answer is held, the only entry in the folder is a name starting with
    // ".download.tmp-".
    EXPECT_EQ(parts[0].rfind(".download.tmp-", 0), 0u) << parts[0];
    // The leftover clean-up over the home removes nothing while the write is in progress, and the
    // entry is still there afterwards.
    EXPECT_EQ(NSFileManager::defaultManager().removeLeftoverTemporaryFiles(NSHomeDirectory()), 0u);
    EXPECT_EQ(storedAttachments(), parts);

    answer->open();
    ASSERT_TRUE(waitFor([] { return !UIDocumentInteractionController::presentations().empty(); }));
    // Once the answer is released, the temporary entry is replaced by the final file with the new
    // content.
    EXPECT_EQ(storedAttachments(), std::vector<std::string>{"a.pdf"});
    EXPECT_EQ(contents(attachmentPath("a.pdf")), "new");
}

TEST_F(NoticeDetailTest, AttachmentsWithoutAUsableNameOrPathDoNothing) {
    // Six unusable records: a dot-dot name, a folder name, an empty name, an empty path, a
    // non-string path, and an empty object.
    open(detailAnswer({attachment("..", "/n/a.pdf"),
                       attachment("dir/", "/n/a.pdf"),
                       attachment("", "/n/a.pdf"),
                       attachment("a.pdf", ""),
                       {{"name", "a.pdf"}, {"file_path", 7}},
                       JSON::object()}));
    // Requests are cleared after the notice loads, so only requests made by the taps are counted.
    server->clearRequests();
    for (int64_t row = 0; row < 6; ++row)
        detail->didSelectRowAtIndexPath(*detail->currentAccessoryTabView(), NSIndexPath::indexPathForRow(row, 0));
    // Out of range: nothing either.
    detail->didSelectRowAtIndexPath(*detail->currentAccessoryTabView(), NSIndexPath::indexPathForRow(6, 0));
    // Waits for background work so a download started late would still be seen by the checks
    // below.
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(UIDocumentInteractionController::presentations().empty());
    EXPECT_TRUE(XPMessageManager::requestedMessages().empty());
    // Not even the attachments folder is created when no attachment can be used.
    EXPECT_TRUE(NSFileManager::defaultManager().contentsOfDirectoryAtPath(NSDocumentDirectory()).empty());
}

TEST_F(NoticeDetailTest, ANameWithFoldersIsStoredAsItsLastComponentInsideTheAttachmentsFolder) {
    // Both slash and backslash separate folders, so only "outside.txt" is kept as the stored name.
    open(detailAnswer({attachment("../../escape\\outside.txt", "/notices/n1/list-1.txt")}));
    tapAttachment(0);
    ASSERT_EQ(UIDocumentInteractionController::presentations().size(), 1u);
    EXPECT_EQ(storedAttachments(), std::vector<std::string>{"outside.txt"});
    // Nothing was written beside the home folder, where the name's dot-dot parts would otherwise
    // point.
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(
        stringByAppendingPathComponent(stringByDeletingLastPathComponent(NSHomeDirectory()), "outside.txt")));
}

TEST_F(NoticeDetailTest, AnAttachmentNamedLikeAStoredFileLeavesThatFileAsItWas) {
    registerArchivableClasses();
    ProjectCategoryListModel categories;
    // Parsing the category list stores its archive; the assert below requires that file to exist.
    ASSERT_TRUE(categories.parseWithJsonObject(
        JSON::parse(R"({"success":true,"data":[{"name":"EDU","title":"教育"},{"name":"MED","title":"医疗"}]})")));
    const std::string archive = *ProjectCategoryManager::categoryArchivePath();
    const std::string stored = contents(archive);
    ASSERT_NE(stored, "<none>");

    open(detailAnswer({attachment(ProjectCategoryManager::kArchiveFileName, "/notices/n1/list-1.txt")}));
    tapAttachment(0);
    const auto& shown = UIDocumentInteractionController::presentations();
    ASSERT_FALSE(shown.empty());
    // An attachment with the archive's file name is stored inside the attachments folder and does
    // not touch the archive.
    EXPECT_EQ(shown[0].path, attachmentPath(ProjectCategoryManager::kArchiveFileName));
    EXPECT_NE(contents(shown[0].path).find("list-1.txt"), std::string::npos);
    EXPECT_EQ(contents(archive), stored);
}

// An attachment that did not arrive whole is the network's failure: nothing stored, nothing shown, and nothing of it
// left in the folder.
TEST_F(NoticeDetailTest, AnAttachmentCutShortIsNeitherKeptNorShown) {
    std::string text;
    for (int line = 0; text.size() < 228036; ++line) text += "第" + std::to_string(line) + "行\n";
    // A gzip form of the text. The first case cuts it to three quarters, and the last serves it
    // whole.
    const std::string gzip = compressed(text, 31);
    const std::string cut = gzip.substr(0, gzip.size() * 3 / 4);
    // Builds a raw HTTP reply whose headers the test controls. Connection: close lets a short body
    // end the reply.
    const auto reply = [](const std::string& body, const std::string& fields) {
        return ScriptedAnswer::raw("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\n" + fields +
                                   "\r\n" + body);
    };
    const auto length = [](size_t bytes) { return "Content-Length: " + std::to_string(bytes) + "\r\n"; };
    struct Case {
        const char* label;
        ScriptedAnswer answer;
    };
    const Case cases[] = {
        {"gzip cut, its length matching", reply(cut, "Content-Encoding: gzip\r\n" + length(cut.size()))},
        {"body shorter than its length", reply(text.substr(0, 171310), length(text.size()))},
    };
    open(detailAnswer({attachment("half.txt", "/n/half.txt")}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        XPMessageManager::defaultManager()->resetForTesting();
        server->script("/files/original/n/half.txt", c.answer);
        tapAttachment(0);
        EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{"网络请求失败，请重试"});
        EXPECT_TRUE(UIDocumentInteractionController::presentations().empty());
        // Neither the file nor a temporary leftover remains after a cut download.
        EXPECT_TRUE(storedAttachments().empty());
    }
    XPMessageManager::defaultManager()->resetForTesting();
    server->script("/files/original/n/half.txt", reply(gzip, "Content-Encoding: gzip\r\n" + length(gzip.size())));
    tapAttachment(0);
    EXPECT_EQ(UIDocumentInteractionController::presentations().size(), 1u);
    // The whole gzip reply is stored as decoded text, equal to the original string.
    EXPECT_TRUE(contents(attachmentPath("half.txt")) == text) << "whole, it is stored decoded";
}

// Names longer than the file system takes are stored cut, keeping their kind: the same name always to the same file,
// names alike up to the cut each to their own.
TEST_F(NoticeDetailTest, LongAttachmentNamesAreStoredUnderNamesTheFileSystemTakes) {
    std::string longStem;
    for (int i = 0; i < 120; ++i) longStem += "公";
    // The stem is 120 three-byte characters, 360 bytes in all, so each name is over 255 bytes. The
    // first and last names are the same.
    const std::vector<std::string> names = {longStem + "甲.txt", longStem + "乙.txt", longStem + "甲.txt"};
    JSON attachments = JSON::array();
    for (size_t i = 0; i < names.size(); ++i)
        attachments.push_back(attachment(names[i], "/n/" + std::to_string(i) + ".txt"));
    open(detailAnswer(attachments));
    std::vector<std::string> shownPaths;
    for (size_t i = 0; i < names.size(); ++i) {
        UIDocumentInteractionController::resetPresentations();
        server->script("/files/original/n/" + std::to_string(i) + ".txt",
                       ScriptedAnswer::withBody(names[i].substr(360)));
        tapAttachment(static_cast<int64_t>(i));
        const auto& shown = UIDocumentInteractionController::presentations();
        ASSERT_EQ(shown.size(), 1u);
        shownPaths.push_back(shown[0].path);
        const std::string stored = lastPathComponent(shown[0].path);
        EXPECT_LE(stored.size(), 255u);
        EXPECT_TRUE(isValidUTF8(stored));
        // The stored name keeps the name's start and its ".txt" kind, stays within 255 bytes, and
        // is valid UTF-8.
        EXPECT_EQ(stored.rfind("公公公", 0), 0u) << stored;
        EXPECT_EQ(stored.substr(stored.size() - 4), ".txt");
        EXPECT_EQ(contents(shown[0].path), names[i].substr(360));
    }
    EXPECT_NE(shownPaths[0], shownPaths[1]);
    EXPECT_EQ(shownPaths[0], shownPaths[2]);
    // The same name maps to the same file, so three taps leave two files.
    EXPECT_EQ(storedAttachments().size(), 2u);
}

TEST(NetworkToolsTest, DocumentNamesAreReducedToOneSafeComponent) {
    struct Case {
        std::string name;
        std::optional<std::string> safe;
    };
    const Case cases[] = {
        {"报告.pdf", "报告.pdf"},
        {"a/b/c.pdf", "c.pdf"},
        {"..\\..\\win.ini", "win.ini"},
        {std::string("a\0b.pdf", 7), "ab.pdf"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"dir/", std::nullopt},
        {"a/..", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkTools::safeDocumentName(c.name), c.safe) << c.name;

    // Names past the limit keep their start (cut between characters), a digest of the whole, and their kind.
    const std::string family = "👨‍👩‍👧‍👦";  // one character of 25 bytes
    std::string manyFamilies;
    for (int i = 0; i < 12; ++i) manyFamilies += family;
    struct Stored {
        std::string name;
        size_t limit;
    };
    const Stored stored[] = {
        {std::string(255, 'a'), 255}, {std::string(256, 'a') + ".pdf", 255}, {manyFamilies + ".pdf", 255},
        {std::string(300, 'b'), 255}, {"x." + std::string(40, 'e'), 30},     {std::string(100, 'c') + ".tar.gz", 64},
    };
    for (const auto& c : stored) {
        const std::string name = NetworkTools::storedFileName(c.name, c.limit);
        SCOPED_TRACE(name);
        EXPECT_LE(name.size(), c.limit);
        EXPECT_TRUE(isValidUTF8(name));
        // The same input gives the same name every time, so a repeated attachment lands on the
        // same file.
        EXPECT_EQ(name, NetworkTools::storedFileName(c.name, c.limit));
        // A name that fits within the limit is stored as it is; for example, 255 'a' with limit
        // 255 is unchanged.
        if (c.name.size() <= c.limit) {
            EXPECT_EQ(name, c.name);
            continue;
        }
        // A cut name carries the first 16 hex digits of the SHA-1 of the whole name. Names alike
        // up to the cut therefore differ.
        EXPECT_NE(name.find(sha1Hex(c.name).substr(0, 16)), std::string::npos);
        const size_t dot = c.name.rfind('.');
        // The kind is kept only when the part from the last dot is at most 17 bytes. ".tar.gz"
        // keeps ".gz"; "x." plus 40 e's has a 41-byte part that need not be kept.
        if (dot != std::string::npos && c.name.size() - dot <= 17) {
            EXPECT_EQ(name.substr(name.size() - (c.name.size() - dot)), c.name.substr(dot));
        }
        // Everything before '~' must be a prefix of the original name.
        const std::string start = name.substr(0, name.find('~'));
        EXPECT_EQ(c.name.rfind(start, 0), 0u);
        if (c.name.rfind(family, 0) == 0) {
            // A start made of whole 25-byte family characters shows the cut falls between
            // characters.
            EXPECT_EQ(start.size() % family.size(), 0u) << "no character split";
        }
    }
    // The limit reported for the temporary directory lies between 64 and 255 bytes.
    EXPECT_LE(NetworkTools::fileNameLimit(NSTemporaryDirectory()), 255u);
    EXPECT_GE(NetworkTools::fileNameLimit(NSTemporaryDirectory()), 64u);

    // Spaces and non-ASCII bytes are percent-encoded, while an existing "%41" escape is kept.
    EXPECT_EQ(NetworkTools::escapedAddress("http://h/files/a b/报.pdf?x=%41"),
              "http://h/files/a%20b/%E6%8A%A5.pdf?x=%41");
    // A lone trailing percent sign becomes "%25".
    EXPECT_EQ(NetworkTools::escapedAddress("http://h/50%"), "http://h/50%25");
}

TEST(AccessoryListViewsTest, ShowOnlyJPGAsPictureAndDoNotReloadOnSet) {
    auto table = AccessoryTableView::create();
    const std::vector<JSON> rows = {attachment("a", "/a", 2047, "JPG"), attachment("b", "/b", 500, "PNG"),
                                    attachment("c", "/c", 1, "JPEG")};
    // Setting the data does not reload the table. The checks below call the data source methods
    // directly, passing the table.
    table->setAccesDataArr(rows);
    EXPECT_EQ(table->numberOfRowsInSection(*table, 0), 3);
    EXPECT_EQ(table->heightForHeaderInSection(*table, 0), 44);
    EXPECT_EQ(table->heightForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(0, 0)), 60);
    EXPECT_EQ(table->titleForHeaderInSection(*table, 0), "附件");
    const char* icons[] = {"img48", "acces48", "acces48"};
    for (int64_t i = 0; i < 3; ++i) {
        auto cell = std::dynamic_pointer_cast<AccessoryCell>(
            table->cellForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(i, 0)));
        ASSERT_TRUE(cell);
        // Only the JPG type gets the picture icon; PNG and JPEG get the generic one.
        EXPECT_EQ(cell->iconName(), icons[i]);
    }
    // 2047 bytes show as 1 kb, which shows the size is rounded down.
    EXPECT_EQ(AccessoryCell::titleText(rows[0]), "a( 1 kb ) ");
    // Scrolling is off; as the detail screen's footer, this table moves with the main table.
    EXPECT_FALSE(table->isScrollEnabled());

    auto screen = std::make_shared<AccessoryViewController>();
    screen->view();
    // Loading the attachment screen's view adds no subviews.
    EXPECT_TRUE(screen->view()->subviews().empty());
    // The attachment screen gives itself as the preview's presenting controller.
    EXPECT_EQ(screen->documentInteractionControllerViewControllerForPreview(
                  *UIDocumentInteractionController::interactionControllerWithURL(NSURL::fileURLWithPath("/x.pdf"))),
              screen);
}

}  // namespace
