// The LV2 UI module in a host of our own under a real X server: what the face writes, what it
// follows, and its window's size.

// gtest first: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "Lv2UiHost.h"

#include <ArtLayout.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

using namespace std::chrono_literals;

namespace
{
constexpr uint32_t firstBandPort = 6, stereoPort = 12, enabledPort = 13, levelPort = 14, clockPort = 15;

struct Rect
{
    int x, y, width, height;
};

// A place of the art's layout on a face of this size, as the editor fits the design in its window.
Rect onFace (const vantorel::art::Place& place, int faceWidth, int faceHeight)
{
    const double k =
        std::min ((double) faceWidth / vantorel::art::designWidth, (double) faceHeight / vantorel::art::designHeight);
    const double fx = (faceWidth - k * vantorel::art::designWidth) / 2.0;
    const double fy = (faceHeight - k * vantorel::art::designHeight) / 2.0;
    return {(int) (fx + place.x * k), (int) (fy + place.y * k), (int) (place.width * k), (int) (place.height * k)};
}

const auto& layout = vantorel::art::layout;

std::vector<Lv2UiHost::Call> writesTo (const std::vector<Lv2UiHost::Call>& calls, uint32_t port)
{
    std::vector<Lv2UiHost::Call> writes;
    std::copy_if (calls.begin(), calls.end(), std::back_inserter (writes),
                  [port] (const auto& c) { return c.kind == Lv2UiHost::Call::write && c.port == port; });
    return writes;
}

class Lv2UiTest : public ::testing::Test
{
protected:
    bool openFace (const Lv2UiHost::Offer& offer = {})
    {
        if (!host.open (VANTOREL_LV2UI_MODULE, VANTOREL_LV2UI_URI, offer))
            return false;

        // Shown and painted: its window mapped, and a few frames of idle.
        host.pumpUntil (
            [this]
            {
                XWindowAttributes a;
                return XGetWindowAttributes (host.display, host.faceWindow(), &a) != 0 && a.map_state == IsViewable;
            },
            3s);
        host.pump (300ms);
        return host.faceSize (width, height);
    }

    Rect place (const vantorel::art::Place& p) const { return onFace (p, width, height); }

    void clickAt (int x, int y)
    {
        host.press (x, y);
        host.pump (150ms);
        host.release (x, y);
        host.pump (300ms);
    }

    std::vector<uint32_t> grab (const Rect& r) { return host.grab (r.x, r.y, r.width, r.height); }

    void SetUp() override
    {
        if (host.display == nullptr)
            GTEST_SKIP() << "no X display";
    }

    void TearDown() override
    {
        host.close();
        host.pump (20ms);
        for (const auto& error : host.xErrors)
            ADD_FAILURE() << "X error: " << error;
    }

    Lv2UiHost host;
    int width = 0, height = 0;
};

TEST_F (Lv2UiTest, ShowsInTheHostsWindowAndTellsItsSize)
{
    ASSERT_TRUE (openFace());
    EXPECT_TRUE (host.hasIdleInterface());

    Window root, parent, *children = nullptr;
    unsigned count = 0;
    ASSERT_NE (XQueryTree (host.display, host.faceWindow(), &root, &parent, &children, &count), 0);
    XFree (children);
    EXPECT_NE (parent, root) << "the face is a window of its own, not a child of the host's";

    EXPECT_GE (width, vantorel::art::designWidth);
    EXPECT_GE (height, vantorel::art::designHeight);
    ASSERT_FALSE (host.calls.empty());
    const auto& last = host.calls.back();
    EXPECT_EQ (last.kind, Lv2UiHost::Call::size);
    EXPECT_EQ (last.width, width);
    EXPECT_EQ (last.height, height);
}

// A host that reads its X events only when its socket wakes (JUCE's) may not yet have seen the face's
// window: while the host's window is too small for the face, the face keeps waking it, and stops once
// there is room.
TEST_F (Lv2UiTest, WakesAHostUntilItMakesRoom)
{
    host.resizeHostWindow (1, 1);
    ASSERT_TRUE (host.open (VANTOREL_LV2UI_MODULE, VANTOREL_LV2UI_URI, {}));
    host.pump (500ms);
    EXPECT_GT (host.messagesToHostWindow, 0) << "the host was not woken";

    ASSERT_TRUE (host.faceSize (width, height));
    host.resizeHostWindow (width, height);
    host.pump (200ms);
    host.messagesToHostWindow = 0;
    host.pump (500ms);
    EXPECT_EQ (host.messagesToHostWindow, 0) << "woken with room made";
}

TEST_F (Lv2UiTest, RefusesAHostWithoutAWindowToShowIn)
{
    Lv2UiHost::Offer offer;
    offer.parent = false;
    EXPECT_FALSE (host.open (VANTOREL_LV2UI_MODULE, VANTOREL_LV2UI_URI, offer));
}

// A press on a band's travel above its cap glides the cap there, writing the band's port in dB all the
// way, inside one touch when the host offers touch.
class FaderDragTest : public Lv2UiTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P (FaderDragTest, WritesTheBandsPortInDecibels)
{
    const bool touchOffered = GetParam();
    Lv2UiHost::Offer offer;
    offer.touch = touchOffered;
    ASSERT_TRUE (openFace (offer));

