/*
 * Tests a helper that pads display names to a fixed length counted in UTF-8 characters rather than
 * bytes, and that applying it to the catalog and user store rewrites every category title,
 * organization and fund name, project title and the demo account's name.
 */
#include <gtest/gtest.h>
#include <string>

#include "DemoCatalog.h"
#include "LongDemoNames.h"
#include "UserStore.h"

namespace {

size_t characters(const std::string& text) {
    size_t count = 0;
    // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): a three-byte CJK
    // character adds one for its lead byte and nothing for the two bytes after it.
    for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

}  // namespace

TEST(LongDemoNamesTest, NamesKeepTheirStartAndReachTheLengthInWholeCharacters) {
    for (size_t variant : {0u, 3u, 17u}) {
        const std::string name = LongDemoNames::lengthened("晨光公益基金会", variant);
        EXPECT_EQ(characters(name), LongDemoNames::kLength) << variant;
        EXPECT_EQ(name.rfind("晨光公益基金会", 0), 0u);
        // The last three bytes are the UTF-8 form of U+2705, so the padding ends on a whole
        // character.
        EXPECT_EQ(name.substr(name.size() - 3), "\u2705");
    }
    EXPECT_NE(LongDemoNames::lengthened("甲", 0), LongDemoNames::lengthened("甲", 1));
}

TEST(LongDemoNamesTest, EveryShownNameOfTheCatalogAndTheDemoAccountsIsLengthened) {
    DemoCatalog catalog;
    UserStore users;
    LongDemoNames::apply(catalog, users);
    for (const auto& category : catalog.categories()) EXPECT_EQ(characters(category.title), LongDemoNames::kLength);
    for (const auto& organization : catalog.organizations()) {
        EXPECT_EQ(characters(organization.name), LongDemoNames::kLength);
        for (const auto& fund : organization.funds) EXPECT_EQ(characters(fund.name), LongDemoNames::kLength);
    }
    for (const auto& project : catalog.projects()) {
        EXPECT_EQ(characters(project.title), LongDemoNames::kLength);
        // Projects carry a copy of their organization's name, so after renaming the copy must
        // match the renamed organization.
        EXPECT_EQ(project.organization, catalog.organization(project.organizationId)->name);
    }
    EXPECT_EQ(characters(users.userWithPhone(UserStore::demoPhone)->name), LongDemoNames::kLength);
}
