#!/usr/bin/env python3
"""The two commands honour the job counts a user sets, and the docs name only files that exist.

Run by CTest (python3 -B -m unittest scripts_and_docs_test, in this folder).
"""

import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Stand-ins for cmake, ctest and nproc that write their arguments to the
# record file; the build fails when FAIL_BUILD is set, which ends run.sh
# after its first build.
RECORDER = """#!/bin/sh
echo "$(basename "$0") $*" >> "$RECORD"
if [ "$(basename "$0")" = nproc ]; then echo 5; exit 0; fi
if [ "$1" = "--build" ] && [ -n "$FAIL_BUILD" ]; then exit 1; fi
exit 0
"""


class CommandsTest(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="zt-scripts-")
        self.addCleanup(shutil.rmtree, self.tree)
        os.makedirs(os.path.join(self.tree, "scripts"))
        for script in ("run.sh", "test.sh"):
            shutil.copy(os.path.join(ROOT, "scripts", script), os.path.join(self.tree, "scripts", script))
        # The package check is not what is tested here.
        with open(os.path.join(self.tree, "scripts", "install-deps.sh"), "w", encoding="utf-8") as out:
            out.write("exit 0\n")
        self.bin = os.path.join(self.tree, "bin")
        os.makedirs(self.bin)
        for tool in ("cmake", "ctest", "nproc"):
            path = os.path.join(self.bin, tool)
            with open(path, "w", encoding="utf-8") as out:
                out.write(RECORDER)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        self.record = os.path.join(self.tree, "record")

    def run_script(self, args, extra_env, fail_build):
        env = {k: v for k, v in os.environ.items() if k not in ("CMAKE_BUILD_PARALLEL_LEVEL", "CTEST_PARALLEL_LEVEL")}
        env.update(extra_env)
        env["PATH"] = self.bin + os.pathsep + env.get("PATH", "")
        env["RECORD"] = self.record
        env["FAIL_BUILD"] = "1" if fail_build else ""
        env.pop("DISPLAY", None)
        if os.path.exists(self.record):
            os.remove(self.record)
        subprocess.run(["bash"] + args, cwd=self.tree, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=False)
        with open(self.record, encoding="utf-8") as f:
            return f.read().splitlines()

    def jobs(self, lines, tool, first_arg):
        found = [line.split() for line in lines if line.startswith(tool + " " + first_arg)]
        self.assertTrue(found, lines)
        words = found[0]
        return words[words.index("-j") + 1]

    def test_the_main_job_builds_with_the_jobs_set_else_one_per_core(self):
        cases = [({}, "5"), ({"CMAKE_BUILD_PARALLEL_LEVEL": "2"}, "2")]
        for env, expected in cases:
            with self.subTest(env=env):
                for args in (["scripts/run.sh", "--headless", "b"], ["scripts/run.sh", "b"]):
                    lines = self.run_script(args, env, fail_build=True)
                    self.assertEqual(self.jobs(lines, "cmake", "--build"), expected, args)

    def test_the_test_command_builds_and_tests_with_the_jobs_set(self):
        cases = [({}, "5", "5"), ({"CMAKE_BUILD_PARALLEL_LEVEL": "2"}, "2", "2"),
                 ({"CMAKE_BUILD_PARALLEL_LEVEL": "2", "CTEST_PARALLEL_LEVEL": "3"}, "2", "3")]
        for env, build, test in cases:
            with self.subTest(env=env):
                lines = self.run_script(["scripts/test.sh", "b"], env, fail_build=False)
                self.assertEqual(self.jobs(lines, "cmake", "--build"), build)
                self.assertEqual(self.jobs(lines, "ctest", "--test-dir"), test)


    def test_the_test_command_removes_only_a_build_folder(self):
        # A folder with files and no CMake cache (the sources, a home) is
        # refused and left whole; a build folder, an empty one and none are
        # built anew.
        def folder(name, files):
            path = os.path.join(self.tree, name)
            os.makedirs(path)
            for file in files:
                with open(os.path.join(path, file), "w", encoding="utf-8") as out:
                    out.write("kept\n")
            return name

        cases = [(folder("sources", ["main.cpp"]), 2, ["main.cpp"]),
                 (folder("old-build", ["CMakeCache.txt", "stale.o"]), 0, None),
                 (folder("empty", []), 0, None),
                 ("none", 0, None)]
        with open(os.path.join(self.tree, "a-file"), "w", encoding="utf-8") as out:
            out.write("kept\n")
        cases.append(("a-file", 2, None))
        for name, status, kept in cases:
            with self.subTest(folder=name):
                env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ.get("PATH", ""), RECORD=self.record)
                if os.path.exists(self.record):
                    os.remove(self.record)
                done = subprocess.run(["bash", os.path.join("scripts", "test.sh"), name], cwd=self.tree, env=env,
                                      capture_output=True, text=True, timeout=60, check=False)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                path = os.path.join(self.tree, name)
                if status:
                    self.assertIn("is no build folder", done.stderr)
                    self.assertFalse(os.path.exists(self.record), "ran after the refusal")
                    self.assertTrue(os.path.exists(path))
                    if kept:
                        self.assertEqual(os.listdir(path), kept)
                else:
                    self.assertFalse(os.path.exists(os.path.join(path, "stale.o")))
                    with open(self.record, encoding="utf-8") as f:
                        self.assertIn("cmake -S . -B " + name, f.read())

    def test_help_shows_the_usage_and_an_unknown_option_is_refused_before_anything_runs(self):
        # An option is never taken for the build folder: nothing is checked,
        # removed, configured or built.
        with open(os.path.join(self.tree, "scripts", "install-deps.sh"), "w", encoding="utf-8") as out:
            out.write('echo "install-deps.sh" >> "$RECORD"\n')
        cases = [(script, args, status) for script in ("run.sh", "test.sh")
                 for args, status in ((["--help"], 0), (["-h"], 0), (["--helpp"], 2), (["-x", "b"], 2))]
        cases.append(("run.sh", ["--headless", "--bogus"], 2))
        for script, args, status in cases:
            with self.subTest(script=script, args=args):
                env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ.get("PATH", ""), RECORD=self.record)
                env.pop("DISPLAY", None)
                if os.path.exists(self.record):
                    os.remove(self.record)
                done = subprocess.run(["bash", os.path.join("scripts", script)] + args, cwd=self.tree, env=env,
                                      capture_output=True, text=True, timeout=60, check=False)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn("Usage: scripts/" + script, done.stdout if status == 0 else done.stderr)
                if status:
                    self.assertIn(args[-2] if args[-1] == "b" else args[-1], done.stderr)
                self.assertFalse(os.path.exists(self.record), "ran: %s" % (
                    open(self.record, encoding="utf-8").read() if os.path.exists(self.record) else ""))
                self.assertEqual(sorted(os.listdir(self.tree)), ["bin", "scripts"])


