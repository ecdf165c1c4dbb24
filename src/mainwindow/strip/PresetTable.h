#pragma once

#include "base/Juce.h"

namespace qb7
{

class SkinSection;

/** The list of the device's preset locations. A click or Return only asks for a preset: the highlight moves when the
    device reports it. Owned by the control strip; message thread only.
*/
class PresetTable final : public juce::TableListBox
{
public:
    explicit PresetTable (const SkinSection& widget);
    ~PresetTable() override;

    std::function<void (int presetNumber)> onPresetSelected;

    void setPresetNames (juce::StringArray);
    const juce::StringArray& getPresetNames() const;

    /** Highlights the device's preset (-1 for none), and pulls the list's own selection back to it, unless the user
        is moving through the list by keys: that row stays until Return asks for it, or Escape or the focus leaving
        gives it up.
    */
    void showCurrentPreset (int presetNumber);
    int getCurrentPreset() const;

    /** True while the list has the focus and its selection was moved by keys. */
    bool isBrowsingByKeys() const;

    bool keyPressed (const juce::KeyPress&) override;
    void paintOverChildren (juce::Graphics&) override;
    void focusLost (FocusChangeType) override;
    void focusOfChildComponentChanged (FocusChangeType) override;

private:
    class Model;

    void stopBrowsingByKeys();

    std::unique_ptr<Model> presetModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTable)
};

} // namespace qb7
