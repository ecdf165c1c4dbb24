/*
 * Puts a standard effect page into a test window, fed by layouts that a test writes as XML text
 * and by a simulated unit that answers its messages. A test nests controls in rows, pages and
 * variants, opens them for a block and then acts on the controls it looks up by parameter. There
 * are two ways to wait: one only lets the page's request queue run dry, the other also moves the
 * clock, so that the page comes round to look for changes.
 */
#pragma once

#include "device/protocol/ParameterNames.h"
#include "editors/pages/EffectStandardEditor.h"
#include "support/EditorRig.h"
#include "support/Gestures.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** Pieces of a layout document. */
namespace Xml
{
    inline juce::String control (const char* kind, const juce::String& parameter, const juce::String& more = {})
    {
        // The name is what follows the first underscore: DISTORT_DRIVE gives a control named
        // DRIVE.
        return "<EditorControl name='" + parameter.fromFirstOccurrenceOf ("_", false, false) + "' type='" + kind
               + "' parameterName='" + parameter + "' " + more + "/>";
    }

    inline juce::String page (const juce::String& row, const juce::String& more = {}, const juce::String& tables = {})
    {
        return "<Page layout='LAYOUT_MIXER0' " + more + "><Parameters><Row>" + row + "</Row>" + tables
               + "</Parameters></Page>";
    }

    inline juce::String variant (const juce::String& pages, const juce::String& more = "name='Any'")
    {
        return "<EffectVariant " + more + ">" + pages + "</EffectVariant>";
    }
} // namespace Xml

/** A standard page on the screen, with layouts that the test writes. */
struct PageRig : EditorRig
{
    PageRig() : EditorRig (Layouts::none)
    {
        ZnPageLayout geometry;
        geometry.id = PageLayoutId::mixer0;
        geometry.parametersX = 150;
        geometry.parametersY = 20;
        geometry.parametersSpacingX = 140;
        geometry.mixerX = 1050;
        layouts.addPageLayout (geometry);
        expertLayouts.addPageLayout (geometry);

        page.setSize (1197, 415);
        show (page);
        onTick = [this] { page.tick(); };
    }

    static void define (EffectLayoutManager& manager, uint16_t effectId, const juce::String& variants)
    {
        const juce::String type = getBlockTypeInfo (effectIdToType (effectId)).layoutName;
        EXPECT_TRUE (
            loadLayoutDocument (manager, "<Root name='QB7-Edit' version='1'><EffectLayouts><EditorControls name='"
                                             + type + "'><EffectVariants>" + variants
                                             + "</EffectVariants></EditorControls></EffectLayouts></Root>"));
        // Whatever the manager leaves unresolved fails the test here, before a page is built from
        // it.
        EXPECT_EQ (manager.getUnresolved(), juce::StringArray());
    }

    void openVariants (uint16_t effectId, const juce::String& variants)
    {
        define (layouts, effectId, variants);
        page.setEffect (effectId, true);
        settle();
    }

    void open (uint16_t effectId, const juce::String& row) { openVariants (effectId, Xml::variant (Xml::page (row))); }

    /** Waits for the answers to what has been sent, with the clock standing still. */
    void drain()
    {
        pumpMessages();
        EXPECT_TRUE (tickUntil ([this] { return page.getNumQueuedRequests() == 0; }));
    }

    /** Lets the page notice a change, read the values, and read those of a page that this brought. */
    void settle()
    {
        for (int round = 0; round < 4; ++round)
        {
            // Four rounds, since one look may lead to a read, and its answer to another page whose
            // own values must be read in turn. The clock moves by 101 before each round's tick,
            // 404 in all.
            clock.advance (101);
            tick();
            drain();
        }
    }

    template <typename Control = juce::Component>
    Control& get (uint16_t id, std::optional<uint16_t> effectId = {})
    {
        if (auto* control = dynamic_cast<Control*> (page.findControl (effectId.value_or (page.getEffectId()), id)))
            return *control;

        // Throws rather than returning null, so that a missing control ends the test at once and
        // callers can use the reference unchecked. A control that exists but is not of the class
        // asked for counts as missing too.
        throw std::runtime_error ("No such control for parameter " + std::to_string (id));
    }

    /** As if the control had reported a gesture. */
    void report (uint16_t id, PARAM_CHANGE_CODE code)
    {
        get<KVSEffectParam> (id).setChangeCode (code);
        drain();
    }

    int countSent (int effect, int parameter, ParamAction action) const
    {
        return unit.countParameterMessages (effect, parameter, (int) action);
    }

    /** Each request once, however often the hub asked it again. */
    int countRequestsSent (int effect, int parameter, ParamAction action) const
    {
        return unit.countParameterRequests (effect, parameter, (int) action);
    }

    EffectStandardEditor page { editorContext };
};

} // namespace qb7::test
