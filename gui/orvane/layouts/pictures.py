#!/usr/bin/env python3
"""The program's built-in pictures.

The pictures are kept as small PNG files in this folder; this script turns
them into OrvPictures.cpp (raw RGB arrays and XPM lines), reading them with
ImageMagick's convert. `pictures.py draw` redraws the PNG files themselves
from the shapes below (run it only to change a design).

Run from this folder: python3 pictures.py [draw]
"""
import math
import subprocess
import sys

# name, kind, width, height, mask colour (raw) / None
QUALITY = [
    ("quality_bar", "raw", 150, 36, (240, 240, 240)),
    ("quality_blue", "raw", 11, 10, (240, 240, 240)),
    ("quality_grey", "raw", 11, 10, (240, 240, 240)),
    ("quality_green", "raw", 11, 10, (240, 240, 240)),
    ("quality_red", "raw", 11, 10, (240, 240, 240)),
    ("quality_halo", "raw", 21, 20, (240, 240, 240)),
]
# The navigation icons carry a marker colour of their own at the centre.
NAV_MARKERS = {
    0: (200, 40, 40), 1: (40, 200, 40), 2: (40, 40, 200), 3: (200, 200, 40), 4: (200, 40, 200),
    5: (40, 200, 200), 6: (120, 60, 20), 7: (20, 120, 60), 8: (60, 20, 120), 9: (160, 100, 220),
    10: (220, 160, 100), 11: (100, 220, 160), 12: (250, 120, 0), 16: (0, 120, 250),
}
ICONS = []
for index in range(21):
    if index in NAV_MARKERS:
        ICONS.append((f"icon_{index:02d}", "raw", 43, 43, None))
    elif index == 13:
        ICONS.append(("icon_13", "xpm", 16, 15, None))
    elif index == 14:
        ICONS.append(("icon_14", "raw", 128, 128, (221, 221, 221)))
    elif index == 15:
        ICONS.append(("icon_15", "xpm", 106, 47, None))
    elif index == 20:
        ICONS.append(("icon_20", "xpm", 16, 16, None))
    else:
        ICONS.append((f"icon_{index:02d}", "raw", 20, 20, (240, 240, 240)))

TRANSPARENT = None


def ball(w, h, core, rim=(30, 30, 30), background=(240, 240, 240), halo=None):
    px = []
    cx, cy = (w - 1) / 2, (h - 1) / 2
    r = min(w, h) / 2 - (3 if halo else 0.2)
    for y in range(h):
        for x in range(w):
            d = math.hypot(x - cx, y - cy)
            if d <= r - 1.2:
                shade = 1.0 - 0.35 * d / max(r, 1)
                px.append(tuple(min(255, int(c * shade + 0.5)) for c in core))
            elif d <= r:
                px.append(rim)
            elif halo and d <= r + 3:
                px.append(halo)
            else:
                px.append(background)
    return px


def bar():
    w, h = 150, 36
    band = [(64, 71, 81), (72, 80, 92), (80, 88, 101), (84, 93, 106)]
    px = []
    for y in range(h):
        for x in range(w):
            if y < 4:
                colour = band[y]
                if x < 4 or x >= w - 4:
                    colour = tuple(c - 20 for c in colour)
                if 73 <= x <= 76:
                    colour = (255, 255, 255) if y == 1 and x in (74, 75) else (190, 200, 215)
                px.append(colour)
            else:
                px.append((240, 240, 240))
    return px


def nav_icon(marker):
    px = []
    for y in range(43):
        for x in range(43):
            if 17 <= x <= 25 and 17 <= y <= 25:
                px.append(marker)
            elif x in (0, 42) or y in (0, 42):
                px.append((90, 90, 90))
            else:
                g = 200 + (x + y) // 4
                px.append((g, g, g))
    return px


