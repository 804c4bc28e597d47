#!/usr/bin/env python3
"""Fails when two pictures of the screenshot folder are the same file.

Every picture stands for a state of its own (light and dark count as two), so
two identical files mean a program pictured a state other than its name says.
Usage: scripts/check-picture-twins.py [folder]   (default: build/screenshots)
"""
import hashlib
import pathlib
import sys


def main() -> int:
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/screenshots")
    pictures = sorted(folder.glob("*.png"))
    if not pictures:
        print(f"no pictures in {folder}", file=sys.stderr)
        return 2
    by_digest: dict[str, list[str]] = {}
    for picture in pictures:
        digest = hashlib.md5(picture.read_bytes()).hexdigest()
        by_digest.setdefault(digest, []).append(picture.name)
    twins = [names for names in by_digest.values() if len(names) > 1]
    for names in twins:
        print("same picture: " + ", ".join(names))
    print(f"{len(pictures)} pictures, {len(twins)} groups of twins")
    return 1 if twins else 0


if __name__ == "__main__":
    sys.exit(main())
