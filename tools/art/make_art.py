#!/usr/bin/env python3
"""Draws Cloudpop's eleven pictures and its icon, and checks them.

Usage (with a python3 that has cairo and PIL: Debian's, with python3-cairo and python3-pil):

  python3 tools/art/make_art.py                 draw into assets/images/ and assets/icons/,
                                                and self-check
  python3 tools/art/make_art.py --out DIR       draw into DIR (pictures) and DIR/icons instead
  python3 tools/art/make_art.py --contact DIR   also write DIR/contact.png (+ close-ups) for review
  python3 tools/art/make_art.py --verify        draw into a scratch folder and compare byte for
                                                byte with assets/ (exit 1 on any difference)
"""

import argparse
import filecmp
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

from PIL import Image  # noqa: E402

import draw  # noqa: E402
import icons  # noqa: E402
import pictures as P  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(REPO, "assets", "images")
ICONS = os.path.join(REPO, "assets", "icons")
ICON_FILES = (["icon-%d.png" % n for n in icons.ICON_SIZES + icons.WEB_SIZES]
              + ["icon-maskable-%d.png" % icons.MASKABLE_SIZE, "icon.svg", "icon.ico",
                 "installer-side.bmp"])


def listed_pictures():
    """The file names under images/ in assets/pictures.txt, the game's one list of what it embeds
    (a role, then the file, a line)."""
    with open(os.path.join(REPO, "assets", "pictures.txt")) as f:
        names = [line.split()[-1] for line in f if line.strip() and not line.startswith("#")]
    return [name[len("images/"):] for name in names if name.startswith("images/")]


# registered name -> (draw function, writer)
CATALOGUE = [
    ("clouds2.jpg", P.sky_picture, draw.save_jpeg),
    ("prisel.png", P.crosshair_picture, draw.save_png_rgba),
    ("menu.jpg", lambda: P.menu_picture("title"), draw.save_jpeg),
    ("menupause.jpg", lambda: P.menu_picture("pause"), draw.save_jpeg),
    ("menucomp.jpg", lambda: P.menu_picture("complete"), draw.save_jpeg),
    ("baloon1.png", P.red_balloon_picture, draw.save_png_rgba),
    ("explode.png", P.star_ring_picture, draw.save_png_rgba),
    ("baloon2anim.png", P.green_strip_picture, draw.save_png_rgba),
    ("logo.png", P.logo_picture, draw.save_png_rgb),
    ("greenanim.png", P.fire_strip_picture, draw.save_png_rgba),
    ("font.png", P.font_picture, draw.save_png_rgba),
]

# name -> (width, height, PNG colour type or "jpeg")
FORMATS = {
    "clouds2.jpg": (800, 600, "jpeg"),
    "prisel.png": (100, 100, 6),
    "menu.jpg": (800, 600, "jpeg"),
    "menupause.jpg": (800, 600, "jpeg"),
    "menucomp.jpg": (800, 600, "jpeg"),
    "baloon1.png": (110, 198, 6),
    "explode.png": (150, 150, 6),
    "baloon2anim.png": (500, 267, 6),
    "logo.png": (800, 600, 2),
    "greenanim.png": (1280, 384, 6),
    "font.png": (320, 288, 6),
}

FONT_USED_CELLS = [12] + list(range(15, 25)) + list(range(64, 90))


def generate(out_dir, icons_dir):
    draw.check_fonts()
    os.makedirs(out_dir, exist_ok=True)
    for name, make, write in CATALOGUE:
        write(make(), os.path.join(out_dir, name))
    os.makedirs(icons_dir, exist_ok=True)
    drawn = {n: icons.icon_picture(n) for n in icons.ICON_SIZES}
    for n, img in drawn.items():
        draw.save_png_rgba(img, os.path.join(icons_dir, "icon-%d.png" % n))
    icons.save_icon_svg(os.path.join(icons_dir, "icon.svg"))
    icons.save_icon_ico(drawn, os.path.join(icons_dir, "icon.ico"))
    # The web app's icons last: cairo numbers its surfaces, and the SVG carries its number.
    for n in icons.WEB_SIZES:
        draw.save_png_rgba(icons.icon_picture(n), os.path.join(icons_dir, "icon-%d.png" % n))
    draw.save_png_rgba(icons.maskable_picture(),
                       os.path.join(icons_dir, "icon-maskable-%d.png" % icons.MASKABLE_SIZE))
    icons.installer_side_picture().save(os.path.join(icons_dir, "installer-side.bmp"), "BMP")


