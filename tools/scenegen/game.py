"""Writes the game scene (build index 1) and the templates and resources it uses.

Run: python3 tools/scenegen/game.py   (rewrites assets/scenes/game.json and the files below)
"""
from scene import *

FFFD = "\ufffd"

# ---------------------------------------------------------------- templates and resources

# A released split piece outlives its bullet and nothing else ends it: its own lifetime, or
# leaving the lane (past the far end or over a wall), whichever comes first.
PIECE_LIFETIME = 2.5
LANE_AREA = ([-8, -6, -2], [8, 36, 2])


def piece_end():
    return comp("Lifetime", seconds=PIECE_LIFETIME, areaMin=LANE_AREA[0], areaMax=LANE_AREA[1])


GATE_CHORD = [0, 4, 7, 12]  # semitones over the gate's note


def bullet_template(name, tag, color_mat):
    # The bullet and its group of four (switched on by gates) and two split pieces. The group
    # and the pieces are drawn larger than their triggers: radius × scale stays 0.15 and 0.14.
    # A gate switches on as many of the group as its factor less one, each sounding a note of
    # a chord that grows with the factor (x2 one note, x5 four).
    group = []
    offsets = [(-0.45, -0.35), (0.45, -0.35), (-0.9, -0.7), (0.9, -0.7)]
    for i, (x, y) in enumerate(offsets):
        group.append(obj(f"Group{i}", tag=tag, active=False, pos=(x, y, 0), scale=0.42,
                         comps=[mesh("Sphere", color_mat), sphere(0.15 / 0.42, trigger=True),
                                sound("gate", 0.22, pitch=GATE_CHORD[i], maxVoices=2)]))
    pieces = []
    for i, x in enumerate((-0.35, 0.35)):
        pieces.append(obj(f"Piece{i + 1}", tag=tag, active=False, pos=(x, 0, 0), scale=0.4,
                          comps=[mesh("Sphere", color_mat), sphere(0.14 / 0.4, trigger=True),
                                 body(mass=0.1, gravity=False),
                                 comp("BulletControllerv2", speed=14), piece_end()]))
    # Gates switch on children 0 to 3 by index: the group comes first.
    return obj(name, tag=tag, scale=1,
               comps=[comp("BulletController", speed=22, ammo1=f"{name}/Piece1", ammo2=f"{name}/Piece2"),
                      sphere(0.2, trigger=True)],
               kids=group
               + [obj("Core", scale=0.62, comps=[mesh("Sphere", color_mat)]),
                  obj("Trail", pos=(0, -0.5, 0), scale=(0.34, 0.75, 0.34), comps=[mesh("Cylinder", "BulletTrail")])]
               + pieces)


def pickup(name, tag, mat, glyph, glyph_color="#ffffff", shape="Cylinder"):
    # Pick-ups are placed turned 90 degrees about x, so their local y points along the view:
    # the face lies across local y and turns about it, always showing itself (never its edge),
    # on a white rim, with its glyph printed on both sides (the far one is hidden).
    rot = (0, 0, 0) if shape == "Cylinder" else (0, 45, 0)
    face = (1.0, 0.2, 1.0) if shape == "Cylinder" else 0.75
    rim = (1.22, 0.12, 1.22) if shape == "Cylinder" else (0.95, 0.5, 0.95)
    return obj(name, tag=tag,
               comps=[body(mass=0.5, constraints=["FreezePositionZ", "FreezeRotationX", "FreezeRotationY"]),
                      sphere(0.45)],
               kids=[obj("Spin", comps=[comp("Spinner", degreesPerSecond=[0, 120, 0])], kids=[
                         obj("Rim", rot=rot, scale=rim, comps=[mesh(shape, "PickRim")]),
                         obj("Disc", rot=rot, scale=face, comps=[mesh(shape, mat)])]),
                     label(glyph, 0.5, glyph_color, pos=(0, -0.45, 0), shadow="#00000080"),
                     label(glyph, 0.5, glyph_color, pos=(0, 0.45, 0), name="Label2", shadow="#00000080")])


def pop_up(name, text_, color, size=0.9, feel=()):
    # Pick-up pop-ups: bright text with a dark drop shadow, readable on the pale road; several
    # at once stack upwards and fade (PopUpStack), instead of piling up at one spot. Each is
    # cloned as its pick-up is taken, so it carries the pick-up's sound and buzz.
    return obj(name, comps=[comp("TextLabel3D", text=text_, fontSize=size, color=color, billboard=True,
                                 shadow="#1e2a4ad9"),
                            comp("PopUpStack", step=[0, 1.0, 0], life=2)] + list(feel))


def pop_ups():
    # Coins come in showers: a few voices at most, each a little higher or lower.
    write("templates/coinUI.json", pop_up("coinUI", "+2", "#ffc400", 1.0,
                                          [sound("coin", 0.42, pitchJitter=1.5, maxVoices=4), buzz(12)]))
    write("templates/powerUpUI.json", pop_up("powerUpUI", "POWER!", "#ff5252", feel=[sound("powerup", 0.7), buzz(35)]))
    write("templates/TimeFreezerUI.json", pop_up("TimeFreezerUI", "FREEZE!", "#40c4ff", feel=[sound("freeze", 0.8), buzz(35)]))
    write("templates/doubleShootUI.json", pop_up("doubleShootUI", "x3!", "#d0a0ff", 1.0, [sound("triple", 0.8), buzz(35)]))
    write("templates/SplitUI.json", pop_up("SplitUI", "SPLIT!", "#69f0ae", feel=[sound("split", 0.8), buzz(35)]))


def boss_effects():
    # The boss's end: a flash, a shock ring and flying debris with a boom. Removed 3 s later.
    write("resources/exp.json", obj("exp", comps=[sound("boom", 1.0)], kids=[
        obj("Flash", comps=[burst(count=36, speedMin=0.3, speedMax=1.5, lifetime=0.35, size=2.2,
                                  colorA="#ffffff", colorB="#fff59d")]),
        obj("Ring", comps=[burst(count=96, speedMin=15, speedMax=15, lifetime=0.4, size=0.45,
                                 colorA="#ffe0b2", colorB="#ff8a65")]),
        obj("Debris", comps=[burst(count=70, speedMin=4, speedMax=13, lifetime=1.3, size=0.55,
                                   colorA="#ff7043", colorB="#ffd54f", gravity=10)])]))
    # A coin drop knocks a handful of the boss's cubes loose. Left in the scene: it plays once
    # and then stays idle.
    write("resources/Consss.json", obj("Consss", comps=[
        burst(count=28, speedMin=3, speedMax=9, lifetime=0.9, size=0.45, colorA="#8e24aa", colorB="#ffee58",
              gravity=12), sound("thud", 0.6, maxVoices=3)]))


