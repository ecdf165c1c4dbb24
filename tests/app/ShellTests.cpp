#include "app/HeldPresetNames.h"
#include "device/link/DeviceLock.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/DeviceModels.h"
#include "device/protocol/EffectIds.h"
#include "device/protocol/ParameterNames.h"
#include "device/protocol/SysExCodec.h"
#include "editors/pages/EffectStandardEditor.h"
#include "support/ProgramRig.h"
#include "widgets/dials/KVSRotaryKnob.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace qb7::test
{

/** Another of the maker's applications, in a process of its own, that holds the unit on these ports until it lets go.
 */
class OtherApplication
{
public:
    explicit OtherApplication (const juce::String& portName)
    {
        int toChild[2], toParent[2];

        if (pipe (toChild) != 0 || pipe (toParent) != 0)
            return;

        child = fork();

        if (child == 0)
        {
            close (toChild[1]);
            DeviceLock lock;
            char byte = lock.acquire (ModelByte::qb7, portName, portName) ? 1 : 0;
            std::ignore = write (toParent[1], &byte, 1);
            std::ignore = read (toChild[0], &byte, 1);
            _exit (0);
        }

        close (toChild[0]);
        close (toParent[1]);
        char byte = 0;
        holding = read (toParent[0], &byte, 1) == 1 && byte == 1;
        close (toParent[0]);
        letGoPipe = toChild[1];
    }

    ~OtherApplication() { letGo(); }

    void letGo()
    {
        if (child <= 0)
            return;

        close (letGoPipe);
        waitpid (child, nullptr, 0);
        child = -1;
    }

    bool holding = false;

private:
    pid_t child = -1;
    int letGoPipe = -1;
};

struct Shell : testing::Test, ProgramRig
{
    template <typename Type>
    static void findAll (juce::Component& parent, std::vector<Type*>& found)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* match = dynamic_cast<Type*> (child); match != nullptr && match->isShowing())
                found.push_back (match);

            findAll (*child, found);
        }
    }

    void choose (const juce::String& button, const juce::String& item)
    {
        click (find (button));
        ASSERT_TRUE (runUntil ([&] { return prompts.chooseMenuItem (item); }));
    }

    /** Connects, shows the block's page and returns its first knob, or none. */
    KVSRotaryKnob* showTheFirstKnobOf (uint16_t effectId)
    {
        if (! connect() || ! perform (CommandId::selectEffect, effectId) || ! settle())
            return nullptr;

        std::vector<KVSRotaryKnob*> knobs;
        findAll (panels().effectEditor.getStandardEditor(), knobs);
        return knobs.empty() ? nullptr : knobs.front();
    }

    /** A way of letting go of the unit, and how to tell that it has come to its end. */
    struct Ending
    {
        const char* what;
        std::function<void()> begin;
        std::function<bool()> hasEnded;
    };

    /** Every way but quitting that leaves the unit, or stops talking to it, while it still runs. */
    std::vector<Ending> waysOfLeavingTheUnit()
    {
        return {
            { "other ports",
              [this]
              {
                  context->settings.midiIn = DeviceConnection::noPortName;
                  perform (CommandId::reopenMidiInput);
              },
              [this] { return ! context->midiHub.isInputOpen(); } },
            { "the device chooser", [this] { perform (CommandId::showAvailableDevices); },
              [this] { return panels().deviceEnumerator.isSearching(); } },
            { "pause", [this] { perform (CommandId::pauseCommunications); },
              [this] { return content().getConnection().isPaused(); } },
        };
    }
};

TEST_F (Shell, EditedShowsAsSoonAsTheUnitConfirmsAnEditWithoutWaitingForATick)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::selectEffect, EffectId::compressor1));
    ASSERT_TRUE (settle());

    // The unit's status, which would say so a while later, is not asked meanwhile.
    device().setPollingSuspended (true);
    ASSERT_TRUE (runUntil ([&] { return ! device().isBusy(); }));
    const auto editedShows = [this]
    {
        auto* label = findDescendant<juce::Component> (window(), "labelEdited");
        return label != nullptr && label->isShowing();
    };

    ASSERT_FALSE (editedShows());

    auto& page = panels().effectEditor.getStandardEditor();
    std::vector<KVSRotaryKnob*> knobs;
    findAll (page, knobs);
    ASSERT_FALSE (knobs.empty());

    const auto confirmedBefore = device().countConfirmedEdits();
    knobs.front()->grabKeyboardFocus();
    pressKey (*knobs.front(), juce::KeyPress::upKey);

    // Not on the next tick: on a slow unit a tick is a good part of the time that the user waits. Only the messages go
    // round meanwhile, which carry the key's edit to the unit and its confirmation back.
    EXPECT_TRUE (waitUntil (editedShows));
    EXPECT_GT (device().countConfirmedEdits(), confirmedBefore);
}

