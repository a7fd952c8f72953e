/*
 * Checks that editors on the same art share one set of decoded images. Opening an editor decodes
 * nothing; painting it through a snapshot decodes what it shows, at the resolution its size calls
 * for. A second editor on the same source gets the same store and pieces. The cache lives as long
 * as something holds it, so once the last editor has closed, the next one decodes afresh. Counts
 * are differences of the shared ArtPiece tally.
 */
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <thread>
#include <vector>

namespace facet
{
namespace
{

using test::FixtureArt;
using test::FixtureEditor;
using test::FixtureProcessor;

// Art at all three resolutions, like a product ships it.
FixtureArt threeResolutionArt()
{
    FixtureArt fixture;
    fixture.addJson ("art_json", R"({"layout": {"logo": [6, 366, 44, 44]}})");

    for (int r = 1; r <= 3; ++r)
    {
        // Gives names such as panel1x_png and logo3x_png, and the pixel size grows with the
        // resolution, so each variant holds a different number of bytes.
        const auto suffix = std::to_string (r) + "x_png";
        fixture.add ("panel" + suffix, test::solidPng (52 * r, 41 * r, juce::Colours::grey))
            .add ("logo" + suffix, test::solidPng (44 * r, 44 * r, juce::Colours::red))
            .add ("cap0" + suffix, test::solidPng (30 * r, 32 * r, juce::Colours::white));
    }

    return fixture;
}

TEST (ArtSharing, FirstPaintDecodesOnlyWhatItShowsAtItsResolution)
{
    FixtureProcessor processor;
    const auto fixture = threeResolutionArt();
    const auto before = ArtPiece::tally();

    FixtureEditor editor (processor, fixture.source());
    editor.setSize (520, 416);
    EXPECT_EQ (0, ArtPiece::tally().decodes - before.decodes); // opening decodes nothing

    test::snapshot (editor);
    const auto after = ArtPiece::tally();
    EXPECT_EQ (2, after.decodes - before.decodes); // panel and badge at 1x; the unused cap stays encoded
    // Panel 52 × 41 = 2132 and badge 44 × 44 = 1936 pixels, at four bytes each 16272 in all.
    EXPECT_EQ ((52 * 41 + 44 * 44) * 4, after.heldBytes - before.heldBytes);
    std::cout << "[ figures ] first paint at 1x decoded " << after.decodes - before.decodes << " images, "
              << after.heldBytes - before.heldBytes << " pixel bytes\n";

    editor.setSize (1040, 832);
    test::snapshot (editor);
    // Two at 1x and two at 2x; a total of four also shows that the 1x pair was not decoded again.
    EXPECT_EQ (4, ArtPiece::tally().decodes - before.decodes); // now the 2x pair too
}

TEST (ArtSharing, EditorsShareImagesUntilTheLastCloses)
{
    FixtureProcessor processor;
    const auto fixture = threeResolutionArt();
    const auto before = ArtPiece::tally();

    // Held by pointer so that the test can close the editors one at a time and look at the tally
    // in between.
    auto first = std::make_unique<FixtureEditor> (processor, fixture.source());
    first->setSize (520, 416);
    test::snapshot (*first);
    const auto decodedOnce = ArtPiece::tally().decodes - before.decodes;
    // Without at least one decode the equalities below would hold as 0 = 0 and prove nothing.
    ASSERT_GT (decodedOnce, 0);

    auto second = std::make_unique<FixtureEditor> (processor, fixture.source());
    second->setSize (520, 416);
    test::snapshot (*second);
    EXPECT_EQ (decodedOnce, ArtPiece::tally().decodes - before.decodes);
    EXPECT_EQ (first->art.store, second->art.store);
    EXPECT_EQ (first->art.panel, second->art.panel);

    // The editor that did the decoding closes first, so the images must belong to the shared cache
    // and not to it.
    first.reset();
    EXPECT_GT (ArtPiece::tally().heldBytes, before.heldBytes); // the second still holds the cache
    second.reset();
    EXPECT_EQ (before.heldBytes, ArtPiece::tally().heldBytes);

    FixtureEditor reopened (processor, fixture.source());
    reopened.setSize (520, 416);
    test::snapshot (reopened);
    EXPECT_EQ (2 * decodedOnce, ArtPiece::tally().decodes - before.decodes);
}

TEST (ArtSharing, CacheLivesWhileHeldAndKeysBySource)
{
    // A weak pointer watches the cache without keeping it alive.
    std::weak_ptr<ArtStoreCache> watch;
    FixtureArt a, b;
    // Both fixtures hold the same name and the same picture, yet must get different stores: the
    // key is the source, not its content.
    a.add ("knob_png", test::solidPng (2, 2, juce::Colours::red));
    b.add ("knob_png", test::solidPng (2, 2, juce::Colours::red));

    {
        auto cache = ArtStoreCache::shared();
        watch = cache;
        EXPECT_EQ (cache, ArtStoreCache::shared());
        auto* storeA = cache->storeFor (a.source());
        EXPECT_EQ (storeA, cache->storeFor (a.source()));
        EXPECT_NE (storeA, cache->storeFor (b.source()));
        // Even a source with no resources gets a store, so callers have no null to handle.
        EXPECT_NE (nullptr, cache->storeFor (ArtSource()));
    }

    EXPECT_TRUE (watch.expired());
}

TEST (ArtSharing, ThreadsAgreeOnOneCacheAndOneStore)
{
    FixtureArt fixture;
    fixture.addJson ("art_json", R"({"frames": {"knob": 4}})")
        .add ("knob_png", test::solidPng (2, 2, juce::Colours::red));
    const auto source = fixture.source();

    constexpr int threadCount = 8;
    // The vectors have their full size before the threads start and each thread writes only its
    // own slot, so they need no lock. The shared pointers kept here also hold the cache while the
    // stores are compared.
    std::vector<std::shared_ptr<ArtStoreCache>> caches (threadCount);
    std::vector<ArtStore*> stores (threadCount);
    // A starting gate: the threads spin until all have been created, which makes their first calls
    // overlap as far as possible.
    std::atomic<bool> go {false};
    std::vector<std::thread> threads;

    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back (
            [&, i]
            {
                while (!go.load())
                    std::this_thread::yield();

                caches[(size_t) i] = ArtStoreCache::shared();
                stores[(size_t) i] = caches[(size_t) i]->storeFor (source);
            });

    go = true;

    // Joining comes before any reading, as it makes each thread's writes visible here.
    for (auto& t : threads)
        t.join();

    for (int i = 1; i < threadCount; ++i)
    {
        EXPECT_EQ (caches[0], caches[(size_t) i]);
        EXPECT_EQ (stores[0], stores[(size_t) i]);
    }

    // The 1 passed in differs from the 4 in the JSON, so a 4 shows that the shared store has read
    // its config.
    EXPECT_EQ (4, frameCount (stores[0]->config(), "knob", 1));
}

} // namespace
} // namespace facet
