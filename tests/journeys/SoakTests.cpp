/*
 * Works the whole editor at random for a set time and checks after every round that it can still
 * control the unit. Each act() rolls one action, lets the program run a little, answers what it
 * asks and launches it again if it has quit. Every random choice in the fixture draws on one
 * generator started from the seed, so adding or removing a draw changes the rest of the run.
 * Trouble on the link may last over many actions until mendLink() or expectRecovery() clears it.
 */
#include "UserRig.h"

#include <iostream>

#include <dlfcn.h>

namespace qb7::test
{
namespace
{
    int readNumber (const char* variable, int fallback)
    {
        // Text that is not a number reads as 0, not as the fallback. For QB7_SOAK_SECONDS that
        // means no round is played.
        return juce::SystemStats::getEnvironmentVariable (variable, juce::String (fallback)).getIntValue();
    }

    /** Only the sanitizers keep this count. The process's size would mostly show their own bookkeeping. */
    juce::String describeHeap()
    {
        // Looked up at run time, so the program also links without a sanitizer. The symbol is then
        // missing and the text stays empty.
        const auto count =
            reinterpret_cast<size_t (*)()> (dlsym (RTLD_DEFAULT, "__sanitizer_get_current_allocated_bytes"));
        // Shifting by 10 divides by 1024: 5242880 bytes are shown as 5120 KB.
        return count != nullptr ? ", " + juce::String (count() >> 10) + " KB in use" : juce::String();
    }

    /** A careless user on a bad cable. QB7_SOAK_SECONDS and QB7_SOAK_SEED choose the run; threads keep two runs of one
        seed from being quite the same.
    */
    struct Soak : testing::Test, UserRig
    {
        // Gives 0 to limit - 1. A limit of 0, as from a component without width, is raised to 1
        // and gives 0.
        int below (int limit) { return random.nextInt (std::max (1, limit)); }
        bool oneIn (int chances) { return below (chances) == 0; }
        // The items must not be empty, since index 0 is read in any case. Returns a copy, which
        // outlives a temporary list.
        auto pick (const auto& items) { return std::data (items)[below ((int) std::size (items))]; }
        // Braces fix the order of the two draws, x before y, so a seed gives the same point with
        // every compiler.
        juce::Point<int> pointIn (juce::Component& c) { return { below (c.getWidth()), below (c.getHeight()) }; }

        void pass (int ticks)
        {
            for (int i = 0; i < ticks && ! hasQuit; ++i)
            {
                // Each step also sleeps for a real millisecond, which gives other threads a chance
                // to work. The loop ends early once the editor has quit.
                tick();
                pumpMessages();
                juce::Thread::sleep (1);
            }
        }

        void answerPrompts()
        {
            if (const auto items = listItems (prompts.menu); ! items.empty())
                prompts.chooseMenuItem (pick (items).text);

            // Cleared whether or not an item was chosen, so the same menu is not answered again
            // next time.
            prompts.menu.clear();

            while (prompts.isShowing() && ! hasQuit)
            {
                // Half of the time the first button is tried, otherwise one of six places, which
                // may hold no button. If nothing was pressed, the prompt is answered as a file
                // chooser.
                if (! prompts.pressAt (oneIn (2) ? 0 : below (6)))
                    prompts.pickFiles (chooseFiles());

                pass (1);
            }
        }

        juce::Array<juce::File> chooseFiles()
        {
            using Mode = Prompts::FileRequest::Mode;

            // No files means that the user cancelled.
            if (oneIn (5))
                return {};

            if (prompts.fileRequest.mode == Mode::folder)
                return juce::Array<juce::File> (files.folder);

            // Just four names, so later saves meet existing files, and these can be opened again
            // as well.
            if (prompts.fileRequest.mode == Mode::save)
                return juce::Array<juce::File> (files / ("saved" + juce::String (below (4))));

            return juce::Array<juce::File> (pick (files.folder.findChildFiles (juce::File::findFiles, false)));
        }

