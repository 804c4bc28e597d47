#!/usr/bin/env python3
"""Keeps out the two shapes of co_await that GCC 12 compiles wrongly (see
CONVENTIONS.md, "The coroutine rule"):

- a full-expression holding a co_await that also makes a lambda or a braced
  temporary: GCC 12 destroys the members of such a temporary (an aggregate,
  a lambda's captures) twice. Make it a named variable in a statement of its
  own first, and await that.
- a co_await in the condition of an if, while, for or switch: where the
  coroutine's body declares nothing at its outermost level, GCC 12 lays the
  frame out wrongly and the coroutine jumps to nowhere when it resumes. Await
  into a named variable first (an if's init-statement is fine).

The check is textual and errs on the safe side: any brace or lambda in the
statement counts, whether or not its type is an aggregate.

Usage: check-coroutines.py [FOLDER...]   (default: app/, runner/, tests/ and bench/ beside this script)
"""
import os
import re
import sys

CO_AWAIT = re.compile(r'\bco_await\b')
HEAD_KEYWORD = re.compile(r'\b(if|while|for|switch)\s*(constexpr\s*)?$')
LAMBDA_AFTER = re.compile(r'\s*(\(|\{|mutable\b|->|<)')


def blank(text):
    """The text with comments, string and character literals blanked out
    (lengths and line breaks kept, so offsets still name the line)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


CLOSE = {")": "(", "]": "[", "}": "{"}
OPEN = {v: k for k, v in CLOSE.items()}


BLOCK_AFTER = re.compile(r"(^|[;{}:)]|\b(try|else|do|const|noexcept|override|final|mutable)|"
                         r"\)\s*(mutable\s*)?->\s*[\w:<>,\s*&]+)\s*$")


def opens_block(code, at):
    """Whether the '{' at `at` opens a block rather than a braced value."""
    return bool(BLOCK_AFTER.search(code[max(0, at - 200):at]))


def statements(code):
    """For each co_await: (its offset, where its full-expression begins, where
    it ends, the offsets of the brackets opened in it before the co_await)."""
    found = []
    stack = []  # open brackets: (offset, whether it opens a block)
    start = 0  # where the statement being read began
    starts = []  # the enclosing blocks' statement starts
    pending = []  # co_awaits of statements not ended yet: (offset, start, opened, block depth)

    def finish(end):
        while pending and pending[-1][3] == len(starts):
            at, begun, opened, _ = pending.pop()
            found.append((at, begun, end, opened))

    i = 0
    while i < len(code):
        c = code[i]
        in_block = not stack or stack[-1][1]
        if CO_AWAIT.match(code, i) and (i == 0 or not (code[i - 1].isalnum() or code[i - 1] == "_")):
            inner = max((k for k, (_, block) in enumerate(stack) if block), default=-1)
            pending.append((i, start, [o for o, _ in stack[inner + 1:]], len(starts)))
            i += len("co_await")
            continue
        if c == "{":
            block = opens_block(code, i)
            if block and in_block:
                finish(i)  # the block after a statement's head
            stack.append((i, block))
            if block:
                starts.append(start)
                start = i + 1
        elif c in "([":
            stack.append((i, False))
        elif c in CLOSE and stack:
            _, block = stack.pop()
            if block:
                finish(i)
                start = starts.pop()
                if not stack or stack[-1][1]:
                    start = i + 1  # a block among statements ends one
        elif c == ";" and in_block:
            finish(i)
            start = i + 1
        i += 1
    finish(len(code))
    return found


def closing(code, at):
    """The offset of the bracket closing the one at `at`."""
    depth = 0
    for i in range(at, len(code)):
        if code[i] in OPEN:
            depth += 1
        elif code[i] in CLOSE:
            depth -= 1
            if not depth:
                return i
    return len(code)


def lambdas(expr):
    """Offsets of lambda introducers in an expression."""
    found = []
    for m in re.finditer(r"\[", expr):
        before = expr[:m.start()].rstrip()
        if before and (before[-1].isalnum() or before[-1] in "_)]"):
            continue  # a subscript
        close = expr.find("]", m.end())
        if close >= 0 and LAMBDA_AFTER.match(expr, close + 1):
            found.append(m.start())
    return found


def blank_nested(text):
    """The text without what stands inside brackets."""
    out, depth = [], 0
    for c in text:
        if c in OPEN:
            depth += 1
        elif c in CLOSE:
            depth -= 1
        elif not depth:
            out.append(c)
    return "".join(out)


def problems_in(code):
    """(offset, message) for each unsafe co_await in blanked code."""
    found = []
    for at, start, end, opened in statements(code):
        for o in opened:
            head = HEAD_KEYWORD.search(code[:o]) if code[o] == "(" else None
            if not head:
                continue
            rest = code[at + len("co_await"):closing(code, o)]
            if head.group(1) in ("if", "switch") and ";" in blank_nested(rest):
                continue  # in the init-statement, which is fine
            found.append((at, f"co_await in the condition of {head.group(1)}: "
                              "await into a named variable first"))
            break
        expr = code[start:end]
        if lambdas(expr):
            found.append((at, "a lambda in a full-expression holding co_await: "
                              "name it, or the task, in a statement of its own"))
        elif "{" in expr:
            found.append((at, "a braced temporary in a full-expression holding co_await: "
                              "name it, or the task, in a statement of its own"))
    return found


def check_text(text):
    code = blank(text)
    return [(code.count("\n", 0, at) + 1, why) for at, why in problems_in(code)]


# The program that shows the faults holds the shapes on purpose.
SHOWN_ON_PURPOSE = os.path.join("tests", "structure", "coroutine_faults.cpp")


def sources(folders):
    for top in folders:
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                path = os.path.join(folder, name)
                if name.endswith((".h", ".cpp")) and not path.endswith(SHOWN_ON_PURPOSE):
                    yield path


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folders = sys.argv[1:] or [os.path.join(here, "..", top) for top in ("app", "runner", "tests", "bench")]
    problems = []
    for path in sources(folders):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if "co_await" not in text:
            continue
        for line, why in check_text(text):
            problems.append(f"{os.path.relpath(path)}:{line}: {why}")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check-coroutines: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print("every co_await keeps the coroutine rule")
    return 0


if __name__ == "__main__":
    sys.exit(main())
