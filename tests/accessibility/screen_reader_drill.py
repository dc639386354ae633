#!/usr/bin/env python3
"""The real program as a screen reader meets it.

Starts an X server, a D-Bus session and the AT-SPI accessibility bus of its
own, runs the program in a scratch working folder with Qt's accessibility
bridge on, and reads the window's elements over AT-SPI: their roles and
Russian names. Then it runs a one-minute drill with keys alone, the problems
read from the problem label as a screen reader reads them, and checks the
summary box and the results file. Every process it starts is ended again."""

import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

DEADLINE_SECONDS = 170
# How long a pressed key is given to take effect before it is pressed again.
KEY_PATIENCE_SECONDS = 5
PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36

# What each element of the window is and what it is called, as a screen
# reader is told: (role, name, description).
ELEMENTS = [
    ("combo box", "Действие", "Какие действия будут в примерах"),
    ("combo box", "Уровень", "Трудность примеров, от 1 до 5"),
    ("combo box", "Время, мин.", "Сколько минут длится занятие, от 1 до 5"),
    ("push button", "Начать", "Начать занятие с выбранными действием, уровнем и временем"),
    ("text", "Ответ", "Введите ответ на пример и нажмите Enter"),
    ("text", "Прошло времени, с", "Сколько секунд прошло с начала занятия"),
    ("label", "Выберите действие", ""),
    ("label", "Уровень", ""),
    ("label", "Время, мин.", ""),
    ("label", "Прошло времени, с", ""),
    ("label", "Введите ответ и нажмите \"Enter\"", "Подсказка"),
    ("label", "", "Пример, который нужно решить"),
]

# Each caption and the element it labels, by role and name.
CAPTIONS = [
    ("Выберите действие", ("combo box", "Действие")),
    ("Уровень", ("combo box", "Уровень")),
    ("Время, мин.", ("combo box", "Время, мин.")),
    ("Прошло времени, с", ("text", "Прошло времени, с")),
]

RESULTS_FILE = "Результаты.txt"
# The boxes at the end of a drill take keys once the keyboard has been quiet
# for 0.7 s since they came up; a pupil reads them a little longer.
BOX_READING_SECONDS = 1


class Failure(Exception):
    pass


