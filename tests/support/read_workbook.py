"""Prints every sheet of a workbook as JSON: {"sheet name": [[cell, ...], ...]}.

With --typed, each filled cell is {"value": ..., "type": "n" or "s", "format": "..."}: the
cell's stored type and number format, so a test can tell a number from a text that reads
like one.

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


def typed_cell(cell):
    if cell.value is None:
        return None
    return {"value": cell_value(cell.value), "type": cell.data_type, "format": cell.number_format}


def main(path, typed):
    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    sheets = {}
    for sheet in book.worksheets:
        if typed:
            rows = [[typed_cell(c) for c in row] for row in sheet.iter_rows()]
        else:
            rows = [[cell_value(v) for v in row] for row in sheet.iter_rows(values_only=True)]
        sheets[sheet.title] = rows
    json.dump(sheets, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    main(arguments[-1], "--typed" in arguments[:-1])
