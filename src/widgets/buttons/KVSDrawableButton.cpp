/*
 * Builds picture buttons from Widget elements and decides which clicks they accept and how they
 * look in each state. One route fills an ImageButtonSkin with layered drawables and makes a button
 * from it; the other goes straight from element to button with plain images and an optional text
 * label. In the button itself, presses, drags and releases reach the JUCE base class only if
 * accepts() lets them through. Label colours follow the mouse events and picture opacities the
 * button state, and a timer started by each click puts the look right around modal windows.
 */
#include "widgets/buttons/KVSDrawableButton.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace qb7
{

namespace
{
using Style = juce::DrawableButton::ButtonStyle;

// The fallback counts only when the attribute is missing. "imagefitted" gives ImageFitted, as case
// is ignored, while a text that matches no entry gives ImageRaw.
Style readStyle (const SkinAttributes& keys, Style styleWhenAbsent)
{
    constexpr std::pair<const char*, Style> styles[] = { { "ImageFitted", Style::ImageFitted },
                                                         { "ImageAboveTextLabel", Style::ImageAboveTextLabel },
                                                         { "ImageOnButtonBackground", Style::ImageOnButtonBackground },
                                                         { "ImageStretched", Style::ImageStretched } };

    for (const auto& [name, style] : styles)
        if (keys.getText ("style").equalsIgnoreCase (name))
            return style;

    return keys.has ("style") ? Style::ImageRaw : styleWhenAbsent;
}

// Fills in each side separately and keeps the position: bounds of 10, 20, 0, 30 with a source of
// 48 by 24 become 10, 20, 48, 30.
juce::Rectangle<int> withMissingSizeFrom (juce::Rectangle<int> bounds, juce::Rectangle<int> source)
{
    return bounds.withSize (bounds.getWidth() != 0 ? bounds.getWidth() : source.getWidth(),
                            bounds.getHeight() != 0 ? bounds.getHeight() : source.getHeight());
}

juce::Rectangle<int> sizeOf (const juce::Drawable* drawable)
{
    return drawable != nullptr ? drawable->getDrawableBounds().toNearestInt() : juce::Rectangle<int>();
}

void addLabel (KVSDrawableButton& button, const SkinManager& document, const SkinAttributes& keys)
{
    const auto normal = keys.getColour ("labelFontColor");

    // A label rectangle without a width or height takes it from the button, so the button's bounds
    // must be set before this is called.
    button.setTextLabel (
        withMissingSizeFrom (keys.getRectangle ("labelTextRect"), button.getBounds()),
        document.getFont (keys.getText ("labelFont")).withHeight (keys.getFloat ("labelFontSize")),
        keys.getJustification ("labelTextJustify"),
        { normal, keys.getColour ("labelFontColorOver", normal), keys.getColour ("labelFontColorDown", normal) });
}
} // namespace

std::unique_ptr<juce::Drawable> loadSkinDrawable (const SkinManager& document, const juce::String& pictureList)
{
    // Only an empty list gives null. A list whose entries yield no picture still gives a
    // composite, with nothing in it.
    if (pictureList.isEmpty())
        return nullptr;

    // A composite deletes its children.
    auto layers = std::make_unique<juce::DrawableComposite>();

    // Later entries are drawn over earlier ones: "a.svg; b.png" puts b on top of a. An entry with
    // neither suffix is skipped.
    for (const auto& token : juce::StringArray::fromTokens (pictureList, ",;", {}))
    {
        const auto entry = token.trim();

        if (entry.contains (".svg"))
        {
            if (auto drawing = document.copyDrawable (entry))
                layers->addAndMakeVisible (drawing.release());
        }
        else if (entry.contains (".png"))
        {
            layers->addAndMakeVisible (new juce::DrawableImage (document.getImage (entry)));
        }
    }

    // This has to wait until all layers are in, because it measures the children present at the
    // time of the call.
    layers->resetContentAreaAndBoundingBoxToFitChildren();
    return layers;
}

void loadImageButtonSkin (const SkinManager* document, const juce::XmlElement* element, ImageButtonSkin& skin)
{
    // The record is reset even when an argument is null, so the caller then gets the defaults and
    // no pictures from an earlier load.
    skin = ImageButtonSkin();

    if (document == nullptr || element == nullptr)
        return;

    const SkinAttributes keys { element };
    const auto picture = [&] (const char* key) { return loadSkinDrawable (*document, keys.getText (key)); };

    skin.name = keys.getText ("name");
    skin.imageNormal = picture ("imageNormal");
    skin.imageOver = picture ("imageOver");
    skin.imageDown = picture ("imageDown");
    skin.imageNormalOn = picture ("imageNormalOn");
    skin.imageOverOn = picture ("imageOverOn");
    skin.imageDownOn = picture ("imageDownOn");

    const juce::Rectangle position { keys.getInt ("positionX"), keys.getInt ("positionY"), 0, 0 };
    // Without "bounds" the position comes from "positionX" and "positionY" and the size from the
    // normal picture: 5 and 8 with a 32 by 32 picture give 5, 8, 32, 32. The picture must
    // therefore be loaded first.
    skin.bounds = withMissingSizeFrom (keys.getRectangle ("bounds", position), sizeOf (skin.imageNormal.get()));
    skin.style = readStyle (keys, Style::ImageRaw);
    skin.toolTip = keys.getText ("toolTip");
    skin.accessibilityLabel = keys.getText ("accessibilityLabel");
    skin.useOpacity = keys.getBool ("useOpacity");
    skin.opacityNormal = keys.getFloat ("opacityNormal", 1.0f);
    skin.opacityDown = keys.getFloat ("opacityDown", 1.0f);
    skin.opacityOver = keys.getFloat ("opacityOver", 1.0f);
}

std::unique_ptr<KVSDrawableButton> createImageButtonFromSkin (const ImageButtonSkin& skin)
{
    auto button = std::make_unique<KVSDrawableButton> (juce::String(), skin.style);
    // Stands in for a missing normal picture, the one that setImages() requires. It can be a local
    // because the button copies the drawables it is given, which also leaves the skin's pictures
    // with the skin.
    const juce::DrawableImage blank;

    // Among dimmed pictures a solid one would look lit, so with opacities JUCE's own dimming shows the disabled state.
    const auto* disabled = skin.useOpacity ? nullptr : skin.imageNormal.get();
    const auto* disabledOn = skin.useOpacity ? nullptr : skin.imageNormalOn.get();

    button->Component::setName (skin.name);
    button->setBounds (skin.bounds);
    button->setImages (skin.imageNormal != nullptr ? skin.imageNormal.get() : &blank, skin.imageOver.get(),
                       skin.imageDown.get(), disabled, skin.imageNormalOn.get(), skin.imageOverOn.get(),
                       skin.imageDownOn.get(), disabledOn);
    button->setTooltip (skin.toolTip);
    button->longName = skin.accessibilityLabel;
    button->updateTitle();

    // The tooltip serves as the accessible title only when updateTitle() has left none.
    if (button->getTitle().isEmpty())
        button->setTitle (skin.toolTip);

    // Comes after setImages(), since the opacity is applied at once to the picture then showing.
    if (skin.useOpacity)
        button->setStateOpacities (skin.opacityNormal, skin.opacityOver, skin.opacityDown);

    return button;
}

std::unique_ptr<KVSDrawableButton> createDrawableButtonFromWidget (const SkinManager* document,
                                                                   const juce::XmlElement* element,
                                                                   const juce::String& componentName,
                                                                   juce::Button::Listener* listener,
                                                                   bool rightClickEnabled)
{
    if (document == nullptr || element == nullptr)
        return nullptr;

    const SkinAttributes keys { element };
    // Owns the drawables until the function returns, which is long enough because setImages()
    // copies them.
    juce::OwnedArray<juce::Drawable> pictures;

    const auto picture = [&] (const char* key, const juce::Drawable* fallback = nullptr) -> const juce::Drawable*
    { return keys.has (key) ? pictures.add (new juce::DrawableImage (keys.getImage (*document, key))) : fallback; };

    const juce::DrawableImage blank;
    const auto* up = picture ("upImage", &blank);
    const auto* over = picture ("overImage");
    const auto* down = picture ("downImage");

    auto button = std::make_unique<KVSDrawableButton> (componentName, readStyle (keys, Style::ImageStretched));
    // Missing pictures fall back to related ones. With just "upImage" and "downImage", the
    // disabled button shows the down picture, and the same two also serve the toggled-on state.
    button->setImages (up, over, down, picture ("disabledImage", down), picture ("upImageOn", up),
                       picture ("overImageOn", over), picture ("downImageOn", down), picture ("disabledImageOn"));
    button->setBounds (withMissingSizeFrom (keys.getBounds(), sizeOf (up)));
    button->setTooltip (keys.getText ("toolTip"));
    button->setTitle (keys.getText ("toolTip"));
    button->rightClickEnabled = rightClickEnabled;

    if (listener != nullptr)
        button->addListener (listener);

    if (keys.has ("labelTextRect"))
        addLabel (*button, *document, keys);

    return button;
}

//==============================================================================
KVSDrawableButton::KVSDrawableButton (const juce::String& nameOfComponent, ButtonStyle buttonStyle)
    : juce::DrawableButton (nameOfComponent, buttonStyle)
{
    // Otherwise the look-and-feel's colour would fill the background behind the picture while the
    // button is toggled on.
    setColour (backgroundOnColourId, juce::Colours::transparentBlack);
}

KVSDrawableButton::~KVSDrawableButton() = default;

void KVSDrawableButton::setStateOpacities (float normal, float over, float down)
{
    const auto limited = [] (float opacity) { return juce::jlimit (0.0f, 1.0f, opacity); };
    opacities = Opacities { limited (normal), limited (over), limited (down) };
    // Applies the new values to the current picture now instead of at the next change of state.
    buttonStateChanged();
}

void KVSDrawableButton::setTextLabel (juce::Rectangle<int> bounds, const juce::Font& font,
                                      juce::Justification justification, LabelColours colours)
{
    // The label is made on the first call; later calls only restyle it.
    if (textLabel == nullptr)
    {
        textLabel = std::make_unique<juce::Label> ("label");
        // Lets the mouse through, so that a click on the text presses the button.
        textLabel->setInterceptsMouseClicks (false, true);
        // The base class adds the picture as a child again when it swaps it, which would otherwise
        // cover the label.
        textLabel->setAlwaysOnTop (true);
        addAndMakeVisible (*textLabel);
    }

    textLabel->setBounds (bounds);
    textLabel->setFont (font);
    textLabel->setJustificationType (justification);
    labelColours = colours;
    showLabelColour (colours.normal);
    // Fills the label from shortName, which may have been set before there was a label to show it.
    nameChanged();
}

void KVSDrawableButton::showLabelColour (juce::Colour colour)
{
    if (textLabel != nullptr)
        textLabel->setColour (juce::Label::textColourId, colour);
}

// The value tells hover, not toggle state. It is also 1 while the button is pressed, since
// isOver() holds then too.
uint16_t KVSDrawableButton::getControlValue() const { return isOver() ? 1 : 0; }

// Changes only the state that is shown: any value but 0 looks pressed, and no click is sent.
void KVSDrawableButton::setControlValue (int value, uint16_t, const juce::String&)
{
    setState (value != 0 ? buttonDown : buttonNormal);
}

void KVSDrawableButton::nameChanged()
{
    if (textLabel != nullptr)
        textLabel->setText (shortName, juce::dontSendNotification);
}

// With leftClickEnabled, a left click passes and a right click needs rightClickEnabled as well.
// Without it, only right clicks can pass, and again only with rightClickEnabled. A false
// paramEnabled refuses them all.
bool KVSDrawableButton::accepts (juce::ModifierKeys mods) const
{
    if (! paramEnabled)
        return false;

    return leftClickEnabled ? mods.isLeftButtonDown() || rightClickEnabled
                            : mods.isRightButtonDown() && rightClickEnabled;
}

void KVSDrawableButton::mouseEnter (const juce::MouseEvent& event)
{
    showLabelColour (isEnabled() ? labelColours.over : labelColours.normal);
    juce::DrawableButton::mouseEnter (event);
}

void KVSDrawableButton::mouseExit (const juce::MouseEvent& event)
{
    showLabelColour (labelColours.normal);
    juce::DrawableButton::mouseExit (event);
}

void KVSDrawableButton::mouseDown (const juce::MouseEvent& event)
{
    if (isEnabled())
        showLabelColour (labelColours.down);

    if (accepts (event.mods))
        juce::DrawableButton::mouseDown (event);
}

void KVSDrawableButton::mouseDrag (const juce::MouseEvent& event)
{
    if (accepts (event.mods))
        juce::DrawableButton::mouseDrag (event);
}

void KVSDrawableButton::mouseUp (const juce::MouseEvent& event)
{
    // On a mouse-up the modifiers still name the button being released, so the test gives the same
    // answer as it did for the press.
    if (! accepts (event.mods))
        return;

    // Disabled components are sent mouse-up events too.
    if (sendsClickCode && isEnabled())
        setChangeCode (PARAM_CHANGE_CODE::toggled);

    // This call sends the click to the listeners, so the change code has to be set before it.
    juce::DrawableButton::mouseUp (event);
}

void KVSDrawableButton::focusGained (FocusChangeType cause)
{
    // The base class works out the state from whichever mouse button is held, so a refused click
    // would look like a press. Such a click shows the button as hovered instead.
    if (cause != focusChangedByMouseClick || accepts (juce::ModifierKeys::currentModifiers))
        juce::DrawableButton::focusGained (cause);
    else
        setState (buttonOver);
}

void KVSDrawableButton::buttonStateChanged()
{
    // The base class goes first because it chooses the current picture and sets that picture's
    // alpha itself, which would undo the opacity set below. For a disabled button its alpha is
    // left standing.
    juce::DrawableButton::buttonStateChanged();

    if (auto* picture = getCurrentImage(); picture != nullptr && opacities.has_value() && isEnabled())
        picture->setAlpha (isDown() ? opacities->down : isOver() ? opacities->over : opacities->normal);
}

// A click may open a modal window, after which no mouse event tells the button to stop looking hovered.
void KVSDrawableButton::clicked (const juce::ModifierKeys&)
{
    constexpr int modalWatchMs = 100;
    startTimer (modalWatchMs);
}

void KVSDrawableButton::timerCallback()
{
    const auto blocked = isCurrentlyBlockedByAnotherModalComponent();

    // With no modal window open, the first check after the click ends the watch. Otherwise it goes
    // on until the window has closed.
    if (! blocked)
        stopTimer();

    // Acts only when the blocked state changes: once when the modal window is first noticed and
    // once when it has gone.
    if (std::exchange (wasBlocked, blocked) != blocked)
    {
        showLabelColour (labelColours.normal);
        // Nothing was enabled or disabled; the call makes the base class work out the button's
        // state afresh and repaint it.
        enablementChanged();
    }
}

} // namespace qb7
