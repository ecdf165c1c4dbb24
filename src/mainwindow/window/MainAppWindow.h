#pragma once

#include "mainwindow/view/MainContentComponent.h"

namespace qb7
{

class KVSLabelComponent;
class ModalWindow;

/** The editor's one top-level window. Its title bar shows the connection, its content is the main view scaled to fit,
    and keys that no panel uses go to the commands. The application owns it. Message thread only.
*/
class MainAppWindow : public juce::DocumentWindow
{
public:
    MainAppWindow (const MainServices&, juce::MenuBarModel&);
    ~MainAppWindow() override;

    MainContentComponent& getMainContent() { return mainContent; }

    void setFullScreenSize();
    void setNormalSize();
    void showAboutBox();

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;
    void maximiseButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void addTitleBarWidgets();
    void addCommands();
    void updateConnectionLabel();
    juce::Rectangle<int> allowWholeDisplay();
    bool isWithinLimits() const;

    const MainServices services;
    juce::Component scaledArea;
    MainContentComponent mainContent;
    juce::ComponentBoundsConstrainer sizeConstrainer;
    juce::Rectangle<int> normalSize;
    std::optional<juce::Rectangle<int>> boundsWithinLimits; ///< the last that the window had, to go back to

    std::unique_ptr<juce::Component> connectedIcon, disconnectedIcon;
    std::unique_ptr<KVSLabelComponent> statusLabel;
    int statusWidth = 0; ///< as the skin gives it, at the normal size
    std::unique_ptr<ModalWindow> aboutBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};

} // namespace qb7
