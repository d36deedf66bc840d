"""Contact sheet for reviewing the pictures: never written into the repository."""

import os

from PIL import Image, ImageDraw

import pictures as P


def checker(w, h, size=8):
    img = Image.new("RGB", (w, h), (200, 200, 200))
    d = ImageDraw.Draw(img)
    for y in range(0, h, size):
        for x in range((y // size) % 2 * size, w, 2 * size):
            d.rectangle((x, y, x + size - 1, y + size - 1), fill=(236, 236, 236))
    return img


def on_checker(img):
    base = checker(*img.size)
    base.paste(img, (0, 0), img if img.mode == "RGBA" else None)
    return base


def font_text(font, text, backdrop, scale=1):
    """Text as the game draws it: 20 px advance, cells overlapping."""
    w = 20 * len(text) + 12 + 16
    img = backdrop.resize((w, 48)) if backdrop.size != (w, 48) else backdrop.copy()
    img = img.convert("RGBA")
    for i, ch in enumerate(text):
        cell = ord(ch) - 33
        if 0 <= cell < 90:
            g = font.crop(((cell % 10) * 32, (cell // 10) * 32, (cell % 10) * 32 + 32, (cell // 10) * 32 + 32))
            img.alpha_composite(g, (8 + 20 * i, 8))
    if scale != 1:
        img = img.resize((img.width * scale, img.height * scale), Image.NEAREST)
    return img.convert("RGB")


def contact_sheet(src, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    load = lambda n: Image.open(os.path.join(src, n))
    sheet = Image.new("RGB", (2100, 1960), (60, 64, 72))
    d = ImageDraw.Draw(sheet)

    menu = load("menu.jpg").convert("RGB")
    marked = menu.copy()
    md = ImageDraw.Draw(marked)
    for hot in (P.HOT_PLAY, P.HOT_CLOSE, P.HOT_HOME, P.HOT_BUY):
        md.rectangle(hot, outline=(255, 0, 255), width=1)
    sheet.paste(marked, (10, 10))
    marked.save(os.path.join(out_dir, "menu-hotspots.png"))
    for i, name in enumerate(("menupause.jpg", "menucomp.jpg", "clouds2.jpg")):
        sheet.paste(load(name).convert("RGB").resize((400, 300), Image.LANCZOS), (820 + 410 * (i % 2), 10 + 310 * (i // 2)))
    sheet.paste(load("logo.png").convert("RGB").resize((400, 300), Image.LANCZOS), (1230, 320))

    # sprites on a checkerboard, with the hit spans in magenta
    x = 10
    y = 630
    red = on_checker(load("baloon1.png").convert("RGBA"))
    ImageDraw.Draw(red).rectangle((16, 8, 89, 125), outline=(255, 0, 255))
    sheet.paste(red.resize((220, 396), Image.NEAREST), (x, y))
    x += 230
    green = on_checker(load("baloon2anim.png").convert("RGBA"))
    ImageDraw.Draw(green).rectangle((33, 19, 80, 202), outline=(255, 0, 255))
    sheet.paste(green, (x, y))
    x += 510
    sheet.paste(on_checker(load("prisel.png").convert("RGBA")).resize((200, 200), Image.NEAREST), (x, y))
    sheet.paste(on_checker(load("explode.png").convert("RGBA")).resize((300, 300), Image.NEAREST), (x + 210, y))
    fire = on_checker(load("greenanim.png").convert("RGBA"))
    fd = ImageDraw.Draw(fire)
    for i in range(30):
        fd.rectangle(((i % 10) * 128, (i // 10) * 128, (i % 10) * 128 + 127, (i // 10) * 128 + 127), outline=(90, 90, 90))
        fd.text(((i % 10) * 128 + 3, (i // 10) * 128 + 2), str(i), fill=(0, 0, 0))
    sheet.paste(fire, (10, 1040))

    font = load("font.png").convert("RGBA")
    sky = load("clouds2.jpg").convert("RGB")
    big = font.resize((640, 576), Image.NEAREST)
    sheet.paste(on_checker(big), (1300, 630))
    fy = 1440
    for text in ("level_3", "your_score", "score_to_beat", "-35", "1234567890", "abcdefghijklm", "nopqrstuvwxyz"):
        a = font_text(font, text, sky.crop((300, 200, 300 + 20 * len(text) + 28, 248)))
        b = font_text(font, text, Image.new("RGB", (20 * len(text) + 28, 48), (0, 0, 0)))
        sheet.paste(a, (1300, fy))
        sheet.paste(b, (1300 + a.width + 10, fy))
        fy += 52 if fy < 1900 else 0
    sheet.save(os.path.join(out_dir, "contact.png"))

    # close-ups at full size for the details
    font_text(font, "score_to_beat", sky.crop((0, 0, 288, 48)), 3).save(os.path.join(out_dir, "font-sample.png"))
    on_checker(big).save(os.path.join(out_dir, "font-strip.png"))
    fire.save(os.path.join(out_dir, "fireball.png"))
    for name in ("menupause.jpg", "menucomp.jpg", "clouds2.jpg", "logo.png"):
        load(name).convert("RGB").save(os.path.join(out_dir, name.split(".")[0] + ".png"))
    sprites = Image.new("RGB", (110 * 3 + 500 + 150 + 100 + 60, 267), (120, 170, 230))
    px = 0
    for name in ("baloon1.png", "baloon2anim.png", "explode.png", "prisel.png"):
        im = load(name).convert("RGBA")
        sprites.paste(im, (px, 0), im)
        px += im.width + 10
    sprites.resize((sprites.width * 2, sprites.height * 2), Image.NEAREST).save(os.path.join(out_dir, "sprites.png"))


def scene(src, out_dir):
    """A mock play frame: sky, balloons, a shot with its effects and the score."""
    load = lambda n: Image.open(os.path.join(src, n)).convert("RGBA")
    frame = load("clouds2.jpg")
    red, green = load("baloon1.png"), load("baloon2anim.png").crop((0, 0, 100, 267))
    for x, y, s in [(80, 300, 0.8), (520, 120, 1.0), (330, 380, 0.6)]:
        im = red.resize((int(110 * s), int(198 * s)), Image.LANCZOS)
        frame.alpha_composite(im, (x, y))
    for x, y, s in [(220, 90, 0.9), (640, 300, 0.7)]:
        im = green.resize((int(100 * s), int(267 * s)), Image.LANCZOS)
        frame.alpha_composite(im, (x, y))
    stars = load("explode.png").rotate(-24, Image.BICUBIC).resize((110, 110), Image.LANCZOS)
    frame.alpha_composite(stars, (450 - 55, 420 - 55))
    fire = load("greenanim.png").crop((128 * 2, 0, 128 * 3, 128))
    frame.alpha_composite(fire, (450 - 64, 420 - 64))
    font = load("font.png")
    frame.alpha_composite(load("prisel.png"), (450 - 50, 420 - 50))

    def text(t, x, y):
        x -= 10 * len(t)
        y -= 16
        for i, ch in enumerate(t):
            c = ord(ch) - 33
            frame.alpha_composite(font.crop(((c % 10) * 32, (c // 10) * 32, (c % 10) * 32 + 32, (c // 10) * 32 + 32)),
                                  (x + 20 * i, y))
    text("67", 445, 420)
    text("score", 590, 25)
    text("-35", 720, 25)
    frame.convert("RGB").save(os.path.join(out_dir, "scene.png"))


def icon_sheet(icons_dir, out_dir):
    """The icon at the sizes a desktop shows it, each at its own size on a light, a mid and a dark
    backdrop, then 16 and 48 px enlarged eight and four times to see their pixels."""
    load = lambda n: Image.open(os.path.join(icons_dir, "icon-%d.png" % n)).convert("RGBA")
    backdrops = [(240, 240, 240), (118, 128, 140), (30, 32, 38)]
    sheet = Image.new("RGB", (3 * 300 + 20, 350 + 210), (255, 255, 255))
    for i, colour in enumerate(backdrops):
        panel = Image.new("RGBA", (290, 340), colour + (255,))
        panel.alpha_composite(load(16), (8, 8))
        panel.alpha_composite(load(48), (36, 8))
        panel.alpha_composite(load(256), (17, 70))
        sheet.paste(panel.convert("RGB"), (10 + 300 * i, 10))
    for i, (n, scale) in enumerate(((16, 12), (48, 4))):
        big = on_checker(load(n)).resize((n * scale, n * scale), Image.NEAREST)
        sheet.paste(big, (10 + 300 * i, 360))
    sheet.save(os.path.join(out_dir, "icons.png"))
