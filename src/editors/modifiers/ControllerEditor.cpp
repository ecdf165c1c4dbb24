/*
 * Opens the settings page of a modifier's source controller, chosen from a fixed table that also
 * decides which sources have a page. Opening sets the frame, fits the page into it and shows the
 * page's variant for the controllers block; closing only hides the dialog.
 */
#include "editors/modifiers/ControllerEditor.h"

#include "editors/sequencer/SequencerDialog.h"

namespace qb7
{
namespace
{

struct SourcePage
{
    int source;
    const char* name;
    const char* variant = "ControllersViaModifier";
    juce::Rectangle<int> frame { 259, 266, 1020, 390 };
};

// Both LFO sources, 7 and 8, lead to the same page. A source not listed, such as 0, yields null
// from findSourcePage, which hasPageFor reports as false and open ignores.
const SourcePage sourcePages[] = {
    { 7, "LFO" },       { 8, "LFO" }, { 9, "ADSR" }, { 10, "Sequencer", "Controllers", SequencerDialog::frameBounds },
    { 11, "Envelope" },
};

const SourcePage* findSourcePage (int source)
{
    const auto found = std::ranges::find (sourcePages, source, &SourcePage::source);
    return found != std::end (sourcePages) ? found : nullptr;
}

} // namespace

ControllerEditor::ControllerEditor (const EditorContext& context)
    : OverlayDialog ({ context.skin, "ModifierDialog" }), page (context)
{
    setName ("ControllerEditor");
    setAlwaysOnTop (true);
    addAndMakeVisible (page);
}

bool ControllerEditor::hasPageFor (int source) { return findSourcePage (source) != nullptr; }

void ControllerEditor::open (int source)
{
    const auto* sourcePage = findSourcePage (source);

    if (sourcePage == nullptr)
        return;

    setFrame (sourcePage->frame);
    titleLabel->setText (juce::String ("Controllers: ") + sourcePage->name, juce::dontSendNotification);
    // Taken after setFrame, since the body depends on the frame that this source has just been
    // given.
    page.setBounds (getBody().reduced (1));
    page.showFixedPage (EffectId::controllers, sourcePage->variant, sourcePage->name);
    showAndTakeFocus();
}

void ControllerEditor::requestClose()
{
    page.closeDropDownPickers();
    setVisible (false);
}

void ControllerEditor::Page::editModifier (KVSEffectParam&)
{
    context.prompts.showAlert (
        Prompts::Icon::info, "QB7-Edit",
        "You are currently editing the controller Source of a Modifier.\n\n"
        "To add a new modifier on this controller, finish editing this one and then add a new one "
        "by opening \"Controllers\" from the main QB7-Edit window.");
}

} // namespace qb7
