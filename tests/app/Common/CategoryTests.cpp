/*
 * Tests ProjectCategoryItem archiving and ProjectCategoryManager, which reads the archive written
 * when ProjectCategoryListModel parses a category answer. It also tests ProjectSortTypeManager,
 * which reads sort types from the bundle's plist. Both managers are shared and are reset in SetUp
 * and TearDown. The category manager's message presenter is replaced with one that collects
 * toasts. The archive is read only when the manager is created, so categoriesAtNextStart switches
 * to the same home and resets the manager to see what a new run would load.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/ProjectSortTypeManager.h"
#include "Common/Request/ProjectCategoryListModel.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSKeyedArchiver.h"
#include "Foundation/NSPathUtilities.h"
#include "UIKit/NSBundle.h"
#include "support/AppResources.h"
#include "support/CapturedLog.h"
#include "support/TestHome.h"

namespace {

using NamesAndTitles = std::vector<std::pair<std::string, std::string>>;

// Name and title pairs in item order, so lists compare with one EXPECT_EQ.
template <class Item>
NamesAndTitles namesAndTitles(const std::vector<std::shared_ptr<Item>>& items) {
    NamesAndTitles out;
    for (const auto& item : items) out.emplace_back(item->name, item->title);
    return out;
}

class CategoryTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        registerArchivableClasses();
        ProjectCategoryManager::resetForTesting();
        ProjectSortTypeManager::resetForTesting();
        // Toasts are collected here instead of shown.
        ProjectCategoryManager::setMessagePresenter([this](const std::string& text) { toasts.push_back(text); });
    }
    void TearDown() override {
        // Cleared before the fixture goes, because the presenter captures this.
        ProjectCategoryManager::setMessagePresenter(nullptr);
        ProjectCategoryManager::resetForTesting();
        ProjectSortTypeManager::resetForTesting();
        // Restores the bundle path that the sort type tests change.
        NSBundle::setMainBundlePath("");
        CarivoTestCase::TearDown();
    }

    // The category answer as start-up reads it.
    void receiveCategoryAnswer(const char* json) {
        ProjectCategoryListModel model;
        // Parsing writes the archive as a side effect; the expectation only checks that parsing
        // succeeded.
        EXPECT_TRUE(model.parseWithJsonObject(JSON::parse(json))) << json;
    }
    // A new run of the app: the project tab's manager is created afresh.
    NamesAndTitles categoriesAtNextStart() {
        switchHome(testHome());
        ProjectCategoryManager::resetForTesting();
        return namesAndTitles(ProjectCategoryManager::defaultManager()->categorys());
    }
    std::string archivePath() const { return NSDocumentDirectory() + "/categoryPlist"; }

    std::vector<std::string> toasts;
};

const char* const twoCategories =
    R"({"success":true,"data":[{"name":"EDU","title":"教育"},"skip",{"name":"MED","title":"医疗"}]})";

TEST_F(CategoryTest, ItemArchivesNameAndTitleAndToleratesMissingKeys) {
    auto item = ProjectCategoryItem::create("EDU", "教育");
    auto data = NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue(item));
    ASSERT_TRUE(data);
    auto decoded = NSKeyedUnarchiver::unarchiveObjectWithData(*data);
    ASSERT_TRUE(decoded);
    auto copy = decoded->objectAs<ProjectCategoryItem>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "EDU");
    EXPECT_EQ(copy->title, "教育");

    NSCoder coder;
    item->encodeWithCoder(coder);
    // Exactly the keys Name and Title are encoded, in that order.
    EXPECT_EQ(coder.fields().keys(), (std::vector<std::string>{"Name", "Title"}));

    NSCoder partial;
    partial.encodeString("MED", "Name");
    // Title is encoded as an integer: decoding still reads the name and gives an empty title
    // instead of failing.
    partial.encodeInteger(3, "Title");
    auto fromPartial = ProjectCategoryItem::initWithCoder(partial);
    EXPECT_EQ(fromPartial->name, "MED");
    EXPECT_EQ(fromPartial->title, "");
}

TEST_F(CategoryTest, SuccessfulAnswerIsArchivedInAnswerOrder) {
    receiveCategoryAnswer(twoCategories);
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(archivePath()));
    EXPECT_EQ(categoriesAtNextStart(), (NamesAndTitles{{"EDU", "教育"}, {"MED", "医疗"}}));
    EXPECT_TRUE(toasts.empty());
}

TEST_F(CategoryTest, OnlyASuccessfulAnswerWithADataArrayReplacesTheArchive) {
    receiveCategoryAnswer(twoCategories);
    // None of these replaces the archive: a refusal, no success flag, no data, and data that is an
    // object rather than an array.
    for (const char* json : {
             R"({"success":false,"data":[{"name":"BAD","title":"坏"}]})",
             R"({"error":"ERROR_X","data":[]})",
             R"({"success":true})",
             R"({"success":true,"data":{"name":"OBJ","title":"对象"}})",
         }) {
        receiveCategoryAnswer(json);
        EXPECT_EQ(categoriesAtNextStart(), (NamesAndTitles{{"EDU", "教育"}, {"MED", "医疗"}})) << json;
    }

    ProjectCategoryListModel notAnObject;
    // A top-level array is not an answer object, so parsing fails.
    EXPECT_FALSE(notAnObject.parseWithJsonObject(JSON::parse(R"([{"name":"A","title":"a"}])")));
    EXPECT_EQ(categoriesAtNextStart().size(), 2u);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(CategoryTest, EmptyDataIsArchivedAsAnEmptyListWithoutAToast) {
    receiveCategoryAnswer(twoCategories);
    // An empty data array does replace the archive, leaving an empty list.
    receiveCategoryAnswer(R"({"success":true,"data":[]})");
    EXPECT_TRUE(categoriesAtNextStart().empty());
    EXPECT_TRUE(toasts.empty());
}

TEST_F(CategoryTest, MissingOrForeignArchiveGivesOneToastAndNoCategoriesForTheRun) {
    // With no archive yet, the manager has no categories and shows one toast.
    auto manager = ProjectCategoryManager::defaultManager();
    EXPECT_TRUE(manager->categorys().empty());
    EXPECT_EQ(toasts, (std::vector<std::string>{"网络请求失败，请检查网络设置"}));

    // An archive written later in the same run is seen only at the next start.
    receiveCategoryAnswer(twoCategories);
    // Same manager instance, and it does not reread the new archive or toast again in this run.
    EXPECT_EQ(ProjectCategoryManager::defaultManager(), manager);
    EXPECT_TRUE(manager->categorys().empty());
    EXPECT_EQ(toasts.size(), 1u);

    // Bytes that are no archive, and a valid archive whose root is a string, each give no
    // categories and one toast at the next start.
    for (const std::string& foreign :
         {std::string("not an archive"), *NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue("a string root"))}) {
        toasts.clear();
        ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(archivePath(), foreign));
        EXPECT_TRUE(categoriesAtNextStart().empty());
        EXPECT_EQ(toasts.size(), 1u);
    }
}

TEST_F(CategoryTest, AnUnreadableArchiveIsMovedAsideWithOneLogLineSoTheNextAnswerIsKept) {
    auto& files = NSFileManager::defaultManager();
    NSHomeDirectory();
    ASSERT_TRUE(files.createDirectoryAtPath(archivePath() + "/inside", true));  // no write could replace it
    CapturedLog log;
    EXPECT_TRUE(categoriesAtNextStart().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    // The one log line names the .damaged path the directory was moved to.
    EXPECT_NE(log.text().find(archivePath() + ".damaged"), std::string::npos) << log.text();

    receiveCategoryAnswer(twoCategories);
    EXPECT_EQ(categoriesAtNextStart(), (NamesAndTitles{{"EDU", "教育"}, {"MED", "医疗"}}));
    // After the move, the next answer is archived and read at the next start, with no further log
    // line.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(CategoryTest, SortTypesComeFromTheBundleInFileOrder) {
    NSBundle::setMainBundlePath(appResourcesFolder());
    auto sorts = ProjectSortTypeManager::defaultManager()->sorts();
    EXPECT_EQ(namesAndTitles(sorts), (NamesAndTitles{{"NEW_ARRIVAL", "最新上线"},
                                                     {"MOST_DONATIONS", "爱心最多"},
                                                     {"MOST_RAISED", "筹款最多"},
                                                     {"NEARLY_DONE", "即将完成"}}));
}

TEST_F(CategoryTest, SortTypeElementsThatAreNoDictionariesAreDropped) {
    const std::string bundle = testHome() + "/Bundle";
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(bundle, true));
    NSBundle::setMainBundlePath(bundle);
    // With no plist in the bundle there are no sort types.
    EXPECT_TRUE(ProjectSortTypeManager::defaultManager()->sorts().empty());

    PlistValue::Dictionary first, third;
    first.set("name", "NEW_ARRIVAL");
    first.set("title", "最新上线");
    third.set("name", "MOST_RAISED");
    third.set("title", "筹款最多");
    // The string element is dropped; the two dictionaries are kept in order.
    ASSERT_TRUE(PlistValue(PlistValue::Array{first, "MOST_DONATIONS", third})
                    .writeToFile(bundle + "/ProjectListSortType.plist"));
    // Reset so the manager reads the new plist.
    ProjectSortTypeManager::resetForTesting();
    EXPECT_EQ(namesAndTitles(ProjectSortTypeManager::defaultManager()->sorts()),
              (NamesAndTitles{{"NEW_ARRIVAL", "最新上线"}, {"MOST_RAISED", "筹款最多"}}));

    // A dictionary root instead of an array gives no sort types.
    ASSERT_TRUE(PlistValue(first).writeToFile(bundle + "/ProjectListSortType.plist"));
    ProjectSortTypeManager::resetForTesting();
    EXPECT_TRUE(ProjectSortTypeManager::defaultManager()->sorts().empty());
}

}  // namespace