def draw_picture(name, kind, w, h, mask):
    """RGBA pixels of one picture (alpha 0 only in XPM pictures)."""
    if name == "quality_bar":
        rgb = bar()
    elif name == "quality_blue":
        rgb = ball(w, h, (0, 0, 185))
    elif name == "quality_grey":
        rgb = ball(w, h, (150, 150, 150))
    elif name == "quality_green":
        rgb = ball(w, h, (0, 185, 0))
    elif name == "quality_red":
        rgb = ball(w, h, (185, 0, 0))
    elif name == "quality_halo":
        rgb = ball(w, h, (0, 0, 185), halo=(180, 200, 240))
    elif name.startswith("icon_") and int(name[5:]) in NAV_MARKERS:
        rgb = nav_icon(NAV_MARKERS[int(name[5:])])
    elif name == "icon_13":
        return [(0, 0, 0, 255)] * (w * h)
    elif name == "icon_14":
        rgb = [(221, 221, 221) if math.hypot(x - 63.5, y - 63.5) > 60 else (x * 2, y * 2, 128)
               for y in range(h) for x in range(w)]
    elif name == "icon_15":
        blues = [(0x08, 0x9C, 0xFF), (0x0E, 0x9E, 0xFF), (0x00, 0x99, 0xFF)]
        return [(*blues[(x // 8 + y // 8) % 3], 255) if 4 <= y < 43 and 4 <= x < 102 else (0, 0, 0, 0)
                for y in range(h) for x in range(w)]
    elif name == "icon_20":
        out = []
        for y in range(h):
            for x in range(w):
                d = math.hypot(x - 7.5, y - 7.5)
                if d > 7.5:
                    out.append((0, 0, 0, 0))
                elif d > 6.5:
                    out.append((0x69, 0x69, 0x69, 255))
                elif d > 4.5:
                    out.append((0xE6, 0xE6, 0xE6, 255))
                elif d > 2.5:
                    out.append((0xEC, 0xEC, 0xEC, 255))
                else:
                    out.append((0xFF, 0xFF, 0xFF, 255))
        return out
    else:
        rgb = [(240, 240, 240) if math.hypot(x - 9.5, y - 9.5) > 8 else (60, 60, 60 + 40 * (int(name[5:]) - 17))
               for y in range(h) for x in range(w)]
    return [(*p, 255) for p in rgb]


def draw():
    for name, kind, w, h, mask in QUALITY + ICONS:
        data = bytes(c for p in draw_picture(name, kind, w, h, mask) for c in p)
        subprocess.run(["convert", "-size", f"{w}x{h}", "-depth", "8", "rgba:-", f"PNG32:{name}.png"],
                       input=data, check=True)


def read_png(name, w, h):
    data = subprocess.run(["convert", f"{name}.png", "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    if len(data) != w * h * 4:
        sys.exit(f"{name}.png is not {w} x {h}")
    return [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]


def raw_array(name, px):
    body = bytes(c for p in px for c in p[:3])
    lines = []
    for i in range(0, len(body), 24):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in body[i:i + 24]) + ",")
    return f"const unsigned char k_{name}[] = {{\n" + "\n".join(lines) + "\n};\n"


def xpm_lines(name, w, h, px):
    colours = []
    for p in px:
        key = None if p[3] == 0 else p[:3]
        if key not in colours:
            colours.append(key)
    chars = " .+@#$%&*="
    lines = [f'"{w} {h} {len(colours)} 1"']
    for i, c in enumerate(colours):
        value = "None" if c is None else "#%02X%02X%02X" % c
        lines.append(f'"{chars[i]} c {value}"')
    for y in range(h):
        row = "".join(chars[colours.index(None if p[3] == 0 else p[:3])] for p in px[y * w:(y + 1) * w])
        lines.append(f'"{row}"')
    return f"const char* const k_{name}[] = {{\n" + ",\n".join("    " + l for l in lines) + "};\n"


def table(entries, function):
    rows = []
    for name, kind, w, h, mask in entries:
        if kind == "raw":
            m = f"true, {mask[0]}, {mask[1]}, {mask[2]}" if mask else "false, 0, 0, 0"
            rows.append(f"    {{k_{name}, nullptr, {w}, {h}, {m}}},")
        else:
            rows.append(f"    {{nullptr, k_{name}, {w}, {h}, false, 0, 0, 0}},")
    return (f"wxBitmap {function}(unsigned long index) {{\n"
            f"  static const Picture kPictures[] = {{\n" + "\n".join(rows) + "\n  };\n"
            f"  return MakePicture(kPictures, sizeof kPictures / sizeof kPictures[0], index);\n}}\n")


def generate():
    out = ["// Generated by pictures.py from the PNG files beside it: do not edit.",
           '#include "OrvPictures.h"', "", "#include <wx/image.h>", "", "namespace {", ""]
    for name, kind, w, h, mask in QUALITY + ICONS:
        px = read_png(name, w, h)
        out.append(raw_array(name, px) if kind == "raw" else xpm_lines(name, w, h, px))
    out.append("""struct Picture {
  const unsigned char* rgb;
  const char* const* xpm;
  int width;
  int height;
  bool masked;
  unsigned char red;
  unsigned char green;
  unsigned char blue;
};

// A new bitmap over the constant data on every call (the image uses the
// array without copying or freeing it); the null bitmap beyond the table.
wxBitmap MakePicture(const Picture* pictures, unsigned long count, unsigned long index) {
  if (index >= count) return wxNullBitmap;
  const Picture& p = pictures[index];
  if (p.xpm) return wxBitmap(p.xpm);
  wxImage image(p.width, p.height, const_cast<unsigned char*>(p.rgb), true);
  if (p.masked) image.SetMaskColour(p.red, p.green, p.blue);
  return wxBitmap(image, -1);
}

}  // namespace
""")
    out.append(table(QUALITY, "QualityIndicatorBitmapsFunc"))
    out.append(table(ICONS, "Orv3IconBitmaps"))
    with open("OrvPictures.cpp", "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "draw":
        draw()
    generate()
