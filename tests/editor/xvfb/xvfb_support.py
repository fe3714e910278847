"""What the tests under a real X server share: commands, pictures, windows."""
import subprocess
import sys
import time


def run(*command, env=None):
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"failed ({result.returncode}): {' '.join(command)}\n{result.stdout}{result.stderr}")
    return result.stdout


class Picture:
    """An RGB picture read through ImageMagick as binary PPM."""

    def __init__(self, path, resize=None, to_profile=None):
        command = ["convert", str(path)]
        if to_profile:  # converted from the picture's own ICC profile
            command += ["-profile", str(to_profile)]
        if resize:
            command += ["-resize", f"{resize[0]}x{resize[1]}!"]
        data = subprocess.run(command + ["-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
        fields, offset = [], 0
        while len(fields) < 4:
            while data[offset:offset + 1].isspace():
                offset += 1
            end = offset
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[offset:end])
            offset = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[offset + 1:]

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]

    def crop(self, left, top, width, height):
        rows = [self.pixels[3 * ((top + y) * self.width + left):3 * ((top + y) * self.width + left + width)]
                for y in range(height)]
        cropped = object.__new__(Picture)
        cropped.width, cropped.height, cropped.pixels = width, height, b"".join(rows)
        return cropped

    def box(self, matches):
        """(left, top, right, bottom) of the pixels matches accepts, or None."""
        xs, ys = [], []
        p = self.pixels
        for y in range(self.height):
            row = 3 * y * self.width
            for x in range(self.width):
                i = row + 3 * x
                if matches(p[i], p[i + 1], p[i + 2]):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def window_of(pid, deadline):
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.2)
    sys.exit("the window did not appear")


def place_window(pid, size):
    """The editor's window, once shown, at the top left of the screen, of size, with the keyboard."""
    window = window_of(pid, time.time() + 20)
    run("xdotool", "windowsize", "--sync", window, str(size[0]), str(size[1]))
    run("xdotool", "windowmove", "--sync", window, "0", "0")
    run("xdotool", "windowfocus", "--sync", window)
    return window


def quit_editor(editor, window):
    """Ctrl+Q to the editor's window; its exit status, waited for 15 s at most."""
    run("xdotool", "windowfocus", "--sync", window)
    run("xdotool", "key", "--clearmodifiers", "ctrl+q")
    return editor.wait(timeout=15)


def saturated(r, g, b):
    return max(r, g, b) - min(r, g, b) > 60


def canvas_of(shot):
    """The photo's rectangle on the screenshot: the rows and columns full of colour."""
    rows = [y for y in range(shot.height)
            if sum(saturated(*shot.at(x, y)) for x in range(0, shot.width, 4)) > 100]
    top, bottom = min(rows), max(rows)
    middle = (top + bottom) // 2
    columns = [x for x in range(shot.width) if saturated(*shot.at(x, middle))]
    return min(columns), top, max(columns) - min(columns) + 1, bottom - top + 1


def output_differences(shown, expected, colours):
    """What differs between the canvas shown and the batch output expected
    (pictures of one size): each watermark's box, found by its colour
    (colours: name to a pixel test), within 1 px, and the pixels within a
    mean of 2 levels, 99 % of them within 16. Prints the figures."""
    failures = []
    for name, matches in colours.items():
        on_screen, in_output = shown.box(matches), expected.box(matches)
        print(f"{name}: canvas {on_screen}, output {in_output}")
        if not on_screen or not in_output:
            failures.append(f"the {name} watermark is missing: canvas {on_screen}, output {in_output}")
        elif max(abs(a - b) for a, b in zip(on_screen, in_output)) > 1:
            failures.append(f"the {name} watermark's box differs: canvas {on_screen}, output {in_output}")

    differences = [abs(a - b) for a, b in zip(shown.pixels, expected.pixels)]
    mean = sum(differences) / len(differences)
    within = sum(d <= 16 for d in differences) / len(differences)
    print(f"mean difference {mean:.2f} levels, {100 * within:.2f} % within 16")
    if mean > 2:
        failures.append(f"mean difference {mean:.2f} levels > 2")
    if within < 0.99:
        failures.append(f"only {100 * within:.2f} % of the samples within 16 levels")
    return failures