def write_templates():
    write("templates/Bullet.json", bullet_template("Bullet", "Bullet", "Bullet"))
    write("templates/Bullet1.json", bullet_template("Bullet1", "Bullet1", "BulletAlt"))
    write("templates/Coin.json", obj("Coin", tag="Coin",
          comps=[body(mass=0.5, constraints=["FreezePositionZ", "FreezeRotationX", "FreezeRotationY"]),
                 sphere(0.4)],
          kids=[obj("Spin", comps=[comp("Spinner", degreesPerSecond=[0, 300, 0])], kids=[
                obj("Face", rot=(90, 0, 0), scale=(0.8, 0.12, 0.8), comps=[mesh("Cylinder", "Coin")]),
                obj("Rim", rot=(90, 0, 0), scale=(0.55, 0.14, 0.55), comps=[mesh("Cylinder", "CoinRim")])])]))
    pop_ups()
    write("templates/TripleUp.json", pickup("TripleUp", "TripleAmount", "PickTriple", "x3"))
    write("templates/freeze.json", pickup("freeze", "freeze", "PickFreeze", "*", shape="Box"))
    write("templates/splitObject.json", pickup("splitObject", "SplitShot", "PickSplit", "Y"))
    # Resources: short effects, removed by the scripts that clone them.
    write("resources/Explosion.json", obj("Explosion", comps=[
        burst(count=10, speedMin=2, speedMax=5, lifetime=0.25, size=0.35, colorA="#fff59d", colorB="#ffb74d"),
        sound("shot", 0.35, maxVoices=3, pitchJitter=0.7)]))
    boss_effects()


# ---------------------------------------------------------------- the scene

LANE_HALF = 6.0
# Far enough back that the whole vehicle stays in the picture at the lane's edge (x = +-4.99)
# with its wheels and the walls beside it, on a 9:16 picture.
CAM_RUN = (0, 1.0, -23.0)
CAM_WAIT = (0, -4.5, -17)
CAM_ROT = (-24, 0, 0)


def lane():
    ground = obj("Ground", tag="ground", pos=(0, -0.25, 0), comps=[box((2 * LANE_HALF + 2, 1.5, 4))],
                 kids=[obj("Slab", pos=(0, 0.6, 0.65), scale=(2 * LANE_HALF, 0.3, 2.7), comps=[mesh("Box", "Ground")]),
                       obj("Edge", pos=(0, 0.77, -0.62), scale=(2 * LANE_HALF, 0.05, 0.16), comps=[mesh("Box", "GroundEdge")])])
    walls = []
    for side, x in (("Left", -LANE_HALF - 0.5), ("Right", LANE_HALF + 0.5)):
        walls.append(obj(f"Wall{side}", tag="wall", pos=(x, 15, 0), comps=[box((1, 40, 4))],
                         kids=[obj("Rail", pos=(0, -6, 0), scale=(0.6, 52, 1.2), comps=[mesh("Box", "Wall")])]
                         + [obj(f"Post{i}", pos=(0, -14 + i * 6, -0.2), scale=(0.9, 0.9, 1.4), comps=[mesh("Box", "WallPost")])
                            for i in range(6)]))
    return [ground] + walls


SKIES = [("#5aa9f0", "#d6efff"), ("#ff8a65", "#ffe0b2"), ("#311b92", "#7e57c2")]


def background(i, board, stripe, deco, deco2):
    kids = [obj("Board", pos=(0, 9, 1.2), scale=(2 * LANE_HALF, 52, 0.4), comps=[mesh("Box", board)])]
    for k in range(12):
        kids.append(obj(f"Stripe{k}", pos=(0, -9.3 + k * 3.6, 0.95), scale=(0.25, 1.6, 0.1), comps=[mesh("Box", stripe)]))
    for k in range(10):
        for s, x in (("L", -LANE_HALF - 3.2), ("R", LANE_HALF + 3.2)):
            h = 1.5 + ((k * 7 + i * 3 + (s == "R") * 5) % 5) * 0.8
            kids.append(obj(f"Deco{s}{k}", pos=(x + (0.6 if k % 2 else -0.6), -8.4 + k * 4.2, 1.5 + h / 2),
                            scale=(2.2, 2.2, h), comps=[mesh("Box", deco if k % 2 else deco2)]))
    # Far silhouettes: a row of tall blocks behind the lane's end.
    for k in range(7):
        kids.append(obj(f"Far{k}", pos=(-15 + k * 5, 38 + (k % 3) * 2, 20), scale=(4.2, 8 + (k * 5) % 7, 2),
                        comps=[mesh("Box", deco2)]))
    top, bottom = SKIES[i]
    return obj(f"Background{i}", active=(i == 0), comps=[comp("SkyTint", top=top, bottom=bottom)], kids=kids)