class OutOfTime(BaseException):
    """Raised by the alarm; not an Exception, so that no wait swallows it."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def holds(probe):
    """Whether `probe` says yes now; an element that vanishes while it is
    read counts as no."""
    try:
        return bool(probe())
    except Exception:
        return False


def wait_for(what, probe, timeout=15.0):
    """Polls `probe` until it returns something true, and returns that."""
    end = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < end:
        try:
            found = probe()
            if found:
                return found
        except Exception as error:  # an element may vanish while it is read
            last_error = error
        time.sleep(0.1)
    raise Failure(f"waited {timeout:.0f} s for {what}" + (f" (last error: {last_error})" if last_error else ""))


class Session:
    """Xvfb, a D-Bus session, the AT-SPI bus and the program, in that order,
    and their ending in reverse."""

    def __init__(self, program: Path):
        self.program = program
        self.scratch = tempfile.TemporaryDirectory(prefix="tsifrokrut-a11y-")
        self.root = Path(self.scratch.name)
        self.work = self.root / "work"
        self.work.mkdir()
        runtime = self.root / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=str(runtime), HOME=str(self.root), LC_ALL="C.UTF-8")
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
            self.env.pop(name, None)
        self.processes = []
        self.app_process = None

    def _start(self, command, **options):
        options.setdefault("env", self.env)
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, preexec_fn=end_with_parent, **options)
        self.processes.append(process)
        return process

    def _start_and_read(self, command):
        """Starts a server that writes one line to a descriptor it is given
        (its display or address) and returns that line."""
        reading, writing = os.pipe()
        try:
            self._start([part.replace("{fd}", str(writing)) for part in command], pass_fds=(writing,))
        finally:
            os.close(writing)
        with os.fdopen(reading) as pipe:
            line = pipe.readline().strip()
        check(line, f"{command[0]} did not start")
        return line

    def start(self):
        # Whatever the buses start for themselves comes back to this process
        # when its parent ends, so that it is reaped and nothing is left.
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        display = self._start_and_read(["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1024x768x24",
                                         "-nolisten", "tcp", "-noreset"])
        self.env["DISPLAY"] = f":{display}"
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_and_read(
            ["dbus-daemon", "--session", "--nofork", "--print-address={fd}"])
        self._start([bus_launcher(), "--launch-immediately"])
        self.app_process = self._start([str(self.program)], cwd=self.work, env=dict(
            self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], env=self.env, check=True, timeout=30)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "60", text], env=self.env, check=True, timeout=30)

    def give_focus_to_window(self, title):
        """What a window manager does for a window that has just come up or
        is uncovered again: it gets the keyboard. The test's X server has no
        window manager, so the test does it."""
        def window():
            listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app_process.pid)],
                                    env=self.env, capture_output=True, text=True, timeout=30).stdout.split()
            for candidate in listed:
                name = subprocess.run(["xdotool", "getwindowname", candidate], env=self.env,
                                      capture_output=True, text=True, timeout=30).stdout.rstrip("\n")
                if name == title:
                    return candidate
            return None
        subprocess.run(["xdotool", "windowfocus", "--sync", wait_for(f"the window {title!r}", window)],
                       env=self.env, check=True, timeout=30)

    def press_until(self, what, keys, done, focus=None, timeout=60.0):
        """Presses the keys, after giving the window titled `focus` the
        keyboard, until `done` holds. A key pressed before the window takes
        the keyboard is lost, so the keys are pressed again, but only after a
        pause long enough for a slow program to have acted on them."""
        end = time.monotonic() + timeout
        pressed = False
        while not holds(done):
            check(time.monotonic() < end, f"{' '.join(keys)} pressed for {timeout:.0f} s and still not {what}")
            if focus:
                try:
                    self.give_focus_to_window(focus)
                except Failure:
                    continue  # gone meanwhile: the keys before did it
            if pressed:
                print(f"{' '.join(keys)} pressed again for {what}", file=sys.stderr)
            self.key(*keys)
            pressed = True
            try:
                wait_for(what, done, timeout=KEY_PATIENCE_SECONDS)
            except Failure:
                pass

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        end_orphans()
        self.scratch.cleanup()


def end_with_parent():
    """Run in each started process: should this script be killed outright,
    its servers end with it."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def bus_launcher():
    for candidate in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(candidate, os.X_OK):
            return candidate
    found = shutil.which("at-spi-bus-launcher")
    check(found, "at-spi-bus-launcher is not installed")
    return found


def end_orphans():
    """Ends and reaps every process that is still a child of this one: the
    accessibility bus's own daemon and registry, handed over when the bus
    launcher ended."""
    me = os.getpid()
    for attempt in range(50):
        children = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                stat = (entry / "stat").read_text()
            except OSError:
                continue
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[1]) == me and fields[0] != "Z":
                children.append(int(entry.name))
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                break
            if pid == 0:
                break
        if not children:
            return
        for pid in children:
            try:
                os.kill(pid, signal.SIGTERM if attempt < 25 else signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.1)


