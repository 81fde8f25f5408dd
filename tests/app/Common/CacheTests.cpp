/*
 * Tests CacheManager's file store in the caches folder's dataCache directory. A value saved under
 * a key must read back after a restart, and its file name is the lowercase MD5 hex of the key.
 * Missing, damaged or blocking files read as misses or are moved aside with a .damaged suffix and
 * one log line. Unregistered objects are not written, and delete removes one file. The fixture
 * registers archivable classes before any archive is made; restart switches to the same home, so
 * only what is on disk carries over.
 */
#include <gtest/gtest.h>
#include <string>

#include "Common/CacheManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Foundation/NSDigest.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "support/CapturedLog.h"
#include "support/TestHome.h"

namespace {

class DataCacheTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        registerArchivableClasses();
    }

    std::string cacheFolder() const { return NSCachesDirectory() + "/dataCache"; }
    // Starts the app again on the same home: nothing worked out so far is kept.
    void restart() { switchHome(testHome()); }
    // The path the manager is expected to use for a key, so tests can write or read its file
    // directly.
    std::string pathOf(const std::string& key) const { return cacheFolder() + "/" + md5Hex(key); }

    // Fetched before any restart; after a restart the tests ask defaultCacheManager again.
    std::shared_ptr<CacheManager> cache = CacheManager::defaultCacheManager();
    NSFileManager& files = NSFileManager::defaultManager();
};

const JSON cachedPageAnswer = JSON::parse(R"({"success":true,"hasMore":false,"amount":12.5,
    "charityProjects":[{"id":"p1","title":"助学","attachments":[{"filePath":"http://x/1.png"}]}]})");

TEST_F(DataCacheTest, AnswerAndCategoryListSurviveARestart) {
    const std::string pageKey = homeCacheKeyPre + "EDUCATION";
    cache->saveData(ArchiveValue::fromJSON(cachedPageAnswer), pageKey);
    ArchiveValue::Array categories{ProjectCategoryItem::create("HOTSPOT-CARE", "热点"),
                                   ProjectCategoryItem::create("EDU", "教育")};
    cache->saveData(ArchiveValue(categories), homeCategoryCacheKey);

    restart();
    auto page = CacheManager::defaultCacheManager()->dataFromFileId(pageKey);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->toJSON(), cachedPageAnswer);

    auto list = CacheManager::defaultCacheManager()->dataFromFileId(homeCategoryCacheKey);
    ASSERT_TRUE(list && list->asArray());
    ASSERT_EQ(list->asArray()->size(), 2u);
    // An object inside an array decodes back into a ProjectCategoryItem with the same name and
    // title.
    auto second = (*list->asArray())[1].objectAs<ProjectCategoryItem>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name, "EDU");
    EXPECT_EQ(second->title, "教育");
}

