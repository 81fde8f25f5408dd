/*
 * Checks how the main bundle finds resources, reads text and property lists, and fills in its
 * identifier and info values. The BundleTest fixture builds a throwaway folder on disk with a
 * Resources folder, sample files and one file kept outside it. It then points the main bundle at
 * that Resources folder, and each test reads back through NSBundle::mainBundle(). TearDown clears
 * the path and deletes the folder so no test sees another's bundle. MainBundleTest runs without
 * the fixture and checks where the bundle points when no path has been set.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "UIKit/NSBundle.h"
#include "UIKit/UIImage.h"

namespace {

namespace fs = std::filesystem;

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at the same time from
        // sharing or deleting each other's files.
        root = fs::temp_directory_path() / ("bundle-test-" + std::to_string(::getpid()));
        fs::create_directories(root / "Resources" / "Images");
        write("Resources/Eula.txt", "条款\nline two");
        // A one-entry array of dictionaries, read back by the property-list test through index 0
        // and the key "code".
        write("Resources/ProjectListSortType.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
              "<dict><key>name</key><string>最新</string><key>code</key><string>NEW_ARRIVAL</string></dict>"
              "</array></plist>");
        // The closing tag is cut short, so this file must fail to parse rather than give a partial
        // result.
        write("Resources/Broken.plist", "<plist><dict><key>a</key></plist");
        // Written beside Resources, not inside it, so the "../secret" lookup has a real file to
        // reach if path escapes were allowed.
        write("secret.txt", "outside the bundle");
        // Set before every test, so each mainBundle() call in the tests resolves inside the fresh
        // folder.
        NSBundle::setMainBundlePath((root / "Resources").string());
    }
    void TearDown() override {
        // An empty path puts the main bundle back to its default lookup, which MainBundleTest
        // relies on as well.
        NSBundle::setMainBundlePath("");
        fs::remove_all(root);
    }
    void write(const std::string& relative, const std::string& text) { std::ofstream(root / relative) << text; }

    fs::path root;
};

TEST_F(BundleTest, FindsResourcesWithOrWithoutTheirTypeAndNeverOutsideTheBundle) {
    auto bundle = NSBundle::mainBundle();
    auto expected = (root / "Resources" / "Eula.txt").string();
    EXPECT_EQ(bundle->pathForResource("Eula", "txt"), expected);
    EXPECT_EQ(bundle->pathForResource("Eula.txt", "txt"), expected);
    EXPECT_EQ(bundle->pathForResource("Eula.txt", ""), expected);
    EXPECT_EQ(bundle->pathForResource("Eula", "rtf"), std::nullopt);
    // "../secret.txt" would resolve to the real secret.txt one level up, so nullopt here shows
    // lookups stay inside Resources.
    EXPECT_EQ(bundle->pathForResource("../secret", "txt"), std::nullopt);
    EXPECT_EQ(bundle->pathForResource("Images", ""), std::nullopt);  // folders are not resources
    EXPECT_EQ(bundle->stringForResource("Eula", "txt"), "条款\nline two");
    EXPECT_EQ(bundle->stringForResource("DonateAgreement", "txt"), std::nullopt);
}

TEST_F(BundleTest, ReadsPropertyListsAndFallsBackWithoutInfoPlist) {
    auto bundle = NSBundle::mainBundle();
    auto list = bundle->propertyListForResource("ProjectListSortType");
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->asArray()->size(), 1u);
    EXPECT_EQ(*(*list->asArray())[0].objectForKey("code")->asString(), "NEW_ARRIVAL");
    EXPECT_EQ(bundle->propertyListForResource("Broken"), std::nullopt);
    EXPECT_EQ(bundle->propertyListForResource("Missing"), std::nullopt);
    EXPECT_TRUE(bundle->infoDictionary().empty());
    // With no Info.plist present, the identifier comes from a built-in default rather than from
    // the empty info dictionary.
    EXPECT_EQ(bundle->bundleIdentifier(), "com.carivo.app");
    // The image folder is derived from the bundle's resource path plus "Images".
    EXPECT_EQ(UIImage::resourceDirectory(), (root / "Resources" / "Images").string());
}

TEST_F(BundleTest, InfoPlistGivesTheIdentifierAndInfoValues) {
    write("Resources/Info.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
          "<key>CFBundleIdentifier</key><string>com.example.test</string>"
          "<key>CFBundleShortVersionString</key><string>2.1</string></dict></plist>");
    // The path is set again after Info.plist is written, so the bundle fetched next starts with
    // the file in place.
    NSBundle::setMainBundlePath((root / "Resources").string());
    auto bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.test");
    ASSERT_TRUE(bundle->objectForInfoDictionaryKey("CFBundleShortVersionString"));
    EXPECT_EQ(*bundle->objectForInfoDictionaryKey("CFBundleShortVersionString")->asString(), "2.1");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Missing"), nullptr);
}

TEST(MainBundleTest, DefaultsToTheEnvironmentOrResourcesBesideTheExecutable) {
    ::setenv("CARIVO_RESOURCES", "/tmp/carivo-resources-from-env", 1);
    // Clearing the path makes mainBundle() choose its folder afresh, and here the environment
    // variable wins.
    NSBundle::setMainBundlePath("");
    EXPECT_EQ(NSBundle::mainBundle()->resourcePath(), "/tmp/carivo-resources-from-env");
    ::unsetenv("CARIVO_RESOURCES");
    NSBundle::setMainBundlePath("");
    auto path = NSBundle::mainBundle()->resourcePath();
    EXPECT_EQ(fs::path(path).filename(), "Resources");
    // Without the variable, the folder is "Resources" in the directory of the running executable,
    // found through /proc/self/exe.
    EXPECT_EQ(fs::path(path).parent_path(), fs::canonical("/proc/self/exe").parent_path());
}

}  // namespace
