#!/usr/bin/env python3
"""Builds the editor's and KorvaneBot's skin archives, and the C++ file that embeds them. See docs/skin.md."""

import argparse
import copy
import hashlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

RESOURCES = Path(__file__).resolve().parent
MISSING_IMAGE = "missing_image_release.png"
FONTS = {f"Fonts/{entry}-{style}.ttf": f"{family}-{style}.ttf"
         for entry, family in (("Roboto", "Roboto"), ("Roboto_SemiCondensed", "RobotoCondensed"))
         for style in ("Regular", "Medium", "Bold", "Italic", "BoldItalic")}


def fail(source, message):
    sys.exit(f"{source}: error: {message}")


def parse(path):
    try:
        return ET.parse(path).getroot()
    except ET.ParseError as error:
        fail(path, error)


PALETTE = {entry.get("name"): entry.get("value") for entry in parse(RESOURCES / "palette.xml")}
STYLES = {style.get("name"): style for path in sorted(RESOURCES.glob("styles/*.xml")) for style in parse(path)}


def palette_value(name, source):
    return PALETTE.get(name) or fail(source, f"@{name} is not in the palette")


# The document

def inherit(element, source):
    """Gives an element with like="a b" the attributes and children of those styles, where it has none of its own."""
    for name in reversed(element.attrib.pop("like", "").split()):
        if name not in STYLES:
            fail(source, f"there is no style called {name}")
        style = copy.deepcopy(STYLES[name])
        del style.attrib["name"]
        inherit(style, source)
        element.attrib = style.attrib | element.attrib
        replaced = {child.get("name") for child in element} - {None}
        inherited = [child for child in style if child.get("name") not in replaced]
        for child in inherited:
            if "{" not in child.get("like", ""):  # a style that the widget chooses is expanded once it is filled in
                inherit(child, source)
        element[:0] = inherited


def fill_in(widget, source):
    """Replaces {attribute}, {w}, {h} and sums such as {w-8}, in a widget and its children, by the widget's values."""
    values = dict(widget.attrib)
    size = dict(zip("wh", (float(number) for number in re.findall(r"[\d.]+", widget.get("bounds", ""))[2:])))

    def evaluate(match):
        expression = match.group(1)
        if size and re.fullmatch(r"[wh\d.+*/() -]+", expression):
            return f"{eval(expression, {'__builtins__': {}}, size):g}"
        if not expression.isidentifier():
            fail(source, f"can't work out {match.group(0)} for {widget.get('name')}")
        return values.get(expression, "")

    for element in widget.iter():
        element.attrib = {key: re.sub(r"\{([^{}]+)\}", evaluate, text) for key, text in element.attrib.items()}


def resolve(element, source):
    """Expands the styles and palette names of an element and of everything inside it."""
    if "like" in element.attrib:
        inherit(element, source)
        fill_in(element, source)

    for key, text in element.attrib.items():
        if match := re.fullmatch(r"@([a-zA-Z]+)(?:/([0-9a-fA-F]{2}))?", text):
            value, alpha = palette_value(match.group(1), source), match.group(2)
            element.set(key, alpha + value[2:] if alpha else value)

    for child in element:
        resolve(child, source)


def merge_sections(folder, title):
    root = ET.Element("SKIN", name=title, version="1.00", skinEngineVersion="2.0", skin="resources.zip")
    for path in sorted(folder.glob("sections/**/*.xml")):
        section = parse(path)
        resolve(section, path)
        if (existing := root.find(section.tag)) is None:
            root.append(section)
        else:
            existing.attrib.update(section.attrib)
            existing.extend(section)
    return root


# The art

def prepare_svg(path, tint):
    """Fills in palette names and currentColor, and marks the canvas: JUCE measures a drawing by its shapes alone."""
    root = parse(path)
    text = path.read_text(encoding="utf-8")
    text = text.replace("currentColor", f"@{tint}" if tint else root.get("color", "@secondary"))
    text = re.sub(r"""(?<=["':])@([a-zA-Z]+)""", lambda match: "#" + palette_value(match.group(1), path)[2:], text)
    box = root.get("viewBox", f"0 0 {root.get('width')} {root.get('height')}").replace(",", " ").split()
    canvas = '<rect x="{}" y="{}" width="{}" height="{}" fill="none" stroke="none"/>'.format(*box)
    return re.sub(r"<svg\b[^>]*[^/]>", lambda match: match.group(0) + canvas, text, count=1).encode()


