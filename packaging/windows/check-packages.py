#!/usr/bin/python3
"""check-packages.py BUILD_DIR VERSION SYSTEM MACHINE: makes the Windows packages of the build with
cpack and checks them.

The ZIP must hold loopchart.exe (a GUI PE file of the machine), LICENSE and the user guide
user-guide.txt (the guide for users, with Windows' line ends, not a developer's document) in one
folder named after the package, and nothing else. The installer must be a GUI PE32 program made
by NSIS; the script it was made from must install the program into its own folder, add
Start-menu shortcuts to it and to the guide and an uninstaller, and register the version, the
install location and the size.
"""
import pathlib
import subprocess
import sys
import zipfile

import pefile

MACHINES = {"i386": 0x14C, "amd64": 0x8664}
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def check_gui_pe(data, machine, what):
    pe = pefile.PE(data=data, fast_load=True)
    check(pe.FILE_HEADER.Machine == MACHINES[machine], f"{what} is not for {machine}")
    check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
          f"{what} is not a GUI program")
    return pe


def main():
    build, version, system, machine = pathlib.Path(sys.argv[1]), *sys.argv[2:5]
    subprocess.run(["cpack", "-G", "ZIP;NSIS"], cwd=build, check=True, stdout=subprocess.DEVNULL)
    name = f"loopchart-{version}-{system}"

    with zipfile.ZipFile(build / f"{name}.zip") as archive:
        files = sorted(n for n in archive.namelist() if not n.endswith("/"))
        expected = sorted(f"{name}/{f}" for f in ("LICENSE", "user-guide.txt", "loopchart.exe"))
        check(files == expected, f"the ZIP holds {files}, not {expected}")
        if f"{name}/loopchart.exe" in files:
            check_gui_pe(archive.read(f"{name}/loopchart.exe"), machine, "the ZIP's loopchart.exe")
        if f"{name}/user-guide.txt" in files:
            guide = archive.read(f"{name}/user-guide.txt")
            check(guide.startswith(b"# loopchart user guide\r\n"),
                  "the ZIP's user-guide.txt is not the user guide")
            check(guide.count(b"\n") == guide.count(b"\r\n"),
                  "the ZIP's user-guide.txt has lines not ended by CR LF")

    installer = (build / f"{name}.exe").read_bytes()
    pe = check_gui_pe(installer, "i386", "the installer")
    check(pe.OPTIONAL_HEADER.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE, "the installer is not PE32")
    check(b"NullsoftInst" in installer, "the installer was not made by NSIS")
    script = (build / "_CPack_Packages" / system / "NSIS" / "project.nsi").read_text()
    for line, what in [
        ('InstallDir "$PROGRAMFILES', "installs into Program Files"),
        ('CreateShortCut "$SMPROGRAMS\\$STARTMENU_FOLDER\\loopchart.lnk" "$INSTDIR\\.\\loopchart.exe"',
         "a Start-menu shortcut to loopchart.exe"),
        ('CreateShortCut "$SMPROGRAMS\\$STARTMENU_FOLDER\\loopchart user guide.lnk" '
         '"$INSTDIR\\user-guide.txt"', "a Start-menu shortcut to the user guide"),
        ('WriteUninstaller "$INSTDIR\\Uninstall.exe"', "an uninstaller"),
        (f'Push "DisplayVersion"\n  Push "{version}"', f"registers version {version}"),
        ('"InstallLocation" "$INSTDIR"', "registers its install location"),
        ('"EstimatedSize" $0', "registers its size"),
    ]:
        check(line in script, f"the installer's script lacks: {what}")

    for failure in failures:
        print(f"FAIL: {failure}")
    if not failures:
        print(f"{name}.zip and {name}.exe hold what they should")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
