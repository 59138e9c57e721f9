#!/usr/bin/env python3
"""Turn a labeller's shorthand into rows of understand/corpus/labels.tsv.

Usage:  python3 understand/tools/label.py < batch.txt

Shorthand, one table a line, after a line "@PAGE_ID" naming the page:
    NUMBER KIND HEAD_ROWS KEY_COLUMN TITLE [NOTE ...]
KIND is one letter: L layout, R relational, E entity, M matrix, O other.
TITLE says where the title the labeller read comes from: T the title-like
element shown by show.py, H the nearest heading, C the <caption>, - none,
or =Some literal text (underscores stand for spaces).  The expanded text is
written, not the code.  A table labelled again replaces its earlier row.
Standard library only.
"""
import json, os, sys

CORPUS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "corpus")
KINDS = {"L": "layout", "R": "relational", "E": "entity", "M": "matrix", "O": "other"}
HEADER = ["page", "table", "kind", "head_rows", "key_column", "title", "note"]


def main():
    sheets = {}
    for line in open(os.path.join(CORPUS, "tables.jsonl"), encoding="utf-8"):
        s = json.loads(line)
        sheets[(s["page"], s["table"])] = s
    path = os.path.join(CORPUS, "labels.tsv")
    rows = {}
    if os.path.exists(path):
        for l in list(open(path, encoding="utf-8"))[1:]:
            f = l.rstrip("\n").split("\t")
            rows[(f[0], int(f[1]))] = f
    page = None
    for line in sys.stdin:
        line = line.strip()
        if not line or line.startswith("%"):
            continue
        if line.startswith("@"):
            page = line[1:]
            continue
        num, kind, head, key, title, *note = line.split()
        s = sheets[(page, int(num))]
        if title == "T":
            title = s["title_hint"]
        elif title == "H":
            title = s["heading"]
        elif title == "C":
            title = s["caption"]
        elif title == "-":
            title = ""
        elif title.startswith("="):
            title = title[1:].replace("_", " ")
        else:
            sys.exit("%s #%s: title code %r is not T, H, C, - or =text" % (page, num, title))
        title = title.replace(" ¶", "").replace("¶", "").strip()
        k = int(key)
        assert -1 <= k < s["columns"] and 0 <= int(head) <= s["rows"], line
        rows[(page, int(num))] = [page, num, KINDS[kind], head, key,
                                  title.replace("\t", " "), " ".join(note)]
    with open(path + ".tmp", "w", encoding="utf-8") as fh:
        fh.write("\t".join(HEADER) + "\n")
        for key in sorted(rows, key=lambda k: (k[0], k[1])):
            fh.write("\t".join(rows[key]) + "\n")
    os.replace(path + ".tmp", path)
    print("%d tables labelled" % len(rows), file=sys.stderr)


if __name__ == "__main__":
    main()
