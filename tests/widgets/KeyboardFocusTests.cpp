#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "widgets/KeyboardFocus.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct FocusableBox : juce::Component
{
    FocusableBox() { setWantsKeyboardFocus (true); }
};

/** A panel with a button that JUCE would hand the focus to, and a field that opens in it. */
struct FocusPanel : juce::Component
{
    FocusPanel()
    {
        setBounds (0, 0, 200, 100);

        for (auto* c : std::initializer_list<juce::Component*> { &button, &list, &field })
        {
            c->setBounds (0, 0, 50, 20);
            addAndMakeVisible (*c);
        }
    }

    juce::TextButton button;
    FocusableBox list;
    juce::TextEditor field;
};

TEST (KeyboardFocus, AFieldThatAppearsBeforeItsWindowCanTakeTheFocusTakesItAsSoonAsItCan)
{
    FocusPanel panel;
    putOnStage (panel);

    // As when a menu has just closed and the window has not the focus back: the field cannot take it yet.
    panel.field.setVisible (false);
    KeyboardFocus::take (panel.field);
    EXPECT_FALSE (panel.field.hasKeyboardFocus (true));

    panel.field.setVisible (true);
    EXPECT_TRUE (waitUntil ([&] { return panel.field.hasKeyboardFocus (true); }, {}, 2000));

    // A later request takes the place of one that is still waiting.
    panel.field.setVisible (false);
    KeyboardFocus::take (panel.field);
    KeyboardFocus::take (panel.list);
    panel.field.setVisible (true);
    EXPECT_TRUE (waitUntil ([&] { return panel.list.hasKeyboardFocus (true); }, {}, 2000));
    pumpMessages();
    EXPECT_FALSE (panel.field.hasKeyboardFocus (true));
}

TEST (KeyboardFocus, AClosingEditorGivesTheFocusBackToWhereItWas)
{
    FocusPanel panel;
    putOnStage (panel);

    for (const auto hadFocus : { true, false })
    {
        SCOPED_TRACE (hadFocus);
        FocusReturn focusReturn;

        if (hadFocus)
            panel.list.grabKeyboardFocus();
        else
            panel.list.giveAwayKeyboardFocus();

        focusReturn.remember();
        panel.field.grabKeyboardFocus();
        focusReturn.restore (panel.field);
        EXPECT_EQ (panel.list.hasKeyboardFocus (false), hadFocus);
        EXPECT_FALSE (panel.button.hasKeyboardFocus (false));
    }

    // An editor that lost the focus to the user's click leaves it there.
    FocusReturn focusReturn;
    panel.list.grabKeyboardFocus();
    focusReturn.remember();
    panel.field.grabKeyboardFocus();
    panel.button.grabKeyboardFocus();
    focusReturn.restore (panel.field);
    EXPECT_TRUE (panel.button.hasKeyboardFocus (false));
}

} // namespace qb7::test
