/*
 * Shows a skinned message as a centred column of logo, text, extra component and button, with the
 * icon at the left. resizeToFitText() works out the areas that paint() draws into, so it has to be
 * called once the text, icon and parts are set, and again when they change. Keys and the button
 * both close the dialog through ModalWindow::closeWindowOf().
 */
#include "widgets/dialogs/GenericDialogContent.h"

#include "skin/SkinDrawing.h"
#include "widgets/buttons/KVSToggleButton.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{

GenericDialogContent::GenericDialogContent (GenericDialogSkin skinToUse) : skin (std::move (skinToUse))
{
    setOpaque (true);
    // Lets ModalWindow give this the focus, so that the closing keys arrive in keyPressed().
    setWantsKeyboardFocus (true);
}

// Defined here because deleting okButton needs the complete KVSToggleButton, which the header only
// declares.
GenericDialogContent::~GenericDialogContent() = default;

void GenericDialogContent::addOkButton (const juce::String& caption)
{
    okButton = std::make_unique<KVSToggleButton>();
    okButton->offImage = skin.okButtonUpImage;
    okButton->onImage = skin.okButtonDownImage;
    // The button is as large as its "up" image and sits at the origin until resizeToFitText()
    // moves it.
    okButton->stateRect = skin.okButtonUpImage.getBounds();
    okButton->arrowKeys = false;
    okButton->texts[0] = { .bounds = skin.okButtonTextRect,
                           .justification = skin.okButtonTextJustify,
                           .font = skin.okButtonFont,
                           .colour = skin.okButtonTextColour,
                           .fontSize = skin.okButtonFont.getHeight(),
                           .text = caption,
                           .useStateColours = true,
                           .normalColour = skin.okButtonTextColour,
                           .overColour = skin.okButtonTextColourOver,
                           .downColour = skin.okButtonTextColourDown,
                           .onColour = skin.okButtonTextColourActive };

    okButton->juce::Component::setName ("okButton");
    okButton->setTitle (caption);
    okButton->setBounds (okButton->stateRect);
    okButton->setWantsKeyboardFocus (true);
    okButton->addChangeListener (this);
    addAndMakeVisible (*okButton);
}

void GenericDialogContent::setExtraComponent (std::unique_ptr<juce::Component> component)
{
    // Deletes a component set earlier, which JUCE then takes out of its parent.
    extraComponent = std::move (component);
    addAndMakeVisible (extraComponent.get());
}

void GenericDialogContent::resizeToFitText()
{
    // Asked for first, since setSize() repaints nothing when the size stays the same.
    repaint();

    if (! skin.isLoaded)
        return;

    constexpr int textMargin = 10, blankLines = 2;
    const auto lines = juce::StringArray::fromTokens (text, "\n", {});
    int widest = 0;

    for (const auto& line : lines)
        widest = std::max (widest, static_cast<int> (std::ceil (getTextWidth (skin.textFont, line))));

    const auto icon = skin.getIcon (iconKind).getBounds();
    // The icon's width is reserved on both sides, which keeps the text centred and clear of it: a
    // line of 200 with an icon of 32 gives 200 + 64 + 10 = 274.
    const auto width = std::max (widest + 2 * icon.getWidth() + textMargin, getWidth());
    auto y = skin.imageYOffset;

    // Each call places one part at y and moves y below it, so the order of the calls is the order
    // on screen. An empty size takes no height.
    const auto takeCentred = [&] (juce::Rectangle<int> size)
    {
        const auto area = size.withPosition (std::max (0, width / 2 - size.getWidth() / 2), y);
        y = area.getBottom();
        return area;
    };

    logoArea = takeCentred (showLogo ? skin.logoImage.getBounds() : juce::Rectangle<int>());
    textArea = takeCentred ({ showLogo ? width : width - 2 * icon.getWidth(),
                              static_cast<int> (static_cast<float> (lines.size() + blankLines) * skin.textFontSize) });

    if (extraComponent != nullptr && extraComponent->isVisible())
    {
        extraComponent->setBounds (takeCentred (extraComponent->getBounds()));
        y += static_cast<int> (skin.textFontSize);
    }

    if (okButton != nullptr)
        okButton->setBounds (takeCentred (okButton->getBounds()));

    // Keeps a short text from cutting off the icon: with an offset of 10, y at 30 and an icon 48
    // high, the height is 58, just where the icon ends.
    setSize (width, std::max (icon.getHeight(), y) + skin.imageYOffset);
}

void GenericDialogContent::paint (juce::Graphics& g)
{
    g.fillAll (skin.isLoaded ? skin.backgroundColour : juce::Colour { 0xff828384 });
    g.drawImageAt (skin.getIcon (iconKind), 0, skin.imageYOffset);

    if (showLogo)
        g.drawImage (skin.logoImage, logoArea.toFloat());

    g.setColour (skin.textFontColour);
    g.setFont (skin.textFont);
    g.drawFittedText (text, textArea, juce::Justification::centred, std::numeric_limits<int>::max());
}

bool GenericDialogContent::keyPressed (const juce::KeyPress& key)
{
    for (const auto code : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey, juce::KeyPress::escapeKey })
    {
        // Compares the key code alone, so Shift+Return closes the dialog too.
        if (key.isKeyCode (code))
        {
            ModalWindow::closeWindowOf (*this);
            return true;
        }
    }

    return false;
}

void GenericDialogContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The button may report other changes, and only a toggle closes. It is the one broadcaster
    // listened to, so okButton is set here.
    if (okButton->getChangeCode() == PARAM_CHANGE_CODE::toggled)
        ModalWindow::closeWindowOf (*this);
}

} // namespace qb7
