"""Reads a block's .layout file. docs/pages.md describes the notation."""

import re
from dataclasses import dataclass, field, replace
from pathlib import Path


class LayoutError(Exception):
    pass


@dataclass
class Item:
    """A control. It has no symbol when it has no parameter, and no label or kind until it is given one."""
    symbol: str = ""
    label: str = None
    kind: str = None
    options: dict = field(default_factory=dict)
    condition: str = ""
    full_label: str = ""


@dataclass
class Section:
    title: str
    options: dict
    condition: str = ""
    lines: list = field(default_factory=list)


@dataclass
class RowBreak:
    y: int = None
    condition: str = ""


@dataclass
class Page:
    name: str
    options: dict
    condition: str = ""
    parts: list = field(default_factory=list)


@dataclass
class Block:
    name: str = ""
    prefix: str = ""
    types: dict = field(default_factory=dict)     # a name for some values of the type selector
    mixer: list = field(default_factory=list)
    guest: list = field(default_factory=list)     # the name, instance and type selector of a block whose pages follow
    expert: list = field(default_factory=list)
    variants: dict = field(default_factory=dict)  # the standard pages, by the name of their variant

    def declared_items(self):
        return [item for page in self.expert for part in page.parts if isinstance(part, Section)
                for line in part.lines for item in line]


FAMILY = re.compile(r"\{([^{}]*)\}")
ITEM = re.compile(r"(?:\[([^\]]+)\])?([^\s(]+)(?:\(([^)]*)\))?")
HEADING = re.compile(r"([^(:]*)(?:\(([^)]*)\))?")


def members(text):
    """The members of "1..4" or "a|b|c"."""
    if match := re.fullmatch(r"(\d+)\.\.(\d+)", text):
        return [str(number) for number in range(int(match[1]), int(match[2]) + 1)]
    return text.split("|")


def expand(text):
    """One text for each member of its {families}, which step together."""
    sizes = {len(members(family)) for family in FAMILY.findall(text)} or {1}
    if len(sizes) > 1:
        raise LayoutError("the families differ in length")
    return [FAMILY.sub(lambda family: members(family[1])[index], text) for index in range(sizes.pop())]


def read_lines(path):
    """Yields (place, text), without comments and with every "include" and "repeat" carried out."""
    repeated, values = None, []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        place, text = f"{path}:{number}", line.strip()
        word, _, rest = text.partition(" ")
        if not text or text.startswith("#"):
            continue
        if word == "include":
            yield from read_lines(path.with_name(f"{rest}.part"))
        elif word == "repeat":
            repeated, values = [], members(rest)
        elif word == "end":
            yield from ((where, what.replace("$", value)) for value in values for where, what in repeated)
            repeated = None
        elif repeated is not None:
            repeated.append((place, text))
        else:
            yield place, text


class Reader:
    def __init__(self, kinds):
        self.kinds = kinds
        self.block = Block()
        self.pages = None
        self.page = None

    def read(self, path: Path):
        for place, text in read_lines(path):
            try:
                self.read_line(text)
            except LayoutError as error:
                raise LayoutError(f"{place}: {error}") from None
        return self.block

    def read_line(self, text):
        condition, text = re.fullmatch(r"(?:\[([^\]]+)\]\s+)?(.*)", text).groups("")
        word, _, rest = text.partition(" ")

        if word == "block":
            self.block.name, self.block.prefix = rest.split()
            self.pages = self.block.variants.setdefault(self.block.name, [])
        elif word == "types":
            name, *values = rest.split()
            self.block.types[name] = {int(value) for value in values}
        elif word == "mixer":
            self.block.mixer = self.read_items(rest)
        elif word == "guest":
            self.block.guest = rest.split()
        elif word == "variant":
            self.pages = self.block.variants.setdefault(rest, [])
        elif word in ("page", "expert"):
            self.page = Page(*self.read_heading(rest), condition)
            (self.block.expert if word == "expert" else self.pages).append(self.page)
        elif self.page is None:
            raise LayoutError("this line is on no page")
        elif word == "like":
            self.page.parts += self.find_page(rest).parts
        elif word == "--":
            self.page.parts.append(RowBreak(int(rest) if rest else None, condition))
        elif word == "/":
            self.get_section().lines.append(self.read_items(rest))
        elif ":" in text:
            heading, _, items = text.partition(":")
            lines = [self.read_items(items)] if items else []
            self.page.parts.append(Section(*self.read_heading(heading), condition, lines))
        else:
            self.get_section().lines += [[self.read_declaration(member)] for member in expand(text)]

    def find_page(self, name):
        for page in self.block.variants[self.block.name]:
            if page.name == name:
                return page
        raise LayoutError(f"there is no page called {name}")

    def get_section(self):
        if not self.page.parts or not isinstance(self.page.parts[-1], Section):
            raise LayoutError("this line is in no section")
        return self.page.parts[-1]

    def read_heading(self, text):
        name, details = HEADING.fullmatch(text).groups("")
        return name.strip(), self.make_item("", details).options

    def read_declaration(self, text):
        """Reads: Label, SYMBOL, details"""
        label, symbol, details = (text.split(",", 2) + ["", ""])[:3]
        if not symbol:
            raise LayoutError("expected a label and a parameter, or a section's title and a colon")
        return replace(self.make_item(symbol.strip(), details), label=label)

    def read_items(self, text):
        """Reads: SYMBOL SYMBOL(details) [condition]kind(details)"""
        return [replace(self.make_item(match[2], match[3] or ""), condition=match[1] or "")
                for family in ITEM.finditer(text) for match in map(ITEM.fullmatch, expand(family[0]))]

    def make_item(self, name, details):
        item = Item(kind=name) if name in self.kinds else Item(symbol=name)
        for detail in filter(None, map(str.strip, details.split(","))):
            key, is_option, value = detail.partition("=")
            if is_option:
                item.options[key] = value
            elif detail in self.kinds:
                item.kind = detail
            elif detail[0].islower():
                raise LayoutError(f"there is no kind of control called {detail}")
            else:
                item.label = detail
        return item
