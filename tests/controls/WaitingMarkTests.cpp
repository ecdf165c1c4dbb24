#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "support/ControlRig.h"
#include "support/TestSupport.h"
#include "widgets/buttons/RectTextButton.h"

#include <gtest/gtest.h>

namespace qb7::test
{
namespace
{

struct WaitingMark : testing::Test, ControlRig
{
    WaitingMark() : ControlRig (Start::fresh) {}
};

/** The control as it is drawn, without its waiting look, so that what it shows can be told apart from the mark. */
juce::Image drawBare (juce::Component& component)
{
    auto* look = component.getComponentEffect();
    component.setComponentEffect (nullptr);
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    component.setComponentEffect (look);
    return image;
}

/** Where the control writes its name: the pixels that change clearly when the name goes. A drop shadow alone does not
    count, being dark on a dark panel.
*/
std::vector<juce::Point<int>> findCaptionPixels (KVSEffectParam& control)
{
    auto& component = *control.asComponent();
    const auto named = drawBare (component);

    control.setName ({});

    if (auto* button = dynamic_cast<RectTextButton*> (&control))
        button->setText ({});

    const auto unnamed = drawBare (component);
    std::vector<juce::Point<int>> pixels;

    for (int y = 0; y < named.getHeight(); ++y)
        for (int x = 0; x < named.getWidth(); ++x)
        {
            const auto a = named.getPixelAt (x, y), b = unnamed.getPixelAt (x, y);

            if (std::abs (a.getPerceivedBrightness() - b.getPerceivedBrightness()) > 0.1f)
                pixels.emplace_back (x, y);
        }

    return pixels;
}

} // namespace

// "B•••pass": the dots of a control that waits for its first value were drawn in the middle of the whole control,
// over a name written on a button's face and, for some kinds, over the caption beside the control.
TEST_F (WaitingMark, TheDotsOfAControlWithNoValueYetLieClearOfItsNameForEveryKind)
{
    struct Sheet : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e2126)); }
    } sheet;

    sheet.setSize (1500, 10);
    int x = 8, y = 8, rowHeight = 0;

    for (const auto& info : getControlKinds())
    {
        SCOPED_TRACE (info.name);
        auto item = makeItem (info.kind, info.kind == ControlKind::sliderMiniA ? "16" : "Low Cut", 12);
        item.sectionLabelPixelCount = 212;
        item.separatorHeight = 60;
        auto control = create (item);

        if (control == nullptr || info.family == ControlFamily::label || info.family == ControlFamily::spacer
            || info.family == ControlFamily::placeholder)
            continue;

        control->awaitValue();

        if (control->getWaiting() != KVSEffectParam::Waiting::forValue)
            continue;

        auto& component = *control->asComponent();
        const auto mark = getWaitingMarkBounds (*control);
        EXPECT_TRUE (component.getLocalBounds().toFloat().contains (mark.reduced (2.0f))) << mark.toString();

        // A list's mark sits in its field, where its item would be, not on the field's edge below the caption.
        if (dynamic_cast<QB7DropDownCtrl*> (control.get()) != nullptr)
            if (const auto* field = findDescendant<RectTextButton> (component))
            {
                EXPECT_TRUE (field->getBounds().toFloat().contains (mark)) << mark.toString();
                EXPECT_NEAR (mark.getCentreY(), field->getBounds().toFloat().getCentreY(), 1.0f);
            }

        // For a person: every kind as it waits, the name still on it.
        auto& shown = *create (item).release();
        shown.awaitValue();

        if (x + shown.asComponent()->getWidth() > sheet.getWidth())
            std::tie (x, y, rowHeight) = std::tuple (8, y + rowHeight + 8, 0);

        shown.asComponent()->setTopLeftPosition (x, y);
        sheet.addAndMakeVisible (shown.asComponent());
        x += shown.asComponent()->getWidth() + 8;
        rowHeight = std::max (rowHeight, shown.asComponent()->getHeight());
        sheet.setSize (sheet.getWidth(), y + rowHeight + 8);

        const auto covered = std::ranges::count_if (findCaptionPixels (*control), [&] (juce::Point<int> pixel)
                                                    { return mark.contains (pixel.toFloat()); });
        EXPECT_EQ (covered, 0) << "the mark at " << mark.toString() << " covers the name";
    }

    saveSnapshot (sheet, "waiting-marks");
    sheet.deleteAllChildren();
}

} // namespace qb7::test
