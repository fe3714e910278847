#!/usr/bin/env python3
"""At 100 % the canvas shows the batch output's own pixels, watermarks included.

    xvfb-run -a -s '-screen 0 1920x1200x24' actual-size-matches-output.py BUILD_DIR OUTPUT_DIR

Installs the build into a temporary prefix, saves a profile of two texts near
the middle of a 3000 x 2000 photo (one with a glow, one with a shadow), writes
the batch output at full size as PNG, starts the installed `ovelin` with the
photo and the profile, chooses View > Actual Size (Ctrl+1) and takes a
screenshot once the canvas is still. The photo is larger than the 2000-px
bitmap the canvas keeps and carries fine noise, so a canvas that shows that
bitmap enlarged instead of the photo's pixels is blurred and fails. The
visible part of the canvas must be the middle of the output, converted to
sRGB, pixel for pixel: found within 1 px of the centre, a mean difference of
at most 2 levels, 99 % of the samples within 16, and every watermark's box
within 1 px. The screenshot and the matching crop of the output stay in
OUTPUT_DIR.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from xvfb_support import Picture, canvas_of, output_differences, place_window, quit_editor, run

WINDOW = (1700, 1000)
PROFILES = pathlib.Path("/usr/share/color/icc/ghostscript")  # Debian's libgs-common
WIDE_GAMUT, SRGB = PROFILES / "a98.icc", PROFILES / "srgb.icc"
PHOTO = (3000, 2000)
SEARCH = 4  # px either way around the centre the crop is looked for
COLOURS = {
    "green": lambda r, g, b: g > 170 and r < 90 and b < 90,
    "yellow": lambda r, g, b: r > 190 and g > 190 and b < 90,
}


def mean_difference(shown, expected, left, top, step=1):
    """Mean level difference of shown against expected's crop at (left, top), every step-th row."""
    total = count = 0
    width = shown.width
    for y in range(0, shown.height, step):
        a = shown.pixels[3 * y * width:3 * (y + 1) * width]
        start = 3 * ((top + y) * expected.width + left)
        b = expected.pixels[start:start + 3 * width]
        total += sum(abs(p - q) for p, q in zip(a, b))
        count += len(a)
    return total / count


def still_screenshot(path):
    """A screenshot of the window once two taken a moment apart agree (the
    import, the profile and the photo's pixels all come in the background)."""
    previous, deadline = None, time.time() + 20
    while time.time() < deadline:
        time.sleep(0.7)
        run("import", "-window", "root", "-crop", f"{WINDOW[0]}x{WINDOW[1]}+0+0", "+repage", str(path))
        current = Picture(path).pixels
        if current == previous:
            return
        previous = current
    sys.exit("the window never stood still")


def main():
    build, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    output.mkdir(parents=True, exist_ok=True)
    work = pathlib.Path(tempfile.mkdtemp(prefix="ovelin-xvfb-100-"))
    try:
        prefix = work / "prefix"
        run("cmake", "--install", str(build), "--prefix", str(prefix))
        env = dict(os.environ, XDG_CONFIG_HOME=str(work / "config"), XDG_DATA_HOME=str(work / "data"),
                   XDG_RUNTIME_DIR=str(work / "runtime"), OVELIN_RESOURCES="")
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("QT_SCALE_FACTOR", None)
        (work / "runtime").mkdir(mode=0o700)

        photo = work / "noisy.jpg"
        run("convert", "-size", f"{PHOTO[0]}x{PHOTO[1]}", "gradient:#c82828-#2828c8", "-seed", "7",
            "-attenuate", "0.4", "+noise", "Gaussian", "-profile", str(WIDE_GAMUT), "-quality", "95", str(photo))
        batch = str(prefix / "bin" / "ovelin-batch")
        # Both texts lie within the middle 1000 x 700 px, which any window shows at 100 %.
        run(batch, "--save-profile", "Middle",
            "--text", "GLOW", "--color", "#00e000", "--glow", "30,11,#ffffff", "--anchor", "top-left",
            "--height", "4", "--offset", "36,34", "--opacity", "100",
            "--text", "SHADOW", "--color", "#f0f000", "--shadow", "10,5", "--anchor", "bottom-right",
            "--height", "3", "--offset", "36,34", "--opacity", "100", env=env)
        run(batch, "--profile", "Middle", "--format", "png", "--out", str(work / "out"), str(photo), env=env)
        written = sorted((work / "out").glob("*.png"))
        assert len(written) == 1, written

        editor = subprocess.Popen([str(prefix / "bin" / "ovelin"), "--profile", "Middle", str(photo)], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            window = place_window(editor.pid, WINDOW)
            shot_path = output / "actual-size.png"
            still_screenshot(shot_path)  # the photo at Fit, with its watermarks
            run("xdotool", "windowfocus", "--sync", window)
            run("xdotool", "key", "--clearmodifiers", "ctrl+1")
            still_screenshot(shot_path)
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
        print(f"visible canvas {width} x {height} at ({left}, {top})")
        if width >= PHOTO[0] - 2 * SEARCH or height >= PHOTO[1] - 2 * SEARCH or width < 600 or height < 400:
            sys.exit(f"FAIL: a visible canvas of {width} x {height} is not a 100 % view of the middle")
        shown = shot.crop(left, top, width, height)
        expected = Picture(written[0], to_profile=SRGB)
        centre = ((PHOTO[0] - width) // 2, (PHOTO[1] - height) // 2)
        candidates = [(centre[0] + dx, centre[1] + dy)
                      for dy in range(-SEARCH, SEARCH + 1) for dx in range(-SEARCH, SEARCH + 1)]
        best = min(candidates, key=lambda at: mean_difference(shown, expected, *at, step=16))
        print(f"best match at {best}, the centred crop at {centre}")
        if max(abs(best[0] - centre[0]), abs(best[1] - centre[1])) > 1:
            failures.append(f"the canvas shows the output from {best}, not from the centre {centre}")
        crop = expected.crop(best[0], best[1], width, height)
        subprocess.run(["convert", str(written[0]), "-profile", str(SRGB), "-crop", f"{width}x{height}+{best[0]}+{best[1]}",
                        "+repage", str(output / "batch-output-crop.png")], check=True)

        failures += output_differences(shown, crop, COLOURS)

        for failure in failures:
            print("FAIL:", failure)
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
