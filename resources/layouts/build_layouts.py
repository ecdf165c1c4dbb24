#!/usr/bin/env python3
"""Writes the standard and the expert layout document into a folder, from the .layout files. See docs/pages.md."""

import copy
import sys
import xml.etree.ElementTree as ET
from dataclasses import replace
from pathlib import Path

from placing import SIZES, Grid, place_expert_page, place_mixer, place_standard_page
from source import LayoutError, Reader, Section

# What a parameter is: its control on a standard page, its control in Expert Edit, and their options.
BIPOLAR = {"knobDirection": "bipolar"}
KINDS = {
    "amount": ("knob", "sliderExpert", {}),
    "bipolar": ("knob", "sliderExpert", BIPOLAR),
    "band": ("sliderMiniB", "sliderExpert", BIPOLAR),
    "step": ("sliderMiniA", "sliderExpert", {}),
    "switch": ("toggle", "toggleHorz", {}),
    "list": ("dropdown1", "dropdownExpert", {}),
    "wide": ("dropdown2", "dropdownExpert", {}),
    "wave": ("dropdown1LFO", "dropdownExpert", {}),
    "button": ("btnRectangle", "btnRectangle", {}),
    "gain": ("meterGainVert", "meterGainExpert", {"range": "-40 0"}),
    "vu": ("meterVuVert", "meterVuExpert", {"range": "-40 20"}),
}

# Options that are short for attributes. Each word of the value goes to one attribute, and the last takes the rest.
ATTRIBUTES = {
    "in": ["effectName"],
    "lock": ["lock"],
    "with": ["secondaryParameterName"],
    "if": ["controllingParamName", "controllingParamValue"],
    "lines": ["graphIndex"],
    "marker": ["graphMarkerX", "graphMarkerY"],
    "range": ["min_dB", "max_dB"],
    "size": ["dropdown_width", "dropdown_height"],
    "at": [],
    "instead": [],
}
NAMING_PARAMETERS = {"parameterName", "lock", "secondaryParameterName", "controllingParamName", "graphMarkerX",
                     "graphMarkerY"}


def complete(item, declarations, is_expert):
    """Gives an item what its parameter's declaration says, where it says nothing itself, and settles its control."""
    declared = declarations.get(item.symbol, item)
    if item.symbol and declared is item and item.label is None and item.kind is None:
        raise LayoutError(f"{item.symbol} is on no expert page, so it needs a label or a kind")

    kind = item.kind or declared.kind or "amount"
    options = {}
    for name in (declared.kind, kind):
        options |= KINDS[name][2] if name in KINDS else {}

    return replace(item, label=item.label or declared.label or "", full_label=declared.label or "",
                   kind=KINDS[kind][is_expert] if kind in KINDS else kind,
                   options=options | declared.options | item.options)


def holds(condition, block, selector):
    """A condition lists names of types, or is "not" and such a list."""
    names = condition.removeprefix("not ").split()
    if unknown := set(names) - set(block.types):
        raise LayoutError(f"there are no types called {unknown.pop()}")
    return not names or any(selector in block.types[name] for name in names) != condition.startswith("not ")


def settle_pages(pages, block, selector=None, is_expert=False):
    """The pages as they are for one value of the type selector, with complete items."""
    declarations = {item.symbol: item for item in reversed(block.declared_items()) if item.symbol}

    def keep(things):
        return [replace(thing, condition="") for thing in things if holds(thing.condition, block, selector)]

    def settle(part):
        if not isinstance(part, Section):
            return part
        return replace(part, lines=[[complete(item, declarations, is_expert) for item in keep(line)]
                                    for line in part.lines])

    return [replace(page, parts=[settle(part) for part in keep(page.parts)]) for page in keep(pages)]


def list_variants(block):
    """(name, selector values, pages) for the usual pages, for each group of types that differs, and for the dialogs."""
    (name, pages), *fixed = block.variants.items()
    variants = [(name, [], settle_pages(pages, block))]

    for selector in sorted(set().union(*block.types.values())):
        settled = settle_pages(pages, block, selector)
        same = next((variant for variant in variants if variant[2] == settled), None)
        if same is None:
            variants.append((f"{name}{selector}", [selector], settled))
        elif same[1]:
            same[1].append(selector)

    return variants + [(name, [], settle_pages(pages, block)) for name, pages in fixed]


