#!/usr/bin/env python3
"""Moves planted faults after code moved between files:

    tools/lib/move-faults.py LIST FILE...

Each entry of LIST (tools/mutants/SOURCE.txt) whose snippet no longer
matches SOURCE exactly once but matches exactly one of the FILEs exactly
once moves to that FILE's list, with the comment block above it; the
entries that match nowhere are reported and stay.
"""
import os
import sys


def entries(path):
    """The list's header and its entries, each with the comments before it."""
    lines = open(path, encoding="utf-8").read().split("\n")
    header, items, pending = [], [], []
    for line in lines:
        if line.startswith("- "):
            items.append({"lead": pending, "body": [line]})
            pending = []
        elif line.startswith(("+", "= ")) and items and not pending:
            items[-1]["body"].append(line)
        elif not items:
            header.append(line)
        else:
            pending.append(line)
    return header, items, pending


def count(text, snippet):
    return text.count(snippet.replace("<NL>", "\n"))


def main():
    source_list, files = sys.argv[1], sys.argv[2:]
    source = source_list[len("tools/mutants/"):-len(".txt")]
    header, items, tail = entries(source_list)
    text = open(source, encoding="utf-8").read()
    others = {f: open(f, encoding="utf-8").read() for f in files}
    stay, moved = [], {f: [] for f in files}
    for item in items:
        snippet = item["body"][0][2:]
        if count(text, snippet) == 1:
            stay.append(item)
            continue
        hits = [f for f in files if count(others[f], snippet) == 1]
        if len(hits) == 1:
            moved[hits[0]].append(item)
        else:
            print(f"{source_list}: matches nowhere once: {snippet}", file=sys.stderr)
            stay.append(item)

    def write(path, head, chosen):
        out = list(head)
        for item in chosen:
            lead = [l for l in item["lead"] if l.strip()]
            if lead:
                out += [""] + lead
            out += [""] + item["body"]
        open(path, "w", encoding="utf-8").write("\n".join(out).strip("\n") + "\n")

    write(source_list, [l for l in header if l.strip()], stay)
    for f, chosen in moved.items():
        if not chosen:
            continue
        path = f"tools/mutants/{f}.txt"
        if os.path.exists(path):
            head, old, _ = entries(path)
            write(path, [l for l in head if l.strip()], old + chosen)
        else:
            write(path, [f"# Planted faults in {f} (the list format: tools/mutants/README.md)."],
                  chosen)
        print(f"{len(chosen)} moved to {path}")


main()
