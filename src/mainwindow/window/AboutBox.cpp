/*
 * Builds the about window from a generic dialog content: text, logo, a close button and a link to
 * the product page. Nothing is shown here; the caller gets the window and launches it.
 */
#include "mainwindow/window/AboutBox.h"

#include "base/Http.h"
#include "base/Launcher.h"
#include "base/Version.h"
#include "skin/SkinDrawing.h"
#include "widgets/dialogs/GenericDialogContent.h"

namespace qb7
{

namespace
{
constexpr int firstCopyrightYear = 2025;

std::unique_ptr<juce::Component> createProductLink (const GenericDialogSkin& skin, Launcher& launcher)
{
    const auto address = getServiceBaseUrl() + "/qb7-edit";

    // Given an address of its own, the button would open it through a shell.
    auto link = std::make_unique<juce::HyperlinkButton> ("Visit the QB7-Edit web page for updates.", juce::URL());
    link->setFont (skin.textFont.withHeight (skin.textFontSize), false, juce::Justification::horizontallyCentred);
    link->setColour (juce::HyperlinkButton::textColourId, Palette::accent);
    link->setTooltip (address);
    // The height comes from the font, so a size of 14 gives 17 pixels after the cut to an integer;
    // the width of 0 is only a start until the text is measured.
    link->setSize (0, (int) (skin.textFontSize * 1.25f));
    link->changeWidthToFitText();
    // The address is copied, but the launcher is held by reference and must outlive the window.
    link->onClick = [&launcher, address] { launcher.openAddress (address); };
    return link;
}
} // namespace

std::unique_ptr<ModalWindow> createAboutBox (const GenericDialogSkin& skin, Launcher& launcher)
{
    auto content = std::make_unique<GenericDialogContent> (skin);

    // The closing year is read when the box is created.
    content->text << applicationName << "\nVersion " << getEditorVersionText() << "\n\n"
                  << juce::String::charToString (0xa9) << " " << firstCopyrightYear << "-"
                  << juce::Time::getCurrentTime().getYear() << " Korvane Audio. All rights reserved.\n"
                  << "Made with JUCE.";

    content->showLogo = true;
    content->setSize (390, 245);
    content->setWantsKeyboardFocus (true);
    content->addOkButton ("Close");
    content->setExtraComponent (createProductLink (skin, launcher));
    content->resizeToFitText();

    return std::make_unique<ModalWindow> (juce::String ("About ") + applicationName, std::move (content));
}

} // namespace qb7
