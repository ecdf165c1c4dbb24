/*
 * Works the device chooser with clicks and keys against a simulated unit and notes what it
 * reports. The fixture is itself the chooser's listener, so a choice ends up in chosen and a
 * cancel in numCancels.
 */
#include "mainwindow/chooser/DeviceEnumerator.h"
#include "support/Gestures.h"
#include "support/LinkRig.h"
#include "support/LookRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct DeviceChooser : testing::Test, LookRig, LinkRig, DeviceEnumerator::Listener
{
    DeviceChooser()
    {
        view.setSize (1538, 922);
        view.addChildComponent (chooser);
        putOnStage (view);
    }

    void deviceChosen (const DiscoveredDevice& device) override { chosen = device; }
    void deviceChoiceCancelled() override { ++numCancels; }

    // Takes the scan to be over once the progress bar is hidden, so call it only after something
    // has started a scan.
    bool scanEnds() { return waitUntil ([&] { return ! findDescendant (chooser, "progressBar")->isVisible(); }); }

    std::optional<DiscoveredDevice> chosen;
    int numCancels = 0;
    juce::Component view;
    // Declared last, so it is destroyed before the view that holds it as a child.
    DeviceEnumerator chooser { skin, hub, prompts, *this };
};

TEST_F (DeviceChooser, FindsAUnitOnceItIsPluggedInAndReturnConnects)
{
    // Unplugged before the chooser opens, so the first scan has nothing to find and Connect can
    // only ask for a selection.
    unit.unplug();
    hub.rescanDevices();
    chooser.open();
    ASSERT_TRUE (scanEnds());
    click (*findDescendant (chooser, "btnConnect"));
    EXPECT_TRUE (prompts.wasShown ("Please select a device."));
    EXPECT_TRUE (chooser.isSearching());

    unit.replug();
    hub.rescanDevices();
    click (*findDescendant (chooser, "btnScan"));
    ASSERT_TRUE (scanEnds());
    saveSnapshot (view, "device-chooser");

    pressKey (chooser, juce::KeyPress::returnKey);
    ASSERT_TRUE (chosen);
    EXPECT_EQ (formatDeviceRowText (*chosen), "QB7 (1.04) Ports[ " + ports.name + ", " + ports.name + " ]");
    EXPECT_FALSE (chooser.isSearching());
}

TEST_F (DeviceChooser, TestMakesTheFoundUnitSeeThreeProbes)
{
    chooser.open();
    ASSERT_TRUE (scanEnds());
    auto& test = *findDescendant (chooser, "btnPing");
    EXPECT_TRUE (test.isShowing());

    unit.clearMessages();
    click (test);
    EXPECT_TRUE (waitUntil ([&] { return unit.countFrames (int (SysExFunction::probe)) == 3; }));
    EXPECT_TRUE (chooser.isSearching());
}

TEST_F (DeviceChooser, CancelStopsTheScanBeforeTheOwnerHears)
{
    // With the unit silent, its first received message shows that the scan has begun and still
    // waits for an answer when Escape comes.
    unit.setSilent (true);
    unit.clearMessages();
    chooser.open();
    ASSERT_TRUE (waitUntil ([&] { return ! unit.getMessages().empty(); }));

    pressKey (chooser, juce::KeyPress::escapeKey);
    chooser.close();
    EXPECT_EQ (numCancels, 1);
    EXPECT_FALSE (hub.isInputOpen() || hub.isOutputOpen());
}

} // namespace qb7::test
