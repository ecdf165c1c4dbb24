#pragma once

#include "base/Juce.h"

/*  Synthetic mouse and keyboard input for tests. It needs a display (scripts/with-display).

    Events enter JUCE where the window system's do, so hit testing, transforms, mouse listeners, click counting,
    keyboard focus, modal components and drag-and-drop all behave as they do for a user. Positions are in the
   coordinates of the component given, but the event goes to whatever lies on top there.

    A component that is in no window has its outermost parent made visible and put on an off-screen stage, where it
    stays until it is deleted. Change codes are asynchronous: call pumpMessages() before looking for them.

        click (button);
        drag (knob, { 50, 70 }, { 50, 10 }, Keys::command);
        pressKey (list, juce::KeyPress::downKey);
*/
namespace qb7::test
{

/** Modifier keys to hold during a gesture; combine them with `|`. */
struct Keys
{
    static constexpr int none = 0;
    static constexpr int shift = juce::ModifierKeys::shiftModifier;
    static constexpr int command = juce::ModifierKeys::commandModifier;
    static constexpr int alt = juce::ModifierKeys::altModifier;
};

namespace detail
{
    /** A window that only exists inside JUCE: it always has the focus, and the real pointer cannot disturb it. */
    class StagePeer final : public juce::ComponentPeer
    {
    public:
        StagePeer (juce::Component& stage, int flags) : ComponentPeer (stage, flags) { neverShown.addToDesktop (0); }

        // JUCE sets cursors on the native window without checking that there is one.
        void* getNativeHandle() const override { return neverShown.getWindowHandle(); }

        void setBounds (const juce::Rectangle<int>& newBounds, bool) override { area = newBounds; }
        juce::Rectangle<int> getBounds() const override { return area; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + area.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - area.getPosition().toFloat(); }
        using ComponentPeer::globalToLocal;
        using ComponentPeer::localToGlobal;
        bool contains (juce::Point<int> p, bool) const override { return area.withZeroOrigin().contains (p); }
        bool isShowing() const override { return true; }
        bool isFocused() const override { return true; }
        bool isMinimised() const override { return false; }
        bool isFullScreen() const override { return false; }
        bool setAlwaysOnTop (bool) override { return true; }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        juce::StringArray getAvailableRenderingEngines() override { return {}; }

        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setMinimised (bool) override {}
        void setFullScreen (bool) override {}
        void setIcon (const juce::Image&) override {}
        void toFront (bool) override {}
        void toBehind (ComponentPeer*) override {}
        void grabFocus() override {}
        void repaint (const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    private:
        juce::Component neverShown;
        juce::Rectangle<int> area;
    };

    class Stage final : public juce::Component, private juce::DeletedAtShutdown
    {
    public:
        Stage()
        {
            setBounds (0, 0, 8000, 8000);
            setMouseClickGrabsKeyboardFocus (false);
            setVisible (true);
            addToDesktop (0);
        }

        ~Stage() override { clearSingletonInstance(); }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL_INLINE (Stage)

    private:
        juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
        {
            return new StagePeer (*this, styleFlags);
        }
    };

    /** Event times run on a clock of their own, so that whether two clicks are a double click never depends on luck. */
    inline juce::int64 advanceEventTime (int milliseconds)
    {
        static juce::int64 time = 0;
        time = std::max (time, juce::Time::currentTimeMillis()) + milliseconds;
        return time;
    }

    constexpr int betweenGestures = 5000, withinGesture = 1;
} // namespace detail

/** Makes a component showing, so that it can take the keyboard focus. Every gesture does this by itself. */
inline juce::ComponentPeer& putOnStage (juce::Component& component)
{
    if (component.getPeer() == nullptr)
        detail::Stage::getInstance()->addAndMakeVisible (component.getTopLevelComponent());

    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<detail::Stage*> (c->getParentComponent()) != nullptr)
            c->toFront (false);

    return *component.getPeer();
}

/** The mouse, for gestures that must be looked at half way. It releases a held button when it goes out of scope. */
class Pointer
{
public:
    Pointer (juce::Component& component, juce::Point<int> position, int keysToHold = Keys::none)
        : peer (&putOnStage (component)), keys (keysToHold)
    {
        detail::advanceEventTime (detail::betweenGestures);
        moveTo (component, position);
    }

    ~Pointer()
    {
        if (buttons != 0)
            release();

        juce::ModifierKeys::currentModifiers = {};
    }

    /** The component must be in the window in which the gesture began. */
    void moveTo (juce::Component& component, juce::Point<int> position)
    {
        positionInPeer = peer->getComponent().getLocalPoint (&component, position.toFloat());
        send();
    }

    void press (int button = juce::ModifierKeys::leftButtonModifier)
    {
        buttons = button;
        send();
    }

    /** Changes the keys that are held from the next event on. */
    void hold (int keysToHold) { keys = keysToHold; }

    void release()
    {
        buttons = 0;
        send();
    }

    void turnWheel (float deltaY, bool reversedBySystem = false)
    {
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, positionInPeer,
                                detail::advanceEventTime (detail::withinGesture),
                                { 0.0f, deltaY, reversedBySystem, false, false });
    }

private:
    void send()
    {
        if (! juce::ComponentPeer::isValidPeer (peer))
            return;

        const juce::ModifierKeys modifiers (keys | buttons);
        juce::ModifierKeys::currentModifiers = modifiers;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInPeer, modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                detail::advanceEventTime (detail::withinGesture));
    }

    juce::ComponentPeer* peer;
    juce::Point<float> positionInPeer;
    int keys, buttons = 0;

    JUCE_DECLARE_NON_COPYABLE (Pointer)
};

