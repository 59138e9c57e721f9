#!/usr/bin/env python3
"""Show labelling sheets compactly, page by page, for a person to label.

Usage:  python3 understand/tools/show.py [PAGE_ID_PREFIX ...] [--rows N] [--unlabelled]

Prints each table as: its number, rows x columns, depth, attributes, the
<caption>, the heading (H), the title-like element (T) and the words before
it (B), then its first rows with cells joined by ' | '.  Standard library
only.
"""
import json, os, sys

CORPUS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "corpus")


def labelled():
    path = os.path.join(CORPUS, "labels.tsv")
    if not os.path.exists(path):
        return set()
    return {tuple(l.split("\t")[:2]) for l in open(path, encoding="utf-8")}


def main():
    args = sys.argv[1:]
    rows = 4
    if "--rows" in args:
        i = args.index("--rows")
        rows = int(args[i + 1])
        del args[i:i + 2]
    skip = labelled() if "--unlabelled" in args else set()
    prefixes = [a for a in args if not a.startswith("--")]
    page = None
    for line in open(os.path.join(CORPUS, "tables.jsonl"), encoding="utf-8"):
        s = json.loads(line)
        if prefixes and not any(s["page"].startswith(p) for p in prefixes):
            continue
        if (s["page"], str(s["table"])) in skip:
            continue
        if s["page"] != page:
            page = s["page"]
            print("@" + page)
        attrs = " ".join("%s=%s" % kv for kv in s["attrs"].items())
        print("#%d %dx%d d%d%s mh%d [%s]" % (s["table"], s["rows"], s["columns"], s["depth"],
              "+%d" % s["inner_tables"] if s["inner_tables"] else "", s["markup_head_rows"], attrs)
              + (" C:" + s["caption"] if s["caption"] else "")
              + " H:" + s["heading"][:50] + (" T:" + s["title_hint"][:50] if s["title_hint"] else "")
              + " B:" + s["before"][-50:])
        for r in s["cells"][:rows]:
            print("   " + " | ".join(c[:30] for c in r)[:150])


if __name__ == "__main__":
    main()
