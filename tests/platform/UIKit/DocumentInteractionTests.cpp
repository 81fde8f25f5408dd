/*
 * Tests the document interaction controller: previewing a file from the delegate's screen, the
 * open-in sheet that hands a file to the system's handler, and how file names and contents are
 * shown. The fixture clears the shared registries of presentations, application state and alert
 * windows before and after each test, and turns on the recorder of opened URLs. Tests then read
 * UIDocumentInteractionController::presentations() and UIApplication::openedURLs(). Controllers
 * live while something they present is showing, which tests check through weak pointers. Previews
 * open documents asynchronously, so tests spin the main run loop until documentIsOpening() turns
 * false. PDFs are read and drawn by a separate page process, which tests stop, kill and watch
 * being reaped.
 */
#include <cairo-pdf.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <pango/pangocairo.h>
#include <string>
#include <vector>

#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/StringHelpers.h"
#include "UIKit/DocumentOpenInSheet.h"
#include "UIKit/DocumentPreviewController.h"
#include "UIKit/PDFDocumentProcess.h"
#include "UIKit/PDFPagesView.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIAlertWindow.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIDocumentInteractionController.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UITextView.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"
#include "support/TestHome.h"
#include "support/TextBytes.h"

namespace {

// A delegate whose screen is the view controller that previews present from; tests set screen to
// null to leave a preview nothing to present from.
class PreviewHost : public UIDocumentInteractionControllerDelegate {
public:
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UIViewController> documentInteractionControllerViewControllerForPreview(
        UIDocumentInteractionController&) override {
        return screen;
    }
};

// A PDF whose pages have the given sizes (points), each with a black square filling its top-left quarter.
void writePDF(const std::string& path, const std::vector<CGSize>& pages) {
    // The surface starts at the first page's size, so pages must hold at least one size. Each page
    // then sets its own size before drawing, and cairo_show_page ends that page.
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), pages.front().width, pages.front().height);
    cairo_t* cr = cairo_create(surface);
    for (const CGSize& page : pages) {
        cairo_pdf_surface_set_size(surface, page.width, page.height);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 0, 0, page.width / 2, page.height / 2);
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing the surface writes the file out before the surface is destroyed.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

// A PDF of the given objects (numbered from 1, "" for an object that is not there) with a true cross-reference
// table, the first object its catalogue.
std::string rawPDF(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    // Object 0 always heads the table as the free entry with generation 65535.
    std::string table = "0000000000 65535 f \n";
    for (size_t number = 1; number <= objects.size(); ++number) {
        const std::string& object = objects[number - 1];
        // Each entry is 20 characters: a ten-digit offset, a five-digit generation, a flag, then a
        // space and a newline. The buffer also has room for snprintf's terminator.
        char entry[24];
        // The offset is taken before the object is appended, so it points at the object's "N 0
        // obj" line. An empty object gets offset 0 and the free flag. For {"A", ""}, object 1 is
        // at 9, right after the nine-byte header, and object 2 is free.
        std::snprintf(entry, sizeof entry, "%010zu 00000 %c \n", object.empty() ? 0 : pdf.size(),
                      object.empty() ? 'f' : 'n');
        table += entry;
        if (!object.empty()) pdf += std::to_string(number) + " 0 obj\n" + object + "\nendobj\n";
    }
    // startxref must give the offset of the xref keyword, which begins where the last object ends.
    const size_t start = pdf.size();
    // /Size counts object 0 as well, so two objects give 3.
    const std::string count = std::to_string(objects.size() + 1);
    return pdf + "xref\n0 " + count + "\n" + table + "trailer\n<< /Size " + count + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(start) + "\n%%EOF\n";
}

// Whether `text`, laid out by pango on one line, shows `end` (its last characters in stored order) left to right
// at its right end.
bool showsAtItsRightEnd(const std::string& text, const std::string& end) {
    // The layout uses cairo's default font map; the context and the layout are both released
    // before returning.
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    // Pango can report a negative width for a right-to-left character, so each position is turned
    // into a left edge and a right edge.
    const auto edges = [&](size_t index) {
        PangoRectangle place;
        pango_layout_index_to_pos(layout, static_cast<int>(index), &place);
        return std::pair{std::min(place.x, place.x + place.width), std::max(place.x, place.x + place.width)};
    };
    int rightmost = 0;
    // rightmost becomes the furthest right edge of any character. The loop visits the first byte
    // of each UTF-8 character.
    for (const char* c = text.c_str(); *c != '\0'; c = g_utf8_next_char(c))
        rightmost = std::max(rightmost, edges(static_cast<size_t>(c - text.c_str())).second);
    // The stored text must first really end with `end`.
    bool inOrder = text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    int previousLeft = -1;
    size_t last = 0;
    // Each character of that ending must start strictly to the right of the one before.
    // previousLeft starts at -1, so a character at x 0 passes.
    for (const char* c = text.c_str() + text.size() - end.size(); inOrder && *c != '\0'; c = g_utf8_next_char(c)) {
        last = static_cast<size_t>(c - text.c_str());
        inOrder = edges(last).first > previousLeft;
        previousLeft = edges(last).first;
    }
    // The ending's last character must also be the one reaching the line's right edge. A run laid
    // out right to left breaks one of these checks.
    inOrder = inOrder && edges(last).second == rightmost;
    g_object_unref(layout);
    g_object_unref(context);
    return inOrder;
}

class DocumentInteractionTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        // Presentations, application state and alert windows are shared across tests, so they are
        // cleared before each test and again in TearDown.
        UIDocumentInteractionController::resetPresentations();
        UIApplication::resetForTesting();
        UIApplication::setOpenURLRecorderForTesting(true);
        UIAlertWindow::resetForTesting();
        host->screen = std::make_shared<UIViewController>();
    }
    void TearDown() override {
        // Page processes are shut down first, before the registries they may report into are
        // cleared.
        PageProcess::shutdown();
        UIDocumentInteractionController::resetPresentations();
        UIAlertWindow::resetForTesting();
        UIApplication::resetForTesting();
        CarivoTestCase::TearDown();
    }

    // Writes the five bytes "bytes" to the documents directory unless create is false, so a
    // missing file can be tried. The delegate is set only when a controller was made.
    std::shared_ptr<UIDocumentInteractionController> controllerFor(const std::string& name, bool create = true) {
        const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), name);
        if (create) {
            EXPECT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, "bytes"));
        }
        auto controller = UIDocumentInteractionController::interactionControllerWithURL(NSURL::fileURLWithPath(path));
        if (controller) controller->setDelegate(host);
        return controller;
    }

    // Held by shared_ptr so a controller's delegate can refer to it; SetUp gives it a fresh screen
    // each test.
    std::shared_ptr<PreviewHost> host = std::make_shared<PreviewHost>();
    std::shared_ptr<UIView> view = UIView::create(CGRectMake(0, 0, 320, 480));
};

TEST_F(DocumentInteractionTest, OnlyFileURLsMakeAController) {
    // Neither a web URL nor a null URL gives a controller.
    EXPECT_FALSE(UIDocumentInteractionController::interactionControllerWithURL(
        NSURL::URLWithString("https://example.com/a.pdf")));
    EXPECT_FALSE(UIDocumentInteractionController::interactionControllerWithURL(nullptr));
}

TEST_F(DocumentInteractionTest, PreviewIsRecordedFromTheDelegatesScreenAndKeptAliveWhileShown) {
    std::weak_ptr<UIDocumentInteractionController> weak;
    {
        auto controller = controllerFor("report.pdf");
        ASSERT_TRUE(controller->presentPreviewAnimated(true));
        weak = controller;
    }
    ASSERT_FALSE(weak.expired());
    const auto& shown = UIDocumentInteractionController::presentations();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, UIDocumentInteractionController::PresentationKind::Preview);
    EXPECT_EQ(shown[0].presenter.lock(), host->screen);
    EXPECT_TRUE(shown[0].animated);
    EXPECT_EQ(lastPathComponent(shown[0].path), "report.pdf");

    // Dismissing drops that hold, so the controller is freed within the call.
    weak.lock()->dismissPreviewAnimated(true);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(UIDocumentInteractionController::shownControllerCount(), 0u);
}

TEST_F(DocumentInteractionTest, PreviewScreenShowsTheDocumentFromThePresenterUntilDone) {
    auto controller = controllerFor("清单.txt");
    ASSERT_TRUE(controller->presentPreviewAnimated(false));
    // The preview is presented on the delegate's screen as a navigation controller whose top is
    // the preview.
    auto screen = std::dynamic_pointer_cast<UINavigationController>(host->screen->presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(controller->previewScreen(), screen);
    auto preview = std::dynamic_pointer_cast<DocumentPreviewController>(screen->topViewController());
    ASSERT_TRUE(preview);
    // Loading the view opens the document; title and content are read after that.
    preview->view();
    EXPECT_EQ(preview->title(), "清单.txt");
    EXPECT_EQ(preview->content(), DocumentPreviewController::Content::Text);
    auto done = preview->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), "完成");

    std::weak_ptr<UIDocumentInteractionController> weak = controller;
    // From here only the presentation holds the controller, and tapping 完成 both dismisses the
    // screen and frees it.
    controller.reset();
    done->performAction();
    EXPECT_FALSE(host->screen->presentedViewController());
    EXPECT_TRUE(weak.expired()) << "the controller is let go once its preview ends";
}

