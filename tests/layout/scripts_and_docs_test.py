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