// The expected names are lowercase hex digests; even an empty key gets its own file.
TEST_F(DataCacheTest, FileIsNamedByTheLowerCaseMD5OfTheKey) {
    cache->saveData(ArchiveValue("x"), "abc");
    cache->saveData(ArchiveValue("y"), "");
    EXPECT_TRUE(files.fileExistsAtPath(cacheFolder() + "/900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_TRUE(files.fileExistsAtPath(cacheFolder() + "/d41d8cd98f00b204e9800998ecf8427e"));
    // Exactly the two files, nothing else.
    EXPECT_EQ(files.contentsOfDirectoryAtPath(cacheFolder()).size(), 2u);
}

// A read of a missing key creates the folder but no file.
TEST_F(DataCacheTest, MissReturnsNothingAndLeavesAnEmptyFolder) {
    EXPECT_FALSE(cache->dataFromFileId("never saved"));
    bool isDirectory = false;
    EXPECT_TRUE(files.fileExistsAtPath(cacheFolder(), &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_TRUE(files.contentsOfDirectoryAtPath(cacheFolder()).empty());
}

// A second save under the same key overwrites the file, even when the kind of value changes.
TEST_F(DataCacheTest, SecondSaveReplacesTheFirst) {
    cache->saveData(ArchiveValue("first"), "key");
    cache->saveData(ArchiveValue::fromJSON(JSON{{"second", 2}}), "key");
    auto stored = cache->dataFromFileId("key");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->toJSON(), (JSON{{"second", 2}}));
}

TEST_F(DataCacheTest, FilesThatHoldNoArchiveReadAsMissesAndAreMovedAsideWithOneLogLine) {
    cache->saveData(ArchiveValue::fromJSON(cachedPageAnswer), "good");
    auto archive = files.contentsAtPath(pathOf("good"));
    ASSERT_TRUE(archive);

    std::string flipped = *archive;
    // Flips one byte in the middle with XOR, so the archive is damaged but keeps its length.
    flipped[flipped.size() / 2] ^= 0x5A;
    const std::pair<std::string, std::string> corrupt[] = {
        {"truncated", archive->substr(0, archive->size() / 2)},
        {"flipped", flipped},
        {"json text", "{\"success\":true}"},
        {"empty", ""},
    };
    // For each bad file, the read returns nothing and the bytes move unchanged to the .damaged
    // path. One log line names the key in quotes, and a second read is a plain miss that logs
    // nothing more.
    for (const auto& [key, bytes] : corrupt) {
        SCOPED_TRACE(key);
        CapturedLog log;
        ASSERT_TRUE(files.createFileAtPath(pathOf(key), bytes));
        EXPECT_FALSE(cache->dataFromFileId(key));
        EXPECT_EQ(files.contentsAtPath(pathOf(key) + ".damaged"), bytes);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.text().find("\"" + key + "\""), std::string::npos) << log.text();
        EXPECT_FALSE(cache->dataFromFileId(key));  // nothing there any more: a plain miss
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // The good entry is untouched by the damaged ones.
    EXPECT_TRUE(cache->dataFromFileId("good"));
}

TEST_F(DataCacheTest, SomethingInTheWayOfAFileOrTheFolderIsMovedAsideSoTheNextSaveSucceeds) {
    const auto answer = ArchiveValue::fromJSON(cachedPageAnswer);
    // A folder where an answer's file should be: the save fails and says so; the next read moves it.
    ASSERT_TRUE(files.createDirectoryAtPath(pathOf("page") + "/inside", true));
    CapturedLog log;
    cache->saveData(answer, "page");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.text().find("could not be written to " + pathOf("page")), std::string::npos) << log.text();
    EXPECT_FALSE(cache->dataFromFileId("page"));
    // The first line came from the failed write; the second from the read that moved the folder
    // aside.
    EXPECT_EQ(log.lines().size(), 2u);
    cache->saveData(answer, "page");
    EXPECT_EQ(cache->dataFromFileId("page"), answer);

    // A file where the cache folder should be.
    restart();
    ASSERT_TRUE(files.removeItemAtPath(cacheFolder()));
    ASSERT_TRUE(files.createFileAtPath(cacheFolder(), "not a folder"));
    cache->saveData(answer, "page");
    EXPECT_EQ(cache->dataFromFileId("page"), answer);
    EXPECT_EQ(files.contentsAtPath(cacheFolder() + ".damaged"), "not a folder");
    EXPECT_EQ(log.lines().size(), 3u);
}

// Unknown is not registered: the save writes nothing and the folder stays empty.
TEST_F(DataCacheTest, UnregisteredObjectIsNotWritten) {
    class Unknown : public NSObject {};
    cache->saveData(ArchiveValue(std::make_shared<Unknown>()), "object");
    EXPECT_FALSE(cache->dataFromFileId("object"));
    EXPECT_TRUE(files.contentsOfDirectoryAtPath(cacheFolder()).empty());
}

TEST_F(DataCacheTest, DeleteRemovesOnlyThatFileAndNeverCreatesTheFolder) {
    // A delete before any save does not create the folder.
    cache->deleteCacheFileWithFileId("anything");
    EXPECT_FALSE(files.fileExistsAtPath(cacheFolder()));

    cache->saveData(ArchiveValue("a"), "a");
    cache->saveData(ArchiveValue("b"), "b");
    cache->deleteCacheFileWithFileId("a");
    // Deleting a key that was never saved is harmless; only a's file goes.
    cache->deleteCacheFileWithFileId("never saved");
    EXPECT_FALSE(cache->dataFromFileId("a"));
    EXPECT_TRUE(cache->dataFromFileId("b"));
}

}  // namespace
