"""Drawing primitives shared by every Cloudpop picture.

Everything here is deterministic: no clocks, no unseeded randomness, and text
is drawn as unhinted outlines so the same fonts give the same pixels.
"""

import math
import subprocess

import cairo
from PIL import Image

# --------------------------------------------------------------------------
# Palette: one bright cartoon palette for the whole game.


def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


NAVY = rgb("#17214a")          # the outline colour of every sprite and letter
SKY_LIGHT = rgb("#e4f6ff")
SKY_MID = rgb("#86cbf5")
SKY_DEEP = rgb("#2f7fd6")
CLOUD_EDGE = rgb("#5f93cc")    # softer outline for clouds that are scenery
CLOUD_SHADE = rgb("#cfe3f7")
WHITE = rgb("#ffffff")
RED = rgb("#ef3b36")
RED_LIGHT = rgb("#ff8a78")
RED_DARK = rgb("#a81a24")
GREEN = rgb("#4fcb36")
GREEN_LIGHT = rgb("#b4f584")
GREEN_DARK = rgb("#23862a")
YELLOW = rgb("#ffd83a")
YELLOW_LIGHT = rgb("#fff7b0")
ORANGE = rgb("#ff8c1a")
ORANGE_DARK = rgb("#d9520f")
FIRE_EDGE = rgb("#8c1d0c")

# --------------------------------------------------------------------------
# Fonts.  Faces are chosen through fontconfig; check_fonts() makes sure the
# names resolve to the files of the Debian packages listed in the README, so
# a missing package fails loudly instead of silently falling back.

