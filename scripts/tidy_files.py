#!/usr/bin/env python3
"""Runs clang-tidy over every source of the program, a few files at a time,
and remembers the files it found clean.

The program's sources are every .cpp file under the folders named on the
command line, at any depth. Each must be checked: one that the build's compile
commands do not list, and that is not named in BUILT_ELSEWHERE below, fails
the check, so a new folder or a file left out of the build cannot pass
unchecked. The summary says how many files were checked.

A file is checked again unless an earlier check found it clean with exactly
the same input: the same clang-tidy, the same .clang-tidy, the same compile
command, the preprocessed source with its line markers (every header it
includes, the system's too), and the bytes of the file itself and of each of
the project's files it includes, comments and NOLINT markers with them. The
record of clean files is kept outside the checkout, in
${XDG_CACHE_HOME:-~/.cache}/dyeloom/tidy/, keyed by a hash of all that with
the checkout's own path taken out, so a fresh clone on the same machine
reuses it. A file with findings is never recorded, so it fails every time.

A target built from combined files (CMake's unity build) lists only the
combined files; each file they include is checked on its own, with the
combined file's compile command.

    tidy_files.py BUILD_DIR ROOT JOBS FOLDER...

Writes BUILD_DIR/clang-tidy.log (every clang-tidy run's output) and prints a
summary; exits 1 on any finding, compiler error or failed run, and when a
source of the program was not checked.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys


def command_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


COMBINED = re.compile(r"/Unity/unity_[0-9]+_[a-z]+\.[a-z]+$")
MEMBER = re.compile(r'^#include "([^"]+)"$', re.M)


def separate(entries):
    """The entries with each combined file replaced by the files it includes,
    each with the combined file's command and itself in that file's place."""
    out = []
    for entry in entries:
        combined = os.path.join(entry["directory"], entry["file"])
        if not COMBINED.search(combined):
            out.append(entry)
            continue
        with open(combined, encoding="utf-8") as f:
            members = MEMBER.findall(f.read())
        if not members:
            raise SystemExit(f"check-tidy: {combined} includes no file")
        args = command_of(entry)
        for member in members:
            out.append({"directory": entry["directory"], "file": member,
                        "arguments": [member if arg in (entry["file"], combined) else arg
                                      for arg in args]})
    return out


# Sources the native build does not compile, each checked with the command of
# a neighbour that it builds beside, and the arguments that stand in for the
# rest of its own build. The WebAssembly module's exports include
# emscripten's header, from the sysroot Debian's emscripten ships, searched
# after the system's headers so that nothing else of emscripten's takes their
# place.
BUILT_ELSEWHERE = {
    "web/binding/Exports.cpp": ("web/binding/WebApi.cpp",
                                ["-idirafter", "/usr/share/emscripten/cache/sysroot/include"]),
}


def program_sources(root, folders):
    """Every .cpp file under the folders, at any depth."""
    found = set()
    for folder in folders:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            raise SystemExit(f"check-tidy: {top} is not a folder")
        for parent, _, names in os.walk(top):
            found.update(os.path.realpath(os.path.join(parent, name))
                         for name in names if name.endswith(".cpp"))
    return found


def with_file(entry, old, new, extra):
    """The entry's command compiling new instead of old, with extra arguments."""
    args = command_of(entry)
    swapped = [new if os.path.realpath(os.path.join(entry["directory"], arg)) == old else arg
               for arg in args]
    if swapped == args:
        raise SystemExit(f"check-tidy: the command for {old} does not name it")
    return {"directory": entry["directory"], "file": new,
            "arguments": swapped[:1] + extra + swapped[1:]}


def preprocess_args(args):
    """The compile command turned into one that preprocesses to stdout, with
    the line markers that name each file included."""
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if arg.startswith("-o") and len(arg) > 2:
            continue
        out.append(arg)
    return out + ["-E", "-o", "-"]


LINE_MARKER = re.compile(rb'^# [0-9]+ "((?:[^"\\]|\\.)*)"', re.M)


def included_files(preprocessed, directory):
    """The files the preprocessed source's line markers name."""
    names = set()
    for match in LINE_MARKER.finditer(preprocessed):
        name = match.group(1).decode("utf-8", "surrogateescape")
        if name.startswith("<"):
            continue  # <built-in>, <command line>
        names.add(os.path.realpath(os.path.join(directory, name.replace("\\\\", "\\"))))
    return names


