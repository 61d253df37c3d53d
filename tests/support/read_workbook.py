"""Prints every sheet of a workbook as JSON: {"sheet name": [[cell, ...], ...]}.

Tests read what the program wrote with an independent reader, so a file that only
the writer understands fails them."""
import json
import sys

import openpyxl


def cell_value(value):
    if value is None:
        return None
    if isinstance(value, float) and value.is_integer():
        return int(value)
    return value


def main(path):
    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    sheets = {}
    for sheet in book.worksheets:
        sheets[sheet.title] = [[cell_value(v) for v in row] for row in sheet.iter_rows(values_only=True)]
    json.dump(sheets, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
