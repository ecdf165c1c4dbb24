#pragma once

#include "widgets/look/FlatLookAndFeel.h"

namespace qb7
{

class SkinManager;

/** The look of the tool's light panels, apart from the editor's: menus, the menu bar, alert fonts, the classic slider
    with its glass thumb, and the title bar of a window that wears it, all read from the tool's own skin. Fields and
    tick boxes are dark on light. It must outlive the components that use it, and the skin must outlive it.
    Message thread only.
*/
class KorvaneBotLookAndFeel : public FlatLookAndFeel
{
public:
    /** A window of this name shows this title with the window's icon before it; any other shows its own name. */
    static constexpr auto titleText = "KORVANE-BOT";

    /** Reads the tool's skin at once. */
    explicit KorvaneBotLookAndFeel (const SkinManager& toolSkin);

    /** Reads the pop-up menu, menu bar, alert and title bar sections of the skin. What the skin lacks stays as it is. */
    void applySkin();

    /** The pictures of one title-bar button, up, over, down and their switched-on forms, and where it goes. */
    struct ImageSet
    {
        ImageSet();

        juce::DrawableImage up, over, down, upOn, overOn, downOn;
        juce::String toolTip;      ///< becomes the button's name
        int positionX = 0;         ///< from the right end of the title bar when negative
        int positionY = 0;
    };

    juce::Font popupMenuFont { juce::FontOptions { 14.0f } }, menuBarFont { popupMenuFont };
    juce::Font alertWindowFont { popupMenuFont }, alertMessageFont { popupMenuFont }, titleFont { popupMenuFont };
    juce::Colour popupMenuBorderColour, topLevelTextColourSelected { 0xffffcc00 }, topLevelTextColour { 0xff909090 };
    juce::Colour titleGradientTop, titleGradientBottom, titleFontColourActive, titleFontColourInactive;
    int titleIconY = 0;
    ImageSet closeButtonImages, maximiseButtonImages, minimiseButtonImages;

    juce::Font getAlertWindowMessageFont() override { return alertMessageFont; }
    juce::Font getAlertWindowFont() override { return alertWindowFont; }

    juce::Font getPopupMenuFont() override { return popupMenuFont; }
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    juce::Font getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) override { return menuBarFont; }
    void drawMenuBarBackground (juce::Graphics&, int, int, bool, juce::MenuBarComponent&) override {}
    void drawMenuBarItem (juce::Graphics&, int width, int height, int index, const juce::String& text, bool isOverItem,
                          bool isMenuOpen, bool isOverBar, juce::MenuBarComponent&) override;

    /** Sliders keep the classic track, so that the glass thumb sits on it. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float position, float minimum,
                           float maximum, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float position,
                                     float minimum, float maximum, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float position, float minimum,
                                float maximum, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int, int,
                                     const juce::Image* icon, bool) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarWidth, int, juce::Button* minimise,
                                        juce::Button* maximise, juce::Button* close, bool) override;

    /** A button of a radio group gets a round box. */
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool isTicked,
                      bool isEnabled, bool isOver, bool isDown) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override { return getPopupMenuFont(); }

private:
    const SkinManager& skin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneBotLookAndFeel)
};

} // namespace qb7