TEST_F (Shell, APressOnAnyPanelOfTheViewKeepsTheLineFreeForTheEditItMayMake)
{
    constexpr uint16_t wah = 94, control = 15;
    constexpr int lfo = 7;
    unit.setSlot (0, wah);
    unit.attachModifier (wah, control, lfo);
    ASSERT_TRUE (connect());

    auto& dialog = panels().modifierDialog;
    dialog.open (wah, control, "Control");
    const auto maximum = [&] { return dialog.findControl (paramId ("MOD_MAX")); };
    ASSERT_TRUE (runUntil ([&] { return maximum() != nullptr && maximum()->asComponent()->isEnabled(); }));
    auto& knob = *maximum()->asComponent();

    // Neither the dialog, nor the strip, nor the scene manager watches its own presses.
    const auto pressesOn = [&] (juce::Component& pressed, const char* name)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (pressed.isShowing());
        auto poll = SysExTransaction::create (
            SysExCodec { ModelByte::qb7 }.buildRequest (EffectId::amp1, 31, ParamAction::queryFloat));
        poll->rank = SysExTransaction::Rank::poll;

        {
            Pointer pointer (pressed, centreOf (pressed));
            pointer.press();
            context->midiHub.queueTransaction (poll);
            tick();
            EXPECT_EQ (poll->waitUntilFinished (70), SysExTransaction::Status::pending);
        }

        EXPECT_TRUE (runUntil ([&] { return poll->isFinished(); }));
        EXPECT_EQ (poll->getStatus(), SysExTransaction::Status::complete);
    };

    pressesOn (knob, "a knob of the modifier dialog");
    dialog.closeDialog();
    ASSERT_TRUE (settle());
    pressesOn (find ("btnModeScenes"), "a button of the strip");

    ASSERT_TRUE (perform (CommandId::manageScenes));
    ASSERT_TRUE (settle());
    pressesOn (find ("btnBypass"), "a bypass button of the scene manager");
}

TEST_F (Shell, ThePageAsksTheNewPresetsValuesOnTheTickOnWhichTheChangeEndedAndBeforeTheOtherPanels)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::selectEffect, EffectId::compressor1));
    ASSERT_TRUE (settle());

    struct EndWatch final : DeviceManagerListener
    {
        void deviceStatusChanged (OperationStatus status) override
        {
            ended = ended || status == OperationStatus::changePresetEnded;
        }

        bool ended = false;
    } watch;

    // A3 has its wah where A1 has the compressor, and holds a compressor too. Time stops with the tick that ends the
    // change: what the unit is asked then was queued on that tick.
    device().addListener (&watch);
    ASSERT_TRUE (countFromAQuietLine ([&] { device().changePreset (2, false); }));
    ASSERT_TRUE (runUntil ([&] { return watch.ended; }));
    device().removeListener (&watch);

    const auto isPageRead = [] (const sim::ReceivedMessage& message)
    {
        return message.effect == EffectId::wah1 && message.action == (int) ParamAction::query
               && message.parameter < ParamId::blockState;
    };

    ASSERT_TRUE (waitUntil ([&] { return std::ranges::count_if (unit.getMessages(), isPageRead) > 0; }, {}, 5000));

    // Before the page's first read, nothing of the strip's tempo, the grid's routing tile or an announcement.
    const auto messages = unit.getMessages();
    const auto before = std::span (messages.begin(), std::ranges::find_if (messages, isPageRead));

    EXPECT_EQ (std::ranges::count_if (before,
                                      [] (const auto& message)
                                      {
                                          return message.action == (int) ParamAction::showOnDevice
                                                 || message.effect == EffectId::controllers
                                                        && message.parameter == ParamId::controllersTempo
                                                 || message.effect == EffectId::patchControl
                                                        && message.action == (int) ParamAction::query
                                                        && message.parameter < ParamId::blockState;
                                      }),
               0);
    ASSERT_TRUE (settle());
}

