#!/usr/bin/env python3
"""Builds the program's manual, one HTML page, from the user sections of README.md.

Usage: manual-from-readme.py README.md OUT.html

The sections for users are the opening text and the sections named in USER_SECTIONS; the
rest (building, benchmarks, fuzzing) is for developers and stays out. Only the Markdown the
README uses is read: headings, paragraphs, lists, indented code, tables, `code`, **bold**.
"""

import html
import re
import sys

USER_SECTIONS = ("Installing the package", "The desktop program", "The command line")
TITLE = "Quillomat manual"


def inline(text):
    parts = re.split(r"(`[^`]*`)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) >= 2:
            out.append("<code>" + html.escape(part[1:-1]) + "</code>")
        else:
            escaped = html.escape(part)
            escaped = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", escaped)
            out.append(escaped)
    return "".join(out)


def table_cells(line):
    # A pipe inside `code` or escaped as \| is part of the cell.
    cells, current, in_code, i = [], "", False, 0
    body = line.strip()
    if body.startswith("|"):
        body = body[1:]
    if body.endswith("|"):
        body = body[:-1]
    while i < len(body):
        ch = body[i]
        if ch == "\\" and i + 1 < len(body) and body[i + 1] == "|":
            current += "|"
            i += 2
            continue
        if ch == "`":
            in_code = not in_code
        if ch == "|" and not in_code:
            cells.append(current.strip())
            current = ""
        else:
            current += ch
        i += 1
    cells.append(current.strip())
    return cells


def user_lines(lines):
    keep, section = [], None
    for line in lines:
        if line.startswith("## "):
            section = line[3:].strip()
        if line.startswith("# "):
            continue
        if section is None or section in USER_SECTIONS:
            keep.append(line)
    return keep


def render(lines):
    out, i = [], 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
        elif line.startswith("## "):
            out.append("<h2>" + inline(line[3:].strip()) + "</h2>")
            i += 1
        elif line.startswith("    "):
            block = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                block.append(lines[i][4:])
                i += 1
            out.append("<pre>" + html.escape("\n".join(block).strip("\n")) + "</pre>")
        elif line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(table_cells(lines[i]))
                i += 1
            out.append("<table>")
            out.append("<tr>" + "".join("<th>" + inline(c) + "</th>" for c in rows[0]) + "</tr>")
            for row in rows[2:]:
                out.append("<tr>" + "".join("<td>" + inline(c) + "</td>" for c in row) + "</tr>")
            out.append("</table>")
        elif line.startswith("- "):
            out.append("<ul>")
            while i < len(lines) and lines[i].startswith("- "):
                item = lines[i][2:]
                i += 1
                while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                    item += " " + lines[i].strip()
                    i += 1
                out.append("<li>" + inline(item) + "</li>")
            out.append("</ul>")
        else:
            paragraph = []
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(("## ", "|", "- ", "    ")):
                paragraph.append(lines[i].strip())
                i += 1
            out.append("<p>" + inline(" ".join(paragraph)) + "</p>")
    return "\n".join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as readme:
        lines = readme.read().splitlines()
    body = render(user_lines(lines))
    page = f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>{TITLE}</title>
<style>
body {{ font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }}
pre, code {{ background: #f4f4f4; }}
pre {{ padding: 0.5em; overflow-x: auto; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #ccc; padding: 0.3em; vertical-align: top; text-align: left; }}
</style>
</head>
<body>
<h1>{TITLE}</h1>
{body}
</body>
</html>
"""
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write(page)


if __name__ == "__main__":
    main()