def vehicle(with_ui=True, running=False):
    wheel_kids = lambda: [obj("Tyre", rot=(90, 0, 0), scale=(1.0, 0.5, 1.0), comps=[mesh("Cylinder", "Wheel")]),
                          obj("Hub", pos=(0, 0, -0.27), scale=(0.75, 0.18, 0.06), comps=[mesh("Box", "Hub")]),
                          obj("Hub2", pos=(0, 0, -0.27), scale=(0.18, 0.75, 0.06), comps=[mesh("Box", "Hub")])]
    model = obj("Cannon", tag="cannon", comps=[box((2.6, 2.6, 2.0), trigger=True, center=(0, 0.3, 0))], kids=[
        obj("Body", pos=(0, -0.1, 0), scale=(2.3, 0.9, 1.6),
            comps=[mesh("Box", "VehicleTrim", "VehicleTrim", "Cannon", "VehicleBody", slot=3)]),
        obj("Cabin", pos=(0, 0.55, 0.1), scale=(1.4, 0.55, 1.2), comps=[mesh("Box", "VehicleTrim")]),
        obj("Turret", pos=(0, 0.85, 0), scale=0.95, comps=[mesh("Sphere", "Cannon")]),
        obj("Barrel", pos=(0, 1.55, 0), scale=(0.42, 1.3, 0.42), comps=[mesh("Cylinder", "Barrel")]),
        obj("Muzzle", pos=(0, 2.2, 0), scale=(0.56, 0.2, 0.56), comps=[mesh("Cylinder", "Cannon")]),
        obj("StripeL", pos=(-0.8, -0.1, -0.81), scale=(0.25, 0.7, 0.02), comps=[mesh("Box", "Cannon")]),
        obj("StripeR", pos=(0.8, -0.1, -0.81), scale=(0.25, 0.7, 0.02), comps=[mesh("Box", "Cannon")]),
    ])
    fire = [obj("FirePos", pos=(0, 2.4, 0)), obj("FirePos1", pos=(-0.45, 2.35, 0)), obj("FirePos2", pos=(0.45, 2.35, 0)),
            obj("FirePos3", pos=(-0.55, 2.3, 0)), obj("FirePos4", pos=(0.55, 2.3, 0)), obj("FirePos5", pos=(0, 2.7, 0))]
    hint = obj("Handle", pos=(0, 3.3, -0.5), kids=[
        label("HOLD & DRAG", 0.55, "#ffffff", name="Text"),
        obj("ArrowL", pos=(-3.3, 0.1, 0), rot=(0, 0, 45), scale=(0.35, 0.35, 0.1), comps=[mesh("Box", "Hint")]),
        obj("ArrowR", pos=(3.3, 0.1, 0), rot=(0, 0, 45), scale=(0.35, 0.35, 0.1), comps=[mesh("Box", "Hint")])])
    wheels = [obj("Wheel1", pos=(-1.25, -0.8, -0.1), rot=(0, 90, 0), kids=wheel_kids()),
              obj("Wheel2", pos=(1.25, -0.8, -0.1), rot=(0, 90, 0), kids=wheel_kids())]
    pm = comp("PlayerManager",
              cameraPos="CameraPos", cameraPos1="CameraPos1",
              freeze={"template": "freeze"}, TripleUp={"template": "TripleUp"},
              splitObject={"template": "splitObject"}, coin={"template": "Coin"},
              firePos="Player/FirePos", firePos1="Player/FirePos1", firePos2="Player/FirePos2",
              firePos3="Player/FirePos3", firePos4="Player/FirePos4", firePos5="Player/FirePos5",
              ShootController="ShotSpawner", fireRate=0.5, handle="Player/Handle",
              wheelSpinSpeed=2.5, wheel1="Player/Wheel1", wheel2="Player/Wheel2",
              wheel1Vector=[0, 0, 0], wheel2Vector=[0, 0, 0],
              freezeUi="Canvas/inGame/FreezeUi", image="Canvas/inGame/FreezeUi/Ring",
              image1="Canvas/inGame/FreezeUi/Bar",
              **({"coinUI": {"template": "coinUI"}, "powerUpUI": {"template": "powerUpUI"},
                  "TimeFreezerUI": {"template": "TimeFreezerUI"}, "doubleShootUI": {"template": "doubleShootUI"},
                  "SplitUI": {"template": "SplitUI"}, "coinCollect": "CoinCollect"} if with_ui else {}),
              WorldSpaceCanvas="WorldSpaceCanvas", confetti="Confetti",
              finalCoinUI="Canvas/winPanel/Card/CoinCounter",
              finalCoin=[f"Canvas/winPanel/Card/Rewards/Coin{i}" for i in range(8)],
              finalCoinTransform=[f"Canvas/winPanel/Card/Rewards/Home{i}" for i in range(8)],
              finalSound="FinalSound", failSound="FailSound")
    if not with_ui:
        for k in ("freezeUi", "image", "image1", "finalCoinUI", "finalCoin", "finalCoinTransform", "finalSound",
                  "failSound", "confetti", "WorldSpaceCanvas"):
            pm.pop(k)
    if running:
        pm["isStart"] = True
    return obj("Player", pos=(0, 1.8, 0), comps=[
        pm, comp("SwerveInputSystem"), comp("SwerveMovement", swerveSpeed=0.5, maxSwerveAmount=1.0),
        comp("Animator", param="Input1", target="Player/Cannon", offPosition=[0, 0, 0], offEuler=[0, 0, 0],
             onPosition=[0, 0.12, 0], onEuler=[-6, 0, 0], blendSpeed=10),
        body(mass=1, gravity=False, kinematic=True),
        box((2.4, 2.8, 2.0), trigger=True, center=(0, 0.3, 0))],
        kids=[model] + wheels + fire + [hint])


def gates():
    gate = obj("Gate", active=False, pos=(-2, 6.88, 0), comps=[
        comp("GateManager", texts="Gate/Label", transformGate="Gate"),
        box((3.6, 0.8, 2.0), trigger=True, center=(2, 0, 0))],
        kids=[obj("Pane", pos=(2, 0, 0), scale=(3.6, 0.8, 0.3), comps=[mesh("Box", "GatePositive")]),
              obj("PostL", pos=(0.1, 0, 0), scale=(0.25, 1.2, 0.5), comps=[mesh("Box", "GatePost")]),
              obj("PostR", pos=(3.9, 0, 0), scale=(0.25, 1.2, 0.5), comps=[mesh("Box", "GatePost")]),
              label("x3", 1.0, "#ffeb3b", pos=(2, 0, -0.4), shadow="#0d1b3ee6")])
    split = obj("SplitGate", tag="Gate", active=False, pos=(2.5, 9.5, 0), comps=[
        comp("GateManager1", isSplit=True), box((3.0, 0.7, 2.0), trigger=True)],
        kids=[obj("Pane", scale=(3.0, 0.7, 0.3), comps=[mesh("Box", "GateSplit")]),
              label("SPLIT", 0.65, "#ffffff", pos=(0, 0, -0.4), shadow="#0d3b1ee6")])
    return [gate, split]


# ---------------------------------------------------------------- UI

CARD = "#ffffffee"
NAVY = "#1e2a4a"


def card(name, size, color=CARD, pos=(0, 0), amin=(0.5, 0.5), radius=48, kids=(), active=True):
    return obj(name, active=active, comps=[rect(amin, amin, pos, size), image(color, cornerRadius=radius)], kids=list(kids))


def tap_sound():
    # A button's own sound, played by the button as it is tapped.
    return sound("click", 0.6, playOnActivate=False)


def ui_button(name, label_text, operation, size, pos, color, amin=(0.5, 0.5), font=64, active=True, kids=(),
              target="Canvas"):
    return obj(name, active=active, comps=[rect(amin, amin, pos, size),
                                           image(color, cornerRadius=min(size) / 2.6, outlineColor="#ffffff", outlineWidth=6),
                                           button(target, operation), tap_sound()],
               kids=[obj("Label", comps=[stretch(), text(label_text, font, shadow=True)])] + list(kids))


def coin_icon(name, size, pos, amin=(0.5, 0.5), active=True, scale=None, catches=True):
    return obj(name, active=active, scale=scale, comps=[rect(amin, amin, pos, (size, size)),
                                                        image("#ffd54f", circle=True, outlineColor="#e0a100", outlineWidth=size * 0.09,
                                                              **({} if catches else {"raycastTarget": False}))],
               kids=[obj("Shine", comps=[rect((0.5, 0.5), (0.5, 0.5), (-size * 0.12, size * 0.12), (size * 0.3, size * 0.3)),
                                         image("#fff8e1", circle=True, raycastTarget=False)])])


