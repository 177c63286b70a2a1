#!/usr/bin/python3
"""check-links.py ROOT: every relative link of the project's documents resolves.

The documents are ROOT/README.md and every Markdown file under ROOT/docs. A relative link (or
image) must name a file or folder that exists, relative to the document that links it (or to
ROOT, when it starts with /); a #fragment must name a heading of the Markdown file it points
into, as GitHub makes a heading's anchor. Links with a scheme (https:, mailto:) point elsewhere
and are left alone; code spans and code blocks hold no links.

Prints every broken link as FILE:LINE: TARGET: reason, and exits with 1 if there is one.
"""
import pathlib
import re
import sys
import urllib.parse

# Where a link's destination starts: "](" ends the text of an inline link or image, also of a
# link whose text is an image; a reference definition is "[label]: destination" on its own line.
INLINE_DESTINATION = re.compile(r'\]\(\s*(<[^>]*>|[^)\s]*)')
REFERENCE_DEFINITION = re.compile(r'^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)')
SCHEME = re.compile(r'^[A-Za-z][A-Za-z0-9+.-]*:')
FENCE = re.compile(r'^ {0,3}(```|~~~)')
LIST_ITEM = re.compile(r'^\s*([-*+]|\d+[.)])\s')
CODE_SPAN = re.compile(r'(`+).*?\1')
HEADING = re.compile(r'^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$')


def prose_lines(text, blank_code_spans=True):
    """The document's lines with code left out: (line number, text) of each line outside code
    blocks, with its code spans blanked unless asked not to. A code block is fenced, or indented
    by four spaces after a blank line (a list item's indented text stays prose)."""
    in_fence = False
    in_indented = False
    previous_blank = True
    for number, line in enumerate(text.splitlines(), start=1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        indented = line.startswith("    ") or line.startswith("\t")
        if indented and (in_indented or previous_blank) and not LIST_ITEM.match(line):
            in_indented = True
        elif line.strip():
            in_indented = False
        previous_blank = not line.strip()
        if in_indented:
            continue
        if blank_code_spans:
            line = CODE_SPAN.sub(lambda span: " " * len(span.group(0)), line)
        yield number, line


def anchor(heading):
    """GitHub's anchor of a heading: its text with links reduced to their text, lower case,
    without punctuation but hyphens and underscores, spaces made hyphens."""
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', heading).lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path):
    """Every heading anchor of a Markdown file; a repeated heading's anchors get -1, -2, ..."""
    seen = {}
    found = set()
    for _, line in prose_lines(path.read_text(encoding="utf-8"), blank_code_spans=False):
        match = HEADING.match(line)
        if not match:
            continue
        base = anchor(match.group(1).replace("`", ""))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def destinations(text):
    """(line number, destination) of every link and image in the document's prose."""
    for number, line in prose_lines(text):
        found = INLINE_DESTINATION.findall(line)
        definition = REFERENCE_DEFINITION.match(line)
        if definition:
            found.append(definition.group(1))
        for destination in found:
            yield number, destination.strip("<>")


def broken_links(root, document):
    """(line number, destination, reason) of each relative link of the document that does
    not resolve."""
    for number, destination in destinations(document.read_text(encoding="utf-8")):
        if not destination or SCHEME.match(destination):
            continue
        path_part, _, fragment = destination.partition("#")
        path_part = urllib.parse.unquote(path_part)
        if not path_part:
            target = document
        elif path_part.startswith("/"):
            target = root / path_part.lstrip("/")
        else:
            target = document.parent / path_part
        if not target.exists():
            yield number, destination, "no such file or folder"
        elif fragment and target.suffix == ".md" and fragment not in anchors(target):
            yield number, destination, f"no heading #{fragment} in {target.name}"


def documents(root):
    readme = root / "README.md"
    return ([readme] if readme.exists() else []) + sorted((root / "docs").rglob("*.md"))


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    checked = documents(root)
    broken = [(document, *problem) for document in checked
              for problem in broken_links(root, document)]
    for document, number, destination, reason in broken:
        print(f"{document.relative_to(root)}:{number}: {destination}: {reason}")
    if not broken:
        print(f"every relative link of {len(checked)} documents resolves")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
