/*
 * Shows the selected result and turns its buttons into requests for the dialog. The dialog pushes
 * in the texts, the position and the enabled state, and each button hands its DetailsRequest to
 * onRequest. The component itself keeps only the audition target and the state of the automatic
 * audition. The dialog moves its top edge with the splitter, so the description and the painted
 * body follow the current height.
 */
#include "sharing/view/VornChangeDetailsComponent.h"

#include "base/Prompts.h"

namespace qb7
{

namespace
{
    // Scratchpads count from 0 in the code and from 1 on screen: 0 reads "Scratchpad 1".
    juce::String getScratchpadName (int scratchpad) { return "Scratchpad " + juce::String (scratchpad + 1); }
} // namespace

VornChangeDetailsComponent::VornChangeDetailsComponent (const SkinManager& skin, Prompts& promptsToUse)
    : prompts (promptsToUse), section (skin, "VornChangeDetailsComponent")
{
    using enum DetailsRequest;

    for (const auto& button : { std::pair { "btnPreviousPreset", previous }, { "btnNextPreset", next },
                                { "btnAudition", audition }, { "btnSaveToDisk", saveToDisk },
                                { "btnSaveToDevice", saveToDevice } })
        requestButtons.push_back (section.addPaintedButton (
            *this, button.first,
            [this, request = button.second] { juce::NullCheckedInvocation::invoke (onRequest, request); }));

    // The order of the names fixes which line each text of showTexts goes to, and their number
    // must match numLines.
    for (size_t i = 0; const auto* name : { "labelName", "labelAuthor", "labelArtist", "labelSong", "labelInstrument" })
        lines[i++] = section.addLabel (*this, name);

    labelSelectedItemIndex = section.addLabel (*this, "labelSelectedItemIndex");
    labelAuditionTo = section.addLabel (*this, "labelAuditionTo");
    ddAuditionTo = section.addButton (*this, "ddAuditionTo", [this] { showAuditionTargetMenu(); });
    autoAuditionCheckbox = section.addCheckBox (*this, "autoAuditionCheckbox");

    descriptionText = section.addTextEditor (*this, "descriptionText");
    descriptionText->setReadOnly (true);
    descriptionText->setMultiLine (true, true);
    descriptionText->setCaretVisible (false);
    descriptionText->setScrollBarThickness (section["descriptionText"].getInt ("scrollbarThickness"));
    // Taken while the editor still has its bounds from the skin. With a body 300 high and an
    // editor ending at 280, the margin is 20; at a height of 250, resized then ends the editor at
    // 230.
    descriptionBottomMargin = section["detailsBottomRect"].getBounds().getHeight() - descriptionText->getBottom();

    // Writes to ddAuditionTo, so the button has to exist already.
    setAuditionTarget (0);
    setAuditionTargetVisible (false);
}

void VornChangeDetailsComponent::showDetails (const ResultRecord& record, ResultKind kind)
{
    const auto text = [&] (const char* caption, const char* key) { return caption + record.getText (key); };
    const auto flag = [&] (const juce::String& caption, const char* key)
    { return caption + (record.getFlag (key) ? "Y" : "N"); };
    const auto isPreset = kind == ResultKind::preset;

    // Both kinds share the same five lines, so each kind must fill them all, or the text of the
    // previous record would need clearing separately.
    showTexts ({ record.getText ("name"),
                 text ("Author: ", "author"),
                 isPreset ? text ("Band/Artist/Player: ", "artist") : text ("Type: ", "cabtype"),
                 isPreset ? text ("Song: ", "song") : flag ("Lumiris: ", "lumiris"),
                 isPreset ? text ("Instrument: ", "instrument") : flag ("Quorrel of a live amp/cab: ", "live") },
               text ("Description: ", "description"));
}

void VornChangeDetailsComponent::clearDetails() { showTexts ({}, {}); }

void VornChangeDetailsComponent::showTexts (const std::array<juce::String, numLines>& texts,
                                            const juce::String& description)
{
    for (size_t i = 0; i < numLines; ++i)
        lines[i]->setText (texts[i], juce::dontSendNotification);

    // The dialog shows the details again at each update, also for an unchanged record. Leaving an
    // equal text alone keeps the place to which the user has scrolled; a new text starts at its
    // top.
    if (description != descriptionText->getText())
    {
        descriptionText->setText (description, false);
        descriptionText->setCaretPosition (0);
    }
}

void VornChangeDetailsComponent::setPositionText (const juce::String& text)
{
    labelSelectedItemIndex->setText (text, juce::dontSendNotification);
}

// The description stays enabled, so it can still be scrolled and read meanwhile.
void VornChangeDetailsComponent::setControlsEnabled (bool shouldBeEnabled)
{
    for (auto& button : requestButtons)
        button->setEnabled (shouldBeEnabled);

    ddAuditionTo->setEnabled (shouldBeEnabled);
    autoAuditionCheckbox->setEnabled (shouldBeEnabled);
}

void VornChangeDetailsComponent::setAuditionTargetVisible (bool shouldBeVisible)
{
    labelAuditionTo->setVisible (shouldBeVisible);
    ddAuditionTo->setVisible (shouldBeVisible);
}

void VornChangeDetailsComponent::showAuditionTargetMenu()
{
    juce::PopupMenu menu;

    // Ids are shifted by one, because 0 is JUCE's answer for a dismissed menu, which leaves the
    // target as it is. Choosing "Scratchpad 3" returns 3 and selects 2.
    for (int scratchpad = 0; scratchpad < scratchpadCount; ++scratchpad)
        menu.addItem (scratchpad + 1, getScratchpadName (scratchpad));

    prompts.showMenu (menu, juce::PopupMenu::Options().withTargetComponent (*ddAuditionTo),
                      whileAlive (*this,
                                  [this] (int id)
                                  {
                                      if (id > 0)
                                          setAuditionTarget (id - 1);
                                  }));
}

void VornChangeDetailsComponent::setAuditionTarget (int scratchpad)
{
    selectedScratchpad = scratchpad;
    ddAuditionTo->setMasterLabelText (getScratchpadName (scratchpad));
}

void VornChangeDetailsComponent::paint (juce::Graphics& g)
{
    const auto fill = [&] (const SkinSection& rectangle)
    {
        g.setColour (rectangle.getColour ("color", juce::Colours::grey));
        g.fillRect (rectangle.getBounds());
    };

    fill (section["detailsTopRect"]);

    const auto body = section["detailsBottomRect"];
    // The skin gives the position and width, but the height is the component's own, as the
    // splitter changes it.
    const auto area = body.getBounds().withHeight (getHeight()).toFloat();
    g.setColour (body.getColour ("color", juce::Colours::grey));
    g.drawRoundedRectangle (area, body.getFloat ("cornerSize"), body.getFloat ("outlineThickness"));
    g.fillRoundedRectangle (area, body.getFloat ("cornerSize"));

    // Painted after the body, which would otherwise cover it.
    fill (section["detailsDividerRect"]);
}

void VornChangeDetailsComponent::resized()
{
    // Only the bottom edge moves; the top stays where the skin put it.
    descriptionText->setBounds (descriptionText->getBounds().withBottom (getHeight() - descriptionBottomMargin));
}

} // namespace qb7
