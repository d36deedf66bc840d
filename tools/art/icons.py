"""The game's icon: the red balloon of the game in front of a green one, navy-outlined; and the
icon over the sky, with the game's name, at the side of the Windows installer's pages.

Drawn separately for each size, with outline and string widths in whole pixels, so that the
small sizes stay crisp: at 16 and 24 px only the red balloon is drawn, large and plain, since two
balloons would blur into one blot there. The scalable SVG is the 256 px drawing.
"""

import math

import cairo
from PIL import Image

from draw import (
    NAVY, RED, RED_LIGHT, RED_DARK, GREEN, GREEN_LIGHT, GREEN_DARK, SKY_MID, TITLE_FACE, GOLD_FILL,
    rgb, surface, to_image, polygon, fit_points, set_radial, paint_sky, draw_cloud, fit_size,
    lettering,
)
from pictures import balloon_outline

# The sizes of the icon theme's fixed-size folders; the window icon is the 64 px one.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
# The sizes a web app's manifest names, and the size of its maskable variant.
WEB_SIZES = (192, 512)
MASKABLE_SIZE = 512
# A maskable icon's safe zone: the circle, centred, of this share of the square's side, which
# every launcher's mask keeps; the square around it is filled with sky, since masks cut into it.
MASKABLE_SAFE = 0.8
# The icon's share of the maskable square: its ink, balloons and strings, stays in the safe zone.
MASKABLE_ICON = 0.72
# The sizes a Windows icon carries.
ICO_SIZES = (16, 24, 32, 48, 64, 256)
SVG_SIZE = 256
# The picture at the side of the installer's welcome and finish pages, in the size they show it.
INSTALLER_SIDE = (164, 314)
# The one-balloon sizes: body box (odd width, so the string sits on a pixel column) and outline.
SMALL = {16: ((2, 0, 15, 13), 1.0), 24: ((3, 0, 22, 19), 2.0)}
# Outline widths of the two-balloon drawings (the SVG is the 256 px one).
LINE = {32: 2.0, 48: 2.5, 64: 3.0, 128: 5.0, 192: 6.5, 256: 8.0, 512: 16.0}


def balloon(ctx, box, body, light, dark, line, string_end, string_width, sway):
    """One balloon whose body, outline included, fills box (pixel-edge coordinates)."""
    x0, y0, x1, y1 = box
    h = line / 2
    pts = fit_points(balloon_outline(False), x0 + h, y0 + h, x1 - h, y1 - h)
    cx = (x0 + x1) / 2
    bottom = y1 - h
    w, hgt = x1 - x0, y1 - y0
    knot = max(1.5, hgt * 0.07)
    # string first: the knot covers its top
    if string_end > bottom + knot:
        ctx.move_to(cx, bottom + knot - 0.5)
        ctx.curve_to(cx - sway, bottom + knot + (string_end - bottom) * 0.35,
                     cx + sway, bottom + knot + (string_end - bottom) * 0.65, cx, string_end)
        ctx.set_line_width(string_width)
        ctx.set_source_rgba(*NAVY)
        ctx.stroke()
    kw = max(1.5, w * 0.09)
    polygon(ctx, [(cx - kw * 0.45, bottom - 1), (cx + kw * 0.45, bottom - 1),
                  (cx + kw, bottom + knot), (cx - kw, bottom + knot)])
    ctx.set_line_width(max(1.0, line * 0.6))
    ctx.set_source_rgba(*NAVY)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*dark)
    ctx.fill()
    polygon(ctx, pts)
    ctx.set_line_width(line)
    ctx.set_source_rgba(*NAVY)
    ctx.stroke_preserve()
    hx, hy = x0 + w * 0.34, y0 + hgt * 0.26
    set_radial(ctx, hx, hy, 0, hx, hy, max(w, hgt) * 0.85,
               [(0.0, light), (0.35, body), (0.85, dark), (1.0, dark)])
    ctx.fill()
    # glossy highlight at the upper left
    ctx.save()
    ctx.translate(x0 + w * 0.32, y0 + hgt * 0.25)
    ctx.rotate(math.radians(-28))
    ctx.scale(max(1.0, w * 0.11), max(1.5, hgt * 0.13))
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()


def draw_icon(ctx, size):
    """The icon on a size x size canvas."""
    if size in SMALL:
        # One balloon filling the square, its edges and its straight string on whole pixels.
        box, line = SMALL[size]
        if size == 16:
            # Smoothed edges of a one-pixel outline are half-tones that read as a grey blur.
            ctx.set_antialias(cairo.ANTIALIAS_NONE)
        balloon(ctx, box, RED, RED_LIGHT, RED_DARK, line, size, 1.0, 0.0)
        return
    line = LINE[size]
    string = max(1.0, line * 0.5)
    # the green balloon, behind and to the left, leaning
    ctx.save()
    ctx.translate(size * 0.34, size * 0.40)
    ctx.rotate(math.radians(-14))
    ctx.translate(-size * 0.34, -size * 0.40)
    balloon(ctx, (size * 0.08, size * 0.06, size * 0.54, size * 0.62), GREEN, GREEN_LIGHT, GREEN_DARK,
            line, size * 0.93, string, size * 0.05)
    ctx.restore()
    # the red balloon in front, to the right
    balloon(ctx, (size * 0.34, size * 0.13, size * 0.92, size * 0.84), RED, RED_LIGHT, RED_DARK,
            line, size * 0.985, string, size * 0.04)


