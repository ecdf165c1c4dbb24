#pragma once

#include "widgets/look/QB7LookAndFeel.h"

namespace qb7
{

/** The look of the tool's light panels. Menus, alerts and title bars come from the tool's skin as the editor's do
    from its own; fields and tick boxes are dark on light. It must outlive the components that use it.
*/
class KorvaneBotLookAndFeel : public QB7LookAndFeel
{
public:
    explicit KorvaneBotLookAndFeel (const SkinManager& toolSkin);

    /** A button of a radio group gets a round box. */
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool isTicked,
                      bool isEnabled, bool isOver, bool isDown) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override { return getPopupMenuFont(); }
};

} // namespace qb7
