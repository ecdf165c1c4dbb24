// The half of QB7LookAndFeel that reads the skin.

#include "base/Xml.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/buttons/KVSDrawableButton.h"
#include "widgets/look/QB7LookAndFeel.h"

namespace qb7
{

namespace
{
    juce::Colour hexColour (const SkinAttributes& section, juce::StringRef key)
    {
        // The section readers below get all their colours through here, so the skin's colour
        // notation is handled in one place.
        return readHexColour (section.getText (key));
    }

    std::unique_ptr<KVSDrawableButton> createToolButton (const SkinManager& skin, const juce::XmlElement& section,
                                                         const juce::String& name)
    {
        // The result may be null, so callers have to test it before use.
        return createDrawableButtonFromWidget (&skin, findSkinWidget (&section, name), name, nullptr, false);
    }
} // namespace

// Each row of the table pairs a section name with the method that reads it, so a new section needs
// one row and one method of the same signature. A section the skin lacks is skipped whole, and its
// members and colours keep their earlier values. The skin must outlive this object, because the
// resources adopted from it are partly fetched later.
void QB7LookAndFeel::applySkin (const SkinManager& skin)
{
    using Reader = void (QB7LookAndFeel::*) (const SkinManager&, const SkinAttributes&);

    constexpr std::pair<const char*, Reader> readers[] { { "PopupMenuSkin", &QB7LookAndFeel::applyPopupMenuSkin },
                                                         { "MenuBarSkin", &QB7LookAndFeel::applyMenuBarSkin },
                                                         { "AlertWindowSkin", &QB7LookAndFeel::applyAlertWindowSkin },
                                                         { "TooltipSkin", &QB7LookAndFeel::applyTooltipSkin },
                                                         { "ScrollbarSkin", &QB7LookAndFeel::applyScrollbarSkin },
                                                         { "TableHeaderSkin", &QB7LookAndFeel::applyTableHeaderSkin } };
    adoptResources (skin);

    for (const auto& [name, read] : readers)
        if (const auto* section = skin.getSection (name))
            (this->*read) (skin, section);

    // Called outside the table because it looks up widgets nested in its section and so needs the
    // XML element itself.
    applyTitlebarSkin (skin);
    loadGenericDialogSkin (skin, genericDialogSkin);
}

void QB7LookAndFeel::setColours (const SkinAttributes& section,
                                 std::initializer_list<std::pair<const char*, int>> keysAndIds)
{
    // Colours with a JUCE id go into the look-and-feel's own table, where JUCE's stock drawing
    // code finds them as well; those without one are kept as members.
    for (const auto& [key, id] : keysAndIds)
        setColour (id, hexColour (section, key));
}

void QB7LookAndFeel::applyPopupMenuSkin (const SkinManager& skin, const SkinAttributes& section)
{
    // The header text colour goes by either of two keys. If a section has both, "headerTextColour"
    // wins.
    setColours (section, { { "menuBackgroundColor", juce::PopupMenu::backgroundColourId },
                           { "fontColor", juce::PopupMenu::textColourId },
                           { "itemHighlightedColor", juce::PopupMenu::highlightedBackgroundColourId },
                           { "fontHighlightedColor", juce::PopupMenu::highlightedTextColourId },
                           { section.has ("headerTextColour") ? "headerTextColour" : "fontHeaderColor",
                             juce::PopupMenu::headerTextColourId } });

    popupMenuBorderColour = hexColour (section, "menuBorderColor");
    popupMenuFont = section.getFont (skin);
    // Shortcuts have their own font and size keys; the item drawing then reduces that size to
    // three quarters.
    popupShortcutFont = section.getFont (skin, "fontMacShortcut", "fontSizeMacShortcut");
}

void QB7LookAndFeel::applyMenuBarSkin (const SkinManager& skin, const SkinAttributes& section)
{
    menuBarTextColour = hexColour (section, "topLevelTextColor");
    menuBarSelectedTextColour = hexColour (section, "topLevelTextColorSelected");
    // One colour serves two states: the title of an open menu and a title under the mouse. Only
    // the open one also gets the highlight background.
    menuBarHighlightColour = hexColour (section, "itemHighlightedColor");
    menuBarFont = section.getFont (skin);
    // Only stored here, for the code that lays out the menu bar; the drawing methods do not use
    // it.
    menuBarBounds = section.getBounds();
}

void QB7LookAndFeel::applyAlertWindowSkin (const SkinManager& skin, const SkinAttributes& section)
{
    setColours (section, { { "backgroundColor", juce::AlertWindow::backgroundColourId },
                           { "fontColor", juce::AlertWindow::textColourId },
                           { "borderColor", juce::AlertWindow::outlineColourId } });

    alertWindowFont = section.getFont (skin);
    // The message text has a font of its own; the section's main font is what JUCE asks for
    // through getAlertWindowFont.
    alertMessageFont = section.getFont (skin, "msgFont", "msgFontSize");
}

// The skin is not needed, since the tooltip's font size is fixed in layoutTooltip; the parameter
// is there to match the signature the table in applySkin expects.
void QB7LookAndFeel::applyTooltipSkin (const SkinManager&, const SkinAttributes& section)
{
    setColours (section, { { "backgroundColor", juce::TooltipWindow::backgroundColourId },
                           { "outlineColor", juce::TooltipWindow::outlineColourId },
                           { "textColor", juce::TooltipWindow::textColourId } });
}

void QB7LookAndFeel::applyScrollbarSkin (const SkinManager&, const SkinAttributes& section)
{
    // Neither this class nor its base overrides scroll bar drawing, so these colours take effect
    // through JUCE's own.
    setColours (section, { { "backgroundColor", juce::ScrollBar::backgroundColourId },
                           { "thumbColor", juce::ScrollBar::thumbColourId },
                           { "trackColor", juce::ScrollBar::trackColourId } });
}

void QB7LookAndFeel::applyTableHeaderSkin (const SkinManager& skin, const SkinAttributes& section)
{
    tableHeaderGradientTop = hexColour (section, "gradientTop");
    tableHeaderGradientBottom = hexColour (section, "gradientBtm");
    tableHeaderFont = section.getFont (skin);
    tableHeaderTextColour = hexColour (section, "fontColor");
    columnDividerColour = hexColour (section, "columnDividerColor");
    columnDividerWidth = section.getInt ("columnDividerWidth");
}

void QB7LookAndFeel::applyTitlebarSkin (const SkinManager& skin)
{
    const auto* section = skin.getSection ("TitlebarSkin");

    // Without the section the bar keeps its default height of 26 and the tool buttons stay null.
    if (section == nullptr)
        return;

    titleBarGradientTop = hexColour (section, "gradientTop");
    titleBarGradientBottom = hexColour (section, "gradientBtm");
    titleBarHeight = readIntAttribute (*section, "height");
    // The title font is taken from the attributes of the nested "connectedIcon" widget, not from
    // the section itself.
    titleFont = SkinAttributes { findSkinWidget (section, "connectedIcon") }.getFont (skin);

    // Assigning destroys any button made before, so applying a skin again would invalidate plain
    // pointers to the old ones. The same goes for the two buttons below.
    settingsButton = createToolButton (skin, *section, "settingsButton");

    if ((pauseButton = createToolButton (skin, *section, "pauseButton")))
    {
        pauseButton->setToggleable (false);
        // Keeps keyboard focus off the button, so that it stays with the component the user is
        // working in.
        pauseButton->setWantsKeyboardFocus (false);
    }

    if ((netbookButton = createToolButton (skin, *section, "netbookButton")))
    {
        netbookButton->setWantsKeyboardFocus (false);
        // Saved now because the button's own x is overwritten once it is given its place in the
        // title bar.
        netbookButtonX = netbookButton->getX();
    }

    // The suffix selects the images for the toggled state: "On" reads "upImageOn", "overImageOn"
    // and "downImageOn", while an empty suffix reads the plain three again, so toggling changes
    // nothing visible.
    const auto readWindowButton = [&skin, section] (const char* name, const juce::String& onSuffix)
    {
        const SkinAttributes button { findSkinWidget (section, name) };
        const auto image = [&] (const juce::String& key) { return button.getImage (skin, key); };

        // The values must follow the member order of WindowButtonImages, because six neighbouring
        // members share one type and a swap would still compile. The tooltip text becomes the
        // button's name.
        return WindowButtonImages { image ("upImage"), image ("overImage"), image ("downImage"),
                                    image ("upImage" + onSuffix), image ("overImage" + onSuffix),
                                    image ("downImage" + onSuffix), button.getText ("toolTip"),
                                    { button.getInt ("positionX"), button.getInt ("positionY") } };
    };

    closeButtonImages = readWindowButton ("closeButton", {});
    minimiseButtonImages = readWindowButton ("minimizeButton", {});
    // Only this button has a separate toggled look, for the state in which the window is already
    // maximised.
    maximiseButtonImages = readWindowButton ("maximizeButton", "On");
}

} // namespace qb7
