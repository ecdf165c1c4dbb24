/*
 * Checks which components count as covered while panels open, change places and close. The popups
 * are told of no change: the answer has to follow from visibility and stacking order at the time
 * of the call.
 */
#include "mainwindow/view/PopupPanels.h"

#include <gtest/gtest.h>

namespace qb7::test
{

TEST (PopupPanels, OneShownCoversWhatTheViewHoldsBehindItButNotWhatItHoldsItself)
{
    juce::Component view, editor, page, dialog, dialogPage, manager;
    editor.addAndMakeVisible (page);
    dialog.addAndMakeVisible (dialogPage);
    view.addAndMakeVisible (editor);
    view.addChildComponent (dialog);
    view.addChildComponent (manager);

    PopupPanels popups;
    popups.add (dialog, [] {}, PopupPanels::Kind::needsDevice);
    popups.add (manager, [] {}, PopupPanels::Kind::worksOffline);

    // Gives the page behind the panels first and the page inside the dialog second.
    const auto covered = [&] { return std::vector { popups.covers (page), popups.covers (dialogPage) }; };
    EXPECT_EQ (covered(), (std::vector { false, false }));

    dialog.setVisible (true);
    EXPECT_EQ (covered(), (std::vector { true, false }));

    // The one brought to the front covers the others, whichever was opened first.
    manager.setVisible (true);
    EXPECT_EQ (covered(), (std::vector { true, true }));

    // The manager is still visible but now lies behind, so the dialog's own page is free again.
    dialog.toFront (false);
    EXPECT_EQ (covered(), (std::vector { true, false }));

    manager.setVisible (false);
    dialog.setVisible (false);
    EXPECT_EQ (covered(), (std::vector { false, false }));
}

} // namespace qb7::test