TEST_F (Shell, WaitsForAUnitAndFollowsItsCable)
{
    unit.unplug();
    launch();
    runFor (5000);
    EXPECT_EQ (status(), "Disconnected!");
    EXPECT_TRUE (find ("labelNoDevice").isShowing());
    saveSnapshot (window(), "shell-disconnected");

    for (int round = 0; round < 2; ++round)
    {
        unit.replug();
        ASSERT_TRUE (settle());
        EXPECT_EQ (status(), "Connected! QB7 FW: 1.04");
        EXPECT_NE (panels().effectEditor.getEffectId(), 0);

        ASSERT_TRUE (perform (CommandId::displayPresetList));
        unit.unplug();
        ASSERT_TRUE (runUntil ([&] { return status() == "Disconnected!"; }));
        EXPECT_FALSE (content().isPopupPanelVisible());
        EXPECT_EQ (panels().effectEditor.getEffectId(), 0);
    }

    EXPECT_TRUE (prompts.asked.empty());
}

TEST_F (Shell, TheWindowIsNeverSmallerThanAQuarterOfItsSizeFromTheCornerOrFromOutside)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::normalSize));
    const auto normal = window().getBounds();

    const auto isAtLeastAQuarter = [&]
    {
        // The status keeps clear of the title bar's buttons at the smallest size too.
        const auto& label = find<juce::Label> ("labelConnectedStatus");
        const auto* nextButton = context->lookAndFeel.netbookButton.get();
        return (nextButton == nullptr || label.getRight() <= nextButton->getX())
               && window().getWidth() >= normal.getWidth() / 4 && window().getHeight() >= normal.getHeight() / 4;
    };

    // As the corner drags it, and as a window manager sets its size.
    window().setBoundsConstrained (normal.withSize (300, 200));
    EXPECT_TRUE (isAtLeastAQuarter()) << window().getBounds().toString();

    window().setBounds (normal.withSize (300, 200));
    EXPECT_TRUE (runUntil (isAtLeastAQuarter)) << window().getBounds().toString();

    // Made smaller from its normal size in one step, it takes the nearest size it may, not its old one.
    ASSERT_TRUE (perform (CommandId::normalSize));
    window().setBounds (normal.withSize (300, 200));
    EXPECT_TRUE (runUntil ([&] { return isAtLeastAQuarter() && window().getWidth() < normal.getWidth() / 2; }))
        << window().getBounds().toString();

    ASSERT_TRUE (perform (CommandId::normalSize));
    EXPECT_EQ (window().getBounds(), normal);
}

TEST_F (Shell, TheWindowKeepsItsSizeWhenABusyWindowManagerTellsOfTheOneItWasMadeWithAfterwards)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (perform (CommandId::normalSize));
    const auto normal = window().getBounds();

    // The native window is made 1 by 1 at the corner. A busy window manager may report that size after the window
    // asked for its own, and then grants the window's requests in their order: that one, then any made meanwhile.
    window().setBounds ({ 0, 0, 1, 1 });
    ASSERT_TRUE (runUntil ([&] { return window().getWidth() > 1; }));
    const auto askedMeanwhile = window().getBounds();

    window().setBounds (normal);
    window().setBounds (askedMeanwhile);
    EXPECT_EQ (window().getBounds(), normal) << window().getBounds().toString();
}

TEST_F (Shell, UnpluggingDuringAnOperationSaysWhatWasCutShortUntilTheUnitIsBack)
{
    // A poll that was already on its way can reach the unit before the operation has begun.
    const auto hasBegunAndAsked = [this]
    {
        return device().isActive (Operation::refreshCabinetNames) && device().isOperationInProgress()
               && ! unit.getMessages().empty();
    };

    ASSERT_TRUE (connect());
    unit.setSilent (true);
    unit.clearMessages();
    ASSERT_TRUE (perform (CommandId::refreshCabinetNames));
    ASSERT_TRUE (runUntil (hasBegunAndAsked));

    unit.unplug();
    ASSERT_TRUE (runUntil ([&] { return status() == "Disconnected!" && ! device().isBusy(); }));
    auto& hint = find<juce::Label> ("labelNoDeviceHint");
    EXPECT_TRUE (hint.isShowing());
    EXPECT_TRUE (hint.getText().contains ("\"Refresh Cabinet Names\" had finished")) << hint.getText();
    saveSnapshot (window(), "shell-cut-short");

    unit.setSilent (false);
    unit.replug();
    ASSERT_TRUE (settle());
    EXPECT_FALSE (hint.isShowing());
    EXPECT_TRUE (prompts.asked.empty());

    // The operations may hear that the link is gone a moment before the window does; it is still said.
    unit.setSilent (true);
    unit.clearMessages();
    ASSERT_TRUE (perform (CommandId::refreshCabinetNames));
    ASSERT_TRUE (runUntil (hasBegunAndAsked));
    unit.unplug();
    ASSERT_TRUE (waitUntil ([&] { return ! context->midiHub.isConnected(); }, [] {}, 5000));
    device().tick();
    ASSERT_TRUE (runUntil ([&] { return status() == "Disconnected!" && ! device().isBusy(); }));
    EXPECT_TRUE (hint.getText().contains ("\"Refresh Cabinet Names\" had finished")) << hint.getText();

    unit.setSilent (false);
    unit.replug();
    ASSERT_TRUE (settle());
    unit.unplug();
    ASSERT_TRUE (runUntil ([&] { return status() == "Disconnected!"; }));
    EXPECT_FALSE (hint.getText().contains ("finished"));
}

