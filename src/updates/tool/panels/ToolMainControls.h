#pragma once

#include "updates/tool/panels/ToolProgressBar.h"

namespace qb7
{

class KorvaneBot;

enum class ToolTab { send, receive };

/** The tool's three steps: the device, the file or folder, and the transfer. Hidden while a panel is shown. */
class ToolMainControls : public juce::Component
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual ToolTab getTab() const = 0;
        virtual void showBackupPanel() = 0;
        virtual void showFirmwareNotice() = 0;
    };

    ToolMainControls (const SkinSection&, KorvaneBot&, Owner&);

    /** Brings every control into line with the tool. Only what has changed is repainted. */
    void refresh();

    void paint (juce::Graphics&) override;

private:
    bool isSendTab() const { return owner.getTab() == ToolTab::send; }

    void addBufferDelay();
    void refreshDevice();
    void refreshFile();
    void refreshTransfer();

    void showDeviceMenu();
    void chooseFolder();
    void showFileOrFolder();
    void beginTransfer();

    const SkinSection section;
    KorvaneBot& bot;
    Owner& owner;

    std::vector<std::unique_ptr<juce::Component>> fixedWidgets;
    std::unique_ptr<KVSLabelComponent> labelDescription2, labelDescription3, labelConnected, labelBufDelay,
        labelProgress;
    std::unique_ptr<RectTextButton> ddDevice, ddInput, ddOutput, btnBrowse, btnShowFile, btnBegin, btnCancel;
    std::unique_ptr<KVSPaintedButton> btnFirmwareAvailable, btnFirmwareReady, btnRecvHelp;
    std::unique_ptr<juce::Drawable> checkInput, checkOutput, checkTransmit;
    std::unique_ptr<juce::TextEditor> editorDirectory;
    ToolProgressBar progressBar;
    juce::Slider sliderBufDelay { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
};

} // namespace qb7