def main():
    if len(sys.argv) < 5:
        print("usage: tidy_files.py BUILD_DIR ROOT JOBS FOLDER...", file=sys.stderr)
        return 2
    build, root, jobs = sys.argv[1], os.path.realpath(sys.argv[2]), int(sys.argv[3])
    folders = sys.argv[4:]
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = separate(json.load(f))
    sources = program_sources(root, folders)
    chosen = {}
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if path in sources:
            chosen[path] = entry
    for source, (neighbour, extra) in BUILT_ELSEWHERE.items():
        path, beside = os.path.join(root, source), os.path.join(root, neighbour)
        if path in sources and path not in chosen and beside in chosen:
            entry = with_file(chosen[beside], beside, path, extra)
            entries.append(entry)
            chosen[path] = entry
    unchecked = sorted(sources - set(chosen))
    if unchecked:
        print(f"check-tidy: {len(unchecked)} of the program's {len(sources)} sources are not in "
              f"{build}/compile_commands.json, so clang-tidy cannot check them:", file=sys.stderr)
        for path in unchecked:
            print("  " + os.path.relpath(path, root), file=sys.stderr)
        return 1

    header_filter = "^" + re.escape(root) + "/(" + "|".join(re.escape(f) for f in folders) + ")/"
    # clang-tidy reads the commands, combined files taken apart, from a
    # database of their own.
    database = os.path.join(build, "tidy-commands")
    os.makedirs(database, exist_ok=True)
    with open(os.path.join(database, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(entries, f, indent=1)
    tidy = ["clang-tidy", "-p", database, "-quiet", "-header-filter=" + header_filter,
            "-extra-arg=-Wno-unknown-warning-option"]
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True,
                             check=True).stdout
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        config = f.read()
    cache = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"),
                         "dyeloom", "tidy")
    os.makedirs(cache, exist_ok=True)
    build_rel = os.path.relpath(os.path.realpath(build), root)
    root_bytes = root.encode()

    def key_of(path, entry):
        args = command_of(entry)
        pre = subprocess.run(preprocess_args(args), cwd=entry["directory"], capture_output=True)
        if pre.returncode != 0:
            return None  # clang-tidy will report the compiler's error
        h = hashlib.sha256()
        for part in (version.encode(), config, " ".join(tidy[3:]).encode(), " ".join(args).encode(),
                     os.path.relpath(path, root).encode(), build_rel.encode()):
            h.update(part.replace(root_bytes, b"<root>") + b"\0")
        h.update(pre.stdout.replace(root_bytes, b"<root>"))
        # The preprocessor drops comments, NOLINT markers among them: the
        # project's own files count byte for byte.
        own = {path} | {name for name in included_files(pre.stdout, entry["directory"])
                        if name.startswith(root + "/")}
        for name in sorted(own):
            h.update(b"\0" + os.path.relpath(name, root).encode() + b"\0")
            with open(name, "rb") as f:
                h.update(f.read())
        return h.hexdigest()

    def check(path):
        key = key_of(path, chosen[path])
        if key and os.path.exists(os.path.join(cache, key)):
            return path, True, 0, ""
        run = subprocess.run(tidy + [path], capture_output=True, text=True)
        text = run.stdout + run.stderr
        clean = run.returncode == 0 and not re.search(r"(warning|error): ", text)
        if clean and key:
            with open(os.path.join(cache, key), "w", encoding="utf-8"):
                pass
        return path, False, run.returncode, text

    failed = []
    reused = 0
    with open(os.path.join(build, "clang-tidy.log"), "w", encoding="utf-8") as log, \
            concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, cached, status, text in pool.map(check, sorted(chosen)):
            if cached:
                reused += 1
                log.write(f"{path}: clean when last checked with this input\n")
                continue
            log.write(f"clang-tidy {path} (exit {status})\n{text}\n")
            if status != 0 or re.search(r"(warning|error): ", text):
                failed.append(path)
                findings = [line for line in text.splitlines()
                            if re.search(r"(warning|error): ", line)]
                print("\n".join(findings[:40]) if findings else text[-4000:])
    total = len(chosen)
    if failed:
        print(f"check-tidy: findings or failures in {len(failed)} of {total} files; "
              f"full log in {build}/clang-tidy.log", file=sys.stderr)
        return 1
    print(f"check-tidy: no findings in all {total} of the program's sources "
          f"({total - reused} checked now, {reused} unchanged since a clean check)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