TEST_F (Shell, AUnitHeldByAnotherApplicationIsTakenOnceItLetsGoAndTheChosenPortsStay)
{
    const auto countInUseMessages = [this]
    { return std::ranges::count_if (prompts.asked, [] (const auto& q) { return q.message.contains ("in use by"); }); };

    OtherApplication other { ports.name };
    ASSERT_TRUE (other.holding);
    launch();
    const auto chosenIn = context->settings.midiIn, chosenOut = context->settings.midiOut;
    runFor (5000);
    EXPECT_EQ (countInUseMessages(), 1);
    EXPECT_EQ (status(), "Disconnected!");
    EXPECT_EQ (context->settings.midiIn, chosenIn);
    EXPECT_EQ (context->settings.midiOut, chosenOut);

    other.letGo();
    ASSERT_TRUE (settle());
    EXPECT_EQ (status(), "Connected! QB7 FW: 1.04");
    EXPECT_EQ (countInUseMessages(), 1);
}

/** The main view's own, not one of a panel inside it. */
template <typename Type>
Type& findChild (const juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* match = dynamic_cast<Type*> (child))
            return *match;

    throw std::runtime_error ("The view has no such child");
}

TEST_F (Shell, BubblesLeaveTheMenusFree)
{
    ASSERT_TRUE (connect());
    auto& view = content();
    const auto& menus = *findDescendant<juce::MenuBarComponent> (view);
    const auto menuArea = view.getLocalArea (&menus, menus.getLocalBounds());
    const auto& bubble = findChild<ZnBubbleMessage> (view);
    const auto& progress = findChild<KVSProgressBar> (view);

    ASSERT_TRUE (perform (CommandId::refreshDefinitions));
    ASSERT_TRUE (runUntil ([&] { return bubble.isVisible(); }));
    EXPECT_FALSE (bubble.getBounds().intersects (menuArea));
    EXPECT_GT (bubble.getY(), view.getHeight() / 2);
    saveSnapshot (window(), "shell-definitions-bubble");
    ASSERT_TRUE (settle());

    // A notice about no part of the window points at none: above its body, where a tail would be, there is at most
    // the faint edge of its shadow.
    view.showBubbleMessage ("Export complete.");
    EXPECT_FALSE (bubble.getBounds().intersects (menuArea));
    auto& shown = findChild<ZnBubbleMessage> (view);
    const auto drawn = shown.createComponentSnapshot (shown.getLocalBounds(), true, 1.0f);

    for (int y = 0; y < 14; ++y)
        ASSERT_LT (drawn.getPixelAt (drawn.getWidth() / 2, y).getAlpha(), 64) << y;

    saveSnapshot (window(), "shell-notice-bubble");

    // The bubble about a read goes with the read.
    ASSERT_TRUE (perform (CommandId::refreshDefinitions));
    ASSERT_TRUE (runUntil ([&] { return bubble.isVisible() && progress.isVisible(); }));
    device().cancelAllOperations();
    EXPECT_FALSE (bubble.isVisible() || progress.isVisible());
}

TEST_F (Shell, AnEditorThatNeverGotToQuitStillTrustsItsCache)
{
    ASSERT_TRUE (connect());
    unit.clearMessages();

    ASSERT_TRUE (connect());
    EXPECT_EQ (unit.countParameterMessages (EffectId::global, ParamId::definition, -1), 0);
}

TEST_F (Shell, AStartWithCachedDefinitionsShowsTheWholePageOnScreenBeforeTheUnitHasToldThePresetNames)
{
    ASSERT_TRUE (connect());

    // On a slow unit the 104 names take seconds. Here they don't come at all until the page is whole.
    HeldPresetNames names { unit };

    // Its graph and meter too, which the page asks for only once it knows the block's values.
    const auto isPageWhole = [&]
    {
        std::vector<ParameterEditor*> pages;
        findAll (window(), pages);

        if (pages.empty() || pages.front()->getEffectId() == EffectId::none)
            return false;

        const auto controls = pages.front()->getAllControls();
        return ! controls.empty() && std::ranges::none_of (controls, &KVSEffectParam::isWaiting);
    };

    // Without time passing, so that the names are neither asked again nor given up meanwhile.
    unit.clearMessages();
    launch();
    const auto namesRead = [&] { return device().getResult (Operation::refreshPresetNames); };
    EXPECT_TRUE (waitUntil (isPageWhole, [this] { shell->tick(); }, 10000)) << "the page waited for the names";
    EXPECT_LE (namesRead(), OperationResult::running);

    // The one that the unit left unanswered is asked again after its time-out.
    names.release();
    EXPECT_TRUE (runUntil ([&] { return namesRead() > OperationResult::running && ! device().isBusy(); }));
    EXPECT_EQ (namesRead(), OperationResult::completed);
    EXPECT_TRUE (isPageWhole());
}

