#!/usr/bin/env python3
"""A watermark dragged with the real mouse lands where the canvas showed it.

    xvfb-run -a -s '-screen 0 1920x1200x24' canvas-drag-lands.py BUILD_DIR

Starts the built `ovelin` with one photo, makes a new text (Ctrl+T), finds
its selection handles on a screenshot, drags its body with xdotool, and finds
the handles again. The text must have followed the mouse, and the frame its
stored per-photo entries give (reported on standard error with
OVELIN_REPORT_CANVAS_EDITS) must lie where the canvas shows it, within 1
canvas pixel. Then the layout is saved as a profile (Ctrl+S) and exported by
the batch program, which writes what the window's export writes: the text in
the output, scaled to the canvas, must lie where the canvas shows it, within
1 canvas pixel too.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from xvfb_support import Picture, canvas_of, place_window, quit_editor, run

WINDOW = (1400, 1000)
MOVE = (150, 90)
PROFILE = "Dragged"


def is_text(r, g, b):
    # The new text is white; the photo a saturated blue.
    return min(r, g, b) > 200


def is_handle(r, g, b):
    # The handles' fill, (0.3, 0.8, 0.3); the photo is a dark blue.
    return g > 150 and r < 130 and b < 130


def handles_centre(shot):
    """The centre of the selected frame: the middle of the handles' box across,
    the middle handle of its right column down. Only the photo is searched: the
    toolbar's icons may hold the handles' green."""
    x0, y0, width, height = canvas_of(shot)
    photo = shot.crop(x0, y0, width, height)
    box = photo.box(is_handle)
    if box is None:
        sys.exit("no selection handles on the photo")
    left, top, right, bottom = box
    column = right - 2
    rows = [y for y in range(top, bottom + 1) if is_handle(*photo.at(column, y))]
    clusters, start = [], rows[0]
    for previous, y in zip(rows, rows[1:] + [None]):
        if y != previous + 1:
            clusters.append((start, previous))
            start = y
    if len(clusters) != 3:
        sys.exit(f"expected three handles in the right column, found {clusters}")
    middle = clusters[1]
    return x0 + (left + right) / 2, y0 + (middle[0] + middle[1]) / 2


def screenshot(work, name):
    path = work / name
    run("import", "-window", "root", "-crop", f"{WINDOW[0]}x{WINDOW[1]}+0+0", "+repage", str(path))
    return Picture(path)


def main():
    build = pathlib.Path(sys.argv[1])
    work = pathlib.Path(tempfile.mkdtemp(prefix="ovelin-xvfb-canvas-"))
    try:
        photo = work / "photo.jpg"
        run("convert", "-size", "1200x800", "xc:#1e3c8c", str(photo))
        env = dict(os.environ, XDG_CONFIG_HOME=str(work / "config"), XDG_DATA_HOME=str(work / "data"),
                   XDG_RUNTIME_DIR=str(work / "runtime"), OVELIN_REPORT_CANVAS_EDITS="1")
        env.pop("QT_QPA_PLATFORM", None)
        (work / "runtime").mkdir(mode=0o700)
        editor = subprocess.Popen([str(build / "app" / "ovelin"), str(photo)], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            window = place_window(editor.pid, WINDOW)
            time.sleep(2)
            run("xdotool", "key", "--clearmodifiers", "ctrl+t")
            time.sleep(1)
            x0, y0 = handles_centre(screenshot(work, "before.png"))
            grab = (round(x0), round(y0))
            run("xdotool", "mousemove", str(grab[0]), str(grab[1]))
            time.sleep(0.2)
            run("xdotool", "mousedown", "1")
            steps = 15
            for i in range(1, steps + 1):
                run("xdotool", "mousemove", str(grab[0] + MOVE[0] * i // steps), str(grab[1] + MOVE[1] * i // steps))
                time.sleep(0.03)
            run("xdotool", "mouseup", "1")
            # Away from the handles, so the hover changes nothing drawn.
            run("xdotool", "mousemove", "5", str(WINDOW[1] - 5))
            time.sleep(1)
            shot = screenshot(work, "after.png")
            x1, y1 = handles_centre(shot)
            # A click on the empty photo drops the selection, so the text
            # shows without its frame and handles.
            canvas = canvas_of(shot)
            run("xdotool", "mousemove", str(canvas[0] + 10), str(canvas[1] + 10), "click", "1")
            run("xdotool", "mousemove", "5", str(WINDOW[1] - 5))
            time.sleep(1)
            plain = screenshot(work, "deselected.png")
            run("xdotool", "windowfocus", "--sync", window)
            run("xdotool", "key", "--clearmodifiers", "ctrl+s")
            time.sleep(1)
            run("xdotool", "type", "--delay", "50", PROFILE)
            run("xdotool", "key", "Return")
            time.sleep(1)
            status = quit_editor(editor, window)
        finally:
            if editor.poll() is None:
                editor.kill()
        reports = [line.split()[1:] for line in editor.stderr.read().splitlines()
                   if line.startswith("canvas-edit:")]
        print(f"handles' centre before ({x0}, {y0}), after ({x1}, {y1})")
        if status != 0:
            print(f"FAIL: ovelin ended with status {status}")
            return 1
        if not reports:
            print("FAIL: no edit was reported")
            return 1
        fields = reports[-1]
        origin = (float(fields[1]), float(fields[2]))
        stored = [float(v) for v in fields[9:13]]
        stored_centre = (origin[0] + stored[0] + stored[2] / 2, origin[1] + stored[1] + stored[3] / 2)
        print("last report:", " ".join(fields), "; stored centre on screen", stored_centre)
        failures = []
        if abs((x1 - x0) - MOVE[0]) > 1 or abs((y1 - y0) - MOVE[1]) > 1:
            failures.append(f"the text moved by ({x1 - x0}, {y1 - y0}), the mouse by {MOVE}")
        if abs(stored_centre[0] - x1) > 1 or abs(stored_centre[1] - y1) > 1:
            failures.append(f"the stored entries put the text at {stored_centre}, the canvas shows ({x1}, {y1})")
        run(str(build / "cli" / "ovelin-batch"), "--profile", PROFILE, "--out", str(work / "out"), str(photo),
            env=env)
        written = sorted((work / "out").glob("*.jpg"))
        if len(written) != 1:
            failures.append(f"the saved profile wrote {written}")
        else:
            left, top, width, height = canvas_of(plain)
            on_screen = plain.crop(left, top, width, height).box(is_text)
            in_output = Picture(written[0], resize=(width, height)).box(is_text)
            print(f"text on the canvas {on_screen}, in the output scaled to it {in_output}")
            if not on_screen or not in_output or max(abs(a - b) for a, b in zip(on_screen, in_output)) > 1:
                failures.append(f"the exported text lies at {in_output}, the canvas showed it at {on_screen}")
        for failure in failures:
            print("FAIL:", failure)
        if failures:
            shutil.copy(work / "after.png", pathlib.Path(tempfile.gettempdir()) / "ovelin-canvas-drag-after.png")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