def upgrade_card(i, title, key):
    x = (i - 1) * 330
    return obj(title, comps=[rect((0.5, 0.5), (0.5, 0.5), (x, 0), (300, 380)),
                             image("#ffffff", cornerRadius=36, outlineColor="#ff9800", outlineWidth=6),
                             button("Canvas", f"{title}Upgrade"),
                             comp("PurchaseCue", bought=f"Canvas/increments/{title}/Bought",
                                  refused=f"Canvas/increments/{title}/Refused")], kids=[
        obj("Bought", comps=[sound("buy", 0.8, playOnActivate=False)]),
        obj("Refused", comps=[sound("refuse", 0.7, playOnActivate=False)]),
        obj("Title", comps=[rect((0.5, 1), (0.5, 1), (0, -55), (280, 70)), text(title.upper(), 46, NAVY)]),
        obj("Icon", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 40), (110, 110)),
                           image(["#42a5f5", "#ef5350", "#66bb6a"][i], cornerRadius=30, raycastTarget=False)],
            kids=[obj("Glyph", comps=[stretch(), text(["A", "P", "S"][i], 64)])]),
        obj("Value", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, -50), (280, 60)), text("", 40, "#546e7a")]),
        obj("Lock", comps=[stretch(), image("#263238a6", cornerRadius=36)], kids=[
            obj("Shackle", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 78), (64, 80)), image("#00000000", cornerRadius=32, outlineColor="#eceff1", outlineWidth=12, raycastTarget=False)]),
            obj("LockBody", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 34), (96, 74)), image("#eceff1", cornerRadius=14, raycastTarget=False)]),
            obj("Keyhole", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 36), (18, 30)), image("#455a64", cornerRadius=9, raycastTarget=False)])]),
        obj("Price", comps=[rect((0.5, 0), (0.5, 0), (0, 50), (240, 70)), image("#ff9800", cornerRadius=30, raycastTarget=False)], kids=[
            coin_icon("Coin", 48, (-70, 0), catches=False),
            obj("Text", comps=[rect((0.5, 0.5), (0.5, 0.5), (25, 0), (140, 70)), text("1", 48, shadow=True)])])])


REWARD_SCALE = [0, 2, 4, 5, 7, 9, 11, 12]  # the reward coins pop up a major scale


