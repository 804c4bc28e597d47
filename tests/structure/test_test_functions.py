"""Every test function a test class declares is one its program runs: moc can
lose the slots after something it misreads (a raw string literal in the class)
without a word, and those tests then never run. Each program's -functions list
is compared with the slots its source declares. The build folder is the first
argument."""
import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.normpath(os.path.join(HERE, ".."))
BUILD = None

SECTION = re.compile(r'^\s*(?:(public|private|protected)(\s+(?:slots|Q_SLOTS))?|signals|Q_SIGNALS)\s*:|^\s*};')
SLOT = re.compile(r'\bvoid\s+(\w+)\s*\(\s*\)')
# QTest runs these around the functions and does not list them.
NOT_LISTED = {"initTestCase", "cleanupTestCase", "init", "cleanup"}


def declared(source):
    """The test functions of the private slots sections of `source`."""
    names, inside = [], False
    for line in source.splitlines():
        section = SECTION.match(line)
        if section:
            inside = section.group(1) == "private" and bool(section.group(2))
        elif inside:
            names += [n for n in SLOT.findall(line) if not n.endswith("_data") and n not in NOT_LISTED]
    return names


def listed(folder, program):
    """What the built program says it runs."""
    alone = os.path.join(BUILD, "tests", folder, program)
    command = [alone] if os.path.exists(alone) else [os.path.join(BUILD, "tests", folder, "tests_" + folder), program]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LUMENO_SOURCE_DIR=os.path.dirname(TESTS))
    out = subprocess.run(command + ["-functions"], env=env, capture_output=True, text=True, timeout=60).stdout
    return [line.strip()[:-2] for line in out.splitlines() if line.strip().endswith("()")]


class TestFunctions(unittest.TestCase):
    def test_every_declared_function_runs(self):
        hidden = []
        for folder in sorted(os.listdir(TESTS)):
            path = os.path.join(TESTS, folder)
            if not os.path.isdir(path):
                continue
            for name in sorted(os.listdir(path)):
                if not (name.startswith("tst_") and name.endswith(".cpp")):
                    continue
                with open(os.path.join(path, name), encoding="utf-8") as f:
                    names = declared(f.read())
                runs = set(listed(folder, name[:-4]))
                hidden += [f"{folder}/{name}: {n}" for n in names if n not in runs]
        self.assertEqual(hidden, [], "declared but not run:\n" + "\n".join(hidden))

    def test_the_slots_are_read_from_their_sections(self):
        source = ("class T : public QObject {\n    Q_OBJECT\n    void helper() {}\n"
                  "private slots:\n    void first_data() {}\n    void first() {}\n    void init() {}\n"
                  "public:\n    void notATest() {}\nprivate Q_SLOTS:\n    void second();\n};\nvoid after() {}\n")
        self.assertEqual(declared(source), ["first", "second"])


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