# Stand-ins for the GUI run's helpers: each says what the real one says on
# its standard error (the chatter the run's output is kept free of) and
# writes its arguments to the record file; the X server and the window
# manager stay until the run stops them.
HELPERS = {
    "Xvfb": 'echo "Xvfb $*" >> "$RECORD"\necho "_XSERVTransmkdir: Owner of /tmp/.X11-unix should be set to root" >&2\n'
            'exec sleep 60\n',
    "xdpyinfo": 'echo "xdpyinfo $*" >> "$RECORD"\nexit 0\n',
    "openbox": 'echo "Openbox-Message: Unable to find a valid menu file" >&2\nexec sleep 60\n',
    "xprop": 'echo "_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x200001"\n',
    "dbus-run-session": 'echo "dbus-daemon[7709]: Failed to set fd limit to 65536: Operation not permitted" >&2\n'
                        'echo "dbus-daemon[7709]: Activating service name=\'org.a11y.Bus\'" >&2\n'
                        'echo "SpiRegistry daemon is running with well-known name - org.a11y.atspi.Registry"\n'
                        'shift\n"$@"\nstatus=$?\n'
                        'echo "X connection to :0 broken (explicit kill or server shutdown)." >&2\nexit $status\n',
}

# The walk's driver: one line of its own on each output.
DRIVER = 'echo "walk: the calibration ran"\necho "walk: the driver\'s own warning" >&2\n'


