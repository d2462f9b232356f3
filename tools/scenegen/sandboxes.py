"""Writes the sandbox scenes: pieces of the game that no level places, each on a scene of its own.

Run: python3 tools/scenegen/sandboxes.py   (rewrites the scenes below and templates/PowerUp.json)
Start one with: gatecrash --scene assets/scenes/<name>.json

- missiles-sandbox: the missile launcher cycling its pool of three, and an explosive-ammo
  holder that "pixel" cubes fall through.
- gold-sandbox: gold pieces launched to a random side on their first frame, and a follower.
- coins-sandbox: the coin manager's pooled coins flying to their target, a reward every 1.5 s.
- power-sandbox: a "PowerAmount" pick-up dropping onto the vehicle: "POWER!" and 4 s of
  fixed damage on the blocks.
- loader-sandbox: the loading screen with its bar, loading the game scene in the background.
"""
from scene import *
from game import lane_scene, pickup, vehicle
from startup import loading_screen


def caption(text_, pos, size=0.5, color="#ffffff"):
    return obj("Caption", pos=pos, comps=[comp("TextLabel3D", text=text_, fontSize=size, color=color,
                                                 shadow="#1e2a4ad9")])


def missiles():
    # The launcher sits on the left of the lane; its trigger, 22 units up, takes each missile
    # back into the pool. The level is running, so it launches every 1.5 s while it has one.
    launcher = obj("MissileLauncher", prefab="MissileLauncher", pos=(-3.5, 2.5, 0))
    ammo = obj("ExplosiveAmmo", pos=(3, 9, 0), comps=[
        comp("PerAmmo", radius=1.2, radiusLast=3, power=10, lift=30, speed=10, explode=False),
        sphere(1.2, trigger=True)], kids=[
        obj("Shell", scale=1.2, comps=[mesh("Sphere", "ShowRed")]),
        obj("Core", scale=0.6, comps=[mesh("Sphere", "MeteorGlow")]),
        caption("EXPLOSIVE AMMO", (0, -1.3, -1.2), 0.45)])
    # "pixel" cubes drop through the ammo's trigger; it looks at them and does nothing.
    pixels = [obj(f"Pixel{i}", tag="pixel", pos=(2.2 + 0.8 * (i % 3), 14 + 1.6 * i, 0), scale=0.6,
                  comps=[mesh("Box", "Boss"), box(), body(mass=0.2, constraints=["FreezePositionZ"])])
              for i in range(6)]
    pad = obj("LauncherPad", pos=(-3.5, 2.5, 0.3), kids=[
        obj("Plate", scale=(1.4, 0.5, 0.6), comps=[mesh("Box", "WallPost")]),
        obj("Ring", pos=(0, 0.3, 0), rot=(90, 0, 0), scale=(0.9, 0.1, 0.9), comps=[mesh("Cylinder", "ShowRed")]),
        caption("LAUNCHER", (0.4, -1.0, -1.0), 0.42)])
    objs = lane_scene("MISSILES & AMMO", board=1) + [launcher, pad, ammo] + pixels
    write("scenes/missiles-sandbox.json", {"objects": objs})


def gold():
    # Gold pieces resting on the road launch on their first frame, up the lane and to a side
    # drawn at random, then fall and bounce. The follower holds a target and an offset and
    # moves nothing.
    pieces = [obj(f"Gold{i}", prefab="Gold", pos=(-4 + 8 * i / 7, 1.2 + 0.5 * (i % 3), 0)) for i in range(8)]
    follower = obj("Follower", pos=(0, 12, 0), comps=[comp("LerpPosition", target="Gold0", offset=[0, 1.5, 0])], kids=[
        obj("Marker", rot=(90, 0, 0), scale=(0.9, 0.1, 0.9), comps=[mesh("Cylinder", "ShowTeal")]),
        caption("FOLLOWER", (0, -1.0, -0.5), 0.45)])
    objs = lane_scene("GOLD PIECES", board=0) + pieces + [follower]
    write("scenes/gold-sandbox.json", {"objects": objs})


