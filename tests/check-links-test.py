#!/usr/bin/python3
"""The link check finds each kind of broken link and passes every kind of sound one."""
import importlib.machinery
import pathlib
import tempfile
import types
import unittest

# The check is a script (check-links.py), not a module: loaded by its path.
check_links = types.ModuleType("check_links")
importlib.machinery.SourceFileLoader(
    "check_links", str(pathlib.Path(__file__).with_name("check-links.py"))).exec_module(check_links)

# A project whose docs/guide.md has these headings, and a picture beside it.
GUIDE = """# The guide

## Keys, mouse and `JOBS`

## Notes

## Notes
"""

# (what, a line of README.md, whether the check must call its link broken)
CASES = [
    ("a document", "See [the guide](docs/guide.md).", False),
    ("a missing document", "See [the guide](docs/missing.md).", True),
    ("a folder", "The [docs](docs/) folder.", False),
    ("an image", "![The window](docs/picture.png)", False),
    ("a missing image", "![The window](docs/screenshot.png)", True),
    ("a link whose text is an image", "[![x](docs/picture.png)](docs/gone.md)", True),
    ("a heading with code and punctuation", "[keys](docs/guide.md#keys-mouse-and-jobs)", False),
    ("a repeated heading's second anchor", "[notes](docs/guide.md#notes-1)", False),
    ("a missing heading", "[keys](docs/guide.md#the-keys)", True),
    ("a heading of the document itself", "[top](#readme)", False),
    ("a missing heading of the document itself", "[top](#nowhere)", True),
    ("a path from the project's root", "[guide](/docs/guide.md)", False),
    ("a title after the destination", '[guide](docs/guide.md "The guide")', False),
    ("a reference definition", "[guide]: docs/missing.md", True),
    ("another site", "[Qt](https://doc.qt.io/qt-6/) and [mail](mailto:a@b.invalid)", False),
    ("a code span", "Write `[guide](docs/missing.md)` for a link.", False),
]


class LinkCheckTest(unittest.TestCase):
    def broken(self, readme):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "docs").mkdir()
            (root / "docs" / "guide.md").write_text(GUIDE)
            (root / "docs" / "picture.png").write_bytes(b"")
            (root / "README.md").write_text("# readme\n\n" + readme + "\n")
            return [destination for _, destination, _ in
                    check_links.broken_links(root, root / "README.md")]

    def test_each_kind_of_link(self):
        for what, line, broken in CASES:
            with self.subTest(what):
                self.assertEqual(bool(self.broken(line)), broken, line)

    def test_code_blocks_hold_no_links(self):
        readme = "Build it:\n\n    [x](docs/missing.md)\n\n```\n[y](docs/missing.md)\n```\n"
        self.assertEqual(self.broken(readme), [])

    def test_every_broken_link_of_a_line_is_reported(self):
        self.assertEqual(self.broken("[a](one.md), [b](docs/guide.md), [c](two.md#x)"),
                         ["one.md", "two.md#x"])


if __name__ == "__main__":
    unittest.main()