def add_control(parent, placed, block):
    item = placed.item
    attributes = {"name": item.label, "nameLong": item.full_label, "type": item.kind, "parameterName": item.symbol,
                  "positionExact": f"{placed.x},{placed.y}"}

    for key, value in item.options.items():
        names = ATTRIBUTES.get(key, [key])
        attributes |= {name: word.replace(" ", ",") for name, word in zip(names, value.split(" ", len(names) - 1))}

    for key in NAMING_PARAMETERS & attributes.keys():
        if attributes[key] and not attributes[key].startswith("BLOCK_") and "in" not in item.options:
            attributes[key] = f"{block.prefix}_{attributes[key]}"

    if item.kind != "spacer":
        ET.SubElement(parent, "EditorControl", {key: value for key, value in attributes.items() if value})


def add_page(variant, page, block, usual_layout):
    layout = page.options.get("layout", usual_layout)
    element = ET.SubElement(variant, "Page", name=page.name, layout=layout)
    place = place_expert_page if layout == "LAYOUT_EXPERT" else place_standard_page
    controls = place(page.parts, Grid(layout))

    if layout == "LAYOUT_MIXER1":
        declarations = {item.symbol: item for item in block.declared_items()}
        controls += place_mixer([complete(item, declarations, False) for item in block.mixer], layout)

    parents = {"": element}
    for placed in controls:
        if placed.when not in parents:
            symbol, values = placed.when.split(" ", 1)
            parents[placed.when] = ET.SubElement(ET.SubElement(element, "Parameters"), "Table",
                                                 parameterName=f"{block.prefix}_{symbol}", value=values)
        add_control(parents[placed.when], placed, block)


def add_block(document, block, variants, usual_layout):
    parent = ET.SubElement(ET.SubElement(document.find("EffectLayouts"), "EditorControls", name=block.name),
                           "EffectVariants")
    for name, values, pages in variants:
        variant = ET.SubElement(parent, "EffectVariant", name=name, value=",".join(map(str, values)))
        for page in pages:
            add_page(variant, page, block, usual_layout)


def add_guest_pages(document, host, guest, instance, selector):
    """Repeats one block's pages behind another's. Pages that differ between the guest's types get a condition."""
    def find_variants(name):
        return document.findall(f"EffectLayouts/EditorControls[@name='{name}']/EffectVariants/EffectVariant")

    usual, *others = find_variants(guest)

    for variant in find_variants(host):
        for number, (index, usual_page) in enumerate(enumerate(usual), len(variant)):
            choices = [(other[index], {"effectName": instance, "parameterName": selector, "value": other.get("value")})
                       for other in others if ET.tostring(other[index]) != ET.tostring(usual_page)]

            for page, condition in choices + [(usual_page, {})]:
                page = copy.deepcopy(page)
                page.attrib |= condition | {"pageNum": str(number)}
                for element in [*page.iter("EditorControl"), *page.iter("Table")]:
                    element.attrib.setdefault("effectName", instance)
                variant.append(page)


def make_document():
    root = ET.Element("CONFIG", name="QB7-Edit", version="1", revision="1")
    ET.SubElement(root, "Device", model="21", majorVersion="0", minorVersion="0")
    ET.SubElement(root, "EffectLayouts")
    return root


def main(output):
    standard, expert = make_document(), make_document()
    guests = []

    for path in sorted(Path(__file__).parent.glob("*.layout")):
        try:
            block = Reader(KINDS.keys() | SIZES.keys()).read(path)
            if block.guest:
                guests.append([block.name, *block.guest])
            add_block(standard, block, list_variants(block), "LAYOUT_MIXER1" if block.mixer else "LAYOUT_MIXER0")
            if block.expert:
                pages = settle_pages(block.expert, block, is_expert=True)
                add_block(expert, block, [(block.name, [], pages)], "LAYOUT_EXPERT")
        except LayoutError as error:
            sys.exit(f"{path.name}: error: {error}")

    for name, document in (("__block_layout.xml", standard), ("__block_layout_expert.xml", expert)):
        for guest in guests:
            add_guest_pages(document, *guest)
        ET.indent(document)
        ET.ElementTree(document).write(output / name, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
