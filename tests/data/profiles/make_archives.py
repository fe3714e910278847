#!/usr/bin/env python3
"""Keyed archives in the forms the platform's own archiver writes, made with
the standard library alone, independently of Ovelin's writer.

    make_archives.py write DIR   writes foreign.bplist and foreign.xml into DIR
    make_archives.py dump FILE   prints FILE's root object graph as JSON, with
                                 every UID followed ("$class" = class name,
                                 "$ref" = slot number for an object met again)
"""
import json
import plistlib
import sys
from plistlib import UID


class Archive:
    def __init__(self):
        self.objects = ["$null"]
        self.classes = {}

    def add(self, value):
        self.objects.append(value)
        return UID(len(self.objects) - 1)

    def reserve(self):
        return self.add(None)

    def put(self, uid, value):
        self.objects[uid.data] = value
        return uid

    def cls(self, *chain):
        if chain[0] not in self.classes:
            self.classes[chain[0]] = self.add(
                {"$classname": chain[0], "$classes": list(chain) + ["NSObject"]})
        return self.classes[chain[0]]

    def obj(self, members, *chain):
        return self.add(dict(members, **{"$class": self.cls(*chain)}))

    def plist(self, root):
        return {"$archiver": "NSKeyedArchiver", "$version": 100000,
                "$top": {"root": root}, "$objects": self.objects}


def varint(n):
    out = bytearray()
    while True:
        byte = n & 0x7F
        n >>= 7
        out.append(byte | (0x80 if n else 0))
        if not n:
            return bytes(out)


def foreign_archive():
    a = Archive()
    dictionary = ("NSDictionary",)

    def ns_dict(entries):
        keys = [a.add(k) for k in entries]
        return a.obj({"NS.keys": keys, "NS.objects": list(entries.values())}, *dictionary)

    def rgb(text):
        return a.obj({"NSColorSpace": 1, "NSRGB": text}, "NSColor")

    font = a.obj({"NSName": a.add("Helvetica-Bold"), "NSSize": 36.0, "NSfFlags": 16}, "NSFont")
    system_font = a.obj({"NSName": a.add(".AppleSystemUIFont"), "NSSize": 13.0, "NSfFlags": 1044}, "NSFont")
    srgb_space = a.obj({"NSID": 7}, "NSColorSpace")
    centred = a.obj({"NSAlignment": 2, "NSTabStops": UID(0)},
                    "NSMutableParagraphStyle", "NSParagraphStyle")

    # Two runs: "Grüße " (6 UTF-16 units) and an emoji (2 units).
    run_a = ns_dict({"NSFont": font, "NSColor": rgb(b"1 0.5 0\0"), "NSParagraphStyle": centred,
                     "NSUnderline": 9, "NSBackgroundColor": rgb(b"0 0 1\0")})
    run_b = ns_dict({"NSFont": system_font, "NSStrokeWidth": -3.0,
                     "NSStrokeColor": a.obj({"NSColorSpace": 1, "NSRGB": b"0.2 0.4 0.6\0",
                                             "NSComponents": b"0.1 0.2 0.3 1",
                                             "NSCustomColorSpace": srgb_space}, "NSColor")})
    runs = a.obj({"NS.objects": [run_a, run_b]}, "NSArray")
    info = a.obj({"NS.data": varint(6) + varint(0) + varint(2) + varint(1)},
                 "NSMutableData", "NSData")

    text = a.reserve()
    menu = a.reserve()
    item = a.obj({"NSMenu": menu, "NSTitle": a.add("item")}, "NSMenuItem")
    a.put(menu, {"NSTitle": a.add("menu"), "NSMenuItems": a.obj({"NS.objects": [item]}, "NSMutableArray", "NSArray"),
                 "$class": a.cls("NSMenu")})
    token = a.obj({"codingName": a.add("Counter"), "CodingShowName": a.add("Counter"),
                   "CodingMenu": menu, "CodingTokenUsingLocal": 1}, "KQNumberToken", "KQToken")
    storage = a.obj({"NSString": a.obj({"NS.string": "Grüße 😀"}, "NSMutableString", "NSString"),
                     "NSAttributes": runs, "NSAttributeInfo": info, "NSDelegate": text},
                    "NSTextStorage", "NSMutableAttributedString", "NSAttributedString")
    a.put(text, {
        "frame": a.add("{{0.5, 100}, {150, 60}}"),
        "scriptOrigin": a.add("{-0.050000000000000003, 3}"),
        "textSizeOfScript": a.add("{40,20.5}"),
        "angle": 0.25, "wmAlignment": 4, "isStrokeEnable": True, "strokeColor": -1,
        "imagePath": a.obj({"NS.bytes": "/tmp/ünï.png".encode()}, "NSMutableString", "NSString"),
        "shadow": UID(0),
        "textStorage": storage,
        "fontDic": ns_dict({"NSFont": font, "NSColor": rgb(b"0.02745098039 0.2117647059 0.2588235294\0"),
                            "NSStrikethrough": 1, "NSStrikethroughColor": rgb(b"1 0 0 0.5\0")}),
        "textArray": a.obj({"NS.objects": [a.add("Photo "), token,
                                           a.obj({"NS.string": "-"}, "NSMutableString", "NSString")]},
                           "NSMutableArray", "NSArray"),
        "futureKey": a.add("ignored"),
        "$class": a.cls("KQText", "KQOverlay"),
    })

    # One colour per archived form; the test lists the colours expected, in order.
    white_space = a.obj({"NSID": 9}, "NSColorSpace")
    colors = [
        rgb(b"1 0.5 0 0.25\0"),
        a.obj({"NSColorSpace": 2, "NSRGB": b"0 1 0\0"}, "NSColor"),
        a.obj({"NSColorSpace": 3, "NSWhite": b"0.5\0"}, "NSColor"),
        a.obj({"NSColorSpace": 4, "NSWhite": b"1 0.5\0"}, "NSColor"),
        a.obj({"NSColorSpace": 5, "NSCMYK": b"1 0 0 0.5\0"}, "NSColor"),
        a.obj({"NSColorSpace": 5, "NSCYMK": b"0 1 0 0\0"}, "NSColor"),
        a.obj({"NSColorSpace": 6, "NSCatalogName": a.add("System"), "NSColorName": a.add("textColor"),
               "NSColor": a.obj({"NSColorSpace": 3, "NSWhite": b"0.25\0"}, "NSColor")}, "NSColor"),
        a.obj({"NSColorSpace": 6, "NSCatalogName": a.add("System"), "NSColorName": a.add("redColor")}, "NSColor"),
        a.obj({"NSColorSpace": 10, "NSImage": UID(0)}, "NSColor"),
        a.obj({"NSColorSpace": 3, "NSWhite": b"0.75\0", "NSComponents": b"0.1 1",
               "NSCustomColorSpace": white_space}, "NSColor"),
        a.obj({"NSColorSpace": 1, "NSRGB": b"x y z\0"}, "NSColor"),
        a.obj({"NSColorSpace": 1, "NSRGB": b"0 0 1\0garbage after the NUL"}, "NSColor"),
    ]

    root = ns_dict({
        "overlays": a.obj({"NS.objects": [text]}, "NSMutableArray", "NSArray"),
        "colors": a.obj({"NS.objects": colors}, "NSArray"),
        "keyedFallback": a.obj({"NS.key.0": a.add("one"), "NS.object.0": a.add(1),
                                "NS.key.1": a.add("two"), "NS.object.1": a.add(2.5)}, "NSDictionary"),
        "listFallback": a.obj({"NS.object.0": a.add("a"), "NS.object.1": a.add(True)}, "NSSet"),
        "data": a.obj({"NS.data": b"\x00\x01\xff"}, "NSMutableData", "NSData"),
        "date": a.obj({"NS.time": 86400.5}, "NSDate"),
        "rectValue": a.obj({"NS.special": 3, "NS.rectval": a.add("{{1, 2}, {3, 4}}")}, "NSValue"),
        "unknown": a.obj({"anything": 1}, "NSUnknownThing"),
    })
    return a.plist(root)