TITLE_FACE = ("Lobster Two", cairo.FONT_SLANT_ITALIC, cairo.FONT_WEIGHT_BOLD)
BODY_FACE = ("Comic Neue", cairo.FONT_SLANT_ITALIC, cairo.FONT_WEIGHT_BOLD)
SMALL_FACE = ("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)

EXPECTED_FONT_FILES = {
    "Lobster Two:bold:italic": "/usr/share/fonts/opentype/lobster/lobster.otf",
    "Comic Neue:bold:italic": "/usr/share/fonts/opentype/comic-neue/ComicNeue-BoldItalic.otf",
    "DejaVu Sans:bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
}


def check_fonts():
    for pattern, path in EXPECTED_FONT_FILES.items():
        found = subprocess.run(["fc-match", "-f", "%{file}", pattern],
                               capture_output=True, text=True, check=True).stdout
        if found != path:
            raise SystemExit("font %r resolves to %r, expected %r (install the font package)"
                             % (pattern, found, path))


def set_face(ctx, face, size):
    ctx.select_font_face(*face)
    ctx.set_font_size(size)
    opts = cairo.FontOptions()
    opts.set_hint_style(cairo.HINT_STYLE_NONE)
    opts.set_hint_metrics(cairo.HINT_METRICS_OFF)
    opts.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.set_font_options(opts)


# --------------------------------------------------------------------------
# Surfaces and files.


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, c


def to_image(surf):
    """Cairo's premultiplied ARGB32 as a straight-alpha PIL RGBA image."""
    surf.flush()
    w, h = surf.get_width(), surf.get_height()
    return Image.frombuffer("RGBA", (w, h), bytes(surf.get_data()), "raw", "BGRa",
                            surf.get_stride(), 1).copy()


def save_jpeg(img, path):
    # Baseline, YCbCr, full-resolution chroma so lettering stays crisp.
    img.convert("RGB").save(path, "JPEG", quality=92, subsampling=0,
                            progressive=False, optimize=False)


def save_png_rgba(img, path):
    img = img.convert("RGBA")
    # Fully transparent pixels carry no colour: zero them so the file only
    # depends on what is visible.
    px = img.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            if px[x, y][3] == 0:
                px[x, y] = (0, 0, 0, 0)
    img.save(path, "PNG", optimize=False, compress_level=9)


def save_png_rgb(img, path):
    img.convert("RGB").save(path, "PNG", optimize=False, compress_level=9)


# --------------------------------------------------------------------------
# Paths.


def rounded_rect(ctx, x0, y0, x1, y1, r):
    ctx.new_sub_path()
    ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def polygon(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star_points(cx, cy, r_out, r_in, n=5, angle=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = angle + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def fit_points(pts, x0, y0, x1, y1):
    """Scale and move a point list so its bounding box is exactly the given one."""
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    ax, bx, ay, by = min(xs), max(xs), min(ys), max(ys)
    return [(x0 + (x - ax) * (x1 - x0) / (bx - ax), y0 + (y - ay) * (y1 - y0) / (by - ay))
            for x, y in pts]


def set_linear(ctx, x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    ctx.set_source(g)


def set_radial(ctx, cx0, cy0, r0, cx1, cy1, r1, stops):
    g = cairo.RadialGradient(cx0, cy0, r0, cx1, cy1, r1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    ctx.set_source(g)


# --------------------------------------------------------------------------
# Sky and clouds.


def paint_sky(ctx, w=800, h=600):
    """Blue sky, lightest towards the top-left corner."""
    set_radial(ctx, -40, -60, 0, -40, -60, math.hypot(w, h) * 1.05,
               [(0.0, SKY_LIGHT), (0.38, SKY_MID), (1.0, SKY_DEEP)])
    ctx.paint()
    # a faint sunny glow in the top-left corner
    set_radial(ctx, 60, 40, 0, 60, 40, 260, [(0.0, rgb("#ffffff", 0.55)), (1.0, rgb("#ffffff", 0.0))])
    ctx.paint()


# Cloud templates in unit coordinates: width runs -0.5..0.5, the flat bottom is
# at y = 0 and the puffs rise to negative y.  Each entry: base capsule
# (x0, x1, height) and puffs (x, y, r).
CLOUD_TEMPLATES = [
    ((-0.40, 0.40, 0.20), [(-0.28, -0.16, 0.15), (-0.08, -0.28, 0.20),
                           (0.14, -0.25, 0.18), (0.31, -0.13, 0.13)]),
    ((-0.42, 0.42, 0.19), [(-0.31, -0.12, 0.12), (-0.15, -0.24, 0.17),
                           (0.06, -0.31, 0.20), (0.26, -0.20, 0.15)]),
    ((-0.41, 0.41, 0.22), [(-0.27, -0.18, 0.16), (-0.02, -0.25, 0.19),
                           (0.22, -0.19, 0.16), (0.37, -0.10, 0.11)]),
]


def cloud_path(ctx, cx, bottom, width, template, mirror=False):
    (bx0, bx1, bh), puffs = CLOUD_TEMPLATES[template]
    s = width
    m = -1.0 if mirror else 1.0
    r = bh * s / 2
    rounded_rect(ctx, cx + bx0 * s, bottom - bh * s, cx + bx1 * s, bottom, r)
    for px, py, pr in puffs:
        ctx.new_sub_path()
        ctx.arc(cx + m * px * s, bottom + py * s, pr * s, 0, 2 * math.pi)


def cloud_extent(cx, bottom, width, template, outline=0.0):
    (bx0, bx1, bh), puffs = CLOUD_TEMPLATES[template]
    top = min(py - pr for px, py, pr in puffs) * width
    return (cx - 0.5 * width - outline, bottom + top - outline,
            cx + 0.5 * width + outline, bottom + outline)


def draw_cloud(ctx, cx, bottom, width, template=0, mirror=False, edge=CLOUD_EDGE,
               line=3.0, shade=CLOUD_SHADE, shadow_alpha=0.0):
    """A cartoon cloud: a union of puffs with one clean outline and a shaded underside."""
    if shadow_alpha > 0:
        ctx.save()
        ctx.translate(3, 5)
        cloud_path(ctx, cx, bottom, width, template, mirror)
        ctx.set_line_width(2 * line)
        ctx.set_source_rgba(*NAVY[:3], shadow_alpha)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()
    # outline: stroke every puff at twice the width, then cover the inside
    cloud_path(ctx, cx, bottom, width, template, mirror)
    ctx.set_line_width(2 * line)
    ctx.set_source_rgba(*edge)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*shade)
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    # the lit part: the same cloud lifted a little, so a crescent of shade
    # stays along the underside of every puff
    ctx.translate(-0.015 * width, -0.06 * width)
    cloud_path(ctx, cx, bottom, width, template, mirror)
    x0, y0, x1, y1 = cloud_extent(cx, bottom, width, template)
    set_linear(ctx, 0, y0, 0, y1, [(0.0, WHITE), (1.0, rgb("#f1f8ff"))])
    ctx.fill()
    ctx.restore()


# --------------------------------------------------------------------------
# Lettering.


def text_box(ctx, face, size, text):
    set_face(ctx, face, size)
    xb, yb, w, h, xa, ya = ctx.text_extents(text)
    return xb, yb, w, h


def fit_size(ctx, face, text, max_w, max_h, start):
    size = start
    while size > 4:
        xb, yb, w, h = text_box(ctx, face, size, text)
        if w <= max_w and h <= max_h:
            return size
        size -= 0.5
    return size


def lettering(ctx, text, x, y, face, size, fill_stops, outline=NAVY, line=4.0,
              shadow=(2.0, 3.0, 0.45), anchor="center", highlight=False):
    """Outlined cartoon lettering.

    anchor "center": the ink box is centred on (x, y); "right": the ink box
    ends at x and is vertically centred on y.  Returns the inked box
    (x0, y0, x1, y1) including outline and shadow.
    """
    xb, yb, w, h = text_box(ctx, face, size, text)
    oy = y - (yb + h / 2)
    if anchor == "center":
        ox = x - (xb + w / 2)
    else:
        ox = x - (xb + w)
    boxes = []
    if shadow:
        dx, dy, a = shadow
        ctx.move_to(ox + dx, oy + dy)
        ctx.text_path(text)
        ctx.set_line_width(line)
        ctx.set_source_rgba(*NAVY[:3], a)
        boxes.append(ctx.stroke_extents())
        ctx.stroke_preserve()
        ctx.fill()
    ctx.move_to(ox, oy)
    ctx.text_path(text)
    ctx.set_line_width(line)
    ctx.set_source_rgba(*outline)
    boxes.append(ctx.stroke_extents())
    ctx.stroke_preserve()
    top, bottom = oy + yb, oy + yb + h
    set_linear(ctx, 0, top, 0, bottom, fill_stops)
    ctx.fill()
    if highlight:
        # a thin glossy line across the upper part of the letters
        ctx.save()
        ctx.move_to(ox, oy)
        ctx.text_path(text)
        ctx.clip()
        set_linear(ctx, 0, top, 0, top + h * 0.45,
                   [(0.0, rgb("#ffffff", 0.55)), (1.0, rgb("#ffffff", 0.0))])
        ctx.rectangle(ox + xb - 5, top - 5, w + 10, h * 0.45 + 5)
        ctx.fill()
        ctx.restore()
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))


WHITE_FILL = [(0.0, WHITE), (1.0, rgb("#dff0ff"))]
GOLD_FILL = [(0.0, YELLOW_LIGHT), (0.45, YELLOW), (1.0, ORANGE)]


# --------------------------------------------------------------------------
# Measuring.


def alpha_bbox(img, threshold=0):
    """Inclusive (x0, y0, x1, y1) of pixels whose alpha exceeds threshold, or None."""
    a = img.getchannel("A").point(lambda v: 255 if v > threshold else 0)
    box = a.getbbox()
    if box is None:
        return None
    return (box[0], box[1], box[2] - 1, box[3] - 1)
