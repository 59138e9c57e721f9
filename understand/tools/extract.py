#!/usr/bin/env python3
"""Write one labelling sheet per table: understand/corpus/tables.jsonl.

Usage (from the worktree root, after building the converter):
    python3 understand/tools/extract.py [path/to/nimbrell-convert]

For every page of understand/corpus/pages.tsv it runs
`nimbrell-convert --json` (default build/cli/nimbrell-convert) and reads the
page once more with html.parser for what the grid does not keep: the
table's own <caption>, its attributes, its nesting depth, the nearest
heading, the last title-like element (class "title", a b/strong line) and
the 30 words just before it.  Tables are matched in the converter's order,
which is the order their closing tags appear.  Each sheet holds the first
12 rows, each cell cut to 60 characters.  Standard library only.
"""
import html.parser, json, os, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(os.path.dirname(HERE), "corpus")
ROWS, CELL, WORDS = 12, 60, 30
HEADINGS = {"h1", "h2", "h3", "h4", "h5", "h6"}
SKIP = {"script", "style", "noscript", "template"}
VOID = {"br", "hr", "img", "input", "meta", "link", "area", "base", "col",
        "embed", "param", "source", "track", "wbr"}


def squash(s, n=None):
    s = " ".join(s.split())
    return s if n is None or len(s) <= n else s[: n - 1] + "…"


class Context(html.parser.HTMLParser):
    """Collects, per table in closing order, what a reader sees around it."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.words = []          # all text words so far, outside skipped tags
        self.heading = ""
        self.title_hint = ""
        self.grab = []           # open capture stack: [tag, kind, pieces]
        self.skip = 0
        self.open_tables = []    # per open table: its record
        self.done = []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag in SKIP:
            self.skip += 1
            return
        if tag == "table":
            rec = {"depth": len(self.open_tables), "heading": self.heading,
                   "title_hint": self.title_hint,
                   "before": " ".join(self.words[-WORDS:]),
                   "html_caption": "", "inner_tables": 0,
                   "attrs": {k: squash(v or "", 80) for k, v in a.items()
                             if k in ("class", "id", "role", "border",
                                      "summary", "width", "cellpadding")}}
            for t in self.open_tables:
                t["inner_tables"] += 1
            self.open_tables.append(rec)
            return
        kind = None
        cls = (a.get("class") or "").split()
        if tag in HEADINGS:
            kind = "heading"
        elif tag == "caption":
            kind = "caption"
        elif "title" in cls or tag in ("b", "strong", "dt"):
            kind = "title"
        if kind and tag not in VOID:
            self.grab.append([tag, kind, []])

    def handle_endtag(self, tag):
        if tag in SKIP:
            self.skip = max(0, self.skip - 1)
            return
        if tag == "table":
            if self.open_tables:
                self.done.append(self.open_tables.pop())
            return
        for i in range(len(self.grab) - 1, -1, -1):
            if self.grab[i][0] == tag:
                _, kind, pieces = self.grab.pop(i)
                text = squash(" ".join(pieces), 200)
                if kind == "heading" and text:
                    self.heading, self.title_hint = text, ""
                elif kind == "caption" and self.open_tables:
                    self.open_tables[-1]["html_caption"] = text
                elif kind == "title" and text:
                    self.title_hint = text
                break

    def handle_data(self, data):
        if self.skip:
            return
        for g in self.grab:
            g[2].append(data)
        self.words.extend(data.split())
        if len(self.words) > 4 * WORDS:
            del self.words[:-WORDS]

    def close(self):
        super().close()
        while self.open_tables:
            self.done.append(self.open_tables.pop())


def read_text(path):
    raw = open(path, "rb").read()
    for enc in ("utf-8", "cp1252"):
        try:
            return raw.decode(enc)
        except UnicodeDecodeError:
            pass
    return raw.decode("latin-1")


def sheets(page_id, page_path, conv_json):
    ctx = Context()
    ctx.feed(read_text(page_path))
    ctx.close()
    tables = json.load(open(conv_json, encoding="utf-8"))["tables"]
    aligned = len(ctx.done) == len(tables)
    for i, t in enumerate(tables):
        c = ctx.done[i] if aligned else {}
        yield {"page": page_id, "table": t["number"], "rows": t["rows"],
               "columns": t["columns"], "markup_head_rows": t["head_rows"],
               "cut": t["cut"],
               "cells": [[squash(x, CELL) for x in r] for r in t["cells"][:ROWS]],
               "caption": c.get("html_caption", ""),
               "grid_caption": squash(t["caption"], 120),
               "heading": c.get("heading", ""),
               "title_hint": c.get("title_hint", ""),
               "before": c.get("before", ""),
               "depth": c.get("depth", -1),
               "inner_tables": c.get("inner_tables", -1),
               "attrs": c.get("attrs", {}), "aligned": aligned}


def main():
    conv = sys.argv[1] if len(sys.argv) > 1 else "build/cli/nimbrell-convert"
    pages = [l.rstrip("\n").split("\t")
             for l in open(os.path.join(CORPUS, "pages.tsv"), encoding="utf-8")][1:]
    out = open(os.path.join(CORPUS, "tables.jsonl"), "w", encoding="utf-8")
    total = misaligned = 0
    with tempfile.TemporaryDirectory() as tmp:
        for pid, rel, *_ in pages:
            src = os.path.join(CORPUS, rel)
            odir = os.path.join(tmp, pid)
            subprocess.run([conv, "--json", "-o", odir, src], check=True,
                           stdout=subprocess.DEVNULL)
            base = os.path.splitext(os.path.basename(src))[0] + ".json"
            for s in sheets(pid, src, os.path.join(odir, base)):
                out.write(json.dumps(s, ensure_ascii=False) + "\n")
                total += 1
                misaligned += not s["aligned"]
    print("%d tables, %d on pages whose tables could not be matched"
          % (total, misaligned), file=sys.stderr)


if __name__ == "__main__":
    main()
