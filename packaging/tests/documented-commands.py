#!/usr/bin/python3
"""documented-commands.py DOCUMENT#SECTION...: the commands the sections tell a user to type, as
one bash script for run-documented-commands.sh, in the documents' order.

A section is the part of the Markdown document under the heading SECTION, its subsections
included. Its commands are the lines of its indented code blocks, and the inline code that
starts a program without a display (`xvfb-run -a ...`). Each block starts again in the source
folder, and each command is said (doc_say) before it runs. Lines are run as written but for what would change the machine or wait for a person,
which the runner's functions stand in for:

- `apt-get ...` and `dpkg --add-architecture ...` become doc_apt_get and doc_add_architecture,
  which check that the packages are installed (or, for a .deb, that apt could install it);
- `--prefix /usr/local` installs into the runner's scratch prefix, "$doc_prefix";
- a line whose comment says "# runs until ...", and every `xvfb-run -a ...` span, starts a
  program that runs until its window is closed: doc_start runs it, waits for its window, closes
  it and expects exit code 0;
- a line whose comment says "# returns at once; the program runs until ..." starts the program
  through a launcher that ends once it has started it (wine's `start` with a shortcut):
  doc_start_launched runs it, expects the launcher's exit code 0, waits for the window, closes it
  and waits until the program has ended;
- `bash scripts/test.sh` is the test command that runs this one, and is left out.
"""
import pathlib
import re
import shlex
import sys


def section(markdown, heading):
    lines = markdown.split("\n")
    for number, line in enumerate(lines):
        match = re.match(r"(#+) (.*)", line)
        if match and match.group(2).strip() == heading:
            level = len(match.group(1))
            end = next((n for n in range(number + 1, len(lines))
                        if re.match(r"#{1,%d} " % level, lines[n])), len(lines))
            return lines[number + 1:end]
    raise SystemExit(f"no section '{heading}'")


def command(line):
    marker = re.search(r"\s+# returns at once; the program runs until\b", line)
    if marker:
        return "doc_start_launched " + line[:marker.start()].strip()
    marker = re.search(r"\s+# runs until\b", line)
    if marker:
        return "doc_start " + line[:marker.start()].strip()
    if line.strip() == "bash scripts/test.sh" or line.strip().startswith("bash scripts/test.sh "):
        return "doc_skip_line 'the test command, which runs this one'"
    line = re.sub(r"\bdpkg --add-architecture\b", "doc_add_architecture", line)
    line = re.sub(r"(^|[;&|(]\s*)apt-get ", r"\1doc_apt_get ", line)
    return line.replace("--prefix /usr/local", '--prefix "$doc_prefix"')


def script(document, heading):
    out = []
    block = False
    for line in section(document.read_text(encoding="utf-8"), heading):
        if line.startswith("    ") and line.strip():
            if not block:
                out.append(f'doc_block {shlex.quote(f"{document.name}, {heading}")}')
                block = True
            out.append("doc_say " + shlex.quote(line[4:].rstrip()))
            out.append(command(line[4:]))
            continue
        if line.strip():
            block = False
        for span in re.findall(r"`(xvfb-run -a [^`]+)`", line):
            out.append(f'doc_block {shlex.quote(f"{document.name}, {heading}")}')
            out.append("doc_say " + shlex.quote(span))
            out.append("doc_start " + span)
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    for argument in sys.argv[1:]:
        document, _, heading = argument.partition("#")
        print("\n".join(script(pathlib.Path(document), heading)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