inline juce::Point<int> centreOf (const juce::Component& c) { return c.getLocalBounds().getCentre(); }

/** Leaves the pointer over the component. */
inline void hover (juce::Component& c, juce::Point<int> at) { Pointer pointer (c, at); }
inline void hover (juce::Component& c) { hover (c, centreOf (c)); }

inline void click (juce::Component& c, juce::Point<int> at, int keys = Keys::none)
{
    Pointer pointer (c, at, keys);
    pointer.press();
    pointer.release();
}

inline void doubleClick (juce::Component& c, juce::Point<int> at, int keys = Keys::none)
{
    Pointer pointer (c, at, keys);

    for (int i = 0; i < 2; ++i)
    {
        pointer.press();
        pointer.release();
    }
}

inline void rightClick (juce::Component& c, juce::Point<int> at, int keys = Keys::none)
{
    Pointer pointer (c, at, keys);
    pointer.press (juce::ModifierKeys::rightButtonModifier);
    pointer.release();
}

inline void click (juce::Component& c, int keys = Keys::none) { click (c, centreOf (c), keys); }
inline void doubleClick (juce::Component& c, int keys = Keys::none) { doubleClick (c, centreOf (c), keys); }
inline void rightClick (juce::Component& c, int keys = Keys::none) { rightClick (c, centreOf (c), keys); }

/** Presses, moves in a straight line in a few steps, and releases. */
inline void drag (juce::Component& source, juce::Point<int> from, juce::Component& target, juce::Point<int> to,
                  int keys = Keys::none)
{
    constexpr int steps = 4;

    Pointer pointer (source, from, keys);

    // The source may move while it is dragged, so the line is drawn in its window.
    auto& window = *source.getTopLevelComponent();
    const auto start = window.getLocalPoint (&source, from), end = window.getLocalPoint (&target, to);

    pointer.press();

    for (int step = 1; step <= steps; ++step)
        pointer.moveTo (window, start + (end - start) * step / steps);

    pointer.release();
}

inline void drag (juce::Component& c, juce::Point<int> from, juce::Point<int> to, int keys = Keys::none)
{
    drag (c, from, c, to, keys);
}

/** One notch of the wheel over the component's centre; a positive delta rolls it up, unless the system's reversed
    (natural) scrolling has turned the delta round.
*/
inline void turnWheel (juce::Component& c, float deltaY, int keys = Keys::none, bool reversedBySystem = false)
{
    Pointer (c, centreOf (c), keys).turnWheel (deltaY, reversedBySystem);
}

/** Drops files from outside the program. JUCE delivers them with a later message. */
inline void dropFiles (juce::Component& c, juce::Point<int> at, const juce::StringArray& files)
{
    auto& peer = putOnStage (c);
    peer.handleDragDrop ({ files, {}, peer.getComponent().getLocalPoint (&c, at) });
}

/** Gives the component the focus, unless it or a child has it, and presses a key. Returns true if the key was used. */
inline bool pressKey (juce::Component& c, const juce::KeyPress& key)
{
    auto& peer = putOnStage (c);

    if (! c.hasKeyboardFocus (true))
        c.grabKeyboardFocus();

    const juce::ScopedValueSetter<juce::ModifierKeys> held (juce::ModifierKeys::currentModifiers, key.getModifiers(),
                                                            {});

    if (c.hasKeyboardFocus (true))
        return peer.handleKeyPress (key);

    // It is disabled, does not want the focus, or is in a real window that the window manager has not focused yet.
    for (juce::Component::SafePointer<juce::Component> target (&c); target != nullptr;)
    {
        if (target->keyPressed (key))
            return true;

        if (target != nullptr)
            target = target->getParentComponent();
    }

    return false;
}

inline bool pressKey (juce::Component& c, int keyCode, int keys = Keys::none)
{
    const bool printable = keyCode >= ' ' && keyCode <= '~' && (keys & Keys::command) == 0;
    return pressKey (c, juce::KeyPress (keyCode, keys, printable ? (juce::juce_wchar) keyCode : 0));
}

/** Types into the component, or into its child that has the focus, such as an editor that has just opened. */
inline void typeText (juce::Component& c, const juce::String& text)
{
    for (const auto character : text)
        pressKey (c, juce::KeyPress ((int) character, {}, character));
}

/** Keeps the code that a broadcaster (a binding, a list, a splitter) held at each of its change messages. */
template <typename Source>
class CodeRecorder final : private juce::ChangeListener
{
public:
    explicit CodeRecorder (Source& sourceToWatch) : source (sourceToWatch) { source.addChangeListener (this); }
    ~CodeRecorder() override { source.removeChangeListener (this); }

    /** Delivers a pending message, and returns the codes since the last call. */
    std::vector<int> take()
    {
        source.dispatchPendingMessages();
        return std::exchange (codes, {});
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back ((int) source.getChangeCode()); }

    Source& source;
    std::vector<int> codes;
};

} // namespace qb7::test