def ui():
    p = "Canvas"
    in_game = obj("inGame", kids=[
        obj("TopBar", comps=[rect((0, 1), (1, 1), (0, -105), (-60, 170)), image("#1e2a4acc", cornerRadius=70)], kids=[
            ui_button("Pause", "II", "StopPause", (140, 140), (95, 0), "#ff7043", amin=(0, 0.5), font=60),
            coin_icon("CoinIcon", 90, (250, 0), amin=(0, 0.5)),
            obj("gemText", comps=[rect((0, 0.5), (0, 0.5), (320, 0), (300, 100), pivot=(0, 0.5)),
                                  text("0", 64, alignment="Left", shadow=True)]),
            obj("Sound", comps=[rect((1, 0.5), (1, 0.5), (-95, 0), (140, 140)), image("#26a69a", cornerRadius=48),
                                button(p, "Sound"), tap_sound()], kids=[
                obj("soundOn", comps=[stretch(), text("ON", 46, shadow=True)]),
                obj("soundOff", active=False, comps=[stretch(), image("#78909c", cornerRadius=48, outlineColor="#ef5350", outlineWidth=8,
                                                                     raycastTarget=False)],
                    kids=[obj("Text", comps=[stretch(), text("OFF", 36, "#263238")])])])]),
        obj("LevelBar", comps=[rect((0.5, 1), (0.5, 1), (0, -250), (760, 110))], kids=[
            obj("levelFirstBg", comps=[rect((0, 0.5), (0, 0.5), (55, 0), (110, 110)), image("#ff9800", circle=True, outlineColor="#ffffff", outlineWidth=8)],
                kids=[obj("levelFirst", comps=[stretch(), text("1", 52, shadow=True)])]),
            obj("Bar", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (500, 40)), image("#ffffff88", cornerRadius=20),
                              comp("UiSlider", minValue=0, maxValue=1, value=0, fillImage="Canvas/inGame/LevelBar/Bar/Fill")],
                kids=[obj("Fill", comps=[stretch(), image("#4cd964", fillMethod="Horizontal", fillAmount=0, cornerRadius=20, raycastTarget=False)])]),
            obj("levelFinalBg", comps=[rect((1, 0.5), (1, 0.5), (-55, 0), (110, 110)), image("#90a4ae", circle=True, outlineColor="#ffffff", outlineWidth=8)],
                kids=[obj("levelFinal", comps=[stretch(), text("2", 52, shadow=True)])])]),
        # A first-time player's hints (FirstHints, on the Canvas): a finger sliding over the
        # road and the rule that loses. They never take a press.
        obj("Hints", active=False, kids=[
            obj("Rule", comps=[rect((0.5, 1), (0.5, 1), (0, -430), (900, 120)), image("#1e2a4ad9", cornerRadius=50, raycastTarget=False)],
                kids=[obj("Text", comps=[stretch(), text("Don't let a block reach you!", 54, "#ffca28", shadow=True)])]),
            obj("Drag", comps=[rect((0.5, 0), (0.5, 0), (0, 620), (900, 90))],
                kids=[obj("Text", comps=[stretch(), text("drag to steer", 52, shadow=True)])]),
            obj("Finger", comps=[rect((0.5, 0), (0.5, 0), (0, 470), (110, 110)),
                                 image("#ffffffcc", circle=True, outlineColor="#1e2a4a", outlineWidth=10, raycastTarget=False)],
                kids=[obj("Tip", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (44, 44)),
                                        image("#ffca28", circle=True, raycastTarget=False)])])]),
        obj("FreezeUi", comps=[rect((0.5, 1), (0.5, 1), (0, -420), (170, 170))], kids=[
            obj("Ring", comps=[stretch(), image("#4fc3f7", fillMethod="Radial360", circle=True)]),
            obj("Bar", comps=[rect((0.5, 0), (0.5, 0), (0, -30), (170, 20)), image("#b3e5fc", fillMethod="Horizontal", cornerRadius=10)]),
            obj("Glyph", comps=[stretch(), text("*", 96)])]),
    ])
    daily_open, daily_bar, daily = daily_card()
    game_ready = obj("gameReady", kids=[
        # The start area reaches the bottom edge, where the thumb rests (a press on the bar below
        # the picture lands on that edge); the HUD keeps the top.
        obj("TapArea", comps=[rect((0, 0), (1, 1), (0, -165), (0, -330)), image("#00000000"), comp("inputData")]),
        obj("Plate", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 385), (880, 250)), image("#1e2a4ab3", cornerRadius=60, raycastTarget=False)]),
        obj("Hint", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 425), (860, 120)), text("TAP TO START", 84, "#ffca28", shadow=True)]),
        obj("Sub", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 325), (860, 80)), text("then hold to fire and drag to steer", 42, "#ffffff")]),
        # Beside the vehicle, clear of where a start is tapped.
        ui_button("Records", "RECORDS", "OpenRecords", (300, 140), (-360, -60), "#8e24aa", font=50, target=MENUS),
        ui_button("Settings", "SETTINGS", "OpenSettings", (300, 140), (360, -60), "#5c6bc0", font=50, target=MENUS),
        daily_open, daily_bar,
    ])
    increments = obj("increments", comps=[rect((0.5, 0), (0.5, 0), (0, 330 - 854), (1040, 460))], kids=[
        obj("Backdrop", comps=[stretch(), image("#1e2a4acc", cornerRadius=50)]),
        upgrade_card(0, "Armor", "Armor"), upgrade_card(1, "Power", "Power"), upgrade_card(2, "Stamina", "Stamina"),
        ui_button("Ready", "READY", "GameReady", (380, 140), (0, 310), "#43a047", font=64)])
    update = obj("updateObject", active=False, comps=[stretch(), image("#00000088")], kids=[
        card("Window", (800, 520), kids=[
            obj("Title", comps=[rect((0.5, 1), (0.5, 1), (0, -90), (700, 100)), text("UPGRADES", 64, NAVY)]),
            obj("Body", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 10), (700, 160)), text("Spend coins between levels", 44, "#546e7a")]),
            ui_button("Close", "CLOSE", "upgradeKapa", (340, 140), (0, -170), "#ef5350", font=56)])])
    paused = obj("levelPaused", active=False, comps=[stretch(), image("#0b1630b3")], kids=[
        card("Card", (760, 720), kids=[
            obj("Title", comps=[rect((0.5, 1), (0.5, 1), (0, -120), (700, 140)), text("PAUSED", 96, NAVY)]),
            ui_button("Resume", "RESUME", "StopPause", (420, 140), (0, -30), "#43a047", font=64),
            ui_button("Settings", "SETTINGS", "OpenSettings", (420, 140), (0, -210), "#5c6bc0", font=56,
                      target=MENUS)])])
    # The reward coins fly between transform positions (their homes and the counter), so the
    # row, the coins, their homes and the counter are placed by their transforms from the card's
    # centre, not by their rects. Coins are 400 units across: they pop to 0.2 and shrink to 0
    # on the counter; the counter rests at 0.23 and throbs to 0.3 as each one arrives.
    xs = [-315 + i * 90 for i in range(8)]
    rewards = [obj(f"Home{i}", pos=(x, 0, 0), comps=[rect(size=(10, 10))]) for i, x in enumerate(xs)]
    rewards += [obj(f"Slot{i}", pos=(x, 0, 0), comps=[rect(size=(70, 70)), image("#ffe0b2", circle=True, raycastTarget=False)])
                for i, x in enumerate(xs)]
    rewards += [coin_icon(f"Coin{i}", 400, (0, 0), scale=0) for i in range(8)]
    for i, c in enumerate(rewards[16:]):
        c["components"] += [comp("ScaleCue", threshold=0.05),
                            sound("coin", 0.35, playOnActivate=False, pitch=REWARD_SCALE[i], maxVoices=3)]
    for i, x in enumerate(xs):
        rewards[16 + i]["position"] = [x, 0, 0]
    row = lambda name, y, icon, caption, count, color: obj(name, comps=[
        rect((0.5, 0.5), (0.5, 0.5), (0, y), (720, 110)), image("#eceff1", cornerRadius=30)], kids=[
        icon,
        obj("Caption", comps=[rect((0, 0.5), (0, 0.5), (130, 0), (380, 80), pivot=(0, 0.5)), text(caption, 44, NAVY, alignment="Left")]),
        obj(count, comps=[rect((1, 0.5), (1, 0.5), (-40, 0), (180, 90), pivot=(1, 0.5)), text("0", 64, color, alignment="Right")])])
    win = obj("winPanel", active=False, comps=[stretch(), image("#0b1630c8")], kids=[
        card("Card", (900, 1100), color="#ffffff", kids=[
            obj("Ribbon", comps=[rect((0.5, 1), (0.5, 1), (0, 0), (760, 150)),
                                 image("#ff9800", cornerRadius=50, outlineColor="#ffffff", outlineWidth=8)],
                kids=[obj("Title", comps=[stretch(), text("Level complete!", 76, shadow=True)])]),
            obj("LevelNumber", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 425), (600, 60)), text("LEVEL 1", 46, NAVY),
                                      comp("LevelLabel")]),
            obj("CoinCounter", pos=(0, 330, 0), scale=0.23, comps=[rect(size=(400, 400)),
                                                                image("#ffd54f", circle=True, outlineColor="#e0a100", outlineWidth=36),
                                                                comp("ScaleCue", threshold=0.265),
                                                                sound("reward", 0.45, playOnActivate=False, pitchJitter=0.5, maxVoices=3)],
                kids=[obj("Shine", comps=[rect((0.5, 0.5), (0.5, 0.5), (-48, 48), (120, 120)), image("#fff8e1", circle=True)])]),
            obj("CoinCounterText", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 248), (300, 70)), text("0", 52, "#ff9800", shadow=True)]),
            row("BlocksRow", 140, obj("Icon", comps=[rect((0, 0.5), (0, 0.5), (70, 0), (70, 70)), image("#42a5f5", cornerRadius=12)]),
                "Blocks destroyed", "BoomedCount", "#ff7043"),
            row("CoinsRow", 10, coin_icon("Icon", 70, (70, 0), amin=(0, 0.5)), "Coins picked up", "MoneyCount", "#ff9800"),
            obj("Tray", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, -165), (780, 170)), image("#fff3e0", cornerRadius=40)], kids=[
                obj("Caption", comps=[rect((0.5, 1), (0.5, 1), (0, -22), (400, 40)), text("REWARD", 32, "#fb8c00")])]),
            obj("Rewards", pos=(0, -185, 0), comps=[rect(size=(760, 120))], kids=rewards),
            # Where NEXT appears once the reward is paid: a greyed stand-in until then.
            obj("NextWait", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, -390), (480, 150)),
                                   image("#eceff1", cornerRadius=150 / 2.6, raycastTarget=False)],
                kids=[obj("Label", comps=[stretch(), text("NEXT", 72, "#b0bec5")])]),
            ui_button("NextButton", "NEXT", "NextLevel", (480, 150), (0, -390), "#43a047", font=72, active=False)]),
        # Above the card when a win breaks a record.
        obj("NewRecord", active=False, comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 765), (820, 210)),
                                              image("#ffca28", cornerRadius=60, outlineColor="#ffffff", outlineWidth=8),
                                              sound("record", 0.7), buzz(40, 60, 40)], kids=[
            obj("Title", comps=[rect((0.5, 1), (0.5, 1), (0, -55), (780, 100)), text("NEW RECORD!", 76, NAVY)]),
            obj("What", comps=[rect((0.5, 0), (0.5, 0), (0, 55), (780, 100)), text("", 44, "#5d4037")])]),
        # A daily try's clip (shown by the daily card in a daily run).
        ui_button("Share", "SHARE", "Share", (360, 140), (0, -640), "#7e57c2", font=56, active=False, target="Canvas/daily")])
    fail = obj("failPanel", active=False, comps=[stretch(), image("#3a0b0bc8")], kids=[
        card("Card", (880, 860), color="#fff3f3", kids=[
            obj("Ribbon", comps=[rect((0.5, 1), (0.5, 1), (0, 0), (740, 150)),
                                 image("#e53935", cornerRadius=50, outlineColor="#ffffff", outlineWidth=8)],
                kids=[obj("Title", comps=[stretch(), text("Level failed", 76, shadow=True)])]),
            obj("Caption", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 250), (760, 60)), text("A block got through!", 44, "#8d6e63")]),
            obj("failYüzde", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 155), (820, 130)), text(".0% Complated", 80, "#c62828")]),
            obj("Progress", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 10), (760, 110))], kids=[
                obj("levelFailed1Bg", comps=[rect((0, 0.5), (0, 0.5), (55, 0), (100, 100)),
                                             image("#e53935", circle=True, outlineColor="#ffffff", outlineWidth=6)],
                    kids=[obj("levelFailed1", comps=[stretch(), text("1", 48, shadow=True)])]),
                obj("failedSlider", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (500, 40)), image("#ffcdd2", cornerRadius=20),
                                           comp("UiSlider", minValue=0, maxValue=1, value=0, fillImage="Canvas/failPanel/Card/Progress/failedSlider/Fill")],
                    kids=[obj("Fill", comps=[stretch(), image("#e53935", fillMethod="Horizontal", fillAmount=0, cornerRadius=20, raycastTarget=False)])]),
                obj("levelFailed2Bg", comps=[rect((1, 0.5), (1, 0.5), (-55, 0), (100, 100)),
                                             image("#90a4ae", circle=True, outlineColor="#ffffff", outlineWidth=6)],
                    kids=[obj("levelFailed2", comps=[stretch(), text("2", 48, shadow=True)])])]),
            ui_button("Retry", "RETRY", "Retry", (460, 150), (0, -220), "#fb8c00", font=72)]),
        ui_button("Share", "SHARE", "Share", (360, 140), (0, -560), "#7e57c2", font=56, active=False, target="Canvas/daily")])
    loading = obj("loadingUI", active=False, comps=[stretch(), image("#1e2a4a")], kids=[
        obj("Title", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 200), (900, 200)), text("GATECRASH", 130, "#ffca28", shadow=True)]),
        obj("Bar", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, -100), (700, 50)), image("#ffffff33", cornerRadius=25),
                          comp("UiSlider", minValue=0, maxValue=1, value=0, fillImage="Canvas/loadingUI/Bar/Fill")],
            kids=[obj("Fill", comps=[stretch(), image("#ffca28", fillMethod="Horizontal", fillAmount=0, cornerRadius=25)])]),
        obj("Caption", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, -190), (700, 80)), text("loading...", 48, "#b0bec5")])])
    # Asked once, when the game knows a collector and has no answer stored (ConsentCard).
    consent = obj("consentPanel", active=False, comps=[stretch(), image("#0b1630c8")], kids=[
        card("Card", (940, 520), kids=[
            obj("Title", comps=[rect((0.5, 1), (0.5, 1), (0, -105), (880, 80)),
                                text("Share anonymous level statistics?", 42, NAVY)]),
            obj("Body", comps=[rect((0.5, 1), (0.5, 1), (0, -185), (880, 60)),
                               text("Levels started, won and lost; nothing about you.", 32, "#546e7a")]),
            ui_button("Yes", "YES", "ShareYes", (340, 140), (-195, -110), "#43a047", font=64),
            ui_button("No", "NO", "ShareNo", (340, 140), (195, -110), "#78909c", font=64)])])
    ig = "Canvas/inGame"
    mgr = comp("UIManager",
               gemText=f"{ig}/TopBar/gemText", gemText1="Canvas/winPanel/Card/CoinCounterText",
               winPanel="Canvas/winPanel", failPanel="Canvas/failPanel", inGame=ig, updateObject="Canvas/updateObject",
               armorCoinText="Canvas/increments/Armor/Price/Text", armorText="Canvas/increments/Armor/Value",
               powerCoinText="Canvas/increments/Power/Price/Text", powerText="Canvas/increments/Power/Value",
               staminaCoinText="Canvas/increments/Stamina/Price/Text", staminaText="Canvas/increments/Stamina/Value",
               lockedButton=["Canvas/increments/Armor/Lock", "Canvas/increments/Power/Lock", "Canvas/increments/Stamina/Lock"],
               increments="Canvas/increments", LevelName=f"{ig}/LevelBar/Bar",
               failedSlider="Canvas/failPanel/Card/Progress/failedSlider",
               BoomedCount="Canvas/winPanel/Card/BlocksRow/BoomedCount", MoneyCount="Canvas/winPanel/Card/CoinsRow/MoneyCount",
               failYüzde="Canvas/failPanel/Card/failYüzde", gameReady="Canvas/gameReady",
               NextButton="Canvas/winPanel/Card/NextButton", gate=["Gate", "SplitGate"],
               levelFirst=f"{ig}/LevelBar/levelFirstBg/levelFirst", levelFinal=f"{ig}/LevelBar/levelFinalBg/levelFinal",
               levelFailed1="Canvas/failPanel/Card/Progress/levelFailed1Bg/levelFailed1",
               levelFailed2="Canvas/failPanel/Card/Progress/levelFailed2Bg/levelFailed2",
               levelPaused="Canvas/levelPaused", soundOn=f"{ig}/TopBar/Sound/soundOn", soundOff=f"{ig}/TopBar/Sound/soundOff",
               loadingUI="Canvas/loadingUI")
    loader = comp("LoadingProgres", slider="Canvas/loadingUI/Bar", loading="Canvas/loadingUI")
    asker = comp("ConsentCard", panel="Canvas/consentPanel", loading="Canvas/loadingUI")
    first_hints = comp("FirstHints", hints=f"{ig}/Hints", finger=f"{ig}/Hints/Finger")
    return obj("Canvas", comps=[comp("Canvas"), mgr, loader, asker, first_hints],
               kids=[game_ready, in_game, increments, update, paused, win, fail, loading, menus(), daily, consent])