def to_xml_form(value):
    if isinstance(value, UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {k: to_xml_form(v) for k, v in value.items()}
    if isinstance(value, list):
        return [to_xml_form(v) for v in value]
    return value


def write(folder):
    archive = foreign_archive()
    with open(f"{folder}/foreign.bplist", "wb") as f:
        plistlib.dump(archive, f, fmt=plistlib.FMT_BINARY, sort_keys=False)
    with open(f"{folder}/foreign.xml", "wb") as f:
        plistlib.dump(to_xml_form(archive), f, fmt=plistlib.FMT_XML, sort_keys=False)


def dump(path):
    with open(path, "rb") as f:
        archive = plistlib.load(f)
    objects = archive["$objects"]
    assert archive["$archiver"] == "NSKeyedArchiver" and archive["$version"] == 100000
    assert objects[0] == "$null"
    seen = set()

    def follow(value):
        if isinstance(value, UID):
            if value.data == 0:
                return None
            if value.data in seen:
                return {"$ref": value.data}
            target = objects[value.data]
            if not isinstance(target, dict):
                return follow(target)
            seen.add(value.data)
            out = {k: follow(v) for k, v in target.items() if k != "$class"}
            description = objects[target["$class"].data]
            out["$class"] = description["$classname"]
            out["$classes"] = description["$classes"]
            return out
        if isinstance(value, list):
            return [follow(v) for v in value]
        if isinstance(value, dict):
            return {k: follow(v) for k, v in value.items()}
        if isinstance(value, bytes):
            return {"$bytes": value.hex()}
        return value

    print(json.dumps({"top": list(archive["$top"]), "root": follow(archive["$top"]["root"])}))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("write", "dump"):
        sys.exit(__doc__)
    (write if sys.argv[1] == "write" else dump)(sys.argv[2])