def icon_picture(size):
    surf, ctx = surface(size, size)
    draw_icon(ctx, size)
    return to_image(surf)


def maskable_picture():
    """The icon on a square of sky, small enough in its middle for any launcher's mask."""
    size = MASKABLE_SIZE
    surf, ctx = surface(size, size)
    ctx.set_source_rgba(*SKY_MID)
    ctx.paint()
    inset = size * (1 - MASKABLE_ICON) / 2
    ctx.translate(inset, inset)
    ctx.scale(MASKABLE_ICON, MASKABLE_ICON)
    draw_icon(ctx, size)
    return to_image(surf)


def installer_side_picture():
    """The icon over sky and clouds, the game's name beneath it (RGB: Windows draws it as a
    bitmap)."""
    w, h = INSTALLER_SIDE
    surf, ctx = surface(w, h)
    paint_sky(ctx, w, h)
    draw_cloud(ctx, 46, 268, 112, 1, line=2.0)
    draw_cloud(ctx, 126, 306, 104, 0, True, line=2.0)
    icon = 128
    ctx.save()
    ctx.translate((w - icon) / 2, 36)
    draw_icon(ctx, icon)
    ctx.restore()
    size = fit_size(ctx, TITLE_FACE, "CLOUDPOP", w - 20, 40, 36)
    lettering(ctx, "CLOUDPOP", w / 2, 196, TITLE_FACE, size, GOLD_FILL, line=3.0)
    return to_image(surf).convert("RGB")


def save_icon_svg(path):
    # cairo writes no dates into SVG files, so the file depends on the drawing only.
    surf = cairo.SVGSurface(path, SVG_SIZE, SVG_SIZE)
    surf.restrict_to_version(cairo.SVG_VERSION_1_1)
    surf.set_document_unit(cairo.SVGUnit.PX)
    ctx = cairo.Context(surf)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    draw_icon(ctx, SVG_SIZE)
    surf.finish()


def save_icon_ico(pictures, path):
    """A Windows icon carrying each drawn size as it was drawn (no resampling)."""
    chosen = [pictures[n] for n in ICO_SIZES]
    chosen[-1].save(path, "ICO", sizes=[(n, n) for n in ICO_SIZES], append_images=chosen[:-1])


def checks(folder, expect):
    """Checks the icon files in folder, printing their measurements."""
    for n in ICON_SIZES + WEB_SIZES:
        img = Image.open("%s/icon-%d.png" % (folder, n))
        expect(img.size == (n, n) and img.mode == "RGBA", "icon-%d.png is %s %s" % (n, img.size, img.mode))
        a = img.getchannel("A")
        box = a.getbbox()
        corners = [a.getpixel(p) for p in ((0, 0), (n - 1, 0))]
        expect(corners == [0, 0], "icon-%d.png has ink in its top corners" % n)
        expect(box is not None and box[3] - box[1] >= n * 0.9,
               "icon-%d.png fills %s of its height" % (n, box))
        # legible on any backdrop: a bright red body in a dark rim
        px, al = img.convert("RGB").load(), a.load()
        solid = lambda x, y: 0 <= x < n and 0 <= y < n and al[x, y] >= 128
        rim = [(x, y) for y in range(n) for x in range(n) if solid(x, y) and not all(
            solid(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
        dark_rim = sum(1 for x, y in rim if sum(px[x, y]) < 300)
        red = sum(1 for y in range(n) for x in range(n)
                  if solid(x, y) and px[x, y][0] > 180 and px[x, y][1] < 110 and px[x, y][2] < 110)
        print("icon %3d px: ink box %s, %d of %d rim pixels dark, red body %.0f%% of the square"
              % (n, box, dark_rim, len(rim), 100.0 * red / (n * n)))
        expect(dark_rim >= 0.8 * len(rim) and red >= 0.12 * n * n, "icon-%d.png: rim or body too faint" % n)
    n = MASKABLE_SIZE
    img = Image.open("%s/icon-maskable-%d.png" % (folder, n)).convert("RGB")
    expect(img.size == (n, n), "icon-maskable-%d.png is %s" % (n, img.size))
    sky = tuple(round(c * 255) for c in SKY_MID[:3])
    px = img.load()
    ink = [(x, y) for y in range(n) for x in range(n) if px[x, y] != sky]
    reach = max(math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) for x, y in ink) / n
    print("icon maskable %d px: sky to every edge, ink within %.2f of the side from the centre"
          % (n, reach))
    expect(all(px[x, y] == sky for x, y in ((0, 0), (n - 1, 0), (0, n - 1), (n - 1, n - 1))),
           "icon-maskable-%d.png's corners are not sky" % n)
    expect(reach <= MASKABLE_SAFE / 2, "icon-maskable-%d.png's ink leaves the safe zone" % n)
    ico = Image.open("%s/icon.ico" % folder)
    expect(sorted(ico.info.get("sizes", ())) == sorted((n, n) for n in ICO_SIZES),
           "icon.ico sizes %s" % (ico.info.get("sizes"),))
    side = Image.open("%s/installer-side.bmp" % folder)
    expect(side.size == INSTALLER_SIDE and side.mode == "RGB",
           "installer-side.bmp is %s %s" % (side.size, side.mode))
    with open("%s/icon.svg" % folder) as f:
        svg = f.read()
    expect('width="256' in svg and 'height="256' in svg, "icon.svg is not 256 x 256")
