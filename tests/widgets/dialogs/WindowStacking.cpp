/*
 * Asks the X server, over a connection of its own, how top-level windows are stacked and whether
 * one is viewable. Callers must first see canSeeWindowStacking return true, because the other two
 * functions use the connection without checking it. Where X11 is not available, all three answer
 * false.
 */
#include "WindowStacking.h"

// Kept apart from the tests, whose names X11's macros would take over.
#if JUCE_LINUX && __has_include(<X11/Xlib.h>)
    #include <X11/Xlib.h>

namespace qb7::test
{

namespace
{
    ::Display* getDisplay()
    {
        // Opened on the first call and kept until exit. With no X server to reach it stays null,
        // and the deleter is then not run.
        static const std::unique_ptr<::Display, int (*) (::Display*)> display { XOpenDisplay (nullptr), XCloseDisplay };
        return display.get();
    }

    /** The window's place among the root's children, bottom first: that of the frame that the window manager put
        around it. */
    int getStackingPlace (const juce::Component& window)
    {
        auto* display = getDisplay();
        auto handle = (::Window) (juce::pointer_sized_int) window.getPeer()->getNativeHandle();
        XSync (display, False);

        // Climbs until the parent is the root. For a window inside one frame, the first pass moves
        // to the frame and the second looks up the frame's place.
        for (;;)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            // A failed query gives -1, which is below every real place.
            if (! XQueryTree (display, handle, &root, &parent, &children, &count))
                return -1;

            XFree (children);

            if (parent != root)
            {
                handle = parent;
                continue;
            }

            XQueryTree (display, root, &root, &parent, &children, &count);
            const std::vector<::Window> stacking (children, children + count);
            XFree (children);
            return (int) std::distance (stacking.begin(), std::ranges::find (stacking, handle));
        }
    }
} // namespace

bool canSeeWindowStacking() { return getDisplay() != nullptr; }

bool isStackedAbove (const juce::Component& window, const juce::Component& other)
{
    // Two failed lookups compare as -1 > -1, so neither window counts as above the other.
    return window.getPeer() != nullptr && other.getPeer() != nullptr
           && getStackingPlace (window) > getStackingPlace (other);
}

bool isMappedOnScreen (const juce::Component& window)
{
    if (window.getPeer() == nullptr)
        return false;

    auto* display = getDisplay();
    XSync (display, False);
    XWindowAttributes attributes {};
    // IsViewable also requires every ancestor to be mapped, so a window inside a hidden frame does
    // not count.
    return XGetWindowAttributes (display, (::Window) (juce::pointer_sized_int) window.getPeer()->getNativeHandle(),
                                 &attributes)
           && attributes.map_state == IsViewable;
}

} // namespace qb7::test

#else

namespace qb7::test
{
bool canSeeWindowStacking() { return false; }
bool isStackedAbove (const juce::Component&, const juce::Component&) { return false; }
bool isMappedOnScreen (const juce::Component&) { return false; }
} // namespace qb7::test

#endif
