#!/usr/bin/env python3
"""Keyed archives in the forms the platform's own archiver writes, made with
the standard library alone, independently of Ovelin's writer.

    make_archives.py write DIR   writes foreign.bplist and foreign.xml into DIR
    make_archives.py profile DIR writes profile.bplist and profile.xml into DIR:
                                 a whole profile layout as the platform writes it
    make_archives.py dump FILE   prints FILE's root object graph as JSON, with
                                 every UID followed ("$class" = class name,
                                 "$ref" = slot number for an object met again)
    make_archives.py forms FILE  prints, for every class of FILE's objects, each
                                 key with the form of its value, as JSON:
                                 {"KQShadow": {"blur": "integer", ...}, ...}
"""
import re
import struct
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


def profile_archive():
    """[group(text with fields, user picture), pattern text, built-in sticker,
    user picture] with the shadows, colours and text attributes the tests
    check, in the platform's forms (real menus with their cycles, a text
    storage pointing back at its text)."""
    a = Archive()

    def ns_dict(entries, *chain):
        keys = [a.add(k) for k in entries]
        return a.obj({"NS.keys": keys, "NS.objects": list(entries.values())}, *(chain or ("NSDictionary",)))

    def rgb(text):
        return a.obj({"NSColorSpace": 1, "NSRGB": text}, "NSColor")

    def array(items):
        return a.obj({"NS.objects": items}, "NSMutableArray", "NSArray")

    def shadow(color, alpha, blur, angle, offset):
        return a.obj({"color": color, "alpha": alpha, "blur": blur, "angle": angle, "offset": offset}, "KQShadow")

    def base(ratio, frame, alignment, angle=0.0, opacity=0.8, xpixel=0.0, ypixel=0.0, center="{{0, 0}, {0, 0}}",
             shadow_ref=None):
        return {
            "ratioOfFrameByAlignment": a.add(ratio), "centerRatioOfFrame": a.add(center),
            "angle": angle, "opacity": opacity,
            "shadow": shadow_ref if shadow_ref is not None else shadow(0, 0.5, 5, 45, 10),
            "wmAlignment": alignment, "xPixel": xpixel, "yPixel": ypixel,
            "oldRatioOfFrameByAlignment": a.add("{{0, 0}, {0, 0}}"), "oldXPixel": 0.0, "oldYPixel": 0.0,
            "frame": a.add(frame),
        }

    def menu(title):
        # A real token menu: items point back at their menu.
        m = a.reserve()
        items = [a.obj({"NSMenu": m, "NSTitle": a.add(t), "NSKeyEquiv": a.add("")}, "NSMenuItem")
                 for t in ("one", "two")]
        a.put(m, {"NSTitle": a.add(title), "NSMenuItems": array(items), "$class": a.cls("NSMenu")})
        return m

    def token(cls, name, show_name):
        return a.obj({"codingName": a.add(name), "CodingShowName": a.add(show_name), "CodingMenu": menu(""),
                      "CodingTokenUsingLocal": 1}, cls, "KQToken")

    helvetica = a.obj({"NSName": a.add("Helvetica-Bold"), "NSSize": 36.0, "NSfFlags": 16}, "NSFont")
    centred = a.obj({"NSAlignment": 2, "NSTabStops": UID(0)}, "NSMutableParagraphStyle", "NSParagraphStyle")
    attributes = ns_dict({
        "NSFont": helvetica,
        "NSColor": rgb(b"1 1 1\0"),
        "NSParagraphStyle": centred,
        "NSStrokeWidth": -2.0,
        "NSStrokeColor": rgb(b"0 0 1\0"),
        "NSUnderline": 1,
        "NSUnderlineColor": rgb(b"1 0 0\0"),
        "NSStrikethrough": 2,
        "NSStrikethroughColor": rgb(b"0 1 0\0"),
    }, "NSMutableDictionary", "NSDictionary")

    def text(text_ref, string, pieces, text_type, extra, shadow_ref=None):
        storage = a.obj({"NSString": a.obj({"NS.string": string}, "NSMutableString", "NSString"),
                         "NSAttributes": attributes, "NSDelegate": text_ref},
                        "NSTextStorage", "NSMutableAttributedString", "NSAttributedString")
        members = {
            "strokeWidth": 3.0, "strokeColor": -1, "glowBlur": 11.0, "glowWidth": 30.0,
            "glowColor": -16777216 + 0x00FF00,
            "tileHeight": 50.0, "tileSpace": 40.0,
            "fontDic": attributes,
            # Centred, as a writer with the paragraph style's numbering stores it.
            "textAlignment": 2, "lineCounts": 1, "oldLineCounts": 1,
            "textArray": array(pieces),
            "isStrokeEnable": True, "isGlowEnable": False, "isShadowEnable": True,
            "textType": text_type,
            "scriptOrigin": a.add("{0.25, -0.5}"),
            "textSizeOfScript": a.add("{120, 40}"),
            "limitRectRatio": a.add("{{0, 0}, {0, 0}}"),
            "textStorage": storage,
        }
        members.update(extra)
        a.put(text_ref, dict(members, **{"$class": a.cls("KQText", "KQOverlay")}))
        return text_ref

    # A text with fields inside a group with a user picture.
    stamp = a.reserve()
    text(stamp, "Photo {NAME} 01", [a.add("Photo "), token("KQNameToken", "NAME", "NAME"), a.add(" "),
                                  token("KQNumberToken", "COUNTER", "01")], 0,
         base("{{0, 0}, {0.3, 0.1}}", "{{0, 0}, {300, 80}}", 0, center="{{-0.2, -0.25}, {0.6, 0.5}}",
              shadow_ref=shadow(255, 0.75, 4, 30, 12)) | {"limitRectRatio": a.add("{{-0.2, -0.25}, {0.6, 0.5}}")})
    logo_in_group = a.obj(dict(base("{{0, 0}, {0.2, 0.1}}", "{{300, 80}, {200, 80}}", 0,
                                    center="{{0.3, 0.25}, {0.4, 0.5}}"),
                               imagePath=a.add("/Users/someone/Pictures/logo.png"),
                               imageName=a.add("/Users/someone/Library/Application Support/Ovelin/My Profiles/"
                                               "Foreign.ovlt/Stickers/Stickers_0.png"),
                               oldPath=a.add("/Users/someone/Pictures/logo.png"), isFromFinder=True),
                          "KQImage", "KQOverlay")
    group = a.obj(dict(base("{{0.05, 0.05}, {0.5, 0.2}}", "{{50, 40}, {500, 160}}", 0, angle=0.5, opacity=1.0),
                       overlaysOfGroup=array([stamp, logo_in_group])), "KQGroup", "KQOverlay")

    pattern = a.reserve()
    text(pattern, "© Ovelin", [a.add("© Ovelin")], 1,
         base("{{0, 0}, {1, 1}}", "{{0, 0}, {1000, 800}}", 8, angle=-0.25, opacity=0.3))
    sticker = a.obj(dict(base("{{-0.05, -0.05}, {0.15, 0.1}}", "{{800, 680}, {120, 80}}", 4, xpixel=-100.0,
                              ypixel=-80.5),
                         imagePath=a.add("/Applications/Ovelin.app/Contents/Resources/Stickers/star.png"),
                         imageName=UID(0), oldPath=UID(0), isFromFinder=False),
                    "KQImage", "KQOverlay")
    photo = a.obj(dict(base("{{0.1, 0}, {0.2, 0.2}}", "{{100, 0}, {200, 160}}", 1),
                       imagePath=a.add("/Users/someone/Pictures/photo.jpg"),
                       imageName=a.add("/Users/someone/Library/Application Support/Ovelin/My Profiles/"
                                       "Foreign.ovlt/Stickers/Stickers_1.png"),
                       oldPath=a.add("/Users/someone/Pictures/photo.jpg"), isFromFinder=True),
                  "KQImage", "KQOverlay")

    manager = a.obj({"overlays": array([group, pattern, sticker, photo])}, "KQOverlayManager")
    version = a.obj({"productName": a.add("Ovelin"), "company": a.add("Talvenor Technology"),
                     "version": a.add("2.1"), "projectVersion": 210}, "KQVersionInfo")
    root = ns_dict({"versionInfo": version, "overlayManager": manager})
    return a.plist(root)


