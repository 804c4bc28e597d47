"""The include check: passes on the tree, fails on each way of breaking its shape."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-includes.py")
APP = os.path.join(HERE, "..", "..", "app")


def run(app):
    return subprocess.run([sys.executable, SCRIPT, app], capture_output=True, text=True)


def tree(files):
    """A throw-away app/ folder holding {path: [included paths]}."""
    root = tempfile.TemporaryDirectory()
    for path, includes in files.items():
        full = os.path.join(root.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("".join(f'#include "{inc}"\n' for inc in includes))
    return root


# A hub opening a screen, the screen using a shared row: the shape as it should be.
SOUND = {
    "ui/hub/hub.cpp": ["ui/hub/hub.h", "ui/mail/mail_screen.h", "ui/utils/widgets/setting_rows.h"],
    "ui/hub/hub.h": [],
    "ui/mail/mail_screen.cpp": ["ui/mail/mail_screen.h", "ui/mail/mail_bloc.h", "ui/utils/widgets/setting_rows.h"],
    "ui/mail/mail_screen.h": [],
    "ui/mail/mail_bloc.h": ["ui/utils/core/bloc.h", "data/widget.h"],
    "ui/utils/widgets/setting_rows.h": ["ui/utils/widgets/theme.h"],
    "ui/utils/widgets/theme.h": [],
    "ui/utils/core/bloc.h": [],
    "server/http_client.h": ["base/clock.h", "network/transport.h"],
    "network/transport.h": ["base/json.h"],
    "socketio/packets.h": ["base/json.h"],
    "base/clock.h": [],
    "base/json.h": [],
    "data/widget.h": ["server/http_client.h", "base/json.h"],
    "ui/utils/net/sound_url.h": ["server/http_client.h"],
}


class CheckIncludes(unittest.TestCase):
    def test_the_tree_keeps_its_shape(self):
        result = run(APP)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_sound_tree_passes(self):
        with tree(SOUND) as app:
            result = run(app)
            self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_break_fails_and_names_the_file(self):
        cases = [
            # (what, includes added {file: [paths]}, words the report must hold)
            ("a screen including back up to its opener",
             {"ui/mail/mail_screen.cpp": ["ui/hub/hub.h"]}, ["include each other", "hub -> mail -> hub"]),
            ("a cycle through three folders",
             {"ui/mail/mail_bloc.h": ["ui/third/third_screen.h"], "ui/third/third_screen.h": ["ui/hub/hub.h"]},
             ["include each other", "hub -> mail -> third -> hub"]),
            ("a shared row taken from another screen's folder",
             {"ui/mail/mail_screen.cpp": ["ui/login/login_fields.h"], "ui/login/login_fields.h": []},
             ["ui/login/login_fields.h", "another screen's folder"]),
            ("the network folder drawing widgets",
             {"ui/utils/net/sound_url.h": ["ui/utils/widgets/theme.h"]}, ["net/ may not include"]),
            ("the server folder drawing widgets",
             {"server/http_client.h": ["ui/utils/widgets/theme.h"]}, ["server/http_client.h: server/ may not include"]),
            ("the server folder taking a shared part of the screens",
             {"server/http_client.h": ["ui/utils/core/bloc.h"]}, ["server/http_client.h: server/ may not include"]),
            ("a shared part reaching into a screen",
             {"ui/utils/widgets/setting_rows.h": ["ui/mail/mail_screen.h"]}, ["setting_rows.h", "screen header"]),
            ("a record drawing widgets",
             {"data/widget.h": ["ui/utils/widgets/theme.h"]}, ["data/widget.h: data/ may not include"]),
            ("a record taking a shared part of the screens",
             {"data/widget.h": ["ui/utils/core/bloc.h"]}, ["data/widget.h: data/ may not include"]),
            ("the server folder standing on a record",
             {"server/http_client.h": ["data/widget.h"]}, ["server/http_client.h: server/ may not include data/widget.h"]),
            ("the network folder standing on a record",
             {"network/transport.h": ["data/widget.h"]}, ["network/transport.h: network/ may not include"]),
            ("the socket client standing on a record",
             {"socketio/packets.h": ["data/widget.h"]}, ["socketio/packets.h: socketio/ may not include"]),
            ("the JSON layer standing on the server folder",
             {"base/json.h": ["server/http_client.h"]}, ["base/json.h: base/ may not include"]),
            ("a screen including the root view",
             {"ui/mail/mail_screen.cpp": ["panel.h"]}, ["root view"]),
            ("a controller's states spelt singular",
             {"ui/mail/mail_state.h": []}, ["ui/mail/mail_state.h", "_states.h"]),
            ("a controller's events spelt singular",
             {"ui/mail/mail_bloc.h": ["ui/mail/mail_event.h"], "ui/mail/mail_event.h": []},
             ["ui/mail/mail_event.h", "_events.h"]),
        ]
        for what, added, words in cases:
            with self.subTest(what):
                files = {path: list(includes) for path, includes in SOUND.items()}
                for path, includes in added.items():
                    files[path] = files.get(path, []) + includes
                with tree(files) as app:
                    result = run(app)
                    self.assertEqual(result.returncode, 1, result.stdout)
                    for word in words:
                        self.assertIn(word, result.stderr)


if __name__ == "__main__":
    unittest.main()
