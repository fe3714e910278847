#!/usr/bin/env python3
"""A real mouse drag in the photo strip reorders the photos.

    xvfb-run -a -s '-screen 0 1920x1200x24' strip-drag-reorders.py BUILD_DIR

Offscreen tests cannot run a drag (QDrag::exec needs a window system), so
this one starts the built `ovelin` with three photos, drags the first
thumbnail behind the last with xdotool, and reads the order the strip reports
on its standard error (OVELIN_REPORT_STRIP_ORDER).
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from xvfb_support import Picture, place_window, quit_editor, run

WINDOW = (1400, 1000)
STRIP_BACKGROUND = (96, 96, 96)
CELL_WIDTH = 130  # the strip's cells, from its left edge; pictures in their top 103 px
NAMES = ["a.jpg", "b.jpg", "c.jpg"]


def strip_top(shot):
    """The first row of the strip: the bottom rows that show only its background at the far right."""
    y = shot.height - 1
    while y > 0 and shot.at(shot.width - 20, y) == STRIP_BACKGROUND:
        y -= 1
    return y + 1


def main():
    build = pathlib.Path(sys.argv[1])
    work = pathlib.Path(tempfile.mkdtemp(prefix="ovelin-xvfb-drag-"))
    try:
        photos = []
        for name, colour in zip(NAMES, ["#c03030", "#30c030", "#3030c0"]):
            photos.append(str(work / name))
            run("convert", "-size", "600x400", f"xc:{colour}", photos[-1])
        env = dict(os.environ, XDG_CONFIG_HOME=str(work / "config"), XDG_DATA_HOME=str(work / "data"),
                   XDG_RUNTIME_DIR=str(work / "runtime"), OVELIN_REPORT_STRIP_ORDER="1")
        env.pop("QT_QPA_PLATFORM", None)
        (work / "runtime").mkdir(mode=0o700)
        editor = subprocess.Popen([str(build / "app" / "ovelin"), *photos], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            window = place_window(editor.pid, WINDOW)
            time.sleep(2)
            shot_path = work / "strip.png"
            run("import", "-window", "root", "-crop", f"{WINDOW[0]}x{WINDOW[1]}+0+0", "+repage", str(shot_path))
            y = strip_top(Picture(shot_path)) + 50
            # Press on the first thumbnail, move in steps (a drag starts only
            # after the mouse travels), release behind the third.
            run("xdotool", "mousemove", str(CELL_WIDTH // 2), str(y), "mousedown", "1")
            for x in range(80, 3 * CELL_WIDTH, 30):
                run("xdotool", "mousemove", str(x), str(y))
                time.sleep(0.05)
            run("xdotool", "mousemove", str(3 * CELL_WIDTH), str(y), "mouseup", "1")
            time.sleep(1)
            status = quit_editor(editor, window)
        finally:
            if editor.poll() is None:
                editor.kill()
        orders = [line.split(":", 1)[1].strip() for line in editor.stderr.read().splitlines()
                  if line.startswith("photo-strip-order:")]
        print("orders reported:", orders)
        if status != 0:
            print(f"FAIL: ovelin ended with status {status}")
            return 1
        if orders[-1:] != ["b.jpg,c.jpg,a.jpg"]:
            print("FAIL: the drag did not move the first photo behind the last")
            return 1
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