def to_xml_form(value):
    if isinstance(value, UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {k: to_xml_form(v) for k, v in value.items()}
    if isinstance(value, list):
        return [to_xml_form(v) for v in value]
    return value


def write_both(archive, folder, name):
    with open(f"{folder}/{name}.bplist", "wb") as f:
        plistlib.dump(archive, f, fmt=plistlib.FMT_BINARY, sort_keys=False)
    with open(f"{folder}/{name}.xml", "wb") as f:
        plistlib.dump(to_xml_form(archive), f, fmt=plistlib.FMT_XML, sort_keys=False)


def write(folder):
    write_both(foreign_archive(), folder, "foreign")


def profile(folder):
    write_both(profile_archive(), folder, "profile")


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


GEOMETRY = r"-?[0-9.e+-]+"
RECT = re.compile(r"^\{\{%s, %s\}, \{%s, %s\}\}$" % ((GEOMETRY,) * 4))
PAIR = re.compile(r"^\{%s, %s\}$" % ((GEOMETRY,) * 2))


def form_of(value, objects):
    """The archive form of a member value: integer, float (a real that is
    exactly a 32-bit float), double, bool, data, nil, string, rect, pair
    ("{a, b}": a point or a size), or object:<class name>."""
    if isinstance(value, bool):
        return "bool"
    if isinstance(value, int):
        return "integer"
    if isinstance(value, float):
        return "float" if struct.unpack("f", struct.pack("f", value))[0] == value else "double"
    if isinstance(value, bytes):
        return "data"
    if isinstance(value, UID):
        if value.data == 0:
            return "nil"
        target = objects[value.data]
        if isinstance(target, str):
            if RECT.match(target):
                return "rect"
            if PAIR.match(target):
                return "pair"
            return "string"
        if isinstance(target, dict) and "$class" in target:
            return "object:" + objects[target["$class"].data]["$classname"]
        return "plain:" + type(target).__name__
    return "inline:" + type(value).__name__


def forms(path):
    with open(path, "rb") as f:
        archive = plistlib.load(f)
    objects = archive["$objects"]
    out = {}
    for obj in objects:
        if isinstance(obj, dict) and "$class" in obj:
            name = objects[obj["$class"].data]["$classname"]
            keys = out.setdefault(name, {})
            for key, value in obj.items():
                if key != "$class":
                    keys[key] = form_of(value, objects)
    print(json.dumps(out, sort_keys=True))


if __name__ == "__main__":
    commands = {"write": write, "profile": profile, "dump": dump, "forms": forms}
    if len(sys.argv) != 3 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](sys.argv[2])