        void chooseCommand()
        {
            // A modal window keeps the user from the main menus.
            if (&front() != &window())
                return;

            // Items without an action are passed over by the checked call.
            if (const auto items = listItems (getMenu (below (countMenus()))); ! items.empty())
                juce::NullCheckedInvocation::invoke (pick (items).action);
        }

        static void listControls (juce::Component& parent, std::vector<juce::Component*>& controls)
        {
            for (auto* child : parent.getChildren())
            {
                // The menu bar would open real menus.
                if (child->isVisible() && dynamic_cast<juce::MenuBarComponent*> (child) == nullptr)
                {
                    controls.push_back (child);
                    listControls (*child, controls);
                }
            }
        }

        void useMouse()
        {
            auto& area = &front() == &window() ? content() : front();
            // The area itself is on the list, so pick() has something to choose even when no child
            // is visible.
            std::vector<juce::Component*> controls { &area };
            listControls (area, controls);

            auto& control = *pick (controls);
            // The mouse helpers take positions in the area, not in the control. A control may be
            // partly scrolled out of it, hence the check that follows.
            const auto at = area.getLocalPoint (&control, pointIn (control));

            if (! area.getLocalBounds().contains (at)
                || dynamic_cast<juce::MenuBarComponent*> (area.getComponentAt (at)))
                return;

            const auto keys = pick (std::array { Keys::none, Keys::none, Keys::none, Keys::shift, Keys::command });

            // Three rolls of eight click and two drag; the others happen once each.
            switch (below (8))
            {
                case 0: doubleClick (area, at, keys); break;
                case 1: rightClick (area, at); break;
                case 2: Pointer (area, at).turnWheel (oneIn (2) ? 0.3f : -0.3f); break;
                case 3:
                case 4: dragSlowly (area, at, keys); break;
                default: click (area, at, keys); break;
            }
        }

        /** The editor ticks, and the unit may change or go, with the button held. */
        void dragSlowly (juce::Component& area, juce::Point<int> at, int keys)
        {
            // pass() may close and delete the window being dragged in. The pointer then becomes
            // null and the loop stops before it is used again.
            const juce::Component::SafePointer<juce::Component> alive (&area);
            Pointer pointer (area, at, keys);
            pointer.press();

            for (int i = 0; i < 3 && alive != nullptr; ++i)
            {
                // Moves by -80 to 80 each way, so a drag can also leave the area.
                at += { below (161) - 80, below (161) - 80 };
                pointer.moveTo (area, at);

                if (oneIn (10))
                    oneIn (2) ? playUnit() : troubleLink();

                pass (2);
            }
        }

        void useKeyboard()
        {
            using Key = juce::KeyPress;
            const int keys[] { Key::returnKey, Key::escapeKey, Key::tabKey, Key::upKey, Key::downKey, Key::leftKey,
                               Key::rightKey, Key::deleteKey, Key::spaceKey, Key::pageDownKey, '-', '7', 'b', 'x' };

            if (oneIn (4))
                pressKey (front(), pick (std::array { 'z', 'y', 'c', 'v', 'x', 'a', 's', '2' }), Keys::command);
            else
                pressKey (front(), pick (keys));
        }

        void playUnit()
        {
            switch (below (4))
            {
                case 0: unit.selectPreset (below (40)); break;
                case 1: unit.selectScene (below (4)); break;
                case 2: unit.setChannel (amp, below (4)); break;
                default: unit.setBypassed (amp, oneIn (2)); break;
            }
        }

        void troubleLink()
        {
            switch (below (8))
            {
                case 0: unit.unplug(); break;
                case 1: unit.setSilent (true); break;
                case 2: unit.damageChecksum (1 + below (10)); break;
                case 3: unit.refuseFrame (1 + below (10), 1 + below (30)); break;
                case 4: unit.setLatency (below (4)); break;
                default: sendNonsense(); break;
            }
        }

