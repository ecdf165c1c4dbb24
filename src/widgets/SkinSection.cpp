/*
 * Turns the named Widget elements of a skin section into live components. The usual path is that
 * require() finds the element, a reader or factory makes the widget from it, and add() passes it
 * through adopt(), which moves, names and shows it. The section holds only references to the skin
 * and its XML, plus an origin that is added on the way. Lookups through find() and getWidget() are
 * silent; those through require() log a missing widget.
 */
#include "widgets/SkinSection.h"

#include "skin/SkinDrawing.h"

namespace qb7
{

SkinSection::SkinSection (const SkinManager& skinToRead, juce::StringRef sectionName)
    : SkinSection (skinToRead, skinToRead.getSection (sectionName))
{
}

SkinSection::SkinSection (const SkinManager& skinToRead, const juce::XmlElement* elementToRead)
    : SkinAttributes (elementToRead), skin (skinToRead)
{
}

const juce::XmlElement* SkinSection::find (juce::StringRef widgetName) const
{
    return findSkinWidget (element, widgetName);
}

// Uses find(), so a widget that isn't there gives a section whose exists() is false, with nothing
// logged. The child inherits the origin, so widgets inside it are moved as well.
SkinSection SkinSection::getWidget (juce::StringRef widgetName) const
{
    return SkinSection { skin, find (widgetName) }.withOrigin (origin);
}

// Replaces the origin and doesn't add to it: a view at (10, 0) asked for (5, 0) ends up at (5, 0).
// Attributes read directly from the view, such as getBounds(), aren't moved.
SkinSection SkinSection::withOrigin (juce::Point<int> newOrigin) const
{
    auto moved = *this;
    moved.origin = newOrigin;
    return moved;
}

void SkinSection::setUpPanel (juce::Component& panel) const
{
    if (element == nullptr)
        return;

    panel.setName (has ("name") ? getText ("name") : element->getTagName());
    // "bounds" wins over "dlgBounds", and with neither the panel stays where it is. The origin
    // isn't applied here.
    panel.setBounds (getRectangle ("bounds", getRectangle ("dlgBounds", panel.getBounds())));

    if (has ("accessibilityLabel"))
        panel.setTitle (getText ("accessibilityLabel"));
}

const juce::XmlElement* SkinSection::require (juce::StringRef name) const
{
    if (const auto* widget = find (name))
        return widget;

    juce::Logger::writeToLog ("The skin has no widget " + juce::String (name).quoted() + " in "
                              + (element != nullptr ? element->getTagName() : "a missing section"));

    // Static, because callers hold on to the pointer after this returns. It has no attributes and
    // is shared by all missing widgets, so readers find nothing set in it and the caller still
    // gets a component.
    static const juce::XmlElement emptyWidget { "Widget" };
    return &emptyWidget;
}

// Expects a child that already has its bounds from the skin, and moves it by the origin from
// there. With an origin of (10, 20), a child at (5, 5) goes to (15, 25); adopting it a second time
// would move it again. The attributes are looked up with getWidget(), so a missing widget that
// require() has already logged isn't logged twice.
void SkinSection::adopt (juce::Component& parent, juce::StringRef name, juce::Component& child) const
{
    const auto widget = getWidget (name);
    child.setName (name);
    child.setTopLeftPosition (child.getPosition() + origin);

    // A label's title is its text, which changes. Anything else without words of its own is known by its tool tip.
    if (widget.has ("accessibilityLabel"))
        child.setTitle (widget.getText ("accessibilityLabel"));
    else if (child.getTitle().isEmpty() && dynamic_cast<juce::Label*> (&child) == nullptr)
        child.setTitle (widget.getText (widget.has ("text") ? "text" : "toolTip"));

    parent.addAndMakeVisible (child);

    // Taken after the move above, so that the design bounds include the origin.
    if (auto* resizable = dynamic_cast<KVSResizableComponent*> (&child))
        resizable->designBounds = child.getBounds();
}

// The parent gets only a pointer to the widget; ownership goes back to the caller, and a result
// that is dropped takes the widget off the panel again. An action is used only for buttons, and an
// empty one leaves the button's own onClick alone. The widget must not be null.
template <typename Widget>
std::unique_ptr<Widget> SkinSection::add (juce::Component& parent, juce::StringRef name, std::unique_ptr<Widget> widget,
                                          [[maybe_unused]] Action onClick) const
{
    if constexpr (std::is_base_of_v<juce::Button, Widget>)
        if (onClick != nullptr)
            widget->onClick = std::move (onClick);

    adopt (parent, name, *widget);
    return widget;
}

// The record type is deduced from the reader passed in, so a call names only the reader and the
// widget.
template <typename Record>
Record SkinSection::load (void (*reader) (const SkinManager*, const juce::XmlElement*, Record&),
                          juce::StringRef name) const
{
    Record record;
    reader (&skin, require (name), record);
    return record;
}

RectStyle SkinSection::getRectStyle (juce::StringRef name) const
{
    RectStyle style;
    loadRectStyle (require (name), style);

    for (auto* area : { &style.bounds, &style.boundsDivider1, &style.boundsDivider2 })
        *area += origin.toFloat();

    // A gradient runs along one axis and its offsets are component coordinates, so they must move
    // with the rectangle. With an origin of (10, 20), an offset of 5 becomes 25 in a vertical
    // gradient and 15 in a horizontal one.
    for (auto* offset : { &style.gradient_offset1, &style.gradient_offset2 })
        *offset += static_cast<float> (style.gradient_vertical ? origin.y : origin.x);

    return style;
}

std::unique_ptr<KVSLabelComponent> SkinSection::addLabel (juce::Component& parent, juce::StringRef name) const
{
    auto label = createLabelFromSkin (load (loadLabelSkin, name));

    // Labels alone spell the key "tooltip"; the usual spelling shouldn't fail silently.
    if (const auto widget = getWidget (name); widget.has ("toolTip"))
        label->setTooltip (widget.getText ("toolTip"));

    return add (parent, name, std::move (label));
}

std::unique_ptr<KVSValueReadout> SkinSection::addReadout (juce::Component& parent, juce::StringRef name) const
{
    return add (parent, name, createReadoutFromSkin (load (loadReadoutSkin, name)));
}

std::unique_ptr<KVSControlField> SkinSection::addField (juce::Component& parent, juce::StringRef name) const
{
    return add (parent, name, std::make_unique<KVSControlField> (load (loadControlFieldSkin, name)));
}

std::unique_ptr<KVSLine> SkinSection::addLine (juce::Component& parent, juce::StringRef name) const
{
    return add (parent, name, std::make_unique<KVSLine> (load (loadLineSkin, name)));
}

std::unique_ptr<KVSPaintedDropDown> SkinSection::addDropDown (juce::Component& parent, juce::StringRef name) const
{
    return add (parent, name, createDropDownFromSkin (load (loadDropDownSkin, name)));
}

std::unique_ptr<juce::TextEditor> SkinSection::addTextEditor (juce::Component& parent, juce::StringRef name) const
{
    return add (parent, name, createTextEditorFromWidget (&skin, require (name), name));
}

std::unique_ptr<RectTextButton> SkinSection::addButton (juce::Component& parent, juce::StringRef name,
                                                        Action onClick) const
{
    return add (parent, name, createRectTextButtonFromWidget (&skin, require (name)), std::move (onClick));
}

std::unique_ptr<KVSPaintedButton> SkinSection::addPaintedButton (juce::Component& parent, juce::StringRef name,
                                                                 Action onClick) const
{
    return add (parent, name, createPaintedButtonFromSkin (load (loadPaintedButtonSkin, name)), std::move (onClick));
}

std::unique_ptr<KVSDrawableButton> SkinSection::addImageButton (juce::Component& parent, juce::StringRef name,
                                                                Action onClick) const
{
    // "upImage" decides which family of keys is read, and wins if the widget has both. It also
    // shows that the widget exists, so find() can't give null here; a missing widget goes on to
    // load() below, which logs it.
    if (getWidget (name).has ("upImage"))
        return add (parent, name, createDrawableButtonFromWidget (&skin, find (name), name, nullptr, false), onClick);

    const auto record = load (loadImageButtonSkin, name);
    auto button = createImageButtonFromSkin (record);

    // Without pictures for being disabled, the button dims its normal ones.
    if (record.imageNormal != nullptr)
        button->setImages (record.imageNormal.get(), record.imageOver.get(), record.imageDown.get(), nullptr,
                           record.imageNormalOn.get(), record.imageOverOn.get(), record.imageDownOn.get(), nullptr);

    return add (parent, name, std::move (button), std::move (onClick));
}

std::unique_ptr<KVSCheckBox> SkinSection::addCheckBox (juce::Component& parent, juce::StringRef name,
                                                       Action onClick) const
{
    return add (parent, name, createCheckBoxFromSkin (load (loadCheckBoxSkin, name)), std::move (onClick));
}

std::unique_ptr<KVSLedComponent> SkinSection::addLed (juce::Component& parent, juce::StringRef name) const
{
    return add (parent, name, createLedFromWidget (&skin, require (name), name));
}

std::unique_ptr<KVSMeter> SkinSection::addMeter (juce::Component& parent, juce::StringRef name) const
{
    // This reader takes no skin, so it doesn't fit the signature that load() expects.
    MeterSkin record;
    loadMeterSkin (require (name), record);
    return add (parent, name, createMeterFromSkin (record));
}

std::unique_ptr<KVSWindowSplitter> SkinSection::addSplitter (juce::Component& parent, juce::StringRef name) const
{
    auto splitter = createWindowSplitterFromWidget (require (name));
    // adopt() moves only the component's own bounds, so this separate rectangle has to be moved
    // here.
    splitter->windowBounds += origin;
    return add (parent, name, std::move (splitter));
}

std::unique_ptr<juce::Drawable> SkinSection::addDrawing (juce::Component& parent, juce::StringRef name) const
{
    const SkinAttributes widget { require (name) };
    auto drawing = skin.copyDrawable (widget.getText ("image"));

    // An empty composite stands in for a picture that the skin can't supply, which keeps the
    // result from being null.
    if (drawing == nullptr)
        drawing = std::make_unique<juce::DrawableComposite>();

    // A drawing is placed by its transform, not by its bounds.
    const auto area = (widget.getBounds() + origin).toFloat();

    // Without a size there is nothing to fit into, so the drawing keeps its own size: bounds of
    // (5, 5, 0, 0) and an origin of (10, 20) put it at (15, 25).
    if (area.isEmpty())
        drawing->setOriginWithOriginalSize (area.getPosition());
    else
        drawing->setTransformToFit (area, juce::RectanglePlacement::centred);

    // The transform already contains the origin, so adopt() gets a view without one; otherwise the
    // drawing would be moved twice.
    withOrigin ({}).adopt (parent, name, *drawing);
    return drawing;
}

void SkinSection::place (juce::Component& parent, juce::StringRef name, juce::Component& child) const
{
    // The bounds come first, as adopt() moves the child from where it stands. Since they are set
    // afresh, placing the same child again doesn't add the origin twice. The child still belongs
    // to the caller.
    child.setBounds (SkinAttributes { require (name) }.getBounds());
    adopt (parent, name, child);
}

} // namespace qb7