class GuiRunOutputTest(unittest.TestCase):
    """bash scripts/run.sh without a display: the run's own lines reach its
    output, the helpers' chatter its log folder, and its X server a display
    number no desktop takes by default."""

    def test_the_helpers_chatter_goes_to_the_log_folder(self):
        tree = tempfile.mkdtemp(prefix="zt-gui-run-")
        self.addCleanup(shutil.rmtree, tree)
        os.makedirs(os.path.join(tree, "scripts"))
        shutil.copy(os.path.join(ROOT, "scripts", "run.sh"), os.path.join(tree, "scripts", "run.sh"))
        with open(os.path.join(tree, "scripts", "install-deps.sh"), "w", encoding="utf-8") as out:
            out.write("exit 0\n")
        tools = os.path.join(tree, "bin")
        os.makedirs(tools)
        scripts = dict(HELPERS, cmake='echo "cmake $*" >> "$RECORD"\n', nproc="echo 2\n")
        scripts[os.path.join("..", "b", "tests", "apps", "OrvaneWalkRoad")] = DRIVER
        for name, body in scripts.items():
            path = os.path.normpath(os.path.join(tools, name))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write("#!/bin/sh\n" + body)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        record = os.path.join(tree, "record")
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(PATH=tools + os.pathsep + env.get("PATH", ""), RECORD=record)
        run = subprocess.run(["bash", "scripts/run.sh", "b"], cwd=tree, env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=120, check=False, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        out = run.stdout
        for own in ("walk: the calibration ran", "walk: the driver's own warning"):
            self.assertIn(own, out)
        for chatter in ("dbus-daemon", "Failed to set fd limit", "Activating service", "X connection to",
                        "_XSERVTransmkdir", "Openbox-Message", "SpiRegistry"):
            self.assertNotIn(chatter, out)
        logs = os.path.join(tree, "b", "gui-run", "log")
        logged = ""
        for name in sorted(os.listdir(logs)):
            with open(os.path.join(logs, name), encoding="utf-8") as f:
                logged += f.read()
        for chatter in ("Failed to set fd limit", "Activating service", "X connection to", "_XSERVTransmkdir",
                        "Openbox-Message", "SpiRegistry"):
            self.assertIn(chatter, logged)
        with open(record, encoding="utf-8") as f:
            servers = [line.split()[1] for line in f if line.startswith("Xvfb ")]
        self.assertEqual(len(servers), 1, servers)
        self.assertRegex(servers[0], r"^:\d+$")
        self.assertGreaterEqual(int(servers[0][1:]), 99)
        self.assertIn("log to " + os.path.join("b", "gui-run", "log"), out)


class ProfileNameTest(unittest.TestCase):
    """bash scripts/run.sh --profile-name TEXT hands the name, as one
    argument whatever it holds, to the driver of either road; without it the
    drivers get none."""

    def run_with(self, args, code=0):
        tree = tempfile.mkdtemp(prefix="zt-profile-name-")
        self.addCleanup(shutil.rmtree, tree)
        os.makedirs(os.path.join(tree, "scripts"))
        shutil.copy(os.path.join(ROOT, "scripts", "run.sh"), os.path.join(tree, "scripts", "run.sh"))
        with open(os.path.join(tree, "scripts", "install-deps.sh"), "w", encoding="utf-8") as out:
            out.write("exit 0\n")
        tools = os.path.join(tree, "bin")
        os.makedirs(tools)
        recorder = 'printf "%s|" "$(basename "$0")" "$@" >> "$RECORD"\necho >> "$RECORD"\n'
        scripts = dict(HELPERS, cmake=recorder, nproc="echo 2\n")
        for driver in ("OrvaneWalkRoad", "PravikMonitorAppRoad", "ZtDisplayEvaluationRoad"):
            scripts[os.path.join("..", "b", "tests", "apps", driver)] = recorder
        for name, body in scripts.items():
            path = os.path.normpath(os.path.join(tools, name))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write("#!/bin/sh\n" + body)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        record = os.path.join(tree, "record")
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(PATH=tools + os.pathsep + env.get("PATH", ""), RECORD=record)
        run = subprocess.run(["bash", "scripts/run.sh"] + args, cwd=tree, env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=120, check=False, text=True)
        self.assertEqual(run.returncode, code, run.stdout)
        self.output = run.stdout
        calls = []
        if os.path.exists(record):
            with open(record, encoding="utf-8") as f:
                calls = [line.rstrip("|\n").split("|") for line in f if "|" in line]
        # What was built, apart from the drivers' calls.
        self.built = [call for call in calls if call[0] == "cmake"]
        return [call for call in calls if call[0] != "cmake"]

    def test_the_name_reaches_the_driver_of_either_road(self):
        name = "Монитор 显示器 – \"quoted\" $HOME"
        calls = self.run_with(["--headless", "--profile-name", name, "b"])
        self.assertEqual(calls[0], ["PravikMonitorAppRoad", "b/road", "--name", name])
        calls = self.run_with(["--profile-name", name, "b"])
        self.assertEqual(calls[0], ["OrvaneWalkRoad", "walk", "b/gui-run", "scripts/orvane-walk.py", name])

    def test_a_name_with_a_control_character_is_refused_before_the_build(self):
        for name, code in (("bell\a", "U+0007"), ("Caf\u00e9 \x1b[31m", "U+001B"), ("two\nlines", "U+000A")):
            for road in (["--headless"], []):
                calls = self.run_with(road + ["--profile-name", name, "b"], code=2)
                self.assertEqual(calls, [])
                self.assertEqual(self.built, [])
                self.assertIn("the profile name holds a control character (%s)" % code, self.output)
                self.assertNotIn("Usage", self.output)
                self.assertNotIn("==", self.output)

    def test_without_a_name_the_drivers_get_none(self):
        self.assertEqual(self.run_with(["--headless", "b"])[0], ["PravikMonitorAppRoad", "b/road"])
        self.assertEqual(self.run_with(["b"])[0], ["OrvaneWalkRoad", "walk", "b/gui-run", "scripts/orvane-walk.py"])


class DocsTest(unittest.TestCase):
    def test_every_markdown_file_the_docs_name_exists(self):
        pages = [os.path.join(ROOT, "README.md"), os.path.join(ROOT, "tests", "README.md")]
        docs = os.path.join(ROOT, "docs")
        pages += [os.path.join(docs, name) for name in sorted(os.listdir(docs)) if name.endswith(".md")]
        missing = []
        for page in pages:
            with open(page, encoding="utf-8") as f:
                text = f.read()
            # Links and names in code spans: [..](x.md), `x.md`, `docs/x.md`.
            names = re.findall(r"\]\(([^)#\s]+\.md)(?:#[^)]*)?\)", text)
            names += re.findall(r"`([\w./-]+\.md)`", text)
            for name in names:
                candidates = [os.path.join(os.path.dirname(page), name), os.path.join(ROOT, name)]
                if not any(os.path.exists(c) for c in candidates):
                    missing.append(os.path.relpath(page, ROOT) + ": " + name)
        self.assertEqual(missing, [])


if __name__ == "__main__":
    unittest.main()