        /** One of the editor's own requests comes back changed, so that it may be taken for a reply. */
        void sendNonsense()
        {
            const auto messages = unit.getMessages();

            if (messages.empty() || messages.back().bytes.size() <= SysExFrame::minimumSize)
                return;

            const auto& frame = messages.back().bytes;
            Bytes payload (frame.begin() + SysExFrame::payloadOffset, frame.end() - 2);
            // Cuts the payload or fills it up with zeros, to a length of 0 to 79. About one byte
            // in eight is then replaced, staying below 128 as SysEx data must.
            payload.resize ((size_t) below (80));

            for (auto& byte : payload)
                if (oneIn (8))
                    byte = (uint8_t) below (128);

            ports.deliver (buildSysExMessage (getFrameFunction (frame), payload, getFrameModel (frame)));
        }

        void mendLink()
        {
            // A damaged checksum or refused frame that was ordered earlier is not taken back here,
            // which is why expectRecovery() allows several tries.
            unit.setSilent (false);
            unit.setLatency (0);

            if (! unit.isPluggedIn())
                unit.replug();
        }

        void act()
        {
            // Of 100 rolls, 15 choose commands, 50 use the mouse, 17 the keyboard, 5 play the
            // unit, 4 trouble the link, 1 moves the clock, 1 paints the front window and 7 mend
            // the link.
            const auto roll = below (100);

            if (roll < 15)       chooseCommand();
            else if (roll < 65)  useMouse();
            else if (roll < 82)  useKeyboard();
            else if (roll < 87)  playUnit();
            else if (roll < 91)  troubleLink();
            else if (roll < 92)  clock.advance (below (20000));
            else if (roll < 93)  std::ignore = front().createComponentSnapshot (front().getLocalBounds());
            else                 mendLink();

            pass (1 + below (5));
            answerPrompts();

            if (hasQuit)
                launch();
        }

        /** With the cable mended, the editor must come back by itself, and work the unit again. */
        void expectRecovery()
        {
            mendLink();

            // Trouble that was ordered for a later frame may still spoil a try.
            for (int attempt = 0; attempt < 4; ++attempt)
            {
                ASSERT_TRUE (returnToMainView()) << status();
                // Goes to the next scene, with 3 wrapping to 0. It differs from the present one,
                // so reaching it shows that the command got through.
                const auto scene = (unit.getStatus().scene + 1) % 4;
                perform (CommandId::selectScene1 + scene);
                runFor (1000);

                if (unit.getStatus().scene == scene)
                    return;
            }

            FAIL() << "The editor no longer works the unit: " << status();
        }

        // Must stay above random, because members are initialised in the order they are declared.
        const int seed = readNumber ("QB7_SOAK_SEED", 1);
        juce::Random random { seed };
        TempFolder files;
    };
} // namespace

TEST_F (Soak, EndsWithAWorkingEditor)
{
    constexpr int actionsPerRound = 150;

    ASSERT_TRUE (saveDataToFile (files / "preset.syx", unit.getPresetDump (3)));
    ASSERT_TRUE (saveDataToFile (files / "cabinet.syx", unit.getCabinetDump (3)));
    // Opening files at random should also meet one that can't be read as a dump.
    ASSERT_TRUE (saveTextToFile (files / "junk.syx", "Not a dump"));
    ASSERT_TRUE (connect());

    const auto end = juce::Time::getCurrentTime() + juce::RelativeTime (readNumber ("QB7_SOAK_SECONDS", 3));

    // The time is checked between rounds, so a round that has begun is finished, recovery
    // included.
    for (int round = 1; juce::Time::getCurrentTime() < end; ++round)
    {
        for (int i = 0; i < actionsPerRound; ++i)
            act();

        // A failed ASSERT inside expectRecovery() ends only that function. This wrapper ends the
        // test too, and names the seed and the round.
        ASSERT_NO_FATAL_FAILURE (expectRecovery()) << "seed " << seed << ", round " << round;

        // The doubles' logs would pass for growing memory.
        unit.clearMessages();
        prompts.asked.clear();
        std::cout << "seed " << seed << ": " << round * actionsPerRound << " actions" << describeHeap() << std::endl;
    }
}

} // namespace qb7::test