// Every kind of file is previewed: its pages, its text (in its set), its picture, or its summary.
TEST_F(DocumentInteractionTest, PreviewShowsTextPicturesAndPDFsAndSummarisesTheRest) {
    const std::string documents = NSDocumentDirectory();
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = stringByAppendingPathComponent(documents, name);
        EXPECT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, bytes));
        return path;
    };
    // A 4 × 3 red PNG is written to disk as a picture that can be decoded.
    const auto png = UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::redColor(), {4, 3}));
    ASSERT_TRUE(png);
    const std::string picture = write("photo.png", *png);
    // An upper-case .PDF extension and a Chinese name are still drawn as pages.
    const std::string pdf = stringByAppendingPathComponent(documents, "年度报告.PDF");
    writePDF(pdf, {{200, 300}});
    // Reads back at most 1 MiB, so later cases can reuse the real PDF's bytes under other names
    // and in cut form.
    std::string pdfBytes = NSFileManager::defaultManager().contentsAtPath(pdf, 1 << 20).value_or("");
    ASSERT_GT(pdfBytes.size(), 100u);
    using Content = DocumentPreviewController::Content;
    // Content is chosen by extension and then by whether the bytes decode. The .docx holding PDF
    // bytes is summarised. "%PDF-1.5" alone and the first third of a real PDF cannot be read.
    // Upper-case extensions match. broken.txt has utf16.txt's two-byte head plus one byte, half a
    // unit, so it shows only U+FFFD.
    struct Case {
        std::string path;
        Content content;
        std::string text;  // the text shown
    };
    // A PDF is read by its page process: one it cannot read is summarised once that process has answered.
    const Case cases[] = {
        {write("notes.txt", "物资清单\n大米 20 袋"), Content::Text, "物资清单\n大米 20 袋"},
        {write("table.CSV", "a,b\n1,2"), Content::Text, "a,b\n1,2"},
        {write("gbk.txt", "\xCE\xEF\xD7\xCA\xC7\xE5\xB5\xA5"), Content::Text, "物资清单"},
        {write("utf16.txt", "\xFF\xFE" + utf16Bytes(u"物资清单 😀")), Content::Text, "物资清单 😀"},
        {write("broken.txt", std::string("\xff\xfe\x00", 3)), Content::Text, "\uFFFD"},
        {picture, Content::Picture, ""},
        {pdf, Content::PDF, ""},
        {write("report.pdf", "%PDF-1.5"), Content::Summary, ""},
        {write("cut.pdf", pdfBytes.substr(0, pdfBytes.size() / 3)), Content::Summary, ""},
        {write("report.docx", pdfBytes), Content::Summary, ""},
        {write("fake.png", "not a picture"), Content::Summary, ""},
        {write("资料.zip", "PK\x03\x04"), Content::Summary, ""},
        {write("README", "read me"), Content::Summary, ""},
        {write("...", "dots"), Content::Summary, ""},
        {write("CON", "a device's name elsewhere"), Content::Summary, ""},
    };
    // Each preview is built alone, with nullptr as its second argument, at phone size. The run
    // loop spins for up to 60 seconds until its document is open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto preview = std::make_shared<DocumentPreviewController>(c.path, nullptr);
        preview->view()->setFrame(CGRectMake(0, 0, 320, 568));
        ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !preview->documentIsOpening(); }, 60));
        EXPECT_EQ(preview->content(), c.content);
        // Only the view matching the content exists: a pages view for a PDF, the summary for
        // Summary, and text only for Text.
        EXPECT_EQ(preview->pagesView() != nullptr, c.content == Content::PDF);
        EXPECT_EQ(preview->summaryShown(), c.content == Content::Summary);
        EXPECT_EQ(preview->textView() ? preview->textView()->text() : "", c.text);
        EXPECT_FALSE(preview->summaryOpenInButton()) << "no open-in menu was given";
    }
    // 20 × 1024 + 1000 = 21480 bytes is 20.98 KB yet shows "20 KB", so the fraction is dropped
    // rather than rounded up.
    EXPECT_EQ(DocumentPreviewController::sizeText(1000), "1000 字节");
    EXPECT_EQ(DocumentPreviewController::sizeText(20 * 1024 + 1000), "20 KB");
}

// A text larger than the preview reads shows its beginning, cut on a character, and says so; it is read and
// decoded off the main thread, the screen white until it arrives.
TEST_F(DocumentInteractionTest, ALargeTextShowsItsBeginningReadOffTheMainThread) {
    const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), "长文.txt");
    // Grows in four-byte steps to at least three times the limit, so the text is always cut.
    std::string gbk = "\xA1\xA1";  // a full-width space, then 物资 over and over
    while (gbk.size() < 3 * DocumentPreviewController::kMaximumTextBytes) gbk += "\xCE\xEF\xD7\xCA";
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, gbk));
    auto preview = std::make_shared<DocumentPreviewController>(path, nullptr);
    preview->view()->setFrame(CGRectMake(0, 0, 320, 568));
    // Straight after loading, the document is still opening and there is no text view.
    EXPECT_TRUE(preview->documentIsOpening());
    EXPECT_FALSE(preview->textView());
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !preview->documentIsOpening(); }, 60));
    ASSERT_TRUE(preview->textView());
    const std::string shown = preview->textView()->text();
    // The cut note follows the text after a blank line.
    const std::string note = std::string("\n\n") + DocumentPreviewController::kTextCutNote;
    ASSERT_TRUE(shown.ends_with(note));
    const std::string text = shown.substr(0, shown.size() - note.size());
    EXPECT_TRUE(text.starts_with("\u3000物资物资"));
    // Each character here takes two bytes in the file and three in UTF-8, so kMaximumTextBytes
    // file bytes give kMaximumTextBytes / 2 characters, which is kMaximumTextBytes / 2 × 3 shown
    // bytes. An odd split would not fit this.
    EXPECT_EQ(text.size(), DocumentPreviewController::kMaximumTextBytes / 2 * 3) << "whole characters";
    EXPECT_EQ(text.find("\uFFFD"), std::string::npos);
}