TEST_F (Shell, SavingJustAfterAChangeOfPresetSparesThePresetThatWasLeft)
{
    ASSERT_TRUE (connect());
    const auto left = unit.getPresetImage (0);

    device().setPollingSuspended (true);
    device().changePreset (5, false);
    ASSERT_TRUE (runUntil ([&] { return ! device().isBusy(); }));
    perform (CommandId::savePreset);

    device().setPollingSuspended (false);
    ASSERT_TRUE (settle());
    EXPECT_EQ (unit.getPresetImage (0), left);
    EXPECT_TRUE (perform (CommandId::savePreset));
}

TEST_F (Shell, AUnitThatFallsSilentWhileItIsIdentifiedIsTakenUpWhenItAnswersAgain)
{
    unit.setInterceptor (
        [] (auto& message)
        { return message.function == 0x00 ? std::nullopt : std::optional (sim::SimulatedUnit::noAnswer); });
    launch();
    ASSERT_TRUE (runUntil ([&] { return unit.countFrames (0x08) > 0; }));
    unit.setSilent (true);
    ASSERT_TRUE (runUntil ([&] { return prompts.press ("OK"); }));
    runFor (20000);
    EXPECT_EQ (prompts.asked.size(), 1u);

    unit.setInterceptor ({});
    unit.setSilent (false);
    ASSERT_TRUE (settle());
    EXPECT_EQ (status(), "Connected! QB7 FW: 1.04");
}

TEST_F (Shell, AnotherModelIsRefusedAndItsPortsAreLeftAlone)
{
    unit.setModel (0x14);
    launch();

    ASSERT_TRUE (runUntil ([&] { return prompts.isShowing(); }));
    EXPECT_TRUE (prompts.wasShown ("The connected device is not compatible with QB7-Edit version 1.00.09"));

    unit.clearMessages();
    runFor (5000);
    EXPECT_TRUE (unit.getMessages().empty());
    EXPECT_EQ (context->settings.midiIn, "");
    EXPECT_EQ (prompts.asked.size(), 1u);
}

TEST_F (Shell, APauseIsSilentAndFreesTheDeviceUntilSpaceResumes)
{
    ASSERT_TRUE (connect());
    ASSERT_TRUE (press (juce::KeyPress::F8Key));
    ASSERT_TRUE (runUntil ([&] { return panels().pausedComm.isVisible(); }));
    EXPECT_FALSE (context->deviceLock.isHeld());

    runFor (500);
    unit.clearMessages();
    unit.selectPreset (5);
    runFor (5000);
    EXPECT_TRUE (unit.getMessages().empty());

    ASSERT_TRUE (press (juce::KeyPress::spaceKey));
    ASSERT_TRUE (runUntil ([&] { return device().getCurrentPresetNumber() == 5; }));
    EXPECT_TRUE (context->deviceLock.isHeld());
    EXPECT_FALSE (panels().pausedComm.isVisible());
}

TEST_F (Shell, APauseEndsWithItsDeviceAndIsRefusedUnderAPopUp)
{
    ASSERT_TRUE (connect());
    perform (CommandId::preferences);
    perform (CommandId::pauseCommunications);
    runFor (500);
    EXPECT_FALSE (content().getConnection().isPaused());

    press (juce::KeyPress::escapeKey);
    perform (CommandId::pauseCommunications);
    ASSERT_TRUE (runUntil ([&] { return content().getConnection().isPaused(); }));

    unit.unplug();
    ASSERT_TRUE (runUntil ([&] { return status() == "Disconnected!"; }));
    unit.replug();
    ASSERT_TRUE (settle());
    EXPECT_FALSE (panels().pausedComm.isVisible());
}