MENUS = "Canvas/Menus"
SETTINGS_ROWS = [("effects", "SOUND EFFECTS", "ToggleEffects"), ("music", "MUSIC", "ToggleMusic"),
                 ("vibration", "VIBRATION", "ToggleVibration"), ("motion", "REDUCE MOTION", "ToggleMotion"),
                 ("contrast", "HIGH CONTRAST", "ToggleContrast"), ("analytics", "SHARE PLAY STATS", "ToggleAnalytics")]
RECORD_ROWS = [("bestLevel", "Best level"), ("bosses", "Bosses beaten"), ("coins", "Coins earned"),
               ("streak", "Longest win streak"), ("fastest", "Fastest boss fight")]


def menus():
    # The settings screen and the records card, each a card over a dim backdrop that catches
    # every tap. At 360x640 CSS px a canvas unit is a third of a pixel: the switches and buttons
    # are 140 units high or more, so every target is at least 46 px. The card is opaque: the start
    # screen's buttons and the shop would show through its rows.
    def panel(name, title, height, rows, close_op, colour):
        top = height / 2 - 130
        return obj(name, active=False, comps=[stretch(), image("#0b1630d9")], kids=[
            card("Card", (960, height), color="#ffffff", kids=[
                obj("Ribbon", comps=[rect((0.5, 1), (0.5, 1), (0, 0), (800, 150)),
                                     image(colour, cornerRadius=50, outlineColor="#ffffff", outlineWidth=8)],
                    kids=[obj("Title", comps=[stretch(), text(title, 76, shadow=True)])])]
                + rows(top)
                + [ui_button("Close", "CLOSE", close_op, (420, 150), (0, -height / 2 + 120), "#ef5350", font=60,
                             target=MENUS)])])

    def setting_rows(top):
        out = []
        for i, (key, caption, op) in enumerate(SETTINGS_ROWS):
            y = top - 110 - i * 170
            out.append(obj(f"{key}Row", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, y), (860, 150)),
                                               image("#eceff1", cornerRadius=40)], kids=[
                obj("Caption", comps=[rect((0, 0.5), (0, 0.5), (40, 0), (520, 90), pivot=(0, 0.5)),
                                      text(caption, 46, NAVY, alignment="Left")]),
                ui_button("Switch", "ON", op, (240, 140), (-140, 0), "#26a69a", amin=(1, 0.5), font=52, target=MENUS)]))
        return out

    def record_rows(top):
        out = []
        for i, (key, caption) in enumerate(RECORD_ROWS):
            y = top - 110 - i * 160
            out.append(obj(f"{key}Row", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, y), (860, 140)),
                                               image("#f3e5f5", cornerRadius=40)], kids=[
                obj("Caption", comps=[rect((0, 0.5), (0, 0.5), (40, 0), (560, 90), pivot=(0, 0.5)),
                                      text(caption, 46, NAVY, alignment="Left")]),
                obj("Value", comps=[rect((1, 0.5), (1, 0.5), (-40, 0), (260, 100), pivot=(1, 0.5)),
                                    text("0", 60, "#8e24aa", alignment="Right")])]))
        return out

    settings = panel("settingsPanel", "SETTINGS", 1400, setting_rows, "CloseSettings", "#5c6bc0")
    records = panel("recordsPanel", "RECORDS", 1200, record_rows, "CloseRecords", "#8e24aa")
    s = f"{MENUS}/settingsPanel/Card"
    r = f"{MENUS}/recordsPanel/Card"
    fields = {f"{key}Value": f"{s}/{key}Row/Switch/Label" for key, _, _ in SETTINGS_ROWS}
    fields["switches"] = [f"{s}/{key}Row/Switch" for key, _, _ in SETTINGS_ROWS]
    fields.update({("bossesValue" if key == "bosses" else f"{key}Value"): f"{r}/{key}Row/Value" for key, _ in RECORD_ROWS})
    return obj("Menus", comps=[stretch(), comp("Menus", settingsPanel=f"{MENUS}/settingsPanel",
                                               recordsPanel=f"{MENUS}/recordsPanel", **fields)],
               kids=[settings, records])



