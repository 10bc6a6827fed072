#!/usr/bin/env python3
"""clang-tidy's checks (.clang-tidy) over every source file of a build, fast.

Most of a clang-tidy run is parsing the headers a file includes (the standard
library, GoogleTest), not checking the file itself. So the sources of each
build target are checked together, as one translation unit that includes them
all, and the headers are parsed once per target instead of once per file. A
unity build's entries (CMAKE_UNITY_BUILD) stand for the files they include.
A target whose files do not compile together (two files defining the same
name in an anonymous namespace, say) is checked file by file, and named.

Qt's overrides keep Qt's names, so the Qt front end's own folder is left out.

Usage: scripts/tidy.py BUILD_DIR   (the build's compile_commands.json)
Writes BUILD_DIR/tidy.log; exit 0 when no check fails, 1 with the faults.
"""
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKED = re.compile(r"^%s/(src|tests|tools|bench|fuzz)/((?!platform/gui/qt/).)*\.cpp$" % re.escape(ROOT))
HEADERS = "^%s/(src|tests|tools|bench|fuzz)/" % ROOT
FAULT = re.compile(r"^/.*: (error|warning): ")
# A diagnostic of the compiler itself, not of a check: the files did not
# compile together.
COMPILE_ERROR = re.compile(r"\[clang-diagnostic-error\]$|^error: |: fatal error: ")


def find_tidy():
    for name in ("clang-tidy", "clang-tidy-14"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("clang-tidy not found")


def target_of(entry):
    """The build target an entry belongs to, from its object path."""
    args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    out = args[args.index("-o") + 1] if "-o" in args else entry["file"]
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
    return (entry["directory"], match.group(1) if match else out), args


UNITY_INCLUDE = re.compile(r'^#include "(.*)"$', re.M)


def sources_of(path):
    """The files an entry compiles: a unity source's includes, or itself."""
    if "/Unity/unity_" not in path:
        return [path]
    with open(path) as f:
        return [os.path.realpath(p) for p in UNITY_INCLUDE.findall(f.read())]


def groups_of(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    groups = {}
    for entry in entries:
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        files = [path for path in sources_of(source) if CHECKED.match(path)]
        if not files:
            continue
        key, args = target_of(entry)
        group = groups.setdefault(key, {"directory": entry["directory"], "args": args,
                                        "source": source, "files": []})
        group["files"].extend(files)
    return list(groups.values())


def entry_for(group, source):
    """The group's compile command, compiling source instead, with no output."""
    args = list(group["args"])
    for i, arg in enumerate(args):
        if os.path.realpath(os.path.join(group["directory"], arg)) == group["source"]:
            args[i] = source
    if "-o" in args:
        i = args.index("-o")
        del args[i:i + 2]
    return {"directory": group["directory"], "file": source, "arguments": args}


def unity_entry(build, index, group):
    """A compile database entry for one file that includes the group's files."""
    source = os.path.join(build, "tidy-unity", "group%03d.cpp" % index)
    with open(source, "w") as f:
        f.write("".join('#include "%s"\n' % path for path in group["files"]))
    return entry_for(group, source)


def run(tidy, database, path):
    proc = subprocess.run(
        [tidy, "-quiet", "-p", database, "-extra-arg=-Wno-unknown-warning-option",
         "-header-filter=" + HEADERS, path],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return proc.returncode, proc.stdout


def check_group(tidy, build, index, group, source):
    folder = os.path.join(build, "tidy-unity")
    status, output = run(tidy, folder, source)
    if not any(COMPILE_ERROR.search(line) for line in output.splitlines()):
        return status, output, []
    # The files do not compile as one: check them one by one, each with its
    # target's command (a unity build's database lists no file alone).
    folder = os.path.join(folder, "alone%03d" % index)
    os.makedirs(folder)
    with open(os.path.join(folder, "compile_commands.json"), "w") as f:
        json.dump([entry_for(group, path) for path in group["files"]], f)
    results = [run(tidy, folder, path) for path in group["files"]]
    return (max(s for s, _ in results), "".join(o for _, o in results), group["files"])


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/asan"))
    tidy = find_tidy()
    start = time.time()
    groups = groups_of(build)
    folder = os.path.join(build, "tidy-unity")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    entries = [unity_entry(build, i, g) for i, g in enumerate(groups)]
    with open(os.path.join(folder, "compile_commands.json"), "w") as f:
        json.dump(entries, f)
    # Largest groups first, so the last to finish are short.
    order = sorted(range(len(groups)), key=lambda i: -len(groups[i]["files"]))
    log, status, alone = [], 0, []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        futures = [pool.submit(check_group, tidy, build, i, groups[i], entries[i]["file"])
                   for i in order]
        for future in futures:
            code, output, singles = future.result()
            status = max(status, code)
            alone += singles
            log.append(output)
    text = re.sub(r"\x1b\[[0-9;]*m", "", "".join(log))
    with open(os.path.join(build, "tidy.log"), "w") as f:
        f.write(text)
    faults = sorted({line for line in text.splitlines() if FAULT.match(line)})
    files = sum(len(g["files"]) for g in groups)
    if status != 0 or faults:
        print("\n".join(faults) if faults else "\n".join(text.splitlines()[-30:]))
        print("clang-tidy: the check failed (whole output: %s/tidy.log)" % build, file=sys.stderr)
        return 1
    if alone:
        print("clang-tidy: checked alone, as they do not compile together:\n  "
              + "\n  ".join(os.path.relpath(path, ROOT) for path in alone))
    print("clang-tidy: %d files in %d groups (%d checked alone) passed in %d s"
          % (files, len(groups), len(alone), time.time() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