TEST_F (Shell, SpaceStillResumesAfterThePreferencesWereOpen)
{
    ASSERT_TRUE (connect());
    perform (CommandId::pauseCommunications);
    ASSERT_TRUE (runUntil ([&] { return content().getConnection().isPaused(); }));

    perform (CommandId::preferences);
    press (juce::KeyPress::spaceKey);
    runFor (200);
    EXPECT_TRUE (content().getConnection().isPaused());

    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (press (juce::KeyPress::spaceKey));
    EXPECT_TRUE (runUntil ([&] { return ! content().getConnection().isPaused(); }));
}

TEST_F (Shell, ThePreferencesKeepTheKeyboardThatTheClosingMenuGivesBack)
{
    ASSERT_TRUE (connect());
    auto& grid = panels().gridUnit;
    grid.grabKeyboardFocus();
    ASSERT_TRUE (grid.hasKeyboardFocus (true));

    // Chosen from the menu: as the menu goes, JUCE gives the focus back to what had it before.
    perform (CommandId::preferences);
    auto& preferences = find ("PreferencesDialog");
    grid.grabKeyboardFocus();

    EXPECT_TRUE (waitUntil ([&] { return preferences.hasKeyboardFocus (true); }, {}, 2000));
    press (juce::KeyPress::escapeKey);
    EXPECT_FALSE (preferences.isVisible());
}

TEST_F (Shell, ASaveThatTimesOutIsReportedAndCanBeRepeated)
{
    ASSERT_TRUE (connect());
    const auto stored = unit.getPresetImage (0);
    unit.setPresetName ("Night Train");
    ASSERT_TRUE (settle());

    unit.setSilent (true);
    unit.clearMessages();

    const auto poll = SysExCodec (ModelByte::qb7).buildBlockRequest (EffectId::global, 1, ParamAction::query);

    for (int n = 0; n < 50; ++n)
        context->midiHub.send (poll);

    // A poll may be asked more than once before it times out, but not many of them are sent at all.
    ASSERT_TRUE (perform (CommandId::savePreset));
    ASSERT_TRUE (runUntil ([&] { return prompts.isShowing(); }));
    EXPECT_LT (std::ranges::count (unit.getMessages(), poll, &sim::ReceivedMessage::bytes), 10)
        << "the save should not wait for every poll to time out";
    EXPECT_TRUE (prompts.wasShown ("Save Preset : patch_confirm"));
    EXPECT_NE (device().getPresetNames()[0], "Night Train");

    unit.setSilent (false);
    ASSERT_TRUE (settle());
    EXPECT_TRUE (panels().gridUnit.areTilesEnabled());
    click (find ("btnSave"));
    ASSERT_TRUE (settle());
    EXPECT_NE (unit.getPresetImage (0), stored);
}

TEST_F (Shell, ChoosingAPortIdentifiesTheUnitAndLocksItAgain)
{
    ASSERT_TRUE (connect());
    perform (CommandId::preferences);

    choose ("btnMidiIn", DeviceConnection::noPortName);
    runFor (3000);
    EXPECT_EQ (status(), "Disconnected!");
    EXPECT_FALSE (context->deviceLock.isHeld());

    choose ("btnMidiIn", ports.name);
    ASSERT_TRUE (settle());
    EXPECT_TRUE (context->deviceLock.isHeld());
}

TEST_F (Shell, PreferencesLastEvenIfTheEditorIsKilled)
{
    const TempFolder temp;
    ASSERT_TRUE (connect());
    perform (CommandId::preferences);

    choose ("btnParameterRefresh", "Slow");
    click (find ("checkShowTooltips"));
    runFor (100);
    EXPECT_EQ (context->settings.pollIntervals.get (PollInterval::values), 300u);

    for (const juce::String page : { "General", "CabImport", "Cache", "Prompts", "Workspace" })
    {
        click (find ("btn" + page));
        runFor (100);
        saveSnapshot (find ("PreferencesDialog"), "preferences-" + page);
    }

    click (find ("btnChooseBlocks"));
    ASSERT_TRUE (runUntil ([&] { return prompts.pickFile (temp.folder); }));
    EXPECT_EQ (context->blockLibraryManager.getLibraryFolder(), temp.folder);

    launch();
    EXPECT_EQ (context->settings.globalRefreshRate, RefreshRate::slow);
    EXPECT_FALSE (context->settings.showTooltips);
    EXPECT_EQ (context->blockLibraryManager.getLibraryFolder(), temp.folder);
}