BOARD_PAGE = 10  # rows of the daily board on a page


def daily_card():
    """The daily challenge's card (opened by the start screen's DAILY) and the strip of a daily run."""
    d, g = "Canvas/daily", "Canvas/gameReady"
    line = lambda name, y, size, color, t="": obj(name, comps=[rect((0.5, 0.5), (0.5, 0.5), (0, y), (800, size + 20)),
                                                            text(t, size, color)])
    panel = obj("Panel", active=False, comps=[stretch(), image("#0b1630d8")], kids=[
        card("Card", (900, 1400), color="#ffffff", kids=[
            obj("Ribbon", comps=[rect((0.5, 1), (0.5, 1), (0, 0), (760, 150)),
                                 image("#5c6bc0", cornerRadius=50, outlineColor="#ffffff", outlineWidth=8)],
                kids=[obj("Title", comps=[stretch(), text("DAILY CHALLENGE", 70, shadow=True)])]),
            line("Date", 550, 44, "#546e7a"),
            line("Level", 460, 84, NAVY),
            line("Loadout", 375, 40, "#546e7a"),
            obj("BestRow", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 255), (780, 130)), image("#e8eaf6", cornerRadius=36)], kids=[
                obj("Best", comps=[stretch(), text("", 48, NAVY)])]),
            obj("StreakRow", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 110), (780, 120)), image("#fff3e0", cornerRadius=36)], kids=[
                obj("Streak", comps=[stretch(), text("", 52, "#ef6c00")])]),
            line("Rank", 5, 40, "#3949ab"),
            line("Board1", -60, 34, NAVY), line("Board2", -110, 34, NAVY), line("Board3", -160, 34, NAVY),
            ui_button("Play", "PLAY", "Play", (400, 140), (-170, -320), "#43a047", font=68, target=d),
            ui_button("Board", "BOARD", "OpenBoard", (300, 140), (240, -320), "#5c6bc0", font=52, target=d),
            ui_button("Watch", "WATCH BEST", "Watch", (440, 140), (-215, -530), "#42a5f5", font=44, target=d),
            ui_button("Close", "CLOSE", "Close", (300, 140), (250, -530), "#ef5350", font=48, target=d)])])
    # The day's full board: ten rows a page, this install's own row and the streak below.
    rows = [obj(f"Row{i}", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 440 - 60 * i), (760, 56)),
                                   text("", 36, NAVY, alignment="Left")]) for i in range(BOARD_PAGE)]
    board = obj("BoardPanel", active=False, comps=[stretch(), image("#0b1630d8")], kids=[
        card("Card", (900, 1400), color="#ffffff", kids=[
            obj("Ribbon", comps=[rect((0.5, 1), (0.5, 1), (0, 0), (760, 150)),
                                 image("#5c6bc0", cornerRadius=50, outlineColor="#ffffff", outlineWidth=8)],
                kids=[obj("Title", comps=[stretch(), text("DAILY BOARD", 70, shadow=True)])]),
            line("Date", 560, 44, "#546e7a"),
            line("Status", 500, 34, "#3949ab"),
            *rows,
            line("Page", -165, 32, "#90a4ae"),
            obj("YouRow", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, -255), (780, 100)), image("#e8eaf6", cornerRadius=36)], kids=[
                obj("You", comps=[stretch(), text("", 38, NAVY)])]),
            obj("StreakRow", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, -375), (780, 100)), image("#fff3e0", cornerRadius=36)], kids=[
                obj("Streak", comps=[stretch(), text("", 46, "#ef6c00")])]),
            ui_button("Prev", "<", "PrevPage", (200, 130), (-300, -545), "#42a5f5", font=64, target=d),
            ui_button("Next", ">", "NextPage", (200, 130), (-70, -545), "#42a5f5", font=64, target=d),
            ui_button("Back", "BACK", "CloseBoard", (300, 130), (230, -545), "#ef5350", font=48, target=d)])])
    b = f"{d}/BoardPanel/Card"
    # During a daily run the start screen names the day and offers the way back.
    bar = obj("DailyBar", active=False, comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 585), (1000, 130)),
                                                image("#5c6bc0e6", cornerRadius=50)], kids=[
        obj("Text", comps=[rect((0, 0.5), (0, 0.5), (40, 0), (700, 100), pivot=(0, 0.5)),
                           text("DAILY", 40, alignment="Left", shadow=True)]),
        ui_button("Exit", "EXIT", "Exit", (220, 140), (-130, 0), "#ef5350", amin=(1, 0.5), font=48, target=d)])
    open_button = ui_button("DailyOpen", "DAILY", "Open", (400, 140), (0, 585), "#5c6bc0", font=60, active=False, target=d)
    return open_button, bar, obj("daily", comps=[stretch(), comp(
        "DailyCard", panel=f"{d}/Panel", openButton=f"{g}/DailyOpen", watchButton=f"{d}/Panel/Card/Watch", bar=f"{g}/DailyBar",
        dateText=f"{d}/Panel/Card/Date", levelText=f"{d}/Panel/Card/Level", loadoutText=f"{d}/Panel/Card/Loadout",
        bestText=f"{d}/Panel/Card/BestRow/Best", streakText=f"{d}/Panel/Card/StreakRow/Streak",
        rankText=f"{d}/Panel/Card/Rank", barText=f"{g}/DailyBar/Text", board1=f"{d}/Panel/Card/Board1",
        board2=f"{d}/Panel/Card/Board2", board3=f"{d}/Panel/Card/Board3", shareWin="Canvas/winPanel/Share",
        shareFail="Canvas/failPanel/Share", noteText=f"{d}/Note", boardPanel=f"{d}/BoardPanel",
        boardDate=f"{b}/Date", boardStatus=f"{b}/Status", boardRows=[f"{b}/Row{i}" for i in range(BOARD_PAGE)],
        boardPage=f"{b}/Page", boardYou=f"{b}/YouRow/You", boardStreak=f"{b}/StreakRow/Streak",
        prevButton=f"{b}/Prev", nextButton=f"{b}/Next")], kids=[
        panel, board, obj("Note", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 780), (1040, 70)),
                                  text("", 32, "#ffffff", shadow=True, raycastTarget=False)])])


