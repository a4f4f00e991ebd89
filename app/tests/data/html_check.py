#!/usr/bin/python3
"""Parses a page with html5lib (the HTML5 parsing algorithm) and prints, as
JSON, the parse errors, the charset the page declares, its links (href,
target, text), the paragraphs' style and text, and the script elements."""
import json
import sys

import html5lib


def text_of(element):
    return "".join(element.itertext())


def main():
    data = open(sys.argv[1], "rb").read()
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    document = parser.parse(data)
    charset = [m.get("charset") for m in document.iter("meta") if m.get("charset")]
    result = {
        "errors": [f"{pos}: {code} {args}" for pos, code, args in parser.errors],
        "charset": charset,
        "encoding": parser.documentEncoding,
        "links": [[a.get("href"), a.get("target"), text_of(a)] for a in document.iter("a")],
        "paragraphs": [[p.get("style"), text_of(p)] for p in document.iter("p")],
        "scripts": len(list(document.iter("script"))),
        "handlers": sorted({k for e in document.iter() for k in e.attrib if k.startswith("on")}),
        "viewport": [m.get("content") for m in document.iter("meta") if m.get("name") == "viewport"],
    }
    json.dump(result, sys.stdout)


main()
