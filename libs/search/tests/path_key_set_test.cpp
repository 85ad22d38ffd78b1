/*
 * Checks a set of path keys against std::set and against itself, using one list of 5,005 different
 * keys for insertion, lookup, size and equality.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/search/path_key_set.hpp"

namespace tervane::search {
namespace {

// Enough keys to grow the slots several times, with prefixes of one another and the empty key.
std::vector<std::string> many_keys() {
    std::vector<std::string> keys{"", "/", "/a", "/a/b", "/a/b/"};
    // i runs to 4999 and is part of the key, so no two keys are equal; the 70 folders give many
    // keys a long common prefix.
    for (int i = 0; i < 5000; ++i)
        keys.push_back("/tree/folder-" + std::to_string(i % 70) + "/file-" + std::to_string(i));
    return keys;
}

TEST(PathKeySet, HoldsEachKeyOnceAndAnswersAsASetOfTexts) {
    PathKeySet set;
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains("/a"));
    std::set<std::string> reference;
    for (const auto& key : many_keys()) {
        EXPECT_EQ(set.insert(key), reference.insert(key).second) << key;
        EXPECT_FALSE(set.insert(key)) << key;
    }
    EXPECT_EQ(set.size(), reference.size());
    for (const auto& key : reference) EXPECT_TRUE(set.contains(key)) << key;
    // Near misses: a longer key, another case, a number past 4999, and a text that is only the
    // start of stored keys.
    for (const std::string missing : {"/a/b/c", "/A", "/tree/folder-1/file-5000", "/tree/folder-0/file-"})
        EXPECT_FALSE(set.contains(missing)) << missing;
}

TEST(PathKeySet, EqualSetsHoldTheSameKeysInAnyOrder) {
    const auto keys = many_keys();
    PathKeySet forward, backward, fewer, other;
    for (const auto& key : keys) forward.insert(key);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) backward.insert(*key);
    // Starting at 1 leaves out the empty key. fewer is then one short, while other gets /elsewhere
    // and has as many keys as forward, so equality cannot rest on size alone.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        fewer.insert(keys[i]);
        other.insert(keys[i]);
    }
    other.insert("/elsewhere");
    EXPECT_EQ(forward, backward);
    EXPECT_FALSE(forward == fewer);
    EXPECT_FALSE(forward == other);
    EXPECT_EQ(PathKeySet(), PathKeySet());
}

}  // namespace
}  // namespace tervane::search
