"""Gives every boss template its outline, its meteor and its effects.

Run: python3 tools/scenegen/bosses.py   (rewrites the parts it owns; the pixel art is kept)

For each assets/templates/Boss<Kind>.json it replaces the children "Outline" and "Meteor":
- "Outline": trigger boxes tagged "OutLine" under the boss's lower edge, one per strip of
  columns. Each box object sits at the bottom of the lowest cube of its strip, where the spark
  shows, while all the boxes' colliders lie on one line just below the boss's lowest row. The
  strips are narrower than their pitch by exactly a bullet's width, so a bullet under the boss
  touches one strip and knocks off one cube; only one that grazes the edges of two strips
  (about one in sixty, within the physics' contact tolerance) touches both. A bullet passing
  beside the boss touches none.
- "Meteor": a copy of the Meteor template, placed low on the left of the lane, carrying the
  boss's pulse scales and effects.
It also writes the Meteor template and each boss's spark (<Boss>Hit) and explosion (<Boss>Die).
"""
import collections
import json
import math
import os

from scene import ASSETS, burst, comp, mesh, obj, sound, sphere, write

BOSSES = ("BossGhost", "BossSkull", "BossCrab", "BossRobot", "BossDragon")

BULLET_RADIUS = 0.2     # the bullet template's sphere trigger
STRIP_MIN = 0.5         # strips are at least this wide: a few columns of the finer bosses
STRIP_GAP = 2 * BULLET_RADIUS
STRIP_DEPTH = 2.0
EDGE_HEIGHT = 0.3
PULSE = 1.04            # the hit pulse, relative to the boss's resting scale

# Where the spawner puts a boss (its position and rotation) and where the meteor drops in.
BOSS_AT = (-2.5, 13.0, 0.0)
METEOR_AT = (-5.0, 3.5, 0.0)  # low on the left: its first bounce clears a vehicle in the middle


def euler_matrix(x, y, z):
    """Rotation by Euler degrees: z, then x, then y, about world axes."""
    def rx(a):
        c, s = math.cos(a), math.sin(a)
        return [[1, 0, 0], [0, c, -s], [0, s, c]]

    def ry(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, 0, s], [0, 1, 0], [-s, 0, c]]

    def rz(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, -s, 0], [s, c, 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]

    r = math.radians
    return mul(ry(r(y)), mul(rx(r(x)), rz(r(z))))


def to_local(world, origin, rot):
    """World point -> local point of an object at `origin` rotated by `rot` (unit scale)."""
    d = [world[i] - origin[i] for i in range(3)]
    m = euler_matrix(*rot)
    # The inverse of a rotation is its transpose.
    return [round(sum(m[k][i] * d[k] for k in range(3)), 4) for i in range(3)]


def cells(art):
    rows = art["art"]
    cube = art.get("cube", 1)
    width = max(len(r) for r in rows)
    cx, cy = (width - 1) / 2, (len(rows) - 1) / 2
    out = []
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch not in ". ":
                out.append((r, c, ch))
    return out, cube, cx, cy


def strips(columns, cube):
    """Runs of neighbouring columns, each at least STRIP_MIN wide."""
    per = max(1, math.ceil(STRIP_MIN / cube - 1e-6))
    first, last = min(columns), max(columns)
    runs = [list(range(c, min(c + per, last + 1))) for c in range(first, last + 1, per)]
    if len(runs) > 1 and len(runs[-1]) < per:  # a short remainder joins the last full strip
        tail = runs.pop()
        runs[-1] += tail
    return runs


def outline(art):
    cs, cube, cx, cy = cells(art)
    lowest = collections.defaultdict(lambda: -1)
    for r, c, _ in cs:
        lowest[c] = max(lowest[c], r)
    base = (cy - max(r for r, _, _ in cs)) * cube - cube / 2  # bottom of the lowest row
    boxes = []
    for k, run in enumerate(strips(list(lowest), cube)):
        filled = [c for c in run if c in lowest]
        if not filled:
            continue
        x = ((run[0] + run[-1]) / 2 - cx) * cube
        y = (cy - max(lowest[c] for c in filled)) * cube - cube / 2
        width = max(0.05, len(run) * cube - STRIP_GAP)
        boxes.append(obj(f"Edge{k}", tag="OutLine", pos=(round(x, 4), round(y, 4), 0), comps=[
            comp("BoxCollider", isTrigger=True, size=[round(width, 4), EDGE_HEIGHT, STRIP_DEPTH],
                 center=[0, round(base - EDGE_HEIGHT / 2 - y, 4), 0])]))
    return obj("Outline", pos=art.get("position"), rot=art.get("rotation"), kids=boxes)