TEST_F(DocumentInteractionTest, PreviewRefusesWhatItCannotShow) {
    struct Case {
        const char* label;
        const char* name;
        bool createFile;
        bool withScreen;
    };
    const Case cases[] = {
        {"missing file", "gone.pdf", false, true},
        {"no presenting screen", "report.pdf", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A null screen makes the delegate return no presenter.
        host->screen = c.withScreen ? std::make_shared<UIViewController>() : nullptr;
        auto controller = controllerFor(c.name, c.createFile);
        EXPECT_FALSE(controller->presentPreviewAnimated(true));
        EXPECT_FALSE(controller->isShowingPreview());
    }
    // A refused preview leaves nothing in the shared presentation record.
    EXPECT_TRUE(UIDocumentInteractionController::presentations().empty());
}

TEST_F(DocumentInteractionTest, OpenInMenuIsASheetThatHandsTheFileToTheSystemsHandler) {
    auto controller = controllerFor("资料.zip");
    // The menu needs a view to show in; with none, or with a missing file, nothing is shown.
    EXPECT_FALSE(controller->presentOpenInMenuFromRect(view->bounds(), nullptr, true));
    EXPECT_FALSE(controllerFor("gone.zip", false)->presentOpenInMenuFromRect(view->bounds(), view.get(), true));
    std::weak_ptr<UIDocumentInteractionController> weak = controller;
    ASSERT_TRUE(controller->presentOpenInMenuFromRect(view->bounds(), view.get(), true));
    // The open-in presentation is now the controller's only holder.
    controller.reset();

    const auto& shown = UIDocumentInteractionController::presentations();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, UIDocumentInteractionController::PresentationKind::OpenInMenu);
    EXPECT_EQ(shown[0].inView, view.get());
    // The recorded rect is the view's bounds, 320 wide.
    EXPECT_EQ(shown[0].rect.size.width, 320);
    ASSERT_FALSE(weak.expired()) << "kept while its menu shows";
    auto sheet = UIActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet, weak.lock()->openInSheet()->sheet());
    EXPECT_EQ(sheet->title(), "资料.zip");
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"用其他应用打开", "取消"}));
    EXPECT_EQ(sheet->shownInView(), view);

    // Button 0 hands the file URL to the application and closes the sheet, which frees the
    // controller.
    sheet->clickButtonAtIndex(0);
    EXPECT_EQ(UIApplication::openedURLs(),
              std::vector<std::string>{NSURL::fileURLWithPath(shown[0].path)->absoluteString()});
    EXPECT_FALSE(UIActionSheet::topSheet());
    EXPECT_TRUE(weak.expired()) << "let go once its menu is gone";
    EXPECT_EQ(UIDocumentInteractionController::shownControllerCount(), 0u);
}

// Handlers put the file's name into shell commands: a name a shell would read is handed over as a link of a
// plain name to the file.
TEST_F(DocumentInteractionTest, AFileNameAShellWouldReadIsHandedOverAsAPlainLink) {
    auto controller = controllerFor("清单 a'$(touch x)'.txt");
    ASSERT_TRUE(controller->presentOpenInMenuFromRect(view->bounds(), view.get(), true));
    UIActionSheet::topSheet()->clickButtonAtIndex(0);
    ASSERT_EQ(UIApplication::openedURLs().size(), 1u);
    const std::string handedOver = NSURL::URLWithString(UIApplication::openedURLs()[0])->path();
    // Each space, quote, dollar sign and bracket becomes an underscore, while the Chinese letters
    // and the extension stay: "清单 a'$(touch x)'.txt" gives "清单_a___touch_x__.txt".
    EXPECT_EQ(lastPathComponent(handedOver), "清单_a___touch_x__.txt");
    // The handed-over path is a symbolic link to the real file, not a copy.
    EXPECT_EQ(std::filesystem::read_symlink(handedOver), controller->URL()->path());

    // Clears the record so the next check sees only the plain name.
    UIApplication::clearOpenedURLs();
    auto plain = controllerFor("资料-1.zip");
    ASSERT_TRUE(plain->presentOpenInMenuFromRect(view->bounds(), view.get(), true));
    UIActionSheet::topSheet()->clickButtonAtIndex(0);
    // A name with none of those characters is handed over as its own URL, with no link.
    EXPECT_EQ(UIApplication::openedURLs(), std::vector<std::string>{plain->URL()->absoluteString()});
}

