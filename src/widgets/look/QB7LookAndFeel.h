#pragma once

#include "widgets/dialogs/GenericDialogSkin.h"
#include "widgets/look/FlatLookAndFeel.h"

namespace qb7
{

class KVSDrawableButton;
class SkinAttributes;

/** The editor's look-and-feel: menus, the menu bar, alerts, tooltips, table headers and title bars, drawn from the
   skin.

    The application owns it, applies the skin once and makes it the default before any window exists. Message thread
   only.
*/
class QB7LookAndFeel : public FlatLookAndFeel
{
public:
    /** The window of this name shows its own connection label instead of a title. */
    static constexpr auto mainWindowName = "QB7-Edit";

    QB7LookAndFeel();
    ~QB7LookAndFeel() override;

    /** Reads the look-and-feel's sections. What the skin lacks stays as it is. */
    void applySkin (const SkinManager&);

    /** While set, every component shows the wait cursor. */
    void setShowWaitCursor (bool);
    bool isShowingWaitCursor() const noexcept { return showWaitCursor; }

    GenericDialogSkin genericDialogSkin;
    juce::Rectangle<int> menuBarBounds;
    int titleBarHeight = 26;

    /** For the main window to add to its title bar; null where the skin has none. */
    std::unique_ptr<KVSDrawableButton> settingsButton, netbookButton, pauseButton;
    int netbookButtonX = 0; ///< from the right end of the title bar

    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;
    juce::MouseCursor getMouseCursorFor (juce::Component&) override;

    juce::Font getAlertWindowMessageFont() override { return alertMessageFont; }
    juce::Font getAlertWindowFont() override { return alertWindowFont; }

    juce::Font getPopupMenuFont() override { return popupMenuFont; }

    /** A menu opens over the window but is not part of its scaled content: it keeps its size when the window
        shrinks, or its text would drop below what can be read at arm's length.
    */
    bool shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options&) override { return false; }

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    juce::Font getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) override { return menuBarFont; }
    void drawMenuBarBackground (juce::Graphics&, int, int, bool, juce::MenuBarComponent&) override {}
    void drawMenuBarItem (juce::Graphics&, int width, int height, int index, const juce::String& text, bool isOverItem,
                          bool isMenuOpen, bool isOverBar, juce::MenuBarComponent&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics&, int, int, bool, bool) override;

    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& name, int columnId,
                                int width, int height, bool isOver, bool isDown, int columnFlags) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int, int, const juce::Image*,
                                     bool) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarWidth, int, juce::Button* minimise,
                                        juce::Button* maximise, juce::Button* close, bool) override;

private:
    struct WindowButtonImages
    {
        juce::Image up, over, down, upOn, overOn, downOn;
        juce::String name;
        juce::Point<int> position; ///< x counts from the right end of the title bar
    };

    void applyPopupMenuSkin (const SkinManager&, const SkinAttributes&);
    void applyMenuBarSkin (const SkinManager&, const SkinAttributes&);
    void applyAlertWindowSkin (const SkinManager&, const SkinAttributes&);
    void applyTooltipSkin (const SkinManager&, const SkinAttributes&);
    void applyScrollbarSkin (const SkinManager&, const SkinAttributes&);
    void applyTableHeaderSkin (const SkinManager&, const SkinAttributes&);
    void applyTitlebarSkin (const SkinManager&);
    juce::TextLayout layoutTooltip (const juce::String&) const;
    void setColours (const SkinAttributes&, std::initializer_list<std::pair<const char*, int>> keysAndIds);

    bool showWaitCursor = false;

    juce::Font popupMenuFont { juce::FontOptions { 14.0f } }, popupShortcutFont { popupMenuFont };
    juce::Colour popupMenuBorderColour;

    juce::Font menuBarFont { popupMenuFont };
    juce::Colour menuBarSelectedTextColour { 0xffffcc00 }, menuBarTextColour { 0xff909090 }, menuBarHighlightColour;

    juce::Font alertWindowFont { popupMenuFont }, alertMessageFont { popupMenuFont };

    juce::Font tableHeaderFont { popupMenuFont };
    juce::Colour tableHeaderGradientTop, tableHeaderGradientBottom, tableHeaderTextColour, columnDividerColour;
    int columnDividerWidth = 0;

    juce::Font titleFont { popupMenuFont };
    juce::Colour titleBarGradientTop, titleBarGradientBottom;
    WindowButtonImages closeButtonImages, maximiseButtonImages, minimiseButtonImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QB7LookAndFeel)
};

} // namespace qb7