def boss_colours(art):
    counts = collections.Counter(ch for _, _, ch in cells(art)[0])
    top = [art["palette"][ch] for ch, _ in counts.most_common(2)]
    return (top + top)[:2]


def hit_effect(name, colours):
    # A bright spark and a few chips of the boss flying off.
    return obj(name, comps=[
        burst(count=18, speedMin=5, speedMax=11, lifetime=0.3, size=0.2, colorA="#ffffff", colorB="#fff176",
              gravity=4),
        sound("hit", 0.25)], kids=[
        obj("Chips", comps=[burst(count=8, speedMin=2.5, speedMax=6, lifetime=0.8, size=0.3,
                                  colorA=colours[0], colorB=colours[1], gravity=16)])])


def die_effect(name, colours):
    # The boss's end: a fireball, a cloud of its cubes thrown wide, smoke and a boom.
    return obj(name, comps=[
        burst(count=70, speedMin=2, speedMax=8, lifetime=0.8, size=0.9, colorA="#fff3b0", colorB="#ff6d00",
              gravity=-2),
        sound("boom", 1.0)], kids=[
        obj("Cubes", comps=[burst(count=60, speedMin=6, speedMax=15, lifetime=1.6, size=0.45,
                                  colorA=colours[0], colorB=colours[1], gravity=14, shrink=False)]),
        obj("Smoke", comps=[burst(count=24, speedMin=0.5, speedMax=2.5, lifetime=1.8, size=1.3,
                                  colorA="#5d4037", colorB="#9e9e9e", gravity=-1.5)])])


def meteor_template():
    # A dark rock with glowing cracks inside an orange halo, shedding embers as it flies.
    spots = [(0.42, 0.2, -0.25), (-0.3, 0.38, -0.3), (-0.15, -0.42, -0.22), (0.2, -0.1, -0.5), (-0.45, -0.05, 0.2)]
    return obj("Meteor", tag="Cube", comps=[
        comp("RigidBody", mass=0.1, useGravity=True, isKinematic=False, drag=0.1, angularDrag=0.5),
        sphere(0.6, trigger=True),
        comp("Meteor", rb="Meteor", health=10, jumpForce=8.5, rightSpeed=20, lefttSpeed=20,
             Cannon={"material": "VehicleBody"}, ilk=1, son=PULSE, hit=None, die=None)], kids=[
        obj("Rock", scale=1.2, comps=[mesh("Sphere", "MeteorCrust")]),
        *[obj(f"Crack{i}", pos=p, scale=0.5, comps=[mesh("Sphere", "MeteorGlow")]) for i, p in enumerate(spots)],
        obj("Halo", scale=1.55, comps=[mesh("Sphere", "MeteorHalo")]),
        obj("Trail", comps=[burst(count=22, speedMin=0.3, speedMax=1.4, lifetime=0.55, size=0.7,
                                  colorA="#ffe082", colorB="#ff3d00", gravity=-2, loop=True)])])


def update_boss(name):
    path = os.path.join(ASSETS, "templates", name + ".json")
    with open(path, encoding="utf-8") as f:
        boss = json.load(f)
    kids = [k for k in boss.get("children", []) if k.get("name") not in ("Outline", "Meteor")]
    art = next(k for k in kids if k.get("importer") == "pixel-art")
    colours = boss_colours(art)
    write(f"templates/{name}Hit.json", hit_effect(f"{name}Hit", colours))
    write(f"templates/{name}Die.json", die_effect(f"{name}Die", colours))
    rest = boss.get("scale", [1, 1, 1])[0]
    # A full copy of the meteor rather than a placed template, so a boss file reads on its own.
    meteor = meteor_template()
    meteor["position"] = to_local(METEOR_AT, BOSS_AT, (90, 180, 0))
    meteor["components"][2].update(ilk=rest, son=round(rest * PULSE, 4),
                                   hit={"template": f"{name}Hit"}, die={"template": f"{name}Die"})
    meteor["components"][2]["rb"] = f"{name}/Meteor"
    boss["children"] = kids + [outline(art), meteor]
    write(f"templates/{name}.json", boss)


if __name__ == "__main__":
    write("templates/Meteor.json", meteor_template())
    for b in BOSSES:
        update_boss(b)