def cells(img, cw, ch):
    across = img.width // cw
    n = across * (img.height // ch)
    return [img.crop(((i % across) * cw, (i // across) * ch, (i % across + 1) * cw, (i // across + 1) * ch))
            for i in range(n)]


def near(box, want, tol):
    return all(abs(a - b) <= tol for a, b in zip(box, want))


def inside(box, hot, margin=0.0):
    x0, y0, x1, y1 = box
    hx0, hy0, hx1, hy1 = hot
    # drawn boxes are in pixel-edge coordinates, hot spots in inclusive pixels
    return x0 >= hx0 - margin and y0 >= hy0 - margin and x1 <= hx1 + 1 + margin and y1 <= hy1 + 1 + margin


def self_check(out_dir, icons_dir):
    """Checks the files in out_dir and icons_dir; prints the measurements, returns a list of faults."""
    faults = []

    def expect(ok, what):
        if not ok:
            faults.append(what)

    drawn = sorted(name for name, _, _ in CATALOGUE)
    expect(drawn == sorted(listed_pictures()) == sorted(FORMATS),
           "the pictures drawn %s, listed in assets/pictures.txt %s and checked %s differ"
           % (drawn, sorted(listed_pictures()), sorted(FORMATS)))

    imgs = {}
    for name, (w, h, kind) in FORMATS.items():
        path = os.path.join(out_dir, name)
        with open(path, "rb") as f:
            head = f.read(32)
        img = Image.open(path)
        expect(img.size == (w, h), "%s is %dx%d, want %dx%d" % (name, img.size[0], img.size[1], w, h))
        if kind == "jpeg":
            expect(img.format == "JPEG" and img.mode == "RGB", "%s is not a 3-component JPEG" % name)
            expect("progressive" not in img.info and "progression" not in img.info, "%s is progressive" % name)
            expect(img.layers == 3 if hasattr(img, "layers") else True, "%s has %s layers" % (name, img.layers))
        else:
            expect(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % name)
            expect(head[24] == 8 and head[25] == kind,
                   "%s has bit depth %d colour type %d, want 8/%d" % (name, head[24], head[25], kind))
        imgs[name] = img.convert("RGBA") if kind != "jpeg" else img.convert("RGB")

    # red balloon: body x 16..89, y 8..125; string to y 173
    red = imgs["baloon1.png"]
    box = draw.alpha_bbox(red)
    body = draw.alpha_bbox(red.crop((0, 0, 110, 126)))
    print("red balloon alpha bbox x %d..%d y %d..%d (body rows x %d..%d)"
          % (box[0], box[2], box[1], box[3], body[0], body[2]))
    expect(near(box, (16, 8, 89, 173), 2), "red balloon bbox %s" % (box,))
    expect(near((body[0], body[2]), (16, 89), 1), "red balloon body span %s" % (body,))
    # the bottom of the body: the widest row below y 125 must be the knot, not the body
    knot = draw.alpha_bbox(red.crop((0, 128, 110, 198)))
    expect(knot[2] - knot[0] < 20, "red balloon body reaches below y 127")

    green = cells(imgs["baloon2anim.png"], 100, 267)
    box = draw.alpha_bbox(green[0])
    print("green balloon cell 0 alpha bbox x %d..%d y %d..%d" % (box[0], box[2], box[1], box[3]))
    expect(near(box, (33, 19, 80, 244), 2), "green cell 0 bbox %s" % (box,))
    for i in range(1, 5):
        b = draw.alpha_bbox(green[i])
        expect(b is not None, "green cell %d is empty" % i)

    cross = imgs["prisel.png"]
    box = draw.alpha_bbox(cross)
    print("crosshair alpha bbox", box)
    expect(box[0] + box[2] == 99 and box[1] + box[3] == 99, "crosshair not centred: %s" % (box,))
    expect(cross.getpixel((0, 0))[3] == 0 and cross.getpixel((99, 99))[3] == 0, "crosshair corners not clear")
    expect(cross.getpixel((25, 25))[3] == 0, "crosshair is not transparent between ring and ticks")

    stars = imgs["explode.png"]
    a = stars.getchannel("A").load()
    far = max(((x - 74.5) ** 2 + (y - 74.5) ** 2) ** 0.5 for y in range(150) for x in range(150) if a[x, y])
    print("star ring: farthest inked pixel %.1f px from the centre (rotation-safe below 74)" % far)
    expect(far < 74, "star ring would clip when rotated")

    fire = cells(imgs["greenanim.png"], 128, 128)
    widths = {}
    for i, c in enumerate(fire):
        b = draw.alpha_bbox(c)
        if i == 0 or i >= 25:
            expect(b is None, "fireball cell %d is not blank" % i)
            continue
        expect(b is not None, "fireball cell %d is empty" % i)
        if b is None:
            continue
        widths[i] = b[2] - b[0] + 1
        cx, cy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
        expect(abs(cx - 63.5) <= 3 and abs(cy - 63.5) <= 3, "fireball cell %d off centre: %s" % (i, b))
        expect(b[0] > 0 and b[1] > 0 and b[2] < 127 and b[3] < 127, "fireball cell %d touches its edge" % i)
    print("fireball widths: " + " ".join("%d:%d" % kv for kv in sorted(widths.items())))
    expect(abs(widths.get(1, 0) - 37) <= 3, "fireball cell 1 width %s" % widths.get(1))
    for i in range(20, 25):
        expect(abs(widths.get(i, 0) - 106) <= 4, "fireball cell %d width %s" % (i, widths.get(i)))

    logo = imgs["logo.png"]
    expect(logo.getpixel((5, 5))[:3] == (0, 0, 0), "logo background is not black")

    font = cells(imgs["font.png"], 32, 32)
    expect(len(font) == 90, "font strip has %d cells" % len(font))
    expect(draw.alpha_bbox(font[62]) is None, "font cell 62 ('_') is not blank")
    spans = []
    for i, c in enumerate(font):
        b = draw.alpha_bbox(c)
        if b is None:
            expect(i not in FONT_USED_CELLS, "font cell %d (%r) is blank" % (i, chr(i + 33)))
            continue
        expect(b[0] > 0 and b[1] > 0 and b[2] < 31 and b[3] < 31, "font cell %d touches its edge: %s" % (i, b))
        if i in FONT_USED_CELLS and i != 12:
            spans.append(b[2] - b[0] + 1)
            expect(10 <= b[2] - b[0] + 1 <= 23, "font cell %d (%r) is %d px wide" % (i, chr(i + 33), b[2] - b[0] + 1))
            expect(abs((b[0] + b[2]) / 2 - 15.5) <= 2.5, "font cell %d off centre: %s" % (i, b))
    print("font: digit and letter glyphs %d..%d px wide" % (min(spans), max(spans)))

    for kind, boxes in P.drawn_boxes.items():
        checks = [("close", P.HOT_CLOSE, 0), ("home", P.HOT_HOME, 0), ("play button", P.HOT_PLAY, 0),
                  ("play label", P.HOT_PLAY, 0), ("buy button", P.HOT_BUY, 0), ("buy label", P.HOT_BUY, 0),
                  ("play cloud", P.HOT_PLAY, 18), ("buy cloud", P.HOT_BUY, 18)]
        for key, hot, margin in checks:
            expect(inside(boxes[key], hot, margin), "%s: %s %s outside hot spot %s" % (kind, key, tuple(
                round(v, 1) for v in boxes[key]), hot))
    if P.drawn_boxes:
        b = P.drawn_boxes["title"]
        print("menu: play label %s, home link %s, close box %s, buy label %s" % tuple(
            tuple(round(v) for v in b[k]) for k in ("play label", "home", "close", "buy label")))
    icons.checks(icons_dir, expect)
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="folder to write the pictures to, and the icons to its icons/ "
                    "(default: assets/images and assets/icons)")
    ap.add_argument("--contact", metavar="DIR", help="also write a contact sheet and close-ups into DIR")
    ap.add_argument("--verify", action="store_true",
                    help="regenerate into a scratch folder and compare with assets/images byte for byte")
    args = ap.parse_args()

    if args.verify:
        with tempfile.TemporaryDirectory() as tmp:
            generate(tmp, os.path.join(tmp, "icons"))
            faults = self_check(tmp, os.path.join(tmp, "icons"))
            for folder, names, committed in ((tmp, FORMATS, ASSETS), (os.path.join(tmp, "icons"), ICON_FILES, ICONS)):
                for name in names:
                    if not filecmp.cmp(os.path.join(folder, name), os.path.join(committed, name), shallow=False):
                        faults.append("%s differs from a fresh drawing" % name)
    else:
        out, icons_out = (args.out, os.path.join(args.out, "icons")) if args.out else (ASSETS, ICONS)
        generate(out, icons_out)
        faults = self_check(out, icons_out)
        if args.contact:
            import review
            review.contact_sheet(out, args.contact)
            review.scene(out, args.contact)
            review.icon_sheet(icons_out, args.contact)
            print("contact sheet written to", os.path.join(args.contact, "contact.png"))
    for f in faults:
        print("FAULT:", f)
    print("%d faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
