"""Every "+ add" of the screens is the console's one add button: a text that
adds an entry ("+ Add", "New Departement +") is only ever handed to
AddButton, so no screen draws an add of its own."""
import os
import re
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.join(HERE, "..", "..", "app", "ui")
# The one place that draws it.
OWN = {"utils/widgets/add_button.cpp"}
# Buttons whose label starts with a plus but add no entry to a list.
NOT_ADDS = {
    "widget_bot_charge/widget_bot_charge.cpp",  # buys credit: the page's main button
}

LITERAL = re.compile(r'"(?:[^"\\]|\\.)*"')
ADD_TEXT = re.compile(r'^"\+ |^"\+"$| \+"$')
LINE_COMMENT = re.compile(r'//[^\n]*')


def statements(source):
    """The source cut at ; { } with comments taken out, each with its line."""
    text = LINE_COMMENT.sub("", source)
    start, line = 0, 1
    for match in re.finditer(r'[;{}]', text):
        piece = text[start:match.start()]
        yield line + piece[:len(piece) - len(piece.lstrip())].count("\n"), piece
        line += text[start:match.end()].count("\n")
        start = match.end()


def offenders(root):
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.endswith(".cpp"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel in OWN or rel in NOT_ADDS:
                continue
            with open(path, encoding="utf-8") as f:
                source = f.read()
            for line, statement in statements(source):
                adds = [lit for lit in LITERAL.findall(statement) if ADD_TEXT.search(lit)]
                if adds and "AddButton(" not in statement:
                    found.append(f"{rel}:{line}: {adds[0]}")
    return found


class AddControls(unittest.TestCase):
    def test_every_add_is_the_shared_button(self):
        found = offenders(UI)
        self.assertEqual(found, [], "adds drawn by the screen itself:\n" + "\n".join(found))

    def test_a_screen_drawing_its_own_add_is_found(self):
        import tempfile
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "rules"))
            with open(os.path.join(root, "rules", "rules_screen.cpp"), "w", encoding="utf-8") as f:
                f.write('auto *a = new AddButton(pickText("+ افزودن", "+ Add"), dark, this);\n'
                        '// "+ Add" in a comment is no button\n'
                        'auto *b = filledButton(pickText("دپارتمان جدید +", "+ New Departement"),\n'
                        '                       this);\n'
                        'auto *c = makeTextButton(this, QStringLiteral("+ ") + pickText("x", "y"), [] {});\n')
            self.assertEqual(offenders(root), ['rules/rules_screen.cpp:3: "دپارتمان جدید +"',
                                               'rules/rules_screen.cpp:5: "+ "'])


if __name__ == "__main__":
    unittest.main()
