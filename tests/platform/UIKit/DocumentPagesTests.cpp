#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/DocumentPreviewController.h"
#include "UIKit/PDFDocumentProcess.h"
#include "UIKit/PDFPagesView.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "support/DocumentFixtures.h"
#include "support/TestHome.h"

namespace {

using namespace DocumentFixture;

class DocumentPagesTest : public CarivoTestCase {
protected:
    void TearDown() override {
        PageProcess::shutdown();
        CarivoTestCase::TearDown();
    }

    // The preview of a document written into the test home, laid out on a phone's screen.
    std::shared_ptr<DocumentPreviewController> previewOf(const std::string& name, const std::string& pdf) {
        const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), name);
        EXPECT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, pdf));
        auto preview = std::make_shared<DocumentPreviewController>(path, nullptr);
        preview->view()->setFrame(CGRectMake(0, 0, 320, 568));
        return preview;
    }

    // The first page of the document as its preview draws it (nullptr when it is marked instead, or summarised).
    std::shared_ptr<UIImage> firstPageOf(const std::string& name, const std::string& pdf) {
        auto preview = previewOf(name, pdf);
        EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return !preview->documentIsOpening(); }, 120));
        preview->view()->layoutIfNeeded();
        auto pages = preview->pagesView();
        if (!pages || pages->pageViews().empty()) return nullptr;
        EXPECT_TRUE(
            NSRunLoop::main().runUntil([&] { return pages->pageViews()[0]->image() || pages->notDrawnLabel(0); }, 120));
        return pages->pageViews()[0]->image();
    }
};

size_t darkPixels(const UIImage& image) {
    size_t dark = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const auto pixel = image.rgbaAt(x, y);
            dark += pixel[0] < 128 && pixel[1] < 128 && pixel[2] < 128;
        }
    }
    return dark;
}

// Each page is drawn or marked on its own: a page past its processor allowance or whose drawing ends in an error
// costs that page (its process too: the next pages are drawn by a fresh one), and a large document within the
// preview's limit is drawn whole. Only a document none of whose pages is drawn is summarised.
TEST_F(DocumentPagesTest, EachPageIsDrawnOrMarkedOnItsOwn) {
    struct Case {
        const char* name;
        std::string pdf;
        std::vector<bool> drawn;  // per page, whether it is drawn (none: summarised)
    };
    const Case cases[] = {
        {"slow-first-page.pdf", pdfOf({strokesPage(250'000), textPage(), textPage()}), {false, true, true}},
        {"broken-dash.pdf", pdfOf({textPage(), brokenDashPage(), textPage()}), {true, false, true}},
        {"only-broken.pdf", pdfOf({brokenDashPage()}), {}},
        {"large.pdf", largePDF(60 * 1024 * 1024, 3), {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto preview = previewOf(c.name, c.pdf);
        ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !preview->documentIsOpening(); }, 120));
        preview->view()->layoutIfNeeded();
        if (c.drawn.empty()) {
            ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return preview->summaryShown(); }, 120));
            EXPECT_EQ(preview->documentProcessId(), -1);
            continue;
        }
        auto pages = preview->pagesView();
        ASSERT_TRUE(pages);
        ASSERT_EQ(pages->pageViews().size(), c.drawn.size());
        const auto settled = [&] {
            for (size_t index = 0; index < c.drawn.size(); ++index) {
                if (!pages->pageViews()[index]->image() && !pages->notDrawnLabel(index)) return false;
            }
            return true;
        };
        ASSERT_TRUE(NSRunLoop::main().runUntil(settled, 240));
        for (size_t index = 0; index < c.drawn.size(); ++index) {
            SCOPED_TRACE(index);
            const auto image = pages->pageViews()[index]->image();
            EXPECT_EQ(image != nullptr, c.drawn[index]);
            EXPECT_EQ(pages->document()->hasFailedToDraw(static_cast<int>(index)), !c.drawn[index]);
            const auto label = pages->notDrawnLabel(index);
            ASSERT_EQ(label != nullptr, !c.drawn[index]);
            if (label) EXPECT_EQ(label->text(), PDFPagesView::kNotDrawnText);
            if (!image) continue;
            // The text near the top left is there: the page is drawn, not white.
            bool dark = false;
            for (int y = image->pixelHeight() * 14 / 100; y < image->pixelHeight() * 18 / 100 && !dark; ++y) {
                for (int x = image->pixelWidth() * 12 / 100; x < image->pixelWidth() * 40 / 100 && !dark; ++x) {
                    const auto pixel = image->rgbaAt(x, y);
                    dark = pixel[0] < 60 && pixel[1] < 60 && pixel[2] < 60;
                }
            }
            EXPECT_TRUE(dark);
        }
        EXPECT_FALSE(preview->summaryShown());
    }
}

// Damaged files poppler repairs while it reads them are drawn as the same page undamaged is, whatever poppler
// reported while repairing them.
TEST_F(DocumentPagesTest, RepairedDocumentsAreDrawnAsTheirUndamagedTwins) {
    for (const DocumentFixtureFile& file : repairablePDFs()) {
        SCOPED_TRACE(file.name);
        const auto twin = firstPageOf("twin-" + file.name, pdfOf({textPage(file.text)}));
        ASSERT_TRUE(twin);
        const size_t expected = darkPixels(*twin);
        ASSERT_GT(expected, 0u);
        const auto drawn = firstPageOf(file.name, file.bytes);
        ASSERT_TRUE(drawn) << "marked as not drawn, or summarised";
        EXPECT_EQ(drawn->pixelWidth(), twin->pixelWidth());
        EXPECT_EQ(drawn->pixelHeight(), twin->pixelHeight());
        EXPECT_NEAR(static_cast<double>(darkPixels(*drawn)), static_cast<double>(expected), expected * 0.02);
    }
}

// The preview opens only a regular file within its size limit, and never through a symbolic link.
TEST_F(DocumentPagesTest, OnlyARegularFileWithinTheLimitIsOpened) {
    const std::string documents = NSDocumentDirectory();
    const std::string real = stringByAppendingPathComponent(documents, "real.pdf");
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(real, pdfOf({textPage()})));
    const std::string link = stringByAppendingPathComponent(documents, "link.pdf");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    const std::string folder = stringByAppendingPathComponent(documents, "folder.pdf");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string large = stringByAppendingPathComponent(documents, "large.pdf");
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(large, pdfOf({textPage()})));
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(PDFDocumentProcess::kMaximumBytes + 1)), 0);
    for (const std::string& path : {link, folder, large, stringByAppendingPathComponent(documents, "absent.pdf")}) {
        SCOPED_TRACE(path);
        auto preview = std::make_shared<DocumentPreviewController>(path, nullptr);
        preview->view()->setFrame(CGRectMake(0, 0, 320, 568));
        ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return preview->summaryShown(); }, 60));
    }
}

}  // namespace
