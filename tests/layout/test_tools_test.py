#!/usr/bin/env python3
"""Every program the tests ask for comes with a package that scripts/install-deps.sh installs.

A test whose outside tool is missing fails in CI, so a tool that only a
hand-installed machine has turns CI red on a fresh one. The tool checks of the
test kit (HaveTool, MissingTool, ZT_REQUIRE_TOOL, ZT_REQUIRE_GUI_TOOL,
ZT_NEED_TOOLS) name their programs as string literals or constants holding
one; this test reads them and checks that scripts/test-tools.txt names a
package of install-deps.sh for each. Where dpkg answers, it also
checks that each listed package really brings its program.

Run by CTest (python3 -B -m unittest test_tools_test, in this folder).
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

CHECKS = ("HaveTool", "MissingTool", "ZT_REQUIRE_TOOL", "ZT_REQUIRE_GUI_TOOL", "ZT_NEED_TOOLS")
CALL = re.compile(r"\b(" + "|".join(CHECKS) + r")\s*\(")
CONSTANT = re.compile(r"\b(\w+)\s*(?:\[\])?\s*=\s*\"([^\"]+)\"")
SOURCE_ENDINGS = (".cpp", ".h")
# The kit's own definitions forward a parameter; they ask for no tool.
KIT = os.path.join("support", "ZtTestKit.h")


def source_files(tests_dir):
    for folder, _, files in os.walk(tests_dir):
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(folder, name)


def macro_definition_lines(text):
    """The numbers (from 1) of the lines that #define a macro, continuation lines included."""
    numbers, inside = set(), False
    for number, line in enumerate(text.split("\n"), 1):
        if inside or line.lstrip().startswith("#define"):
            inside = line.rstrip().endswith("\\")
            numbers.add(number)
    return numbers