// Without a handler the sheet says so and offers only 取消; a handler that finds no app for the file is told
// of by an alert; 取消 and dismissing from code open nothing.
TEST_F(DocumentInteractionTest, OpenInMenuTellsWhenNothingCanOpenTheFile) {
    // When opening is refused, the sheet is built without the open button, and its title explains
    // why.
    UIApplication::setOpeningRefusedForTesting(true);
    auto controller = controllerFor("README");
    ASSERT_TRUE(controller->presentOpenInMenuFromRect(view->bounds(), view.get(), true));
    auto sheet = UIActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), std::string("README\n") + DocumentOpenInSheet::kNoHandlerText);
    EXPECT_EQ(sheet->buttonTitles(), std::vector<std::string>{"取消"});
    sheet->clickButtonAtIndex(sheet->cancelButtonIndex());
    EXPECT_FALSE(controller->isShowingOpenInMenu());

    UIApplication::setOpeningRefusedForTesting(false);
    ASSERT_TRUE(controller->presentOpenInMenuFromRect(view->bounds(), view.get(), true));
    // Dismissing from code closes the sheet, frees the controller's hold and opens nothing.
    controller->dismissMenuAnimated(true);
    EXPECT_FALSE(UIActionSheet::topSheet());
    EXPECT_EQ(UIDocumentInteractionController::shownControllerCount(), 0u);
    EXPECT_TRUE(UIApplication::openedURLs().empty());

    // When the launch fails after the file is handed over, the URL is still recorded once, and the
    // alert arrives later through the run loop.
    UIApplication::setLaunchFailsForTesting(true);
    ASSERT_TRUE(controller->presentOpenInMenuFromRect(view->bounds(), view.get(), true));
    UIActionSheet::topSheet()->clickButtonAtIndex(0);
    const auto alerts = [] { return UIAlertWindow::presentedPanelsOfKind<UIAlertView>(); };
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !alerts().empty(); }, 5));
    EXPECT_EQ(alerts().front()->title(), "无法打开");
    EXPECT_NE(alerts().front()->message().find("README"), std::string::npos);
    EXPECT_EQ(UIApplication::openedURLs().size(), 1u);
}

// A summary carries a button for the open-in menu, and the controller tells when its preview shows one: at once
// for a kind the preview does not draw, when the preview finds it out for a file it cannot draw.
TEST_F(DocumentInteractionTest, APreviewsSummaryPresentsTheOpenInMenu) {
    // 空白.pdf holds the five bytes "bytes", so it is a PDF by name only, and the controller cannot
    // tell at once that it will be summarised.
    auto undrawable = controllerFor("空白.pdf");
    int summaries = 0;
    undrawable->setPreviewSummaryHandler([&] { ++summaries; });
    EXPECT_FALSE(undrawable->previewShowsSummaryOnly());
    ASSERT_TRUE(undrawable->presentPreviewAnimated(false));
    EXPECT_EQ(summaries, 0);
    // The handler fires only after the page process has found the file cannot be read.
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return summaries == 1; }, 60));
    undrawable->dismissPreviewAnimated(false);

    auto controller = controllerFor("资料.zip");
    // A .zip is known at once to be summarised; a .txt is not.
    EXPECT_TRUE(controller->previewShowsSummaryOnly());
    EXPECT_FALSE(controllerFor("清单.txt")->previewShowsSummaryOnly());
    controller->setPreviewSummaryHandler([&] { ++summaries; });
    ASSERT_TRUE(controller->presentPreviewAnimated(false));
    // For a kind that is always summarised, the handler runs within presentPreviewAnimated, which
    // brings the count to 2.
    EXPECT_EQ(summaries, 2);
    auto screen = std::dynamic_pointer_cast<UINavigationController>(host->screen->presentedViewController());
    ASSERT_TRUE(screen);
    auto preview = std::dynamic_pointer_cast<DocumentPreviewController>(screen->topViewController());
    ASSERT_TRUE(preview);
    // The preview is sized and laid out so the summary's button gets a frame.
    preview->view()->setFrame(CGRectMake(0, 0, 320, 568));
    preview->view()->layoutIfNeeded();
    ASSERT_TRUE(preview->summaryShown());
    auto button = preview->summaryOpenInButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "用其他应用打开");
    EXPECT_GT(button->frame().size.height, 0);

    // The button presents the open-in sheet from the preview screen's view, not from the fixture's
    // view.
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(controller->isShowingOpenInMenu());
    ASSERT_TRUE(UIActionSheet::topSheet());
    EXPECT_EQ(UIActionSheet::topSheet()->shownInView(), screen->view());
}

