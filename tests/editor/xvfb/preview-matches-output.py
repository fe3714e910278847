#!/usr/bin/env python3
"""The editor under a real X server shows what the batch run writes.

    xvfb-run -a -s '-screen 0 1920x1200x24' preview-matches-output.py BUILD_DIR OUTPUT_DIR

Installs the build into a temporary prefix, saves a profile of two texts in
colours the photo lacks (one with a glow, one with a shadow), starts the
installed `ovelin` with a photo and that profile, takes a screenshot and
checks that the photo is shown at Fit and that the canvas matches the batch
output of the same photo (in a wide-gamut space) and profile, converted to
sRGB and scaled to the canvas size: every
watermark's box within 1 canvas pixel, a mean difference of at most 2 levels
and 99 % of the samples within 16. Then Ctrl+Q must end it with status 0.
The screenshot and the scaled output stay in OUTPUT_DIR.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from xvfb_support import Picture, canvas_of, output_differences, place_window, quit_editor, run, saturated

# Wide enough that, beside the layer list and the inspector, Fit is set by the height.
WINDOW = (1700, 1000)
PROFILES = pathlib.Path("/usr/share/color/icc/ghostscript")  # Debian's libgs-common
WIDE_GAMUT, SRGB = PROFILES / "a98.icc", PROFILES / "srgb.icc"
PHOTO = (3000, 2000)
# Watermark fills the photo (a red-to-blue gradient) never comes near.
COLOURS = {
    "green": lambda r, g, b: g > 170 and r < 90 and b < 90,
    "yellow": lambda r, g, b: r > 190 and g > 190 and b < 90,
}


def is_background(r, g, b):
    # The radial gradient runs between grey-blues: blue a little above red.
    return not saturated(r, g, b) and 4 <= b - r <= 40 and r < 200


def main():
    build, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    output.mkdir(parents=True, exist_ok=True)
    work = pathlib.Path(tempfile.mkdtemp(prefix="ovelin-xvfb-"))
    try:
        prefix = work / "prefix"
        run("cmake", "--install", str(build), "--prefix", str(prefix))
        env = dict(os.environ, XDG_CONFIG_HOME=str(work / "config"), XDG_DATA_HOME=str(work / "data"),
                   XDG_RUNTIME_DIR=str(work / "runtime"), OVELIN_RESOURCES="")
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("QT_SCALE_FACTOR", None)
        (work / "runtime").mkdir(mode=0o700)

        photo = work / "gradient.jpg"
        # In a wide-gamut space: the output keeps the profile, the canvas
        # shows it converted to sRGB, and so must the comparison.
        run("convert", "-size", f"{PHOTO[0]}x{PHOTO[1]}", "gradient:#c82828-#2828c8", "-profile", str(WIDE_GAMUT),
            "-quality", "95", str(photo))
        batch = str(prefix / "bin" / "ovelin-batch")
        run(batch, "--save-profile", "Probe",
            "--text", "GLOW", "--color", "#00e000", "--glow", "30,11,#ffffff", "--anchor", "top-left",
            "--height", "12", "--offset", "6,8", "--opacity", "100",
            "--text", "SHADOW", "--color", "#f0f000", "--shadow", "10,5", "--anchor", "bottom-right",
            "--height", "9", "--offset", "5,6", "--opacity", "100", env=env)
        run(batch, "--profile", "Probe", "--out", str(work / "out"), str(photo), env=env)
        written = sorted((work / "out").glob("*.jpg"))
        assert len(written) == 1, written

        editor = subprocess.Popen([str(prefix / "bin" / "ovelin"), "--profile", "Probe", str(photo)], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            window = place_window(editor.pid, WINDOW)
            # The import runs in the background and the profile follows it:
            # wait until two screenshots a moment apart agree.
            shot_path = output / "screenshot.png"
            previous, deadline = None, time.time() + 20
            while time.time() < deadline:
                time.sleep(0.7)
                run("import", "-window", "root", "-crop", f"{WINDOW[0]}x{WINDOW[1]}+0+0", "+repage",
                    str(shot_path))
                current = Picture(shot_path).pixels
                if current == previous:
                    break
                previous = current
            status = quit_editor(editor, window)
        finally:
            if editor.poll() is None:
                editor.kill()
        log = editor.stdout.read()
        failures = []
        if status != 0:
            failures.append(f"ovelin ended with status {status}\n{log}")

        shot = Picture(shot_path)
        left, top, width, height = canvas_of(shot)
        print(f"canvas {width} x {height} at ({left}, {top})")
        # Fit: the photo keeps its ratio, is centred, and has 20 points of the
        # 40-point margin above and below it, where the background shows.
        if abs(width / height - PHOTO[0] / PHOTO[1]) > 0.01:
            failures.append(f"the canvas {width} x {height} does not have the photo's ratio")
        # Centred in the preview, which the properties panel on the right
        # leaves: as far as the background reaches beside the canvas.
        row = top + height // 2
        start, end = left, left + width - 1
        while start > 0 and is_background(*shot.at(start - 1, row)):
            start -= 1
        while end < WINDOW[0] - 1 and is_background(*shot.at(end + 1, row)):
            end += 1
        if abs((left - start) - (end - (left + width - 1))) > 1:
            failures.append(f"the canvas is not centred: {left - start} left, {end - (left + width - 1)} right")
        middle = left + width // 2
        for y in list(range(top - 19, top)) + list(range(top + height, top + height + 19)):
            if not is_background(*shot.at(middle, y)):
                failures.append(f"no background {top - y if y < top else y - top - height + 1} px off the canvas")
                break
        if is_background(*shot.at(middle, top - 22)):
            failures.append("the background reaches further than 20 px above the canvas: not at Fit")

        canvas = shot.crop(left, top, width, height)
        expected = Picture(written[0], resize=(width, height), to_profile=SRGB)
        subprocess.run(["convert", str(written[0]), "-profile", str(SRGB), "-resize", f"{width}x{height}!",
                        str(output / "batch-output-scaled.png")], check=True)
        failures += output_differences(canvas, expected, COLOURS)

        for failure in failures:
            print("FAIL:", failure)
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
