#!/usr/bin/env python3
"""Checks what the Windows loopchart.exe carries, reading the file with pefile.

The executable must be a GUI-subsystem PE file of the given machine; its manifest must ask for the
version 6.0.0.0 common controls, run as invoker without UI access and be per-monitor (v2) DPI
aware; its icon group MAINICON must hold the icon's PNG images, byte for byte; its version block
must give the project's version in a US-English, code-page-1252 string table with the matching
translation; its RCDATA resource TFORM1 must be the window's stored layout; and it must import
nothing but the system's own DLLs (no MinGW runtime DLL: it is linked statically).
"""
import argparse
import pathlib
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

MACHINES = {
    "i386": (pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"], pefile.OPTIONAL_HEADER_MAGIC_PE),
    "amd64": (pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS),
}
RT_ICON = pefile.RESOURCE_TYPE["RT_ICON"]
RT_RCDATA = pefile.RESOURCE_TYPE["RT_RCDATA"]
RT_GROUP_ICON = pefile.RESOURCE_TYPE["RT_GROUP_ICON"]
RT_MANIFEST = pefile.RESOURCE_TYPE["RT_MANIFEST"]
ICON_SIZES = (16, 32, 48, 256)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def resources(pe):
    """{(type, name or id): bytes} for every resource, of its first language."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            key = str(entry.name) if entry.name is not None else entry.id
            language = entry.directory.entries[0]
            data = language.data.struct
            found[(kind.id, key)] = pe.get_data(data.OffsetToData, data.Size)
    return found


def check_manifest(text):
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        check(False, f"the manifest is not well-formed XML: {error}")
        return
    elements = list(root.iter())

    def local(element):
        return element.tag.rsplit("}", 1)[-1]

    controls = [e for e in elements if local(e) == "assemblyIdentity"
                and e.get("name") == "Microsoft.Windows.Common-Controls"]
    check(len(controls) == 1 and controls[0].get("version") == "6.0.0.0"
          and controls[0].get("publicKeyToken") == "6595b64144ccf1df",
          "the manifest does not depend on Microsoft.Windows.Common-Controls 6.0.0.0")
    dependency = [e for e in elements if local(e) == "dependentAssembly"]
    check(controls and dependency and controls[0] in list(dependency[0]),
          "the common controls are not a dependentAssembly")
    levels = [e for e in elements if local(e) == "requestedExecutionLevel"]
    check(len(levels) == 1 and levels[0].get("level") == "asInvoker"
          and levels[0].get("uiAccess") == "false",
          "the manifest does not ask for asInvoker with uiAccess false")
    awareness = [e.text for e in elements if local(e) == "dpiAwareness"]
    check(len(awareness) == 1 and awareness[0].split(",")[0].strip() == "PerMonitorV2",
          f"the manifest's dpiAwareness is not PerMonitorV2 first: {awareness}")


def check_icons(found, icon_dir):
    group = found.get((RT_GROUP_ICON, "MAINICON"))
    if not check(group is not None, "no icon group MAINICON"):
        return
    reserved, kind, count = struct.unpack_from("<HHH", group)
    check(reserved == 0 and kind == 1, "MAINICON is not an icon directory")
    if not check(len(group) == 6 + 14 * count, "MAINICON's directory has the wrong length"):
        return
    sizes = []
    for i in range(count):
        width, height, _, _, planes, bits, size, number = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * i)
        side = width or 256
        sizes.append(side)
        check(width == height, f"MAINICON image {number} is not square")
        image = found.get((RT_ICON, number))
        if not check(image is not None, f"MAINICON names icon image {number}, which is missing"):
            continue
        check(len(image) == size, f"icon image {number}: the directory's size is not the image's")
        png = icon_dir / f"{side}.png"
        check(png.is_file() and image == png.read_bytes(),
              f"icon image {number} ({side} px) is not {png}")
    check(sorted(sizes) == list(ICON_SIZES), f"MAINICON holds sizes {sizes}, not {ICON_SIZES}")


def check_version(pe, version):
    if not check(hasattr(pe, "FileInfo") and hasattr(pe, "VS_FIXEDFILEINFO"), "no version block"):
        return
    tables = {}
    translations = []
    for info in pe.FileInfo:
        for entry in info:
            if entry.Key == b"StringFileInfo":
                for table in entry.StringTable:
                    tables[table.LangID.decode()] = {
                        k.decode(): v.decode() for k, v in table.entries.items()}
            elif entry.Key == b"VarFileInfo":
                for var in entry.Var:
                    translations.append(var.entry.get(b"Translation"))
    check(list(tables) == ["040904E4"] or list(tables) == ["040904e4"],
          f"the string tables are {list(tables)}, not 040904E4 alone")
    strings = next(iter(tables.values()), {})
    for key in ("FileVersion", "ProductVersion"):
        check(strings.get(key) == version, f"{key} is {strings.get(key)!r}, not {version!r}")
    check(translations == ["0x0409 0x04e4"], f"the translations are {translations}")
    fixed = pe.VS_FIXEDFILEINFO[0]
    parts = [int(p) for p in version.split(".")]
    packed = ((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3])
    check((fixed.FileVersionMS, fixed.FileVersionLS) == packed
          and (fixed.ProductVersionMS, fixed.ProductVersionLS) == packed,
          "the fixed file and product versions are not the project's version")


def check_imports(pe, system_dlls):
    imports = [entry.dll.decode().lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    check(imports, "imports nothing")
    for dll in imports:
        check(not dll.startswith("lib"), f"imports {dll}, a runtime DLL, not a system one")
        if system_dlls is not None:
            check(dll in system_dlls, f"imports {dll}, which is not a system DLL")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("executable", type=pathlib.Path)
    parser.add_argument("--machine", choices=MACHINES, required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--icons", type=pathlib.Path, required=True,
                        help="the folder of the icon's <size>.png images")
    parser.add_argument("--layout", type=pathlib.Path, required=True,
                        help="the window's stored layout as a file")
    parser.add_argument("--system-dlls", type=pathlib.Path,
                        help="a folder holding the names of the system's DLLs (wine's)")
    args = parser.parse_args()

    pe = pefile.PE(str(args.executable))
    machine, magic = MACHINES[args.machine]
    check(pe.FILE_HEADER.Machine == machine, f"machine {pe.FILE_HEADER.Machine:#x}, not {args.machine}")
    check(pe.OPTIONAL_HEADER.Magic == magic, f"optional header magic {pe.OPTIONAL_HEADER.Magic:#x}")
    check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
          f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not the GUI's")

    found = resources(pe)
    manifest = found.get((RT_MANIFEST, 1))
    if check(manifest is not None, "no manifest (RT_MANIFEST 1)"):
        check_manifest(manifest)
    check_icons(found, args.icons)
    check_version(pe, args.version)
    check(found.get((RT_RCDATA, "TFORM1")) == args.layout.read_bytes(),
          f"RCDATA TFORM1 is not {args.layout}")
    system_dlls = None
    if args.system_dlls is not None:
        system_dlls = {p.name.lower() for p in args.system_dlls.glob("*.dll")}
    check_imports(pe, system_dlls)

    for failure in failures:
        print(f"{args.executable.name}: {failure}", file=sys.stderr)
    if not failures:
        dlls = ", ".join(entry.dll.decode() for entry in pe.DIRECTORY_ENTRY_IMPORT)
        print(f"{args.executable.name}: {args.machine}, GUI, manifest, MAINICON {ICON_SIZES}, "
              f"version {args.version}, TFORM1; imports {dlls}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