// A name's direction controls act on nothing: it reads in its stored order wherever it shows (the preview's title
// and summary, the open-in menu), so its real end is what shows at its end; right-to-left names are set apart.
TEST_F(DocumentInteractionTest, NamesShowWithTheirDirectionControlsIsolated) {
    struct Case {
        const char* kind;
        std::string name;
        std::string shown;
        // Empty for the right-to-left names and the malformed one, whose layout is not checked.
        std::string end;         // what shows at the right of the line, when it is all left to right
        bool reordered = false;  // whether pango shows the stored name with another end
    };
    const Case cases[] = {
        {"plain", "报告 1.pdf", "报告 1.pdf", ".pdf"},
        {"right-to-left override", "报告\u202Efdp.exe", "报告\uFFFDfdp.exe", "fdp.exe", true},
        {"left-to-right override", "report\u202Dexe.pdf", "report\uFFFDexe.pdf", "exe.pdf"},
        {"right-to-left embedding", "报告\u202Bfdp.exe", "报告\uFFFDfdp.exe", "fdp.exe"},
        {"isolate left open", "报告\u2067fdp.exe", "报告\uFFFDfdp.exe", "fdp.exe"},
        {"nested", "a\u202E\u202Dgpj\u202C.exe", "a\uFFFD\uFFFDgpj\uFFFD.exe", ".exe", true},
        {"marks", "\u200F报告\u061C.zip", "\uFFFD报告\uFFFD.zip", ".zip", true},
        {"Hebrew", "\u05D3\u05D5\u05D7.pdf", "\u2068\u05D3\u05D5\u05D7.pdf\u2069", ""},
        {"Arabic with an override", "\u062A\u0642\u0631\u064A\u0631\u202Efdp.exe",
         "\u2068\u062A\u0642\u0631\u064A\u0631\uFFFDfdp.exe\u2069", ""},
        {"malformed bytes kept", "bad\xFF\u202E.exe", "bad\xFF\uFFFD.exe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each direction control in a name becomes U+FFFD. A name with Hebrew or Arabic letters is
        // wrapped in the isolate pair U+2068 … U+2069. A malformed byte is left as it is.
        EXPECT_EQ(nameForDisplay(c.name), c.shown);
        if (!c.end.empty()) {
            EXPECT_TRUE(showsAtItsRightEnd(c.shown, c.end));
            // reordered is true only where the stored name itself, laid out by pango, does not
            // show `end` at its right.
            EXPECT_EQ(!showsAtItsRightEnd(c.name, c.end), c.reordered);
        }
    }

    // Where the name of a file shows.
    const Case& spoofed = cases[1];
    // cases[1] is the right-to-left override in an .exe name, which the preview summarises, so the
    // cleaned name shows in the title, the summary label, the sheet title and the alert.
    auto controller = controllerFor(spoofed.name);
    ASSERT_TRUE(controller->presentPreviewAnimated(false));
    auto screen = std::dynamic_pointer_cast<UINavigationController>(host->screen->presentedViewController());
    ASSERT_TRUE(screen);
    auto preview = std::dynamic_pointer_cast<DocumentPreviewController>(screen->topViewController());
    ASSERT_TRUE(preview && preview->summaryShown());
    EXPECT_EQ(preview->title(), spoofed.shown);
    EXPECT_EQ(preview->summaryNameLabel()->text(), spoofed.shown);
    // With the launch failing, clicking the sheet's first button raises the alert that quotes the
    // name.
    UIApplication::setLaunchFailsForTesting(true);
    ASSERT_TRUE(controller->presentOpenInMenuFromRect(view->bounds(), view.get(), true));
    ASSERT_TRUE(UIActionSheet::topSheet());
    EXPECT_EQ(UIActionSheet::topSheet()->title(), spoofed.shown);
    UIActionSheet::topSheet()->clickButtonAtIndex(0);
    const auto alerts = [] { return UIAlertWindow::presentedPanelsOfKind<UIAlertView>(); };
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !alerts().empty(); }, 5));
    EXPECT_EQ(alerts().front()->message(), "没有可以打开“" + spoofed.shown + "”的应用");
}

