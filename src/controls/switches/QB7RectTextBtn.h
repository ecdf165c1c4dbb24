#pragma once

#include "widgets/OnOffStyle.h"
#include "widgets/buttons/RectTextButton.h"

namespace qb7
{

/** What a button's children "btn" and "modifier" say. Fields are named after their skin keys. */
struct RectTextButtonSkin
{
    enum class ToggleType { none, basic, conspicuous };

    juce::Rectangle<float> bounds, boundsBtn, boundsLabel;
    juce::String text, toolTip;
    juce::Font font { juce::FontOptions() };
    float fontSize = 10.0f;

    juce::Colour fontColor { 0xffbebebe }, fontColorNormalOver { 0xffffffff }, fontColorOver { 0xffffffff };
    juce::Colour fontColorDown { 0xff00ffff }, fontColorDownOver { 0xffffffff };
    juce::Colour clrBtnFace { 0xff444444 }, clrBtnFaceOver { 0xff444444 };
    juce::Colour clrBtnFaceDown { 0xff000000 }, clrBtnFaceDownOver { 0xff000000 };
    juce::Colour clrBtnMiddle { 0xff000000 }, clrBtnMiddleOver { 0xff000000 };
    juce::Colour clrBtnMiddleDown { 0xff00ffff }, clrBtnMiddleDownOver { 0xff00ffff };
    juce::Colour topHighlightClr { 0xffffffff }, btmShadowClr { 0xff000000 };
    float topHighlightOpacity = 0.06f, btmShadowOpacity = 0.16f;
    float radius_outside = 0.0f, radius_middle = 0.0f, radius_face = 0.0f;
    ToggleType toggleType = ToggleType::none;

    float opacityNormal = 1.0f, opacityOver = 1.0f, opacityDown = 1.0f;
    const juce::Drawable *imageNormal = nullptr, *imageOver = nullptr, *imageDown = nullptr; ///< the skin's own
    juce::Rectangle<float> imageBounds;

    OnOffStyle modifier;
};

/** The button for a switch or a command of the device, on the parameter pages and in dialogs.

    It reports clicks through its binding (and to `onClick` and its listeners, as any button does), and never toggles by
    itself: its owner sets the state. Owned by its page or dialog; message thread only.
*/
class QB7RectTextBtn final : public RectTextButton
{
public:
    explicit QB7RectTextBtn (const RectTextButtonSkin&);

    /** Resets the record and, given a skin and an element, fills it. */
    static void loadSkin (const SkinManager*, const juce::XmlElement*, RectTextButtonSkin&);

    static std::unique_ptr<QB7RectTextBtn> createFromSkin (const RectTextButtonSkin&, bool wantsKeyboardFocus);

    /** Both steps in one. */
    static std::unique_ptr<QB7RectTextBtn> createFromWidget (const SkinManager&, const juce::XmlElement*,
                                                             bool wantsKeyboardFocus = true);

    void showRecord (const ParamValue&) override;
    void modifierEnabledChanged() override { repaint(); }
    void modifierAttachedChanged() override { repaint(); }

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;

private:
    using RectTextButton::clicked;
    void clicked (const juce::ModifierKeys&) override;

    void addLabels (const RectTextButtonSkin&);
    void addShapes (const RectTextButtonSkin&);

    OnOffStyle modifierStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QB7RectTextBtn)
};

} // namespace qb7
