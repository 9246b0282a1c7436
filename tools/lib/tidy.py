#!/usr/bin/env python3
"""Runs clang-tidy over sources of a compile database, remembering clean files.

    tools/lib/tidy.py -p BUILD [-j N] [--log LOG] FILE...

Each FILE (absolute, as the database names it) is checked with the flags
the database gives it. A file that clang-tidy finds clean is remembered by
a digest of what clang-tidy reads: the file preprocessed with its flags and
its comments (every header it includes, so that a change to any of them is
seen, a NOLINT comment's too), the flags themselves, .clang-tidy and
clang-tidy's version, all with the source folder's path replaced, so that
another clone of the same sources finds its verdict. A remembered file is
not checked again. The verdicts live in $XDG_CACHE_HOME/numdemo/clang-tidy
(~/.cache/... by default); only clean verdicts are kept, so a finding is
always reported again. Findings go to LOG (default build/tidy.log); the
exit status is 1 when any file has one.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("-p", required=True, help="build folder with compile_commands.json")
    parser.add_argument("-j", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--log", default="build/tidy.log")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    root = os.getcwd()
    with open(os.path.join(args.p, "compile_commands.json"), encoding="utf-8") as f:
        database = {os.path.realpath(e["file"]): e for e in json.load(f)}
    cache = os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"),
        "numdemo", "clang-tidy")
    os.makedirs(cache, exist_ok=True)
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True,
                             text=True, check=True).stdout
    with open(".clang-tidy", encoding="utf-8") as f:
        config = f.read()

    def digest(entry):
        words = shlex.split(entry["command"])
        # A compiler cache before the compiler changes nothing it reads.
        if os.path.basename(words[0]) in ("ccache", "sccache", "distcc"):
            words = words[1:]
        # The compiler and its flags, without the output and the source.
        flags = []
        skip = False
        for w in words[1:]:
            if skip:
                skip = False
                continue
            if w in ("-o", "-c"):
                skip = True
                continue
            flags.append(w)
        pre = subprocess.run([words[0], *flags, "-E", "-P", "-C", entry["file"]],
                             cwd=entry["directory"], capture_output=True, check=False)
        if pre.returncode != 0:
            return None
        h = hashlib.sha256()
        for part in (version, config, " ".join(flags),
                     os.path.relpath(entry["file"], root)):
            h.update(part.replace(root, "@ROOT@").encode() + b"\0")
        h.update(pre.stdout.replace(root.encode(), b"@ROOT@"))
        return h.hexdigest()

    def check(path):
        entry = database.get(os.path.realpath(path))
        if entry is None:
            return f"{path}: not in {args.p}/compile_commands.json\n", False, False
        key = digest(entry)
        if key is not None and os.path.exists(os.path.join(cache, key)):
            return "", True, True
        run = subprocess.run(["clang-tidy", "--quiet", "-p", args.p, path],
                             capture_output=True, text=True, check=False)
        text = run.stdout + run.stderr
        findings = [line for line in text.splitlines()
                    if " warning: " in line or " error: " in line]
        clean = run.returncode == 0 and not findings
        if clean and key is not None:
            with open(os.path.join(cache, key), "w", encoding="utf-8"):
                pass
        return "" if clean else text, clean, False

    failed = 0
    remembered = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.j, 1)) as pool, \
            open(args.log, "a", encoding="utf-8") as log:
        for text, clean, cached in pool.map(check, args.files):
            log.write(text)
            failed += not clean
            remembered += cached
    print(f"clang-tidy: {len(args.files)} files, {remembered} of them remembered "
          f"clean, {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