TEST_F (Shell, TheLastEditsReachTheUnitBeforeTheEditorQuitsPausesOrLeavesItsPortsUnlessItDoesNotAnswer)
{
    const auto typeAValue = [] (KVSRotaryKnob& knob)
    {
        knob.grabKeyboardFocus();
        pressKey (knob, juce::KeyPress::upKey);
    };

    // The first step of the drag goes at once; the later ones are held back until the unit has answered it.
    const auto drag = [] (KVSRotaryKnob& knob)
    {
        Pointer pointer (knob, centreOf (knob));
        pointer.press();

        for (const auto step : { 8, 16, 24, 32 })
            pointer.moveTo (knob, centreOf (knob).translated (0, -step));

        pointer.release();
    };

    // A device-wide setting is no edit of the preset, yet the user made it all the same.
    const struct
    {
        const char* what;
        std::function<void (KVSRotaryKnob&)> gesture;
        uint16_t block;
    } gestures[] { { "a typed value queued behind a read", typeAValue, EffectId::compressor1 },
                   { "a drag's held-back end", drag, EffectId::compressor1 },
                   { "a typed device-wide setting queued behind a read", typeAValue, EffectId::global } };

    auto endings = waysOfLeavingTheUnit();
    endings.insert (endings.begin(), { "quit", [&] { perform (CommandId::quit); }, [&] { return hasQuit; } });

    for (const auto& [what, gesture, block] : gestures)
    {
        const auto* first = showTheFirstKnobOf (block);
        ASSERT_NE (first, nullptr);
        const auto effect = first->effectId, parameter = first->parameterId;
        const auto start = unit.getParameter (effect, parameter);

        for (const auto& ending : endings)
        {
            SCOPED_TRACE (what);
            SCOPED_TRACE (ending.what);

            // What a prompt unit ends up holding after the gesture.
            unit.setParameter (effect, parameter, start);
            ASSERT_TRUE (connect());
            ASSERT_TRUE (perform (CommandId::selectEffect, effect));
            ASSERT_TRUE (settle());
            const auto knobOf = [&]
            {
                std::vector<KVSRotaryKnob*> shown;
                findAll (panels().effectEditor.getStandardEditor(), shown);
                const auto match = std::ranges::find_if (shown, [&] (auto* k) { return k->parameterId == parameter; });
                return match != shown.end() ? *match : nullptr;
            };
            ASSERT_NE (knobOf(), nullptr);
            gesture (*knobOf());
            ASSERT_TRUE (settle());
            const auto reached = unit.getParameter (effect, parameter);
            ASSERT_NE (reached, start);
            unit.setParameter (effect, parameter, start);
            ASSERT_TRUE (settle());

            // The unit answers late, so that the gesture's edits still wait behind a read as the user quits.
            unit.setLatency (300);
            context->midiHub.send (SysExCodec { ModelByte::qb7 }.buildRequest (effect, 0, ParamAction::query));
            gesture (*knobOf());
            pumpMessages();
            ending.begin();

            // Without time passing, so that no time-out comes first.
            EXPECT_TRUE (waitUntil (
                ending.hasEnded, [this] { shell->tick(); }, 60000));
            // Where a drag ends depends a little on when the unit's answers came; its first step alone is far from
            // there.
            EXPECT_NEAR (unit.getParameter (effect, parameter), reached, std::abs (reached - start) / 10);
            unit.setLatency (0);
            context->settings.midiIn = ports.name;
        }
    }

    // A unit that never answers keeps the editor from quitting, or from leaving its ports, no longer than that.
    for (const auto& ending : { endings[0], endings[2] })
    {
        SCOPED_TRACE (ending.what);
        unit.setSilent (false);
        ASSERT_TRUE (connect());
        ASSERT_TRUE (perform (CommandId::selectEffect, EffectId::compressor1));
        ASSERT_TRUE (settle());
        unit.setSilent (true);
        std::vector<KVSRotaryKnob*> shown;
        findAll (panels().effectEditor.getStandardEditor(), shown);
        ASSERT_FALSE (shown.empty());
        typeAValue (*shown.front());
        pumpMessages();
        const auto endedAt = clock.nowMs();
        ending.begin();
        EXPECT_FALSE (ending.hasEnded());
        EXPECT_TRUE (runUntil (ending.hasEnded));
        EXPECT_LE (clock.nowMs() - endedAt, MainContentComponent::longestQuitWaitMs + EditorShell::tickIntervalMs);
        context->settings.midiIn = ports.name;
    }

    unit.setSilent (false);
}

