#pragma once

#include "widgets/PanelHost.h"

namespace qb7::test
{

class FakePanelHost : public PanelHost
{
public:
    void showBubbleMessage (const juce::String& text, int) override { bubbles.add (text); }
    void showOperationBubble (const juce::String& text, int) override { bubbles.add (text); }
    void showOverlayMessageBox (const RectStyle&, const TextBlockArray& texts) override { overlay = texts; }
    bool isPopupPanelVisible() const override { return popupVisible; }
    bool isBehindPopupPanel (const juce::Component&) const override { return behindPopup; }
    void closePopups() override {}
    bool isDeviceReady() const override { return deviceReady; }
    bool canEditPreset() const override { return deviceReady && ! popupVisible; }

    void closePopupPanels (std::function<void()> whenClosed) override
    {
        if (! popupVisible)
            juce::NullCheckedInvocation::invoke (whenClosed);
    }

    juce::StringArray bubbles;
    TextBlockArray overlay;
    bool popupVisible = false; ///< Stands for a pop-up that refuses to close.
    bool deviceReady = true;
    bool behindPopup = false; ///< Every panel is behind a pop-up that the test does not build.
};

} // namespace qb7::test
