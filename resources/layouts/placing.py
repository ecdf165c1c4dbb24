"""Works out where a page's controls go, from the skin's control templates and page layouts."""

import itertools
import math
import sys
from dataclasses import dataclass, replace
from pathlib import Path

sys.path.append(str(Path(__file__).resolve().parent.parent))

from build_skins import RESOURCES, merge_sections
from source import Item, RowBreak

SKIN = merge_sections(RESOURCES / "skin", "")
GEOMETRY = {layout.get("name"): layout for layout in SKIN.find("PageLayouts")}

TITLE_HEIGHT = 22
TITLE_INSET = 6
LINE_GAP = 4
GUTTER = 8
EXPERT_COLUMNS = 3
EXPERT_SECTION_GAP = 14

# Controls that stand shoulder to shoulder, and how far apart; any other takes whole cells of the grid.
PITCHES = {"slider": 98, "sliderMiniA": 36, "sliderMiniB": 65, "knobSmall": 84, "knobSmall2": 84, "dropdownSmall": 84}


def read_size(widget):
    bounds = widget.get("bounds") or widget[0].get("bounds")
    return tuple(round(float(number)) for number in bounds.split(",")[2:])


SIZES = {widget.get("name"): read_size(widget) for widget in SKIN.find("GenericControls")}
SIZES |= {"spacer": (102, 0), "labelMenuArrow": (25, 20)}


@dataclass
class Placed:
    item: Item
    x: int
    y: int
    when: str = ""  # a parameter and the values for which the control is on the page


class Grid:
    def __init__(self, name, area="parameters"):
        self.x, self.y, self.column, self.row = (int(GEOMETRY[name].get(area + key, 0))
                                                 for key in ("X", "Y", "SpacingX", "SpacingY"))

    def round_up(self, width):
        """The width of the fewest cells that hold that much."""
        return math.ceil((width + GUTTER) / self.column) * self.column - GUTTER


def get_numbers(options, key):
    return [int(number) for number in options.get(key, "").split()]


def get_size(item):
    return get_numbers(item.options, "size") or SIZES[item.kind]


def make_title(text, width):
    return Item(label=text.upper(), kind="sectionLabel", options={"sectionLabel_pixel_count": str(width)})


def place_line(items, grid):
    """Controls side by side from (0, 0); also their width and height."""
    placed, start, x, height = [], 0, 0, 0
    for item in items:
        item_width, item_height = get_size(item)
        slot = PITCHES.get(item.kind) or grid.round_up(item_width) + GUTTER
        if "instead" not in item.options:
            start, x = x, x + slot
        y = LINE_GAP if item.kind.startswith("graph") else 0
        placed.append(Placed(item, start + (slot - item_width - GUTTER) // 2, y))
        height = max(height, y + item_height)
    return placed, x - GUTTER, height


def place_section(section, grid):
    """A section's title over its lines, each of them centred, from (0, 0); also its width and height."""
    lines = [place_line([item for item in line if "at" not in item.options], grid) for line in section.lines]
    width = int(section.options.get("width", 0)) or grid.round_up(max([0] + [line[1] for line in lines]))
    inset = 0 if "at" in section.options else TITLE_INSET
    placed = [Placed(make_title(section.title, width - 2 * inset), inset, 0)] if section.title else []
    top = y = TITLE_HEIGHT if section.title else 0

    for items, (line, line_width, line_height) in zip(section.lines, lines):
        placed += [Placed(each.item, each.x + (width - line_width) // 2, each.y + y) for each in line]
        y += line_height + LINE_GAP if line else 0
        for item in items:
            if position := get_numbers(item.options, "at"):
                placed.append(Placed(item, position[0], top + position[1]))

    return placed, width, max([0] + [each.y + get_size(each.item)[1] for each in placed])


def place_standard_page(parts, grid):
    """Sections from left to right, row by row, stepping round those that reach down from a row above."""
    placed, taken = [], []
    x, y = grid.x, grid.y

    for part in parts:
        if isinstance(part, RowBreak):
            x, y = grid.x, y + grid.row if part.y is None else part.y
            continue

        controls, width, height = place_section(part, grid)
        for left, right, bottom in sorted(taken):
            if bottom > y and left < x + width and x < right:
                x = right + GUTTER
        x, top = get_numbers(part.options, "at") or (x, y)

        placed += [replace(each, x=each.x + x, y=each.y + top, when=part.options.get("when", "")) for each in controls]
        taken.append((x, x + width, top + height))
        x += width + GUTTER

    return placed


def place_mixer(items, layout_name):
    """Knobs one above the other, and the bypass button where the page layout wants it."""
    grid = Grid(layout_name, "mixer")
    x, bypass_y = map(int, GEOMETRY[layout_name].get("btnBypassPosition").split(","))
    width = SIZES["knobCompact"][0]
    placed = [Placed(make_title("Mix", width), x, grid.y)]

    for index, item in enumerate(items):
        y = grid.y + TITLE_HEIGHT + GUTTER + index * grid.row
        placed.append(Placed(replace(item, kind="knobCompact"), x, y))

    return placed + [Placed(Item("BLOCK_BYPASS", "Bypass", "btnBypass"), x, bypass_y)]


def place_expert_section(section, grid):
    placed, y = [Placed(Item(label=section.title.upper(), kind="labelExpertHeader"), 20, 0)], grid.row
    for item in itertools.chain(*section.lines):
        is_row = SIZES[item.kind][0] == SIZES["sliderExpert"][0] or item.kind == "btnBypassExpert"
        placed.append(Placed(item, 0 if is_row else 20, y))
        y += max(grid.row, SIZES[item.kind][1] + GUTTER)
    return placed, y + EXPERT_SECTION_GAP


def place_expert_page(sections, grid):
    """Sections down the columns, in their order, with the columns as even as they can be."""
    blocks = [place_expert_section(section, grid) for section in sections]
    all_cuts = itertools.combinations_with_replacement(range(len(blocks), -1, -1), EXPERT_COLUMNS - 1)
    choices = [[blocks[start:end] for start, end in itertools.pairwise([0, *sorted(cuts), len(blocks)])]
               for cuts in all_cuts]
    columns = min(choices, key=lambda choice: sum(sum(height for _, height in column) ** 2 for column in choice))

    placed = []
    for index, column in enumerate(columns):
        x, y = grid.x + index * grid.column, grid.y
        for controls, height in column:
            placed += [replace(each, x=each.x + x, y=each.y + y) for each in controls]
            y += height
    return placed