    const int band = 2;
    const auto travel = place (layout.travel[(size_t) band]);
    const int x = travel.x + travel.width / 2, y = travel.y + travel.height / 8;
    host.calls.clear();
    host.press (x, y);
    host.pump (600ms);
    host.moveTo (x, y - 1);
    host.pump (100ms);
    host.release (x, y - 1);
    host.pump (300ms);

    const auto port = firstBandPort + band;
    const auto writes = writesTo (host.calls, port);
    ASSERT_FALSE (writes.empty()) << "no write to the band's port";
    EXPECT_GT (writes.back().value, 1.5f);
    EXPECT_LE (writes.back().value, 3.0f);
    EXPECT_TRUE (std::is_sorted (writes.begin(), writes.end(), [] (auto& a, auto& b) { return a.value < b.value; }));

    for (const auto& call : host.calls)
    {
        if (call.kind == Lv2UiHost::Call::write)
        {
            EXPECT_EQ (call.port, port) << "another port written";
        }
    }

    std::vector<Lv2UiHost::Call::Kind> touches;
    for (const auto& call : host.calls)
    {
        if (call.kind == Lv2UiHost::Call::touchOn || call.kind == Lv2UiHost::Call::touchOff)
        {
            EXPECT_EQ (call.port, port);
            touches.push_back (call.kind);
        }
    }

    if (!touchOffered)
    {
        EXPECT_TRUE (touches.empty());
        return;
    }