TEST_F(DocumentInteractionTest, PreviewDrawsThePagesOfAPDFAndOnlyThoseNearTheScreen) {
    const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), "进展报告.pdf");
    std::vector<CGSize> sizes(5, CGSizeMake(200, 300));
    // A 600 × 300 page tests sizing by aspect ratio; the other pages are 200 × 300.
    sizes[1] = CGSizeMake(600, 300);  // a landscape page
    writePDF(path, sizes);
    auto preview = std::make_shared<DocumentPreviewController>(path, nullptr);
    preview->view()->setFrame(CGRectMake(0, 0, 320, 568));
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !preview->documentIsOpening(); }, 60));
    preview->view()->layoutIfNeeded();
    ASSERT_EQ(preview->content(), DocumentPreviewController::Content::PDF);
    auto pages = preview->pagesView();
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->pageViews().size(), 5u);
    // Right after layout no page has pixels yet.
    EXPECT_FALSE(pages->pageViews()[0]->image()) << "white until its pixels arrive";

    const double width = 320 - 2 * PDFPagesView::kPageMargin;
    EXPECT_EQ(pages->pageViews()[0]->frame().size.width, width);
    // Height follows each page's aspect ratio: 300 / 200 gives 1.5 × width for page 0, and 300 /
    // 600 gives half the width for page 1.
    EXPECT_DOUBLE_EQ(pages->pageViews()[0]->frame().size.height, width * 1.5);
    EXPECT_DOUBLE_EQ(pages->pageViews()[1]->frame().size.height, width / 2);
    EXPECT_GT(pages->pageViews()[1]->frame().origin.y, CGRectGetMaxY(pages->pageViews()[0]->frame()));
    // Content ends one margin below the last page.
    EXPECT_EQ(pages->contentSize().height, CGRectGetMaxY(pages->pageViews()[4]->frame()) + PDFPagesView::kPageMargin);

    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return pages->pageViews()[0]->image() != nullptr; }, 60))
        << "the page on screen is drawn";
    auto first = pages->pageViews()[0]->image();
    // Pages are drawn at twice their point size: width × 2 pixels across and 1.5 × width × 2 =
    // width × 3 pixels down.
    EXPECT_EQ(first->pixelWidth(), static_cast<int>(width * 2));
    EXPECT_EQ(first->pixelHeight(), static_cast<int>(width * 3));
    const auto dark = [](const std::array<uint8_t, 4>& pixel) {
        return pixel[0] < 60 && pixel[1] < 60 && pixel[2] < 60;
    };
    // writePDF's black square fills the top-left quarter, so the point a quarter of the way in is
    // dark and the point three quarters in is not.
    EXPECT_TRUE(dark(first->rgbaAt(first->pixelWidth() / 4, first->pixelHeight() / 4)));
    EXPECT_FALSE(dark(first->rgbaAt(first->pixelWidth() * 3 / 4, first->pixelHeight() * 3 / 4)));
    EXPECT_EQ(first->rgbaAt(first->pixelWidth() - 2, first->pixelHeight() - 2)[3], 255) << "pages are opaque";
    EXPECT_FALSE(pages->pageViews()[4]->image()) << "a page far below is not drawn yet";

    // Scrolling to the end frees the first page's image at once and asks for the last page.
    pages->setContentOffset(pages->maximumContentOffset());
    EXPECT_FALSE(pages->pageViews()[0]->image()) << "the first page let go far above";
    EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return pages->pageViews()[4]->image() != nullptr; }, 60))
        << "scrolled to it";
    EXPECT_FALSE(pages->pageViews()[0]->image()) << "not drawn again while far away";
}

// Pages poppler cannot load (a page tree pointing at nothing, a page with more annotations than it accepts) have
// no size: a document with no page that can be loaded is summarised at once; one page that cannot be loaded among
// pages that can stays white at its neighbour's size while they are drawn.
TEST_F(DocumentInteractionTest, APDFsPagesThatCannotBeLoadedStayWhiteAndADocumentOfNoneIsSummarised) {
    // Object 1 is the catalogue, object 2 the page tree and object 3 the square's content stream.
    // Pages are objects 4 and 5; object 9 is never written.
    const std::string catalogue = "<< /Type /Catalog /Pages 2 0 R >>";
    const std::string square = "0 0 0 rg 0 0 100 150 re f";
    // /Length must equal the stream's byte count.
    const std::string contents =
        "<< /Length " + std::to_string(square.size()) + " >>\nstream\n" + square + "\nendstream";
    // Every page points at the one content stream, so each is drawn with the same square.
    const auto page = [](const char* box, const std::string& more = "") {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [" + std::string(box) + "] /Contents 3 0 R" + more + " >>";
    };
    std::string annotations = " /Annots [";
    // Builds 10001 null entries for one page's /Annots.
    for (int i = 0; i < 10001; ++i) annotations += "null ";
    annotations += "]";
    struct Case {
        const char* name;
        std::vector<std::string> objects;
        std::vector<bool> drawn;  // per page shown, whether it is drawn (none: summarised)
    };
    const Case cases[] = {
        {"broken-tree.pdf", {catalogue, "<< /Type /Pages /Kids [9 0 R] /Count 1 >>"}, {}},
        {"no-pages.pdf", {catalogue, "<< /Type /Pages /Kids [] /Count 0 >>"}, {}},
        {"too-many-annotations.pdf",
         {catalogue, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", contents, page("0 0 200 300", annotations)},
         {}},
        // poppler skips the missing second page: the first and third are drawn, and the last place stays white
        {"missing-second-page.pdf",
         {catalogue, "<< /Type /Pages /Kids [4 0 R 9 0 R 5 0 R] /Count 3 >>", contents, page("0 0 200 300"),
          page("0 0 400 300")},
         {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), c.name);
        // rawPDF writes a correct cross-reference table, so only the page contents decide each
        // case.
        ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, rawPDF(c.objects)));
        auto preview = std::make_shared<DocumentPreviewController>(path, nullptr);
        preview->view()->setFrame(CGRectMake(0, 0, 320, 568));
        ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !preview->documentIsOpening(); }, 60));
        EXPECT_EQ(preview->summaryShown(), c.drawn.empty());
        if (c.drawn.empty()) {
            // A summarised document keeps no page process, so its id reads -1.
            EXPECT_EQ(preview->documentProcessId(), -1);
            continue;
        }
        preview->view()->layoutIfNeeded();
        auto pages = preview->pagesView();
        ASSERT_TRUE(pages);
        ASSERT_EQ(pages->pageViews().size(), c.drawn.size());
        // Waits until every page reaches its expected end: an image where a page is drawn, or a
        // recorded draw failure where it is not. That way the checks below do not race the page
        // process.
        const auto answered = [&] {
            for (size_t index = 0; index < c.drawn.size(); ++index) {
                const bool failed = pages->document()->hasFailedToDraw(static_cast<int>(index));
                if (!(c.drawn[index] ? pages->pageViews()[index]->image() != nullptr : failed)) return false;
            }
            return true;
        };
        ASSERT_TRUE(NSRunLoop::main().runUntil(answered, 60));
        const double width = 320 - 2 * PDFPagesView::kPageMargin;
        // The third stored page, 400 × 300, shows second; 300 / 400 gives 0.75 × width, and the
        // white place after it takes the same size.
        EXPECT_DOUBLE_EQ(pages->pageViews()[1]->frame().size.height, width * 0.75) << "the third page, landscape";
        EXPECT_DOUBLE_EQ(pages->pageViews()[2]->frame().size.height, width * 0.75) << "its neighbour's size";
        EXPECT_FALSE(pages->pageViews()[2]->image());
        EXPECT_FALSE(preview->summaryShown());
    }
}

