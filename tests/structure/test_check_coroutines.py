"""The coroutine check: passes on the tree and on the safe shapes, fails on
each shape GCC 12 compiles wrongly (tests/structure/coroutine_faults.cpp
shows them) and names its line."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-coroutines.py")


def run(*folders):
    return subprocess.run([sys.executable, SCRIPT, *folders], capture_output=True, text=True)


def checked(body):
    """The check's answer on one source file holding `body` inside a coroutine."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "sample.cpp"), "w") as f:
            f.write("QCoro::Task<int> Bloc::handle(Event event)\n{\n" + body + "\n}\n")
        return run(folder)


SAFE = r'''
    auto alive = this->alive();
    const QString name = co_await m_repository.name(QString(), QStringLiteral("a"), QList<int>());
    QCoro::Task<WidgetChange> update = handWidgetChange(m_widgets, {}, [this](Widget &w) { w.on = true; });
    const WidgetChange done = co_await std::move(update);
    if (std::optional<Operator> again = co_await m_repository.getOp(m_au); again)
        m_stored = std::move(again);
    if (!alive) {
        co_await finish(done);
    }
    for (const auto &each : m_list)
        co_await send(each);
    auto later = [this]() -> QCoro::Task<> { co_await send(m_list[0]); };
    co_await later();
    co_await say("{ [x]() {} }");  // co_await f({}) in a comment
    /* co_await f(Holder{x}); */
    const Flags flags{1, 2};
    co_return co_await m_repository.count(flags);
'''


class CheckCoroutines(unittest.TestCase):
    def test_the_tree_keeps_the_rule(self):
        result = run()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_safe_shapes_pass(self):
        result = checked(SAFE)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_unsafe_shape_fails_on_its_line(self):
        cases = [
            # (what, statement, words the report must hold)
            ("a braced aggregate argument", "co_await load(HomeLoad{filter});", "braced temporary"),
            ("an empty braced argument", "co_await load({});", "braced temporary"),
            ("a braced temporary beside the await", "const int n = co_await count() + size(Span{a, b});",
             "braced temporary"),
            ("the await inside a braced result", "co_return PanelArgs{rp, co_await isSignedIn()};",
             "braced temporary"),
            ("a lambda argument", "co_await handWidgetChange(m_widgets, [copy](Widget &w) { w.x = copy; });",
             "a lambda"),
            ("a lambda, even one that captures nothing", "co_await run([] { return 1; });", "a lambda"),
            ("an await in an if", "if (co_await send())\n        co_return 1;", "condition of if"),
            ("a negated await in an if", "if (!alive || !co_await send())\n        co_return 1;",
             "condition of if"),
            ("an await after an if's init-statement", "if (auto a = m_a; co_await send(a))\n        co_return 1;",
             "condition of if"),
            ("an await in a while", "while (co_await more())\n        ++n;", "condition of while"),
            ("an await in a switch", "switch (co_await kind()) {\n    default:\n        break;\n    }",
             "condition of switch"),
        ]
        for what, statement, words in cases:
            with self.subTest(what):
                result = checked(SAFE + "    " + statement)
                self.assertEqual(result.returncode, 1, result.stdout)
                line = 3 + SAFE.count("\n")
                self.assertIn(f"sample.cpp:{line}: ", result.stderr)
                self.assertIn(words, result.stderr)
                self.assertIn("1 problem(s)", result.stderr)


if __name__ == "__main__":
    unittest.main()
