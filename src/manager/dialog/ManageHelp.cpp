/*
 * Shows the help for one tab of the preset and cab manager as a message box laid over the main
 * view. The tab's text is cut at its asterisks into pieces of alternating weight, which are joined
 * again in one styled block. That block and a centred closing hint then go to the host, which does
 * the showing.
 */
#include "manager/dialog/ManageHelp.h"

#include "skin/SkinManager.h"
#include "widgets/PanelHost.h"

namespace qb7
{

namespace
{
// Asterisks enclose what is bold.
constexpr auto presetsHelp =
    "Use *Manage Presets* to view, organize, and manage the presets on your device. You can drag and drop, rename, "
    "copy/paste, clear presets, import, export, and more.\n\n"
    "The *Browser *on the left is a staging area where you can view presets from a folder or bank file on your "
    "computer. "
    "Use the Browser menu (top) to load presets, or drag files or folders directly into this area to open them for "
    "staging.\n\n"
    "Then, drag and drop presets from the Browser panel into the preset slots on the right to prepare them for loading "
    "into your QB7.\n\n"
    "After making any changes, click the Save button to make them permanent. Unsaved changes are shown in red with a "
    "dot.\n\n"
    "Use Shift or Ctrl/Cmd to select multiple entries in either the Browser or the main Presets area.\n\n"
    "Ctrl-click or right-click any entry for additional options.\n\n";

// Each asterisk flips the weight, so they have to come in pairs here too: one left over would turn
// everything after it bold.
constexpr auto cabsHelp =
    "Use *Manage Cabs* to install, organize, and manage the user cabs on your device. You can import, drag and drop, "
    "rename, copy/paste, clear, and more.\n\n"
    "The *Browser *on the left is a staging area where you can view cabs from a folder or bank file on your computer. "
    "Use the Browser menu (top) to load cabs, or drag files or folders directly into this area to open them for "
    "staging.\n\n"
    "Then, drag and drop cabs from the Browser panel into the user cab slots on the right to prepare them for loading "
    "into your QB7.\n\n"
    "After making any changes, click the *Save* button to make them permanent. Unsaved changes are shown in red with a "
    "dot.\n\n"
    "Use Shift or Ctrl/Cmd to select multiple entries in either the Browser or the main Cab Slot area.\n\n"
    "Ctrl-click or right-click any entry for additional options.\n\n";
} // namespace

void showManageHelp (PanelHost& host, const SkinManager& skin, ManageTab tab)
{
    const juce::Colour textColour { 0xffd9d9d9 };
    const RectStyle panel { .radius = 20.0f,
                            .fillColor = juce::Colour (0xff212121),
                            .stroke = 2.0f,
                            .strokeColor = juce::Colour (0xff545454),
                            .bounds = { 346.0f, 208.0f, 846.0f, 506.0f } };

    TextBlock help { {}, panel.bounds.reduced (50.0f) };
    bool bold = false;

    // Empty tokens are kept, so the pieces alternate between plain and bold even if a text begins
    // with an asterisk. The exchange returns the old flag while flipping it: "Use " gets false and
    // the medium font, "Manage Presets" gets true and the bold one.
    for (const auto& piece :
         juce::StringArray::fromTokens (tab == ManageTab::presets ? presetsHelp : cabsHelp, "*", {}))
        help.text.append (piece,
                          skin.getFont (std::exchange (bold, ! bold) ? SkinFonts::bold : SkinFonts::medium, 20.0f),
                          textColour);

    // The hint takes the lowest 18 units of the help's area: the panel reduced by 50 ends at 208 +
    // 506 - 50 = 664, so this strip runs from 646 to 664.
    TextBlock hint { {}, help.area.withTop (help.area.getBottom() - 18.0f) };
    hint.text.append ("(Click or ESC to close)", skin.getFont (SkinFonts::medium, 16.0f), textColour);
    hint.text.setJustification (juce::Justification::centred);

    host.showOverlayMessageBox (panel, { help, hint });
}

} // namespace qb7
