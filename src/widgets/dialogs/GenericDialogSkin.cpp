/*
 * Fills a GenericDialogSkin from the skin's "GenericDialog" section, turning attributes into
 * images, fonts and colours. GenericDialogContent then lays out and paints from that record
 * without going back to the skin.
 */
#include "widgets/dialogs/GenericDialogSkin.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace qb7
{

juce::Image GenericDialogSkin::getIcon (DialogIcon kind) const
{
    // Looks up without adding an entry. A kind that is not in the map gives a null image, whose
    // empty bounds take no room in the layout.
    const auto found = icons.find (kind);
    return found != icons.end() ? found->second : juce::Image();
}

void loadGenericDialogSkin (const SkinManager& skin, GenericDialogSkin& record)
{
    const auto* element = skin.getSection ("GenericDialog");

    // Returning here leaves isLoaded as it was, so a fresh record still counts as not loaded.
    if (element == nullptr)
        return;

    // DialogIcon::none is left out on purpose: getIcon() relies on its absence.
    constexpr std::pair<DialogIcon, const char*> iconKeys[] {
        { DialogIcon::stop, "iconStop" },         { DialogIcon::stopSmall, "iconStopSmall" },
        { DialogIcon::question, "iconQuestion" }, { DialogIcon::questionSmall, "iconQuestionSmall" },
        { DialogIcon::warning, "iconWarning" },   { DialogIcon::warningSmall, "iconWarningSmall" },
        { DialogIcon::info, "iconInfo" }
    };

    const SkinAttributes section { element };

    for (const auto& [kind, key] : iconKeys)
        record.icons[kind] = section.getImage (skin, key);

    record.logoImage = section.getImage (skin, "imageLogo");
    record.backgroundColour = readHexColour (section.getText ("backgroundColor"));
    record.imageYOffset = section.getInt ("yOffsetImage");
    record.textFont = section.getFont (skin, "textFont", "textFontSize");
    // Read back from the font itself, so that the line heights in resizeToFitText() match the text
    // that is painted.
    record.textFontSize = record.textFont.getHeight();
    record.textFontColour = readHexColour (section.getText ("textFontColor"));

    const SkinAttributes button { findSkinWidget (element, "okButton") };
    record.okButtonUpImage = button.getImage (skin, "imageUp");
    record.okButtonDownImage = button.getImage (skin, "imageDown");
    record.okButtonFont = button.getFont (skin, "labelFont", "labelFontSize");
    record.okButtonTextColour = readHexColour (button.getText ("labelFontColor"));
    record.okButtonTextColourOver = readHexColour (button.getText ("labelFontColorOver"));
    record.okButtonTextColourDown = readHexColour (button.getText ("labelFontColorDown"));
    record.okButtonTextColourActive = readHexColour (button.getText ("labelFontColorActive"));
    record.okButtonTextRect = button.getRectangle ("labelTextRect");
    record.okButtonTextJustify = button.getInt ("labelTextJustify");
    // Tells that the section was found, not that each image in it was. Without it the dialog does
    // no layout and paints a plain grey background.
    record.isLoaded = true;
}

} // namespace qb7
