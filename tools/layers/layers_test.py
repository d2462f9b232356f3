"""tools/layers/layers --check on small trees: each broken rule fails, naming the include."""
import importlib.machinery
import importlib.util
import os
import tempfile
import unittest

_loader = importlib.machinery.SourceFileLoader("layers", os.path.join(os.path.dirname(os.path.abspath(__file__)), "layers"))
layers = importlib.util.module_from_spec(importlib.util.spec_from_loader("layers", _loader))
_loader.exec_module(layers)

# A tree within the rules: the game includes the engine, the app includes the game.
CLEAN = {
    "src/platform/core/Engine.h": "#pragma once\n#include <vector>\n",
    "src/platform/core/Engine.cpp": '#include "platform/core/Engine.h"\n',
    "src/platform/ui/UiText.h": '#pragma once\n#include "platform/core/Engine.h"\n',
    "src/game/player/PlayerManager.h": '#pragma once\n#include <string>\n#include "platform/ui/UiText.h"\n',
    "src/app/App.cpp": '#include "game/player/PlayerManager.h"\n#include "app/AppRuntime.h"\n#include <SDL2/SDL.h>\n',
    "src/app/AppRuntime.h": "#pragma once\n",
    "src/compat/libcxx13/compat.h": "#pragma once\n",
}


def run(root, *args):
    status, lines = layers.run(root, os.path.join(root, layers.PICTURE), "--check" in args)
    return status, "\n".join(lines)


class LayersCheck(unittest.TestCase):
    def setUp(self):
        # The rules of the real table, without its exceptions of the day.
        saved = layers.EXCEPTIONS, layers.UNINCLUDED
        layers.EXCEPTIONS = {}
        layers.UNINCLUDED = {"compat/libcxx13/compat.h": "included by the build"}
        self.addCleanup(lambda: setattr(layers, "EXCEPTIONS", saved[0]) or setattr(layers, "UNINCLUDED", saved[1]))

    def tree(self, files):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        for rel, text in files.items():
            path = os.path.join(d.name, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        os.makedirs(os.path.join(d.name, "docs"), exist_ok=True)
        return d.name

    def test_clean_tree_passes_once_drawn(self):
        root = self.tree(CLEAN)
        rc, out = run(root, "--check")
        self.assertEqual(rc, 1)
        self.assertIn("docs/layers.svg is out of date: run make docs-layers", out)
        self.assertEqual(run(root)[0], 0)
        rc, out = run(root, "--check")
        self.assertEqual(rc, 0, out)

    def test_each_broken_rule_names_the_include(self):
        cases = [
            ("the engine includes the game", "src/platform/ui/UiText.cpp",
             '#include "platform/ui/UiText.h"\n\n#include "game/player/PlayerManager.h"\n',
             'src/platform/ui/UiText.cpp:3: #include "game/player/PlayerManager.h": the modules layer may not include the game layer'),
            ("the core includes a module", "src/platform/core/Engine.cpp",
             '#include "platform/ui/UiText.h"\n',
             'src/platform/core/Engine.cpp:1: #include "platform/ui/UiText.h": the core layer may not include the modules layer'),
            ("the game includes the app", "src/game/player/Shot.cpp",
             '#include "app/AppRuntime.h"\n',
             'src/game/player/Shot.cpp:1: #include "app/AppRuntime.h": the game layer may not include the app layer'),
            ("the game includes a library", "src/game/player/Shot.cpp",
             "#include <cmath>\n#include <btBulletDynamicsCommon.h>\n",
             "src/game/player/Shot.cpp:2: #include <btBulletDynamicsCommon.h>: the game includes no library directly"),
            ("an include of a file that is not there", "src/platform/core/Time.cpp",
             '#include "platform/core/Clock.h"\n',
             'src/platform/core/Time.cpp:1: #include "platform/core/Clock.h": no such file in src/'),
            ("a folder in no layer", "src/platform/world/World.cpp",
             '#include "platform/core/Engine.h"\n',
             "src/platform/world/World.cpp: src/platform/world is in no layer"),
            ("a header nobody includes", "src/platform/ui/Ui.h",
             '#pragma once\n#include "platform/ui/UiText.h"\n',
             "src/platform/ui/Ui.h: included nowhere"),
        ]
        for name, rel, text, fault in cases:
            with self.subTest(name):
                root = self.tree({**CLEAN, rel: text})
                run(root)  # drawn as it is, so only the rule fails
                rc, out = run(root, "--check")
                self.assertEqual(rc, 1, out)
                self.assertIn(fault, out)

    def test_a_header_included_only_by_a_test_counts(self):
        root = self.tree({**CLEAN, "src/platform/ui/Ui.h": "#pragma once\n",
                          "tests/platform/ui/ui_test.cpp": '#include "platform/ui/Ui.h"\n'})
        run(root)
        self.assertEqual(run(root, "--check")[0], 0)

    def test_an_exception_holds_until_its_include_goes(self):
        layers.EXCEPTIONS = {("game/player/Shot.cpp", "app/AppRuntime.h"): "for now"}
        root = self.tree({**CLEAN, "src/game/player/Shot.cpp": '#include "app/AppRuntime.h"\n'})
        run(root)
        self.assertEqual(run(root, "--check")[0], 0)
        with open(os.path.join(root, "src/game/player/Shot.cpp"), "w") as f:
            f.write('#include "game/player/PlayerManager.h"\n')
        run(root)
        rc, out = run(root, "--check")
        self.assertEqual(rc, 1)
        self.assertIn("src/game/player/Shot.cpp no longer includes app/AppRuntime.h: remove its entry", out)


if __name__ == "__main__":
    unittest.main()
