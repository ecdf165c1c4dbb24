/*
 * Puts the block editor in a test window together with what it works with: the expert page, the
 * colour palette and the save dialog. A test chooses a block, acts through commands, clicks or the
 * helpers here, and then reads either a control on the screen or the simulated unit. The tick set
 * up in the constructor drives both the editor and the expert page.
 */
#pragma once

#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "controls/palette/AmpChannelColorPalette.h"
#include "editors/block/EffectEditorContent.h"
#include "editors/library/BlockLibrarySaveDlg.h"
#include "editors/pages/EffectExpertEditor.h"
#include "skin/SkinDrawing.h"
#include "support/EditorRig.h"
#include "support/FakeLauncher.h"
#include "support/Gestures.h"

namespace qb7::test
{

/** The block editor on the screen, with a preset of Drive 1, the amp, an empty slot and Drive 2. */
struct BlockEditorRig : EditorRig
{
    static constexpr uint16_t drive1 = EffectId::drive1, drive2 = drive1 + 1, amp = EffectId::amp1,
                              cab = EffectId::cab1;
    static constexpr int typeParam = 10, gainParam = 11;

    BlockEditorRig()
    {
        // Slots count from 0 in this order, and the third stays empty.
        for (int slot = 0; const auto id : { drive1, amp, EffectId::none, drive2 })
            unit.setSlot (slot++, id);

        struct Backdrop : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (Palette::window); }
        };

        backdrop = std::make_unique<Backdrop>();
        backdrop->setBounds (window.getLocalBounds());
        show (*backdrop);
        show (editor);

        // Added without being made visible: they stay hidden until something asks for them.
        for (auto* panel : std::initializer_list<juce::Component*> { &expertPage, &palette, &saveDialog })
            window.addChildComponent (panel);

        editor.addCommands (commands);
        commands.add (CommandId::showExpertEdit, "Expert", {}, [this] { showExpertView (true); });
        commands.add (CommandId::leaveExpertEdit, "Standard", {}, [this] { showExpertView (false); });
        host.onParameterEdited = [this] { editor.markLoadedEntryChanged(); };

        onTick = [this]
        {
            editor.tick();
            expertPage.tick();
        };

        sync();
    }

    void showExpertView (bool shouldShow)
    {
        editor.setExpertView (shouldShow);
        expertPage.setVisible (shouldShow);
    }

    /** Performs a command and lets the device operation behind it run to its end. */
    [[nodiscard]] bool run (CommandId id, int argument = 0) { return commands.perform (id, argument) && sync(); }

    // Looks among the editor's direct children first and then in the whole window; a missing name
    // throws, so the test ends there instead of going on with a null.
    template <typename Type = juce::Component>
    Type& get (const juce::String& name)
    {
        // The Mix page has widgets of the same names as the editor's own.
        for (auto* child : editor.getChildren())
            if (auto* own = dynamic_cast<Type*> (child); own != nullptr && child->getName() == name)
                return *own;

        if (auto* found = findDescendant<Type> (window, name))
            return *found;

        throw std::runtime_error ("There is no component named " + name.toStdString());
    }

    QB7DropDownCtrl& typeList() { return get<QB7DropDownCtrl> ("TYPE"); }
    QB7DropDownCtrl& libraryList() { return get<QB7DropDownCtrl> ("LIBRARY"); }

    [[nodiscard]] bool choose (QB7DropDownCtrl& list, const juce::String& text)
    {
        list.showList();
        const auto found = prompts.chooseMenuItem (text);
        list.dispatchPendingMessages();
        return found;
    }

    /** Chooses the item at the end of a path of sub-menus, in the menu that is open. */
    [[nodiscard]] bool chooseFromMenu (const juce::StringArray& path)
    {
        for (int i = 0; i < path.size() - 1; ++i)
        {
            // The open menu is taken out of prompts and kept here while its sub-menu is copied.
            // When a name on the path is not found, prompts is left with an empty menu. The path
            // needs at least one entry.
            const auto menu = std::exchange (prompts.menu, {});

            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (it.getItem().text == path[i] && it.getItem().subMenu != nullptr)
                    prompts.menu = *it.getItem().subMenu;
        }

        return prompts.chooseMenuItem (path[path.size() - 1]) && sync();
    }

    void setOnChannel (int effect, int channel, int parameter, float value)
    {
        // The cab follows the amp's channel, so it is the amp that is switched for it; the channel
        // it was on is restored afterwards, and the test's own channel does not move.
        const auto owner = effect == cab ? amp : effect;
        const auto previous = unit.getChannel (owner);
        unit.setChannel (owner, channel);
        unit.setParameter (effect, parameter, value);
        unit.setChannel (owner, previous);
    }

    FakeLauncher launcher;
    std::unique_ptr<juce::Component> backdrop;
    EffectExpertEditor expertPage { editorContext };
    AmpChannelColorPalette palette { skin };
    BlockLibrarySaveDlg saveDialog { skin, blockLibrary };
    // Declared last, since it is built with the members above and must go before them.
    EffectEditorContent editor { { editorContext, launcher, expertPage, palette, saveDialog } };
};

} // namespace qb7::test
