"""Prints the Soundex code that Gramps gives to each surname of its example tree and to each
name given as an argument: one line "name<TAB>code" each, in UTF-8.

Run with the system Python 3, whose path holds the gramps module of Debian's package."""

import glob
import gzip
import sys
import xml.etree.ElementTree as ElementTree

from gramps.gen.soundex import soundex


def example_surnames():
    paths = sorted(glob.glob("/usr/share/doc/gramps/example/gramps/example.gramps*"))
    if not paths:
        sys.exit("The Gramps example tree is not installed.")
    with open(paths[0], "rb") as tree:
        data = tree.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    root = ElementTree.fromstring(data)
    names = set()
    for element in root.iter():
        if element.tag.endswith("}surname") and element.text and element.text.strip():
            names.add(element.text.strip())
    return sorted(names)


for name in example_surnames() + sys.argv[1:]:
    print(name + "\t" + soundex(name))
