"""The game's logo: a gate, a numbered block cracked in two and the shot that did it, on a navy
tile. One list of shapes on a 512 x 512 grid (y down) that the icons, the page's loading screen
(scripts/web/make-icons writes both) and the intro's title card (startup.py, in boxes) all draw.
"""

NAVY = "#1e2a4a"
AMBER = "#ffca28"
BLUE = "#42a5f5"
BLUE_EDGE = "#1565c0"
WHITE = "#ffffff"

# (kind, x, y, w, h, corner radius, colour, opacity); a "disc" fills its box.
SHAPES = [
    ("rect", 92, 100, 40, 300, 12, AMBER, 1.0),     # gate posts
    ("rect", 380, 100, 40, 300, 12, AMBER, 1.0),
    ("rect", 92, 100, 328, 44, 16, AMBER, 1.0),     # its bar
    ("rect", 136, 204, 112, 168, 22, BLUE_EDGE, 1.0),  # the block, cracked: left half
    ("rect", 146, 214, 92, 148, 14, BLUE, 1.0),
    ("rect", 264, 172, 112, 168, 22, BLUE_EDGE, 1.0),  # right half, knocked up
    ("rect", 274, 182, 92, 148, 14, BLUE, 1.0),
    ("rect", 247, 168, 16, 16, 4, WHITE, 1.0),      # chips flying from the crack
    ("rect", 226, 176, 10, 10, 3, AMBER, 1.0),
    ("rect", 244, 420, 24, 70, 12, AMBER, 0.85),    # the shot's trail
    ("disc", 228, 382, 56, 56, 28, WHITE, 1.0),     # the shot
]
TILE_RADIUS = 112


def svg(maskable=False):
    """The logo as SVG text: a rounded tile, or for a maskable icon a full square with the
    shapes inside the central safe circle."""
    out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">']
    if maskable:
        out.append(f'<rect width="512" height="512" fill="{NAVY}"/>')
        out.append('<g transform="translate(256 256) scale(0.8) translate(-256 -293)">')
    else:
        out.append(f'<rect width="512" height="512" rx="{TILE_RADIUS}" fill="{NAVY}"/>')
        out.append("<g>")
    for kind, x, y, w, h, r, colour, alpha in SHAPES:
        op = f' fill-opacity="{alpha}"' if alpha < 1 else ""
        if kind == "disc":
            out.append(f'<circle cx="{x + w / 2:g}" cy="{y + h / 2:g}" r="{w / 2:g}" fill="{colour}"{op}/>')
        else:
            out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{colour}"{op}/>')
    out.append("</g></svg>")
    return "\n".join(out) + "\n"
