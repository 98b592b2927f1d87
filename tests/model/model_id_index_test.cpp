#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "model/KZModelIdIndex.h"

namespace {

// Stand-ins for models: only their addresses are stored.
KZModel* modelAt(std::vector<char>& storage, unsigned i) { return reinterpret_cast<KZModel*>(&storage[i]); }

void expectSame(const KZModelIdIndex& index, const std::map<unsigned, KZModel*>& reference,
                const std::vector<unsigned>& probes) {
    ASSERT_EQ(index.size(), reference.size());
    for (unsigned id : probes) {
        auto found = reference.find(id);
        EXPECT_EQ(index.find(id), found == reference.end() ? nullptr : found->second) << "id " << id;
    }
    std::size_t visited = 0;
    index.forEach([&](KZModel*) { ++visited; });
    EXPECT_EQ(visited, reference.size());
}

// Runs of neighbouring ids, ids that share a slot (spaced by the table's
// size and by powers of two) and taking out entries inside such runs,
// against an ordered map.
TEST(ModelIdIndexTest, AgreesWithAMapOverInsertionsAndRemovals) {
    std::vector<char> storage(4096);
    const std::vector<std::vector<unsigned>> idSets = {
        {1, 2, 3, 4, 5, 6, 7, 8},
        {0, 64, 128, 192, 256, 65, 129, 4294967295u},
        {4096, 8192, 12288, 1u << 24, 2u << 24, 3u << 24, 1u << 31},
        {63, 127, 191, 255, 0, 1, 2},  // runs that wrap past the end of the table
    };
    for (const std::vector<unsigned>& ids : idSets) {
        KZModelIdIndex index;
        std::map<unsigned, KZModel*> reference;
        std::vector<unsigned> probes = ids;
        for (unsigned id : ids) probes.push_back(id + 1);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_TRUE(index.insert(ids[i], modelAt(storage, static_cast<unsigned>(i))));
            reference[ids[i]] = modelAt(storage, static_cast<unsigned>(i));
        }
        EXPECT_FALSE(index.insert(ids[0], modelAt(storage, 100)));  // taken: the first stays
        EXPECT_FALSE(index.insert(12345, nullptr));
        expectSame(index, reference, probes);
        for (std::size_t i = 0; i < ids.size(); i += 2) {
            EXPECT_TRUE(index.erase(ids[i]));
            EXPECT_FALSE(index.erase(ids[i]));
            reference.erase(ids[i]);
            expectSame(index, reference, probes);
        }
    }
}

TEST(ModelIdIndexTest, AgreesWithAMapOverARandomRun) {
    std::vector<char> storage(4096);
    std::mt19937 random(7);
    KZModelIdIndex index;
    std::map<unsigned, KZModel*> reference;
    std::vector<unsigned> probes;
    for (int step = 0; step < 20000; ++step) {
        // Dense ids with a few far ones, as files have them.
        const unsigned id = random() % 8 == 0 ? static_cast<unsigned>(random()) : random() % 3000;
        if (probes.size() < 500) probes.push_back(id);
        if (random() % 3 == 0) {
            EXPECT_EQ(index.erase(id), reference.erase(id) == 1);
        } else {
            KZModel* model = modelAt(storage, static_cast<unsigned>(random() % storage.size()));
            EXPECT_EQ(index.insert(id, model), reference.emplace(id, model).second);
        }
        if (step % 1000 == 0) expectSame(index, reference, probes);
        if (step == 5000) index.reserve(20000);  // moves every entry
        if (step == 10000) {
            index.clear();
            reference.clear();
        }
    }
    expectSame(index, reference, probes);
}

}  // namespace
