#pragma once

#include "updates/tool/panels/kbPanel.h"

namespace qb7
{

class KorvaneBot;

/** Lists the files of a firmware package, each with its own Begin button and progress. Accepting it means "close". */
class kbMultiFirmwarePanel : public kbPanel
{
public:
    kbMultiFirmwarePanel (const SkinManager&, KorvaneBot&, Listener&);
    ~kbMultiFirmwarePanel() override;

    /** Shows the tool's package, which must exist. */
    void buildFileRows();
    void refresh();

private:
    class FileComponent;

    bool canAccept() override;
    void updateConnectionText();

    KorvaneBot& bot;
    const SkinSection section;

    std::unique_ptr<KVSLabelComponent> labelTitle, labelDescription, labelConnection;
    std::unique_ptr<KVSPaintedButton> btnClose;
    juce::Component fileList;
    juce::Viewport viewport;
    std::vector<std::unique_ptr<FileComponent>> fileComponents;
};

} // namespace qb7
