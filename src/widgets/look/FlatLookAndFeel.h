#pragma once

#include "base/Juce.h"

namespace qb7
{

class SkinManager;

/** Gives JUCE's own widgets (buttons, tick boxes, combo boxes, lists, the file browser) the program's palette, shapes
    and type, so that none of them shows through in its stock look. Message thread only.
*/
class FlatLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FlatLookAndFeel();

    /** Takes the default typefaces and the file browser's icons from a skin, which must outlive it. */
    void adoptResources (const SkinManager&);

    /** Makes a text button the accented one of its dialog. */
    static void markAsPrimary (juce::TextButton&);

    /** Gives a text editor the sunken look of the program's fields. */
    static void styleAsField (juce::TextEditor&);

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool isOver, bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isOver, bool isDown) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isOver, bool isDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool isTicked,
                      bool isEnabled, bool isOver, bool isDown) override;
    juce::Path getTickShape (float height) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    /** Where a list's arrow sits in a field of this size: the same small triangle in every drop-down. */
    static juce::Rectangle<float> getDropDownArrowArea (juce::Rectangle<float> field);
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& text) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight, int& idealWidth,
                                    int& idealHeight) override;
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;

    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* pathBox, juce::TextEditor* nameBox,
                                     juce::Button* goUpButton) override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& name,
                             juce::Image* icon, const juce::String& size, const juce::String& time, bool isDirectory,
                             bool isSelected, int index, juce::DirectoryContentsDisplayComponent&) override;

private:
    const SkinManager* fontSkin = nullptr; ///< asked for the other default typefaces when each is first needed
    juce::Typeface::Ptr medium;
    std::unique_ptr<juce::Drawable> folderIcon, fileIcon, upIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlatLookAndFeel)
};

} // namespace qb7
