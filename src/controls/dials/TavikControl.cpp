/*
 * Lets the user drag a handle inside a travel rectangle and turns its place into two proportions.
 * A drag computes the position from the mouse and reports a change, while showRecord() sets the
 * same position from records; both end in placeHandle(), which maps it back to pixels. The
 * dragging flag decides which of the two sources has the say. The skin is read beforehand by
 * loadTavikSkin() and copied into the control.
 */
#include "controls/dials/TavikControl.h"

#include "skin/SkinValues.h"
#include "widgets/buttons/KVSDrawableButton.h"
#include "widgets/dials/DialValues.h"

namespace qb7
{

namespace
{
    float proportionOf (int offset, int length)
    {
        // An offset of 30 in a length of 120 gives 0.25. A travel without length gives 0, which
        // avoids a division by zero.
        return length > 0 ? limitProportion ((float) offset / (float) length) : 0.0f;
    }
} // namespace

void loadTavikSkin (const SkinManager* document, const juce::XmlElement* element, TavikSkin& skin)
{
    skin = {};

    if (document == nullptr || element == nullptr)
        return;

    const SkinAttributes speaker { findSkinWidget (element, "imageSpeaker") };
    skin.bounds = SkinAttributes (element).getRectangle ("bounds");
    skin.speakerImage = loadSkinDrawable (*document, speaker.getText ("image"));
    skin.imagePlacement = speaker.getRectangle ("imagePlacement");

    // Without this element the travel stays empty, so the handle sits at 0, 0 whatever the
    // position.
    if (const auto* micElement = findSkinWidget (element, "mic"))
    {
        const SkinAttributes mic { micElement };
        skin.travelBounds = mic.getRectangle ("travel_bounds");
        skin.colour = mic.getColour ("color");
        skin.ringDiameter = mic.getInt ("diameter_ring");
        skin.centreDiameter = mic.getInt ("diameter_center");
        skin.topIsZero = mic.getBool ("topIsZero");
    }
}

std::unique_ptr<TavikControl> createTavikControlFromSkin (const TavikSkin& skin)
{
    return std::make_unique<TavikControl> (skin);
}

//==============================================================================
TavikControl::TavikControl (const TavikSkin& skinToUse) : skin (skinToUse)
{
    setBounds (skin.bounds);
    // The two extra pixels leave one free on each side of the ring: a ring of 12 gets a handle of
    // 14.
    handle.setSize (skin.ringDiameter + 2, skin.ringDiameter + 2);

    for (const auto& [type, diameter] : { std::pair { RectButtonShape::Type::ellipseFill, skin.centreDiameter },
                                          std::pair { RectButtonShape::Type::ellipseLine, skin.ringDiameter } })
    {
        RectButtonShape shape;
        shape.type = type;
        shape.colour = skin.colour;
        shape.bounds = handle.getLocalBounds().toFloat().withSizeKeepingCentre ((float) diameter, (float) diameter);

        for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
            handle.addStateLayer (state, shape);
    }

    handle.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    // The handle's mouse events arrive in the same methods as the control's own, which is why
    // those methods compare eventComponent.
    handle.addMouseListener (this, true);
    addAndMakeVisible (handle);
    placeHandle();
}

void TavikControl::placeHandle()
{
    const auto& travel = skin.travelBounds;
    const auto across = juce::roundToInt ((float) travel.getWidth() * position.x);
    const auto away = juce::roundToInt ((float) travel.getHeight() * position.y);
    // For a travel at 10, 20 of 100 by 50 and a position of 0.25, 0.2, the centre lies at x = 35
    // and at y = 30 counted from the top, or y = 60 counted from the bottom.
    handle.setCentrePosition (travel.getX() + across,
                              skin.topIsZero ? travel.getY() + away : travel.getBottom() - away);
}

void TavikControl::showRecord (const ParamValue& record)
{
    // Records that come during a drag are dropped, not kept for later; otherwise they would pull
    // the handle from under the mouse.
    if (dragging)
        return;

    if (record.paramId == parameterId)
        position.x = limitProportion (record.value);

    if (record.paramId == secondaryParameterId)
        position.y = limitProportion (record.value);

    placeHandle();
}

void TavikControl::paint (juce::Graphics& g)
{
    if (skin.speakerImage != nullptr)
        skin.speakerImage->drawWithin (g, skin.imagePlacement.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void TavikControl::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != &handle || ! isEnabled())
        return;

    // After a double-click the handle must follow the device's answer, which comes while the button is still down.
    dragging = e.getNumberOfClicks() <= 1;

    if (! dragging)
        setChangeCode (PARAM_CHANGE_CODE::resetToDefault);
}

void TavikControl::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != &handle || ! handle.isEnabled())
        return;

    const auto& travel = skin.travelBounds;
    // The event is relative to the handle, which itself moves with the drag, so it is converted to
    // this control's coordinates first.
    const auto mouse = e.getEventRelativeTo (this).getPosition();

    // mouseDown() leaves the flag off after a double-click, so a drag that follows has to set it
    // here.
    dragging = true;
    position = { proportionOf (mouse.x - travel.getX(), travel.getWidth()),
                 proportionOf (skin.topIsZero ? mouse.y - travel.getY() : travel.getBottom() - mouse.y,
                               travel.getHeight()) };
    placeHandle();
    // Reported last, so that getEdit() and getSecondaryProportion() already return the new
    // position.
    setChangeCode (PARAM_CHANGE_CODE::valueChanged);
}

void TavikControl::mouseUp (const juce::MouseEvent& e)
{
    // No check for being enabled here: a control disabled in the middle of a drag must still clear
    // the flag, or showRecord() would go on ignoring records.
    if (e.eventComponent == &handle)
        dragging = false;
}

} // namespace qb7