// Signal 0 only checks that the process exists. A dead child that has not been waited for is still
// found, so ESRCH means it has also been reaped.
bool processIsGone(int pid) { return kill(pid, 0) == -1 && errno == ESRCH; }

// The PDF's page process ends with its preview and is reaped.
TEST_F(DocumentInteractionTest, APDFsPageProcessEndsWithItsPreviewAndItsCrashCostsThePageItDraws) {
    const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), "report.pdf");
    writePDF(path, {{200, 300}, {200, 300}});
    // writePDF already wrote the file, so controllerFor must not overwrite it with its five bytes.
    auto controller = controllerFor("report.pdf", false);
    ASSERT_TRUE(controller->presentPreviewAnimated(false));
    auto screen = std::dynamic_pointer_cast<UINavigationController>(host->screen->presentedViewController());
    ASSERT_TRUE(screen);
    std::weak_ptr<DocumentPreviewController> preview =
        std::dynamic_pointer_cast<DocumentPreviewController>(screen->topViewController());
    ASSERT_TRUE(preview.lock());
    preview.lock()->view()->setFrame(CGRectMake(0, 0, 320, 568));
    // The pages view appears once the page process has answered, so its id is known from here.
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return preview.lock()->pagesView() != nullptr; }, 60));
    const int pid = preview.lock()->documentProcessId();
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(processIsGone(pid));

    // The button is taken before the screen and the controller are dropped, so that after 完成
    // nothing in the test holds the preview.
    auto done = preview.lock()->navigationItem()->rightBarButtonItem();
    screen.reset();
    controller.reset();
    done->performAction();
    EXPECT_TRUE(preview.expired());
    EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return processIsGone(pid); }, 60)) << "killed and reaped";

    // A process that dies while drawing a page (a limit, a crash) costs that page only: the next page is drawn by a
    // fresh process, and a document none of whose pages is drawn is summarised.
    for (const size_t pageCount : {2u, 1u}) {
        // Two pages show the loss of one page; one page shows the loss of all of them.
        SCOPED_TRACE(pageCount);
        const std::string crashing = stringByAppendingPathComponent(NSDocumentDirectory(), "crashing.pdf");
        writePDF(crashing, std::vector<CGSize>(pageCount, CGSizeMake(200, 300)));
        auto shown = std::make_shared<DocumentPreviewController>(crashing, nullptr);
        shown->view()->setFrame(CGRectMake(0, 0, 320, 568));
        ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return shown->pagesView() != nullptr; }, 60));
        const int pid = shown->documentProcessId();
        // Once stopped, the process cannot answer the request that layout makes next, and killing
        // it then makes that request fail.
        ASSERT_EQ(kill(pid, SIGSTOP), 0);  // it answers nothing more
        shown->view()->layoutIfNeeded();   // the first page is asked for
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        // With one page, losing it leaves nothing drawable, so the document is summarised, the
        // pages view goes away and the id becomes -1.
        if (pageCount == 1) {
            ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return shown->summaryShown(); }, 60));
            EXPECT_EQ(shown->content(), DocumentPreviewController::Content::Summary);
            EXPECT_FALSE(shown->pagesView());
            EXPECT_EQ(shown->documentProcessId(), -1);
        } else {
            // With two pages, page 0 gets its not-drawn label and page 1 is drawn by a new process
            // with another id.
            auto pages = shown->pagesView();
            ASSERT_TRUE(NSRunLoop::main().runUntil(
                [&] { return pages->notDrawnLabel(0) && pages->pageViews()[1]->image(); }, 60));
            EXPECT_FALSE(pages->pageViews()[0]->image());
            EXPECT_NE(shown->documentProcessId(), pid);
            EXPECT_FALSE(shown->summaryShown());
        }
        // In both cases the killed process is also reaped.
        EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return processIsGone(pid); }, 60));
    }
}

}  // namespace