def coins():
    # The coin manager's pool flies from the reward point to its target; the counter in the
    # corner counts every coin that arrives.
    target = obj("CoinTarget", pos=(3.5, 15, -0.5), kids=[
        obj("Face", rot=(90, 0, 0), scale=(1.6, 0.2, 1.6), comps=[mesh("Cylinder", "Coin")]),
        obj("Rim", rot=(90, 0, 0), scale=(1.9, 0.15, 1.9), comps=[mesh("Cylinder", "CoinRim")]),
        caption("TARGET", (0, -1.5, -0.5), 0.45)])
    manager = obj("CoinsManager", comps=[comp("CoinsManager", coinUIText="Canvas/Counter/Text",
                                              animatedCoinTemplate={"template": "FlyingCoin"}, target="CoinTarget",
                                              maxCoins=12, minAnimDuration=0.6, maxAnimDuration=1.4,
                                              easeType="QuadInOut", spread=2)])
    reward = obj("Reward", pos=(-2, 5, -0.5), comps=[comp("RewardDemo", manager="CoinsManager", amount=5, interval=1.5)],
                 kids=[caption("REWARD", (0, -1.0, -0.5), 0.45)])
    counter = obj("Canvas", comps=[comp("Canvas")], kids=[
        obj("Counter", comps=[rect((1, 1), (1, 1), (-170, -110), (260, 120)), image("#1e2a4acc", cornerRadius=40)], kids=[
            obj("Icon", comps=[rect((0, 0.5), (0, 0.5), (60, 0), (80, 80)),
                               image("#ffd54f", circle=True, outlineColor="#e0a100", outlineWidth=8)]),
            obj("Text", comps=[rect((0, 0.5), (0, 0.5), (120, 0), (130, 90), pivot=(0, 0.5)),
                               text("0", 64, alignment="Left", shadow=True)])])])
    objs = lane_scene("COIN MANAGER", board=2) + [target, manager, reward, counter]
    write("scenes/coins-sandbox.json", {"objects": objs})


def power():
    # A "PowerAmount" pick-up falls onto the vehicle: the pop-up shows and for 4 s every hit on
    # the blocks costs exactly 5 (their shared instances' flag2).
    write("templates/PowerUp.json", pickup("PowerUp", "PowerAmount", "ShowRed", "P"))
    player = vehicle(with_ui=False, running=True)
    pm = player["components"][0]
    pm.update(PowerUp={"template": "PowerUp"}, powerUpUI={"template": "powerUpUI"}, coinUI={"template": "coinUI"},
              TimeFreezerUI={"template": "TimeFreezerUI"}, doubleShootUI={"template": "doubleShootUI"},
              SplitUI={"template": "SplitUI"}, WorldSpaceCanvas="WorldSpaceCanvas")
    blocks = [obj("DordeBolunen", prefab="DordeBolunen", pos=(-3, 15, 0), rot=(90, 180, 0)),
              obj("Bolunemeyen", prefab="Bolunemeyen", pos=(2.5, 17, 0), rot=(90, 180, 0))]
    pick = obj("PowerUp", prefab="PowerUp", pos=(0, 8, 0), rot=(90, 0, 0))
    objs = lane_scene("POWER PICK-UP", board=0, player=player) + [obj("WorldSpaceCanvas"), pick] + blocks
    write("scenes/power-sandbox.json", {"objects": objs})


def loader():
    # The loading screen shown (the start-up scene keeps it hidden): its bar follows the game
    # scene's load in the background, which then replaces this scene.
    screen = loading_screen()
    screen.pop("active", None)
    objs = [obj("Main Camera", tag="MainCamera", pos=(0, 0, -10),
                comps=[comp("Camera", fieldOfView=60, backgroundTop="#1e2a4a", backgroundBottom="#3a3f8f")]),
            obj("Canvas", comps=[comp("Canvas")], kids=[screen])]
    write("scenes/loader-sandbox.json", {"objects": objs})


if __name__ == "__main__":
    missiles()
    gold()
    coins()
    power()
    loader()
