/*
 * Checks md5Hex and sha1Hex against fixed lowercase hex digests. It also checks that
 * NSUUID::UUIDString gives upper-case random version-4 strings that don't repeat.
 */
#include <set>
#include <string>

#include "Foundation/NSDigest.h"
#include "Foundation/NSUUID.h"
#include "Foundation/StringHelpers.h"
#include "gtest/gtest.h"

TEST(Digest, KnownVectors) {
    struct Case {
        std::string input, md5, sha1;
    };
    // The cases include empty input, multibyte UTF-8, and a lone NUL byte, which needs
    // std::string(1, '\0') because a literal would end at the NUL.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
         "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3"},
        {std::string(1, '\0'), "93b885adfe0da089cdf634904fd59f71", "5ba93c9db0cff93f52b521d7420e43f6eda2784f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5Hex(c.input), c.md5) << c.input;
        EXPECT_EQ(sha1Hex(c.input), c.sha1) << c.input;
    }
}

TEST(UUID, RandomVersionFourInUpperCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string uuid = NSUUID::UUIDString();
        // The version digit must be 4, the variant digit one of 8–B, and every hex digit
        // upper-case.
        EXPECT_TRUE(regexFullMatch("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}", uuid))
            << uuid;
        seen.insert(uuid);
    }
    // 200 distinct strings from 200 calls means no repeats in the sample.
    EXPECT_EQ(seen.size(), 200u);
}
