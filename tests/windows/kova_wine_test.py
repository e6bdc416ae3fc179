#!/usr/bin/env python3
"""End-to-end tests of the Windows kova.exe under wine, in an X server of 640 x 480.

    kova_wine_test.py --build DIR --wine-run SCRIPT --prefix DIR CASE

CASE is one of the names in CASES. DISPLAY must name the X server (ctest starts each case
in an X server of its own). Every case copies kova.exe and the demo ROM set from the build
directory into a folder of its own, runs the program there through the wine runner in the
given wine prefix, sends keys with xdotool (key down, a pause, key up: the game polls its
keyboard once a frame, so a bare tap may fall between two polls), finds windows by their
titles and reads the screen with xwd. The case's folder is printed; a passed case removes it, a failed one
keeps it with its screenshots as PNG files.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

GAME_TITLE = "PELMORASTINE - Test Version"
CHINESE_GAME_TITLE = "青松白雲 - 測試版本"
SCREEN_WIDTH, SCREEN_HEIGHT = 640, 480
GAME_RECT = (64, 90, 576, 474)  # left, top, right, bottom
ROM_SET = ("KOVA.BXP", "KOVA.EXP", "KOVA.CCE")
NVRAM_BYTES = 8192
CREDITS_OFFSET = 4  # the demo's credit count in its battery RAM

# The frame picture's seven colours: black, the two greys, white, cyan, yellow, dark blue.
FRAME_COLOURS = {(0, 0, 0), (128, 128, 128), (192, 192, 192), (255, 255, 255), (0, 255, 255),
                 (255, 255, 0), (0, 0, 128)}
TITLE_BAR = ((30, 3, 560, 20), (0, 0, 128))
MENU_BAR = ((0, 28, 640, 56), (192, 192, 192))

# The mouse cursor as the board draws it (hot spot at column 7 of row 0), at the position
# mouse play starts with: '#' black outline, 'o' white fill.
CURSOR_ART = [
    "......####..............", ".....#oooo#.............", "....#oooooo#............",
    "....#oooooo#............", "....#oooooo#............", "....#oooooo#............",
    "....#oooooo#####........", "....#oooooo#oooo####....", "....#oooooo#oooo#ooo###.",
    "....#oooooo#oooo#ooo#oo#", ".####oooooo#oooo#ooo#oo#", "#ooo#oooooo#oooo#ooo#oo#",
    "#oooo#ooooo#oooo#ooo#oo#", "#oooooooooooooooooooooo#", "#oooooooooooooooooooooo#",
    "#oooooooooooooooooooooo#", "#oooooooooooooooooooooo#", "#oooooooooooooooooooooo#",
    ".#oooooooooooooooooooo#.", "..#oooooooooooooooooo#..", "...#oooooooooooooooo#...",
    "....#oooooooooooooo#....", ".....#oooooooooooo#.....", ".....#oooooooooooo#.....",
    "....################....", "....#oooooooooooooo#....", "....#oooooooooooooo#....",
    "....#oooooooooooooo#....", "....#oooooooooooooo#....", "....################....",
]
CURSOR_START = (256 - 7, 180)  # board pixels

RUNNING_MESSAGE = ('WARNING: "' + GAME_TITLE + '" 正在執行中\n\nApplication is running\n')


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.25)
    raise Failure("timed out after %d s waiting for %s" % (timeout, what))


# ---------------------------------------------------------------------------------------
# The program under wine.

class Program:
    """The program of a folder started in it (or in `cwd`); standard error is collected as it
    comes. Whatever still runs when the case ends is stopped."""

    started = []

    def __init__(self, options, folder, arguments, environment=None, name="kova.exe", cwd=None):
        self.folder = folder
        self.process = subprocess.Popen(
            [options.wine_run, "--prefix", options.prefix, os.path.join(folder, name)]
            + arguments, cwd=cwd or folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, env=dict(os.environ, **(environment or {})))
        self.error_bytes = b""
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read_errors, daemon=True)
        self.reader.start()
        Program.started.append(self)

    def _read_errors(self):
        while True:
            chunk = self.process.stderr.read1(4096)
            if not chunk:
                return
            with self.lock:
                self.error_bytes += chunk

    def errors(self):
        with self.lock:
            return self.error_bytes.decode("utf-8", "replace")

    def wait(self, timeout):
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("kova.exe still running %d s later; standard error:\n%s"
                          % (timeout, self.errors()))
        self.reader.join(5)
        return code

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def program_folder(options, work, name, files=ROM_SET, program="kova.exe"):
    """A folder with the program, under the given file name, and the data files."""
    folder = os.path.join(work, name)
    os.makedirs(folder)
    shutil.copy(os.path.join(options.build, "kova.exe"), os.path.join(folder, program))
    for file in files:
        shutil.copy(os.path.join(options.build, file), folder)
    return folder


# ---------------------------------------------------------------------------------------
# Windows and keys through xdotool.

def xdotool(*arguments):
    result = subprocess.run(["xdotool"] + list(arguments), capture_output=True, text=True)
    return result.stdout.split() if result.returncode == 0 else []


def windows_titled(title):
    """(id, width, height, x, y) of every mapped window with exactly this title."""
    found = []
    for window in xdotool("search", "--onlyvisible", "--name", ""):
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True).stdout
        if name.decode("utf-8", "replace").rstrip("\n") != title:
            continue
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        if "WIDTH" in values:
            found.append((window, int(values["WIDTH"]), int(values["HEIGHT"]), int(values["X"]),
                          int(values["Y"])))
    return found


def hold_key(key, seconds=0.5, window=None):
    if window is not None:
        xdotool("windowfocus", "--sync", window)
    xdotool("keydown", key)
    time.sleep(seconds)
    xdotool("keyup", key)


def close_message_box():
    """Confirms the WARNING box now shown with Enter."""
    boxes = wait_for(lambda: windows_titled("WARNING"), 30, "a WARNING message box")
    hold_key("Return", window=boxes[0][0])
    wait_for(lambda: not any(box[0] == boxes[0][0] for box in windows_titled("WARNING")), 20,
             "the message box to close")


# ---------------------------------------------------------------------------------------
# The screen.

class Screen:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def pixels(self, box):
        left, top, right, bottom = box
        for y in range(top, bottom):
            for x in range(left, right):
                yield self.pixel(x, y)

    def save_png(self, path):
        rows = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                        for y in range(self.height))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        with open(path, "wb") as file:
            file.write(b"\x89PNG\r\n\x1a\n"
                       + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2,
                                                    0, 0, 0))
                       + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def take_screenshot():
    """The root window through xwd, for a 24-bit TrueColor server of 32 bits a pixel."""
    data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, line_bytes, colours = fields[7], fields[11], fields[12], fields[19]
    check(bits_per_pixel == 32, "the X server must have 32 bits a pixel, has %d" % bits_per_pixel)
    offset = header_size + colours * 12
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = data[offset + y * line_bytes:offset + y * line_bytes + width * 4]
        for x in range(width):
            p = row[4 * x:4 * x + 4]
            if byte_order == 0:  # least significant byte first: blue, green, red, pad
                rgb[3 * (y * width + x):3 * (y * width + x) + 3] = bytes((p[2], p[1], p[0]))
            else:
                rgb[3 * (y * width + x):3 * (y * width + x) + 3] = bytes((p[1], p[2], p[3]))
    return Screen(width, height, bytes(rgb))


def share(pixels, colours):
    pixels = list(pixels)
    return sum(1 for p in pixels if p in colours) / max(1, len(pixels))


def outside_game_rect(screen):
    left, top, right, bottom = GAME_RECT
    for y in range(SCREEN_HEIGHT):
        for x in range(SCREEN_WIDTH):
            if not (left <= x < right and top <= y < bottom):
                yield screen.pixel(x, y)


def game_screen_problem(screen):
    """None when the screen shows the frame picture at full brightness around the game."""
    if (screen.width, screen.height) != (SCREEN_WIDTH, SCREEN_HEIGHT):
        return "screen of %d x %d" % (screen.width, screen.height)
    frame_share = share(outside_game_rect(screen), FRAME_COLOURS)
    if frame_share < 0.97:
        return "only %.1f %% of the frame picture in its colours" % (100 * frame_share)
    for box, colour in (TITLE_BAR, MENU_BAR):
        if share(screen.pixels(box), {colour}) < 0.6:
            return "the bar at %s is not mostly %s" % (box, colour)
    game = list(screen.pixels(GAME_RECT))
    distinct = len(set(game))
    lit = sum(1 for p in game if p != (0, 0, 0)) / len(game)
    if distinct < 16 or lit < 0.5:
        return "the game rectangle has %d colours, %.0f %% lit" % (distinct, 100 * lit)
    return None


def cursor_match(screen, right=0):
    """The share of the cursor's pixels that show its colours at its starting place (or that
    many board columns right of it), the board's 240 rows stretched to the 384 of the game
    rectangle."""
    left, top = GAME_RECT[0], GAME_RECT[1]
    expected = {"#": (0, 0, 0), "o": (255, 255, 255)}
    total = matched = 0
    for y in range(top, GAME_RECT[3]):
        row = (y - top) * 240 // 384 - CURSOR_START[1]
        if not 0 <= row < len(CURSOR_ART):
            continue
        for column, mark in enumerate(CURSOR_ART[row]):
            if mark in expected:
                total += 1
                x = left + CURSOR_START[0] + right + column
                matched += screen.pixel(x, y) == expected[mark]
    return matched / total


def wait_for_game_screen(program, folder, name):
    last = {}

    def shown():
        check(program.process.poll() is None,
              "kova.exe ended early; standard error:\n" + program.errors())
        screen = take_screenshot()
        last["problem"] = game_screen_problem(screen)
        return screen if last["problem"] is None else None

    try:
        screen = wait_for(shown, 60, "the game screen after the fade-in")
    except Failure as failure:
        take_screenshot().save_png(os.path.join(folder, name + ".png"))
        raise Failure("%s (last: %s)" % (failure, last.get("problem")))
    screen.save_png(os.path.join(folder, name + ".png"))
    return screen


def end_with_escape(program):
    hold_key("Escape")
    code = program.wait(30)
    check(code == 0, "exit code %d after Escape, standard error:\n%s" % (code, program.errors()))


def nvram_of(folder):
    path = os.path.join(folder, "KOVA.DAT")
    check(os.path.exists(path), "no KOVA.DAT in " + folder)
    with open(path, "rb") as file:
        data = file.read()
    check(len(data) == NVRAM_BYTES, "KOVA.DAT has %d bytes" % len(data))
    return data


# ---------------------------------------------------------------------------------------
# The cases.

def case_game_screen(options, work):
    """-k: the frame picture around the game after the fade-in, no mouse cursor; Escape held
    ends the run with exit code 0 and a KOVA.DAT of 8,192 bytes."""
    folder = program_folder(options, work, "game")
    program = Program(options, folder, ["-k"])
    screen = wait_for_game_screen(program, folder, "game")
    check(cursor_match(screen) < 0.5, "a mouse cursor is drawn in keyboard play")
    check(len(windows_titled(GAME_TITLE)) == 1, "not exactly one game window")
    end_with_escape(program)
    nvram_of(folder)
    check(not windows_titled(GAME_TITLE), "the game window is still shown")


def case_chinese_language(options, work):
    """A system whose default language is Chinese (Taiwan), as wine takes it from the locale:
    the window has the Chinese title, and the screen its frame picture around the game."""
    folder = program_folder(options, work, "chinese")
    program = Program(options, folder, ["-k"], {"LANG": "zh_TW.UTF-8", "LC_ALL": "zh_TW.UTF-8"})
    wait_for_game_screen(program, folder, "chinese")
    check(len(windows_titled(CHINESE_GAME_TITLE)) == 1, "no window with the Chinese title")
    check(not windows_titled(GAME_TITLE), "a window with the English title")
    end_with_escape(program)


def case_key_in(options, work):
    """M held, then C: the credit count in the battery RAM changes, which a run without them
    leaves as it was."""
    folder = program_folder(options, work, "key-in")
    counts = []
    for keys in ((), ("m", "c")):
        program = Program(options, folder, ["-k"])
        wait_for_game_screen(program, folder, "key-in-%d" % len(counts))
        if keys:
            xdotool("keydown", "m")
            time.sleep(0.5)
            hold_key("c", 0.5)
            time.sleep(0.3)
            xdotool("keyup", "m")
            time.sleep(0.5)
        end_with_escape(program)
        counts.append(nvram_of(folder)[CREDITS_OFFSET])
    program = Program(options, folder, ["-k"])
    wait_for_game_screen(program, folder, "key-in-2")
    end_with_escape(program)
    counts.append(nvram_of(folder)[CREDITS_OFFSET])
    check(counts[1] != counts[0], "M + C left the credits byte at %d" % counts[0])
    check(counts[2] == counts[1], "a run without keys changed the credits byte")


def case_second_instance(options, work):
    """A second start while one runs shows "Application is running" with the first window's
    title, writes no KOVA.DAT and ends with exit code 0."""
    first_folder = program_folder(options, work, "first")
    second_folder = program_folder(options, work, "second")
    first = Program(options, first_folder, ["-k"])
    wait_for_game_screen(first, first_folder, "first")
    second = Program(options, second_folder, ["-k"])
    wait_for(lambda: RUNNING_MESSAGE in second.errors(), 30, "the running message")
    close_message_box()
    code = second.wait(30)
    check(code == 0, "the second start ended with exit code %d" % code)
    check(second.errors() == RUNNING_MESSAGE,
          "the second start wrote more than its message:\n" + second.errors())
    check(not os.path.exists(os.path.join(second_folder, "KOVA.DAT")),
          "the second start wrote KOVA.DAT")
    # The box took the activation from the first instance, which ends its run for that.
    if first.process.poll() is None:
        end_with_escape(first)
    check(first.wait(30) == 0, "the first instance did not end with exit code 0")


def case_missing_sample_rom(options, work):
    """Without KOVA.CCE: "Can Not Open KOVA.CCE\\n", then "I/O Card Error", and no KOVA.DAT."""
    folder = program_folder(options, work, "no-cce", ("KOVA.BXP", "KOVA.EXP"))
    program = Program(options, folder, ["-k"])
    open_message = "WARNING: Can Not Open KOVA.CCE\n\n"
    card_message = "WARNING: I/O Card Error\n"
    wait_for(lambda: open_message in program.errors(), 30, "the open failure")
    check(card_message not in program.errors(), "I/O Card Error came before OK was given")
    close_message_box()
    wait_for(lambda: card_message in program.errors(), 30, "I/O Card Error")
    close_message_box()
    code = program.wait(30)
    check(code == 0, "exit code %d" % code)
    check(program.errors() == open_message + card_message,
          "standard error:\n" + program.errors())
    check(not os.path.exists(os.path.join(folder, "KOVA.DAT")), "KOVA.DAT was written")


def case_program_name(options, work):
    """The name check on Windows' own command line: a copy named GAME.EXE shows "Bad Executable
    File Name" and writes nothing; KOVA.EXE in a folder whose name holds a space (a quoted
    program path), started from another directory, finds its data files and saves its
    KOVA.DAT beside itself."""
    renamed = program_folder(options, work, "renamed", program="GAME.EXE")
    program = Program(options, renamed, ["-k"], name="GAME.EXE")
    message = "WARNING: Bad Executable File Name\n"
    wait_for(lambda: message in program.errors(), 30, "the name check's message")
    close_message_box()
    code = program.wait(30)
    check(code == 0, "exit code %d" % code)
    check(program.errors() == message, "standard error:\n" + program.errors())
    check(sorted(os.listdir(renamed)) == sorted(("GAME.EXE",) + ROM_SET),
          "files written: %s" % sorted(os.listdir(renamed)))
    spaced = program_folder(options, work, "the game", program="KOVA.EXE")
    program = Program(options, spaced, ["-k"], name="KOVA.EXE", cwd=work)
    wait_for_game_screen(program, spaced, "spaced")
    end_with_escape(program)
    nvram_of(spaced)
    check(not os.path.exists(os.path.join(work, "KOVA.DAT")),
          "KOVA.DAT written to the current directory")


def case_play_mode_dialog(options, work):
    """Without a switch the play-mode dialog is shown, centred on the screen; Enter confirms its
    preselection, and the game starts in mouse play with the cursor drawn, which follows the
    mouse: 20 pixels of pointer motion are 20 board columns."""
    folder = program_folder(options, work, "dialog")
    program = Program(options, folder, [])

    def dialog():
        small = [w for w in windows_titled(GAME_TITLE) if w[1] < SCREEN_WIDTH]
        return small[0] if small else None

    window, width, height, x, y = wait_for(dialog, 60, "the play-mode dialog")
    check(width > 150 and height > 150, "a dialog of %d x %d" % (width, height))
    check(abs(2 * x + width - SCREEN_WIDTH) <= 1 and abs(2 * y + height - SCREEN_HEIGHT) <= 1,
          "a dialog of %d x %d at %d, %d" % (width, height, x, y))
    time.sleep(0.5)
    take_screenshot().save_png(os.path.join(folder, "dialog.png"))
    hold_key("Return", window=window)
    screen = wait_for_game_screen(program, folder, "mouse-play")
    check(dialog() is None, "the dialog is still shown")
    match = cursor_match(screen)
    check(match > 0.9, "the mouse cursor matches by %.0f %% only" % (100 * match))
    xdotool("mousemove_relative", "--", "20", "0")
    time.sleep(0.5)
    moved = take_screenshot()
    moved.save_png(os.path.join(folder, "mouse-moved.png"))
    match = max(cursor_match(moved, right) for right in range(18, 23))
    check(match > 0.9, "the moved cursor matches by %.0f %% only" % (100 * match))
    end_with_escape(program)


CASES = {
    "game_screen": case_game_screen,
    "chinese_language": case_chinese_language,
    "key_in": case_key_in,
    "second_instance": case_second_instance,
    "missing_sample_rom": case_missing_sample_rom,
    "program_name": case_program_name,
    "play_mode_dialog": case_play_mode_dialog,
}


def wait_for_wine_to_end(options):
    """Every program of the prefix, and its server, gone: the next case starts afresh. What
    has not ended within a minute is killed."""
    environment = dict(os.environ, WINEPREFIX=options.prefix)
    for server in ("/usr/lib/wine/wineserver64", "wineserver"):
        if shutil.which(server):
            try:
                subprocess.run([server, "-w"], env=environment, timeout=60)
            except subprocess.TimeoutExpired:
                subprocess.run([server, "-k"], env=environment, timeout=60)
            return


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="build directory with kova.exe")
    parser.add_argument("--wine-run", required=True, help="scripts/wine-run.sh")
    parser.add_argument("--prefix", required=True, help="wine prefix of these tests")
    parser.add_argument("case", choices=sorted(CASES))
    options = parser.parse_args()
    for name in ("build", "wine_run", "prefix"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    check(os.environ.get("DISPLAY"), "DISPLAY names no X server")
    work = tempfile.mkdtemp(prefix="kova-wine-%s-" % options.case)
    print("case folder:", work)
    try:
        CASES[options.case](options, work)
    except Failure as failure:
        print("FAILED:", failure)
        return 1
    finally:
        for program in Program.started:
            program.stop()
        wait_for_wine_to_end(options)
    shutil.rmtree(work)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