def scene():
    objs = [
        obj("Physics", comps=[comp("PhysicsSettings", gravity=[0, -5.0, 0])]),
        obj("LevelManager", pos=(-2.5, 13, 0), comps=[comp("LevelManager",
            pixelObject=[{"template": "DordeBolunen"}, {"template": f"Ik{FFFD}yeBolunen"}, {"template": "Bolunemeyen"}],
            bossObject=[{"template": n} for n in ("BossGhost", "BossSkull", "BossCrab", "BossRobot", "BossDragon")],
            backgroundObject=["Background0", "Background1", "Background2"])]),
        obj("CameraRig", comps=[comp("CameraShake", duration=0.2, shakePower=0.1)], kids=[
            obj("Main Camera", tag="MainCamera", pos=CAM_RUN, rot=CAM_ROT,
                comps=[comp("Camera", fieldOfView=60, backgroundTop="#5aa9f0", backgroundBottom="#d6efff")])]),
        obj("CameraPos", pos=CAM_RUN), obj("CameraPos1", pos=CAM_WAIT),
        background(0, "Board0", "Stripe0", "Deco0", "Deco0b"),
        background(1, "Board1", "Stripe1", "Deco1", "Deco1b"),
        background(2, "Board2", "Stripe2", "Deco2", "Deco2b"),
    ] + lane() + [vehicle(), obj("ShotSpawner", comps=[comp("ShotController",
            bulletTemplates={"template": "Bullet"}, bulletTemplates1={"template": "Bullet1"})])] + gates() + [
        obj("WorldSpaceCanvas"),
        obj("CoinCollect", comps=[comp("CoinCollect", target="Canvas/inGame/TopBar/CoinIcon",
                                       coinTemplate={"template": "FlyingCoin"}, speed=1.6)]),
        obj("Confetti", active=False, pos=(0, 6, -1), comps=[burst(count=140, speedMin=5, speedMax=13, lifetime=1.0, size=0.45,
                                                                 colorA="#ff4081", colorB="#ffee58", gravity=9)]),
        obj("FinalSound", active=False, comps=[sound("win", 0.8), buzz(60, 60, 120)]),
        obj("FailSound", active=False, comps=[sound("fail", 0.8), buzz(250)]),
        obj("StartSound", comps=[sound("start", 0.6, playOnActivate=False)]),
        obj("Feel", comps=[
            comp("FeelDirector", rig="CameraRig", confetti="Confetti", startSound="StartSound",
                 winSound="FinalSound", failSound="FailSound"),
            comp("Records", badge="Canvas/winPanel/NewRecord", badgeText="Canvas/winPanel/NewRecord/What")]),
        ui(),
    ]
    write("scenes/game.json", {"objects": objs})


def lane_scene(title, board=0, player=None, title_size=1.0, title_shadow="#1e2a4ad9"):
    # A lane with its camera, one background and a running vehicle that fires, for scenes that
    # show one piece of the game on its own.
    label = {"text": title, "fontSize": title_size, "color": "#ffffff"}
    if title_shadow:
        label["shadow"] = title_shadow
    return [
        obj("Physics", comps=[comp("PhysicsSettings", gravity=[0, -5.0, 0])]),
        obj("CameraRig", comps=[comp("CameraShake", duration=0.2, shakePower=0.1)], kids=[
            obj("Main Camera", tag="MainCamera", pos=CAM_RUN, rot=CAM_ROT,
                comps=[comp("Camera", fieldOfView=60, backgroundTop="#5aa9f0", backgroundBottom="#d6efff")])]),
        obj("CameraPos", pos=CAM_RUN), obj("CameraPos1", pos=CAM_WAIT),
        background(0, f"Board{board}", f"Stripe{board}", f"Deco{board}", f"Deco{board}b"),
    ] + lane() + [
        player or vehicle(with_ui=False, running=True),
        obj("ShotSpawner", comps=[comp("ShotController", bulletTemplates={"template": "Bullet"},
                                        bulletTemplates1={"template": "Bullet1"})]),
        obj("Title", pos=(0, 20.5, -1), comps=[comp("TextLabel3D", **label)]),
    ]


def sandbox():
    # Every block kind bouncing on the lane; hold to fire at them.
    blocks = [obj("DordeBolunen", prefab="DordeBolunen", pos=(-3, 14, 0), rot=(90, 180, 0)),
              obj(f"Ik{FFFD}yeBolunen", prefab=f"Ik{FFFD}yeBolunen", pos=(-1, 17, 0), rot=(90, 180, 0)),
              obj("Bolunemeyen", prefab="Bolunemeyen", pos=(1, 15, 0), rot=(90, 180, 0)),
              obj("Spawn3", prefab="Spawn3", pos=(3, 18, 0), rot=(90, 180, 0))]
    objs = lane_scene("ENEMY SANDBOX", board=2, title_size=0.9) + blocks
    write("scenes/enemy-sandbox.json", {"objects": objs})


if __name__ == "__main__":
    write_templates()
    scene()
    sandbox()
