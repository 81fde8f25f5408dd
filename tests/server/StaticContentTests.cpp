/*
 * Checks the static content the test server serves over HTTP: generated PNG pictures whose header
 * carries the size their name stands for, the help and about pages, and attachment files under
 * /files/original. It also checks the path rule that decides which attachment names may be served.
 * The picture test reads width and height straight from the PNG IHDR chunk with a big-endian
 * helper.
 */
#include <cstdint>
#include <string>

#include "AttachmentFiles.h"
#include "ServerTestCase.h"

namespace {

// Reads four bytes starting at `at` as an unsigned big-endian number, which is the byte order PNG
// uses; for example, bytes 00 00 01 2C give 300. The caller must make sure at + 4 does not pass
// the end.
uint32_t bigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

class StaticContentTest : public ServerTestCase {};

TEST_F(StaticContentTest, PicturesArePNGsOfTheirSize) {
    struct Case {
        std::string name;
        uint32_t width, height;
    };
    for (const Case& c : {Case{"project-1001", 300, 200}, Case{"project-1001-2", 300, 200},
                          Case{"content-1001-2", 600, 400}, Case{"avatar-1", 160, 160}}) {
        SCOPED_TRACE(c.name);
        auto result = client().Get("/images/" + c.name + ".png");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");
        const std::string& png = result->body;
        // The PNG signature (8 bytes), the IHDR length (4) and its type (4) come before the width
        // at 16 and the height at 20, so both reads need more than 24 bytes.
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(bigEndian32(png, 16), c.width);
        EXPECT_EQ(bigEndian32(png, 20), c.height);
    }
    // The same name gives the same picture; an unknown name gives none.
    EXPECT_EQ(client().Get("/images/project-1001.png")->body, client().Get("/images/project-1001.png")->body);
    EXPECT_EQ(client().Get("/images/whatever.png")->status, 404);
}

TEST_F(StaticContentTest, HelpAndAboutPagesAreHTMLWithATitle) {
    for (const char* path : {"/help.html", "/about.html"}) {
        auto result = client().Get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type").rfind("text/html", 0), 0u);
        EXPECT_NE(result->body.find("<title>"), std::string::npos);
    }
}

TEST_F(StaticContentTest, AttachmentFilesAreServedUnderTheAttachmentBase) {
    auto pdf = client().Get("/files/original/notices/1001/report.pdf");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->status, 200);
    EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(pdf->body.rfind("%PDF-", 0), 0u);

    auto text = client().Get("/files/original/readme.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 200);
    EXPECT_NE(text->body.find("readme.txt"), std::string::npos);

    // An executable extension, a percent-encoded parent step and a bare folder must each be
    // refused with 404 rather than served.
    for (const char* path : {"/files/original/notes.exe", "/files/original/%2E%2E/secret.txt", "/files/original/"}) {
        auto refused = client().Get(path);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 404) << path;
    }
}

TEST(AttachmentFilesTest, OnlyPlainRelativePathsAreSafe) {
    const std::pair<const char*, bool> cases[] = {
        {"report.pdf", true},  {"notices/2024/report-1_a.pdf", true},
        {"", false},           {"../secret.txt", false},
        {"a/../b.txt", false}, {"a//b.txt", false},
        {"a/./b.txt", false},  {"/abs.txt", false},
        {"dir/", false},       {"space name.txt", false},
        {"a\\b.txt", false},
    };
    // Each case pairs a path with whether isSafePath accepts it. The rejected ones cover an empty
    // path, parent steps, doubled or dot segments, leading or trailing slashes, a space and a
    // backslash.
    for (const auto& [path, safe] : cases) EXPECT_EQ(AttachmentFiles::isSafePath(path), safe) << path;
}