def argument_text(text, start):
    """The text between the parenthesis that opens at start and the one that closes it."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
    return text[start + 1:]


def constants_of(files):
    found = {}
    for path in files:
        with open(path, encoding="utf-8") as f:
            for name, value in CONSTANT.findall(f.read()):
                found.setdefault(name, value)
    return found


def tools_asked_for(tests_dir):
    """{program: [file:line, ...]} and the list of checks whose program cannot be read."""
    files = [p for p in source_files(tests_dir) if not p.endswith(KIT)]
    constants = constants_of(files)
    tools, unreadable = {}, []
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        in_macros = macro_definition_lines(text)
        for match in CALL.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            where = "%s:%d" % (os.path.relpath(path, tests_dir), line)
            args = argument_text(text, match.end() - 1).strip().strip("{}")
            for token in [t.strip() for t in args.split(",") if t.strip()]:
                literal = re.fullmatch(r'"([^"]+)"', token)
                name = literal.group(1) if literal else constants.get(token)
                if name is None and line in in_macros:
                    continue  # a macro's parameter: its uses name the programs
                if name is None:
                    unreadable.append("%s: %s(%s)" % (where, match.group(1), token))
                else:
                    tools.setdefault(name, []).append(where)
    return tools, unreadable


def read_table(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split("#", 1)[0].split()
            if fields:
                table[fields[0]] = fields[1]
    return table


def install_deps_packages(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"^PACKAGES=\((.*?)^\)", text, re.S | re.M).group(1)
    words = " ".join(line.split("#", 1)[0] for line in block.split("\n")).split()
    return set(words)


def missing_rows(tools, table):
    return ["%s (asked for in %s)" % (tool, ", ".join(sorted(set(places))[:3]))
            for tool, places in sorted(tools.items()) if tool not in table]


def packages_not_installed(table, packages):
    return sorted("%s -> %s" % (tool, pkg) for tool, pkg in table.items()
                  if pkg != "essential" and pkg not in packages)


def run(argv, must_succeed=True):
    try:
        r = subprocess.run(argv, capture_output=True, text=True, timeout=120, check=False)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return r.stdout if r.returncode == 0 or not must_succeed else None


def owners_of(tools):
    """{program: the Debian package that holds it in the system's folders}, one dpkg call for all."""
    candidates = {}
    for tool in tools:
        for folder in ("/usr/bin", "/usr/sbin", "/bin", "/sbin"):
            path = os.path.join(folder, tool)
            if os.path.exists(path):
                for candidate in (os.path.realpath(path), path, path.replace("/usr/", "/", 1)):
                    candidates.setdefault(candidate, tool)
    owners = {}
    out = run(["dpkg-query", "-S"] + sorted(candidates), must_succeed=False) if candidates else ""
    for line in (out or "").split("\n"):
        if ": " in line:
            packages, path = line.split(": ", 1)
            tool = candidates.get(path.strip())
            if tool is not None:
                owners.setdefault(tool, packages.split(",")[0].split(":")[0].strip())
    return owners


def installed_dependencies():
    """{package: the installed packages it depends on}, from one dpkg call over what is installed."""
    out = run(["dpkg-query", "-W", "-f=${Package}\t${Depends}, ${Pre-Depends}\t${Provides}\n"])
    if out is None:
        return None
    depends, providers = {}, {}
    for line in out.split("\n"):
        fields = line.split("\t")
        if len(fields) != 3:
            continue
        name = fields[0]
        # "a (>= 1) | b, c:any" -> a, b, c: any alternative may be the one that brings a program.
        depends[name] = {re.split(r"[\s(:]", alt.strip())[0] for alt in re.split(r"[,|]", fields[1]) if alt.strip()}
        for virtual in fields[2].split(","):
            if virtual.strip():
                providers.setdefault(re.split(r"[\s(:]", virtual.strip())[0], set()).add(name)
    return {name: {real for dep in deps for real in providers.get(dep, set()) | {dep}}
            for name, deps in depends.items()}


def closure_of(package, dependencies):
    seen, todo = set(), [package]
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(dependencies.get(name, ()))
    return seen


def is_essential(package):
    out = run(["dpkg-query", "-W", "-f=${Essential}", package])
    return out is not None and out.strip() == "yes"


class ToolPackagesTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.table = read_table(os.path.join(ROOT, "scripts", "test-tools.txt"))
        self.packages = install_deps_packages(os.path.join(ROOT, "scripts", "install-deps.sh"))

    def test_every_tool_the_tests_ask_for_has_a_package_of_install_deps(self):
        tools, unreadable = tools_asked_for(os.path.join(ROOT, "tests"))
        self.assertGreater(len(tools), 20, "the tool checks were not found")
        self.assertEqual(unreadable, [], "tool checks whose program is neither a string literal nor a constant")
        self.assertEqual(missing_rows(tools, self.table), [],
                         "programs the tests ask for that scripts/test-tools.txt gives no package for")
        self.assertEqual(packages_not_installed(self.table, self.packages), [],
                         "programs whose package scripts/install-deps.sh does not install")

    def test_each_package_brings_its_program_where_dpkg_can_tell(self):
        dependencies = installed_dependencies() if shutil.which("dpkg-query") else None
        if dependencies is None:
            self.skipTest("no dpkg here")
        wrong = []
        owners = owners_of(self.table)
        for tool, package in sorted(self.table.items()):
            owner = owners.get(tool)
            if owner is None:
                continue  # not installed here: nothing to compare
            if package == "essential":
                if not is_essential(owner):
                    wrong.append("%s is in %s, which is not essential" % (tool, owner))
                continue
            if owner not in closure_of(package, dependencies):
                wrong.append("%s is in %s, which %s does not bring" % (tool, owner, package))
        self.assertEqual(wrong, [])


class CheckerTest(unittest.TestCase):
    """The checker itself, on a small tree of tests of its own."""

    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="zt-tools-")
        self.addCleanup(shutil.rmtree, self.tree)

    def write(self, name, text):
        path = os.path.join(self.tree, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_each_form_of_tool_check_is_read(self):
        self.write("A/ATest.cpp", '\n'.join([
            'const char* const kPeer = "peer-tool";',
            'TEST(A, B) {',
            '  if (!zttest::HaveTool("one")) ZT_SKIP_WITHOUT_TOOL();',
            '  const std::string missing = zttest::MissingTool({"two", kPeer});',
            '  ZT_REQUIRE_TOOL("three");',
            '  ZT_REQUIRE_GUI_TOOL("four");',
            '  ZT_NEED_TOOLS("five", "six");',
            '}',
            '#define ZT_NEED_TOOLS(...) \\',
            '  MissingTool({__VA_ARGS__})',
            '#define ZT_REQUIRE_PEERS() \\',
            '  if (!zttest::HaveTool("seven")) return',
        ]))
        tools, unreadable = tools_asked_for(self.tree)
        self.assertEqual(sorted(tools), ["five", "four", "one", "peer-tool", "seven", "six", "three", "two"])
        self.assertEqual(tools["one"], ["A/ATest.cpp:3"])
        self.assertEqual(unreadable, [])

    def test_a_made_up_tool_without_a_package_is_named(self):
        self.write("A/ATest.cpp", 'TEST(A, B) { if (!zttest::HaveTool("made-up-tool")) return; }\n')
        tools, _ = tools_asked_for(self.tree)
        self.assertEqual(missing_rows(tools, {"python3": "python3"}),
                         ["made-up-tool (asked for in A/ATest.cpp:1)"])
        self.assertEqual(packages_not_installed({"made-up-tool": "made-up"}, {"python3"}),
                         ["made-up-tool -> made-up"])

    def test_a_tool_the_checker_cannot_read_is_reported(self):
        self.write("A/ATest.cpp", 'void F(const std::string& name) { zttest::HaveTool(name); }\n')
        _, unreadable = tools_asked_for(self.tree)
        self.assertEqual(unreadable, ["A/ATest.cpp:1: HaveTool(name)"])


if __name__ == "__main__":
    unittest.main()