def solve(problem):
    match = re.fullmatch(r"(\d+) ([-+x:]) (\d+) = ", problem)
    check(match, f"the problem label says {problem!r}")
    a, sign, b = int(match[1]), match[2], int(match[3])
    return {"+": a + b, "-": a - b, "x": a * b, ":": a // b}[sign]


class ScreenReader:
    """The program's accessible tree, read afresh every time."""

    def __init__(self, pyatspi, name):
        self.pyatspi = pyatspi
        self.name = name

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == self.name:
                app.clearCache()
                return app
        return None

    def windows(self, role):
        app = self.application()
        return [window for window in (app or []) if window is not None and window.getRoleName() == role]

    def frame(self):
        frames = self.windows("frame")
        return frames[0] if len(frames) == 1 else None

    def elements(self):
        frame = self.frame()
        check(frame is not None, "the window is not on the bus")
        return [child for child in frame if child is not None]

    def element(self, role, name=None, description=None):
        for child in self.elements():
            if child.getRoleName() == role and (name is None or child.name == name) and (
                    description is None or child.description == description):
                return child
        seen = [(child.getRoleName(), child.name) for child in self.elements()]
        raise Failure(f"no {role} named {name!r} described {description!r} among {seen}")

    def labelled(self, caption):
        """The element a caption labels. Qt names a list after its current
        item on Linux, so a list is found, as a screen reader presents it,
        through the caption that labels it."""
        label = self.element("label", caption)
        for relation in label.getRelationSet():
            if relation.getRelationType() == self.pyatspi.RELATION_LABEL_FOR and relation.getNTargets() == 1:
                return relation.getTarget(0)
        raise Failure(f"the caption {caption!r} labels nothing")

    def choice(self, caption):
        """What the list labelled by `caption` shows in its edit field."""
        edits = [child for child in self.labelled(caption) if child is not None and child.getRoleName() == "text"]
        check(len(edits) == 1, f"the list labelled {caption!r} has no edit field")
        return self.text(edits[0])

    def has(self, accessible, state):
        return accessible.getState().contains(state)

    def focused(self, accessible):
        return self.has(accessible, self.pyatspi.STATE_FOCUSED) or any(
            child is not None and self.has(child, self.pyatspi.STATE_FOCUSED) for child in accessible)

    def text(self, accessible):
        return accessible.queryText().getText(0, -1)

    def box(self, title):
        for alert in self.windows("alert"):
            if alert.name == title:
                return alert
        return None

    def button(self, window, name):
        """The push button of that name anywhere in the window."""
        found = [window]
        while found:
            accessible = found.pop()
            if accessible.getRoleName() == "push button" and accessible.name == name:
                return accessible
            found.extend(child for child in accessible if child is not None)
        raise Failure(f"no button {name!r} in {window.name!r}")

    def box_text(self, alert):
        return "\n".join(child.name for child in alert if child is not None and child.getRoleName() == "label")


def check_names_and_roles(reader):
    frame = wait_for("the window after the welcome box", reader.frame)
    check(frame.name == "Цифрокрут!", f"the window is called {frame.name!r}")
    check(frame.description == "Тренажёр арифметических действий на время", frame.description)
    seen = [(child.getRoleName(), child.name, child.description) for child in reader.elements()]
    check(sorted(seen) == sorted(ELEMENTS), f"the window's elements are {seen}")
    for caption, (role, name) in CAPTIONS:
        check(reader.labelled(caption) == reader.element(role, name), f"{caption!r} does not label {role} {name!r}")


def run_drill(session, reader):
    pyatspi = reader.pyatspi
    operations = reader.labelled("Выберите действие")
    wait_for("the focus on the operation list", lambda: reader.focused(operations))

    session.key("Down")  # addition
    wait_for("the window caption of the pick", lambda: reader.frame().name == "Сложение")
    check(reader.choice("Действие") == " Сложение", "the operation list shows another item")
    session.key("Tab", "alt+Down", "Down", "Return")  # level 2
    wait_for("the level pick", lambda: reader.choice("Уровень") == " 2")
    session.key("Tab", "Down")  # one minute
    wait_for("the minutes pick", lambda: reader.choice("Время, мин.") == " 1")
    session.key("Tab")
    wait_for("the focus on Start", lambda: reader.focused(reader.element("push button", "Начать")))
    session.key("Return")
    started = time.monotonic()

    wait_for("the drill to start", lambda: reader.focused(reader.element("text", "Ответ")))
    check(not reader.has(reader.element("push button", "Начать"), pyatspi.STATE_SHOWING), "Start is still shown")
    check(not reader.has(reader.labelled("Действие"), pyatspi.STATE_ENABLED), "the lists are not locked")
    for right in (True, False, True):
        problem = reader.element("label", description="Пример, который нужно решить").name
        answer = solve(problem)
        session.type(str(answer if right else answer + 1))
        wait_for("the typed answer", lambda: reader.text(reader.element("text", "Ответ")) != "")
        session.key("Return")
        wait_for("the answer box emptied", lambda: reader.text(reader.element("text", "Ответ")) == "")
    seconds = wait_for("the seconds shown", lambda: reader.text(reader.element("text", "Прошло времени, с")))
    check(seconds.isdigit() and int(seconds) >= 1, f"the seconds box says {seconds!r}")

    time_up = wait_for("the box saying the time is up", lambda: reader.box(" Внимание!"), timeout=90)
    check(time.monotonic() - started >= 59, "the drill ended early")
    check("Время закончилось!" in reader.box_text(time_up), reader.box_text(time_up))
    time.sleep(BOX_READING_SECONDS)  # the box takes keys once the keyboard has been quiet
    session.press_until("the box saying the time is up gone", ["Return"], lambda: not reader.box(" Внимание!"),
                        focus=" Внимание!")
    summary = wait_for("the summary box", lambda: reader.box(" Ваши успехи"))
    text = reader.box_text(summary)
    for line in ("Решено примеров: 3", "Решено правильно: 2", "Закрыть программу?"):
        check(line in text, f"the summary says {text!r}")
    # "Нет": choose the next drill.
    time.sleep(BOX_READING_SECONDS)
    session.press_until("the focus on \"Нет\"", ["Tab"], lambda: reader.focused(reader.button(summary, "Нет")),
                        focus=" Ваши успехи")
    session.press_until("the summary box gone", ["Return"], lambda: not reader.box(" Ваши успехи"),
                        focus=" Ваши успехи")

    wait_for("the lists back for the next drill",
             lambda: not reader.box(" Ваши успехи")
             and reader.has(reader.labelled("Выберите действие"), pyatspi.STATE_ENABLED))
    session.give_focus_to_window("Цифрокрут!")
    wait_for("the focus back on the operation list", lambda: reader.focused(reader.labelled("Выберите действие")))


def check_results_file(session):
    written = (session.work / RESULTS_FILE).read_bytes().decode("cp1251")
    check(re.fullmatch(r"[^\r\n]+\. Сложение-2, 1 мин\., примеров: 3, решено правильно: 2\.\r\n", written),
          f"the results file holds {written!r}")


def run_session(session, checks, done, deadline=DEADLINE_SECONDS):
    """Starts `session`, hands `checks` a screen reader on its AT-SPI bus and
    ends every process again. Returns the exit status: 0, with `done` said,
    when the checks pass and the program is still running; 1, with the
    failure said, when a check fails or `deadline` seconds pass."""

    def out_of_time(*_):
        raise OutOfTime(f"not done within {deadline} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    signal.alarm(deadline)
    try:
        session.start()
        # The AT-SPI client library finds the bus through the session's
        # environment, so it is loaded only now.
        os.environ.update({key: session.env[key] for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        import pyatspi
        checks(ScreenReader(pyatspi, session.program.name))
        check(session.app_process.poll() is None, "the program ended")
    except (Failure, OutOfTime) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
        session.stop()
    print(done)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", type=Path)
    session = Session(parser.parse_args().program.resolve())

    def checks(reader):
        welcome = wait_for("the welcome box", lambda: reader.box("Программа \"Цифрокрут\""))
        check("помогает учащимся младших классов" in reader.box_text(welcome), reader.box_text(welcome))
        title = welcome.name
        session.press_until("the welcome box gone", ["Return"], lambda: not reader.box(title), focus=title)
        check_names_and_roles(reader)
        session.give_focus_to_window("Цифрокрут!")
        run_drill(session, reader)
        check_results_file(session)

    return run_session(session, checks, "the window read over AT-SPI and a drill run with keys alone")


if __name__ == "__main__":
    sys.exit(main())
