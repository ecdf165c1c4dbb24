#pragma once

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/RectStyle.h"
#include "widgets/SkinWidgetFactories.h"
#include "widgets/buttons/KVSCheckBox.h"
#include "widgets/buttons/KVSDrawableButton.h"
#include "widgets/buttons/KVSPaintedButton.h"
#include "widgets/buttons/RectTextButton.h"
#include "widgets/displays/KVSMeter.h"
#include "widgets/text/KVSControlField.h"
#include "widgets/text/KVSLabelComponent.h"
#include "widgets/text/KVSLine.h"
#include "widgets/text/KVSPaintedDropDown.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7
{

/** Reads one section of a skin, so that a panel's constructor is a list of its widgets. See docs/skin.md.

    Each add...() builds the Widget element of that name, gives it the name as its component name and an accessible
    title, and adds it to the parent, visible. The caller keeps the result, which is never null: a widget that the
    skin lacks is logged and comes out empty. The section's own attributes are read through SkinAttributes.

    A light, temporary view of a skin that must outlive it.
*/
class SkinSection : public SkinAttributes
{
public:
    using Action = std::function<void()>;

    SkinSection (const SkinManager&, juce::StringRef sectionName);

    /** Any element with Widget children; it may be null. */
    SkinSection (const SkinManager&, const juce::XmlElement*);

    bool exists() const noexcept { return element != nullptr; }
    const juce::XmlElement* getElement() const noexcept { return element; }
    const SkinManager& getSkin() const noexcept { return skin; }

    /** The Widget child of this name, or null. */
    const juce::XmlElement* find (juce::StringRef widgetName) const;

    /** A Widget child, to read its attributes or the widgets inside it: section["list"].getBounds(). */
    SkinSection operator[] (const char* widgetName) const { return getWidget (widgetName); }
    SkinSection getWidget (juce::StringRef widgetName) const;

    /** A view whose widgets and rectangle styles are moved by an offset. */
    SkinSection withOrigin (juce::Point<int>) const;

    /** Names a panel after the section and gives it the section's "bounds" or "dlgBounds", if there are any. */
    void setUpPanel (juce::Component& panel) const;

    RectStyle getRectStyle (juce::StringRef name) const;

    std::unique_ptr<KVSLabelComponent> addLabel (juce::Component& parent, juce::StringRef name) const;
    std::unique_ptr<KVSValueReadout> addReadout (juce::Component& parent, juce::StringRef name) const;
    std::unique_ptr<KVSControlField> addField (juce::Component& parent, juce::StringRef name) const;
    std::unique_ptr<KVSLine> addLine (juce::Component& parent, juce::StringRef name) const;
    std::unique_ptr<KVSPaintedDropDown> addDropDown (juce::Component& parent, juce::StringRef name) const;
    std::unique_ptr<juce::TextEditor> addTextEditor (juce::Component& parent, juce::StringRef name) const;

    /** A layered button: the styles "button", "primaryButton", "toggleButton" and "iconButton". */
    std::unique_ptr<RectTextButton> addButton (juce::Component& parent, juce::StringRef name,
                                               Action onClick = {}) const;

    /** The styles "paintedButton" and "primaryPaintedButton". */
    std::unique_ptr<KVSPaintedButton> addPaintedButton (juce::Component& parent, juce::StringRef name,
                                                        Action = {}) const;

    /** The style "imageButton"; reads either family of keys, "imageNormal"... or "upImage"... */
    std::unique_ptr<KVSDrawableButton> addImageButton (juce::Component& parent, juce::StringRef name,
                                                       Action = {}) const;

    std::unique_ptr<KVSCheckBox> addCheckBox (juce::Component& parent, juce::StringRef name, Action onClick = {}) const;

    std::unique_ptr<KVSLedComponent> addLed (juce::Component& parent, juce::StringRef name) const;
    std::unique_ptr<KVSMeter> addMeter (juce::Component& parent, juce::StringRef name) const;
    std::unique_ptr<KVSWindowSplitter> addSplitter (juce::Component& parent, juce::StringRef name) const;

    /** The drawing named by "image", fitted into "bounds" or at its own size at "positionX", "positionY". */
    std::unique_ptr<juce::Drawable> addDrawing (juce::Component& parent, juce::StringRef name) const;

    /** Adds a component built elsewhere (a list, a panel of one's own) at the bounds of the Widget of this name. */
    void place (juce::Component& parent, juce::StringRef name, juce::Component& child) const;

private:
    const juce::XmlElement* require (juce::StringRef name) const;
    void adopt (juce::Component& parent, juce::StringRef name, juce::Component& child) const;

    template <typename Widget>
    std::unique_ptr<Widget> add (juce::Component& parent, juce::StringRef name, std::unique_ptr<Widget>,
                                 Action = {}) const;

    template <typename Record>
    Record load (void (*reader) (const SkinManager*, const juce::XmlElement*, Record&), juce::StringRef name) const;

    const SkinManager& skin;
    juce::Point<int> origin;
};

} // namespace qb7