    ASSERT_EQ (touches, (std::vector<Lv2UiHost::Call::Kind> {Lv2UiHost::Call::touchOn, Lv2UiHost::Call::touchOff}));
    const auto firstWrite =
        std::find_if (host.calls.begin(), host.calls.end(), [] (auto& c) { return c.kind == Lv2UiHost::Call::write; });
    const auto lastWrite = std::find_if (host.calls.rbegin(), host.calls.rend(),
                                         [] (auto& c) { return c.kind == Lv2UiHost::Call::write; });
    const auto on = std::find_if (host.calls.begin(), host.calls.end(),
                                  [] (auto& c) { return c.kind == Lv2UiHost::Call::touchOn; });
    const auto off = std::find_if (host.calls.rbegin(), host.calls.rend(),
                                   [] (auto& c) { return c.kind == Lv2UiHost::Call::touchOff; });
    EXPECT_LT (on, firstWrite) << "written before the touch began";
    EXPECT_LT (off, lastWrite) << "written after the touch ended";
}

INSTANTIATE_TEST_SUITE_P (Touch, FaderDragTest, ::testing::Values (false, true),
                          [] (const auto& test) { return test.param ? "offered" : "notOffered"; });

// The host's values move the face, and are not written back.
TEST_F (Lv2UiTest, PortEventsMoveTheFaceWithoutEcho)
{
    ASSERT_TRUE (openFace());

    struct Case
    {
        const char* name;
        vantorel::art::Place place;
        uint32_t port;
        float moved, rest;
        std::chrono::milliseconds settle;
    };
    const Case cases[] = {
        {"body", layout.travel[1], firstBandPort + 1, 3.0f, 0.0f, 300ms},
        {"air", layout.travel[5], firstBandPort + 5, -2.5f, 0.0f, 300ms},
        {"on", layout.onButton, enabledPort, 0.0f, 1.0f, 600ms},
        {"stereo", layout.pointer, stereoPort, 2.0f, 0.0f, 1500ms},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host.calls.clear();
        const auto before = grab (place (c.place));
        host.portEvent (c.port, c.moved);
        host.pump (c.settle);
        EXPECT_NE (grab (place (c.place)), before) << "the face did not move";
        host.portEvent (c.port, c.rest);
        host.pump (c.settle);
        EXPECT_EQ (grab (place (c.place)), before) << "the face did not come back";
        EXPECT_TRUE (writesTo (host.calls, c.port).empty()) << "the host's value was written back";
    }
}

// The ON switch is the port of lv2:enabled: 1 while processing. A click turns it off.
TEST_F (Lv2UiTest, OnSwitchWritesEnabledNotBypass)
{
    ASSERT_TRUE (openFace());
    const auto on = place (layout.onHit);
    host.calls.clear();
    clickAt (on.x + on.width / 2, on.y + on.height / 2);

    const auto writes = writesTo (host.calls, enabledPort);
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_EQ (writes[0].value, 0.0f);

    clickAt (on.x + on.width / 2, on.y + on.height / 2);
    ASSERT_EQ (writesTo (host.calls, enabledPort).size(), 2u);
    EXPECT_EQ (writesTo (host.calls, enabledPort).back().value, 1.0f);
}

// With the transport running and audio coming out, the reels turn and the glass follows the level.
TEST_F (Lv2UiTest, ReelsAndGlassFollowTheOutputPorts)
{
    ASSERT_TRUE (openFace());
    const auto reel = place (layout.reelLeft);
    const auto glass = place (layout.window);
    const auto reelAtRest = grab (reel);
    const auto glassAtRest = grab (glass);

    for (int step = 1; step <= 30; ++step)
    {
        host.portEvent (clockPort, 0.05f * (float) step);
        host.portEvent (levelPort, 0.5f);
        host.pump (20ms);
    }

    EXPECT_NE (grab (reel), reelAtRest) << "the reels stood still";
    EXPECT_NE (grab (glass), glassAtRest) << "the glass did not follow the level";
    for (const auto& call : host.calls)
        EXPECT_NE (call.kind, Lv2UiHost::Call::write);
}

TEST_F (Lv2UiTest, TakesTheHostsSizeAndAsksForTheUsers)
{
    ASSERT_TRUE (openFace());

    ASSERT_EQ (host.resizeFace (1040, 832), 0);
    host.pump (300ms);
    int w = 0, h = 0;
    ASSERT_TRUE (host.faceSize (w, h));
    EXPECT_EQ (w, 1040);
    EXPECT_EQ (h, 832);

    // The face's corner, dragged by the user, grows the face and asks the host for the room.
    host.calls.clear();
    host.press (w - 4, h - 4);
    host.pump (100ms);
    host.moveTo (w + 56, h + 44);
    host.pump (200ms);
    host.release (w + 56, h + 44);
    host.pump (300ms);

    const auto asked =
        std::find_if (host.calls.rbegin(), host.calls.rend(), [] (auto& c) { return c.kind == Lv2UiHost::Call::size; });
    ASSERT_NE (asked, host.calls.rend()) << "the host was not asked for the new size";
    EXPECT_EQ (asked->width, 1100);
    EXPECT_EQ (asked->height, 880);
    ASSERT_TRUE (host.faceSize (w, h));
    EXPECT_EQ (w, 1100);
    EXPECT_EQ (h, 880);
}

TEST_F (Lv2UiTest, HostsScaleFactorScalesTheFace)
{
    ASSERT_TRUE (openFace());
    const int plainWidth = width, plainHeight = height;
    host.close();

    Lv2UiHost::Offer offer;
    offer.scaleFactor = 2.0f;
    ASSERT_TRUE (openFace (offer));
    EXPECT_EQ (width, 2 * plainWidth);
    EXPECT_EQ (height, 2 * plainHeight);
}

// Opened and closed again and again, some closed before their window is even shown.
TEST_F (Lv2UiTest, OpensAndClosesRepeatedly)
{
    const char* runs = std::getenv ("VANTOREL_LV2UI_SOAK_RUNS");
    const int count = runs != nullptr ? std::atoi (runs) : 60;

    for (int run = 0; run < count; ++run)
    {
        ASSERT_TRUE (host.open (VANTOREL_LV2UI_MODULE, VANTOREL_LV2UI_URI, {})) << "run " << run;
        host.pump (std::chrono::milliseconds (run % 3 == 0 ? 0 : run % 3 == 1 ? 2 : 30));
        host.portEvent (firstBandPort, (float) (run % 7) - 3.0f);
        host.close();
    }
}
} // namespace