TEST_F (Shell, QuittingDuringAnOperationEndsCleanlyAndKeepsTheRecentPresets)
{
    ASSERT_TRUE (connect());
    unit.selectPreset (9);
    ASSERT_TRUE (settle());

    unit.setSilent (true);
    ASSERT_TRUE (perform (CommandId::refreshDefinitions));
    runFor (300);
    perform (CommandId::quit);
    EXPECT_TRUE (hasQuit);
    EXPECT_TRUE (prompts.asked.empty());

    unit.setSilent (false);
    unit.clearMessages();
    ASSERT_TRUE (connect());
    EXPECT_EQ (device().getRecentPresets().getPresets(), (std::vector { 9, 0 }));
    EXPECT_EQ (unit.countParameterMessages (EffectId::global, 2012, -1), 0) << "the cache should have survived";
}

TEST_F (Shell, EveryMenuItemIsACommandWithAName)
{
    ASSERT_TRUE (connect());
    auto& menuBar = shell->getMenuBar();

    for (int index = 0; index < menuBar.getMenuBarNames().size(); ++index)
    {
        const auto menu = menuBar.getMenuForIndex (index, {});

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            EXPECT_TRUE (it.getItem().isSeparator || it.getItem().text.isNotEmpty()) << it.getItem().itemID;
    }
}

TEST_F (Shell, LeavingThePortsOrPausingOnATroubledLineEndsInTimeAndSaysSoWhenAnEditMayNotHaveLanded)
{
    using Noise = sim::SimulatedUnit::LineNoise;
    const auto noise = [this] (Noise shares) { return [this, shares] { unit.setLineNoise (shares); }; };
    const struct
    {
        const char* what;
        std::function<void()> begin;
        bool unplugs = false, readAsAnyAnswer = false;
    } troubles[] {
        { "a clean line", [] {} },
        { "every answer damaged", noise ({ .damaged = 1.0 }), false, true },
        { "every answer doubled", noise ({ .doubled = 1.0 }), false, true },
        { "every answer doubled late", noise ({ .doubledLate = 1.0 }), false, true },
        { "a silent unit", [this] { unit.setSilent (true); } },
        { "a silent unit unplugged during the wait", [this] { unit.setSilent (true); }, true },
    };

    // A device-wide setting is no edit of the preset, but the user made it all the same. How an answer in trouble is
    // read is the same for every write, so those rows are run for the preset's.
    const struct
    {
        const char* what;
        uint16_t block;
    } edits[] { { "an edit of the preset", EffectId::compressor1 }, { "a device-wide setting", EffectId::global } };

    const auto endings = waysOfLeavingTheUnit();

    const auto toldOfEditsLeft = [&]
    { return std::ranges::count (prompts.asked, juce::String ("Edits not confirmed"), &Prompts::Question::title); };

    for (const auto& edit : edits)
        for (const auto& ending : endings)
            for (const auto& trouble : troubles)
            {
                // A pause is forgotten with the unit that it was for.
                if (trouble.unplugs && juce::String (ending.what) == "pause")
                    continue;

                if (trouble.readAsAnyAnswer && edit.block != edits[0].block)
                    continue;

                SCOPED_TRACE (edit.what);
                SCOPED_TRACE (ending.what);
                SCOPED_TRACE (trouble.what);
                auto* first = showTheFirstKnobOf (edit.block);
                ASSERT_NE (first, nullptr);
                auto& knob = *first;
                const auto effect = knob.effectId, parameter = knob.parameterId;
                const auto start = unit.getParameter (effect, parameter);
                const auto toldBefore = toldOfEditsLeft();

                trouble.begin();
                auto& readout = *knob.getValueReadout();
                readout.showEditor();
                readout.getCurrentTextEditor()->setText ("-20");
                pressKey (*readout.getCurrentTextEditor(), juce::KeyPress::returnKey);
                pumpMessages();
                const auto begunAt = clock.nowMs();
                ending.begin();

                if (trouble.unplugs)
                {
                    runFor (100);
                    unit.unplug();
                }

                EXPECT_TRUE (runUntil (ending.hasEnded));
                EXPECT_LE (clock.nowMs() - begunAt,
                           DeviceConnection::longestEditWaitMs + 2 * EditorShell::tickIntervalMs);

                // An unplugged port is found closed on the next tick.
                runFor (2 * EditorShell::tickIntervalMs);
                const auto told = toldOfEditsLeft() > toldBefore;

                unit.setLineNoise ({});
                unit.setSilent (false);
                unit.replug();
                context->settings.midiIn = ports.name;
                ASSERT_TRUE (connect());

                // What the unit took needs no word; what it may not have, does, and only that.
                const auto landed = ! juce::exactlyEqual (unit.getParameter (effect, parameter), start);
                EXPECT_TRUE (landed || told) << unit.getParameter (effect, parameter);
                EXPECT_FALSE (told && juce::String (trouble.what) == "a clean line");
                unit.setParameter (effect, parameter, start);
            }
}

} // namespace qb7::test