def make_art(name, art_folders, rsvg_convert):
    """The bytes of "a/b.svg", "a/b.png" or "a/b~colour.png", all made from a/b.svg. None when there is no such file."""
    stem, _, tint = name[:-4].partition("~")
    path = next((folder / f"{stem}.svg" for folder in art_folders if (folder / f"{stem}.svg").exists()), None)
    if path is None:
        return None
    svg = prepare_svg(path, tint)
    if name.endswith(".svg"):
        return svg
    return subprocess.run([rsvg_convert], input=svg, stdout=subprocess.PIPE, check=True).stdout


def build_entries(folder, title, options):
    document = merge_sections(folder, title)
    names = {path.relative_to(folder / "art").as_posix() for path in folder.glob("art/**/*.svg")}
    names |= {name for element in document.iter() for text in element.attrib.values()
              for name in re.split("[,;]", text) if name.endswith((".svg", ".png"))}
    names = sorted(names | {MISSING_IMAGE})

    art_folders = [folder / "art", RESOURCES / "skin" / "art"]
    with ThreadPoolExecutor() as pool:
        art = pool.map(lambda name: make_art(name, art_folders, options.rsvg_convert), names)

    entries = {"__components.xml": ET.tostring(document, encoding="utf-8")}
    entries |= {name: content for name, content in zip(names, art) if content is not None}
    entries |= {path.name: path.read_bytes().replace(b"\n", b"\r\n") for path in sorted(folder.glob("*.txt"))}
    for name, file_name in FONTS.items():
        path = next(options.fonts.rglob(file_name), None) or fail(options.fonts, f"{file_name} is missing")
        entries[name] = path.read_bytes()
    return entries


def build_page_layouts():
    script = RESOURCES / "layouts" / "build_layouts.py"
    if not script.exists():
        return {}
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.executable, "-B", script, folder], check=True)
        return {path.name: path.read_bytes() for path in sorted(Path(folder).glob("*.xml"))}


# Embedding

def write_archive(path, entries):
    """Entries are stored as they are, which keeps start-up quick."""
    with zipfile.ZipFile(path, "w") as archive:
        for name, content in entries.items():
            archive.writestr(zipfile.ZipInfo(name), content)


def embed(symbol, archive):
    """The digest changes the source whenever the archive changes, which is all that a compiler cache looks at."""
    is_mac = sys.platform == "darwin"
    label = f"_{symbol}" if is_mac else symbol
    content = archive.read_bytes()
    return (f'asm (R"(.pushsection {"__TEXT,__const" if is_mac else ".rodata"}\n'
            f'.globl {label}\n{label}:\n.incbin "{archive}"\n.popsection\n)");\n'
            f'extern "C" const unsigned int {symbol}Size = {len(content)};\n'
            f'extern "C" const char {symbol}Digest[] = "{hashlib.sha256(content).hexdigest()}";\n')


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--output", type=Path, required=True)
    parser.add_argument("--fonts", type=Path, required=True, help="a folder holding Roboto and Roboto Condensed")
    parser.add_argument("--rsvg-convert", default="rsvg-convert")
    options = parser.parse_args()

    output = options.output.resolve()
    output.mkdir(parents=True, exist_ok=True)
    write_archive(output / "editor.zip", build_entries(RESOURCES / "skin", "QB7-Edit", options) | build_page_layouts())
    write_archive(output / "tool.zip", build_entries(RESOURCES / "tool-skin", "KorvaneBot", options))
    (output / "Archives.cpp").write_text(embed("qb7EditorArchive", output / "editor.zip")
                                         + embed("qb7ToolArchive", output / "tool.zip"))


if __name__ == "__main__":
    main()
