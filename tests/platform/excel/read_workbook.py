#!/usr/bin/python3
"""Dumps every cell of a workbook so that tests can compare it with what they wrote.

Usage: read_workbook.py FILE. A .xls file is read with xlrd, a .xlsx file with openpyxl.
Output lines: "warning<TAB>text" for anything the reader complained of, "sheet<TAB>name",
"width<TAB>col<TAB>characters" for each column given a width, then one line per non-empty cell:
"row<TAB>col<TAB>type<TAB>value" with rows and columns numbered as each writer numbers them
(from 0 in .xls, from 1 in .xlsx); type is text, number, bool or blank (a formatted cell
without a value). A .xlsx line adds a fifth field: number format|font name|size|bold|italic|
underline|strike|colour. Texts escape backslash, tab, CR and LF as \\\\, \\t, \\r and \\n.
"""
import sys


def text(s):
    return (s.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r")
            .replace("\n", "\\n"))


def number(v):
    if isinstance(v, bool):
        return "1" if v else "0"
    return repr(float(v))


def warn(log):
    for line in log.splitlines():
        if line.strip():
            print("warning\t" + text(line.strip()))


def dump_xls(path):
    import io
    import xlrd
    log = io.StringIO()
    book = xlrd.open_workbook(path, logfile=log, formatting_info=True)
    warn(log.getvalue())
    for sheet in book.sheets():
        print("sheet\t" + text(sheet.name))
        for col, info in sorted(sheet.colinfo_map.items()):
            print("width\t%d\t%s" % (col, number(info.width / 256.0)))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    print("%d\t%d\ttext\t%s" % (r, c, text(cell.value)))
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    print("%d\t%d\tnumber\t%s" % (r, c, number(cell.value)))
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    print("%d\t%d\tbool\t%s" % (r, c, number(cell.value)))
                elif cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    print("%d\t%d\tother\t%r" % (r, c, cell.value))


def color(font):
    c = font.color
    if c is None:
        return "-"
    if c.type == "rgb" and isinstance(c.rgb, str):
        return c.rgb
    if c.type == "indexed":
        return "indexed:%d" % c.indexed
    if c.type == "theme":
        return "theme:%d" % c.theme
    return "-"


def dump_xlsx(path):
    import warnings
    import openpyxl
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        book = openpyxl.load_workbook(path)
    warn("\n".join(str(w.message) for w in caught))
    for sheet in book.worksheets:
        print("sheet\t" + text(sheet.title))
        if sheet.freeze_panes:
            print("frozen\t" + sheet.freeze_panes)
        if sheet.auto_filter.ref:
            print("filter\t" + sheet.auto_filter.ref)
        for letter, dim in sorted(sheet.column_dimensions.items()):
            if dim.customWidth:
                col = openpyxl.utils.column_index_from_string(letter)
                print("width\t%d\t%s" % (col, number(dim.width)))
        for row in sheet.iter_rows():
            for cell in row:
                v = cell.value
                f = cell.font
                style = "|".join([
                    cell.number_format, f.name or "-", number(f.sz or 0),
                    "1" if f.b else "0", "1" if f.i else "0", f.u or "-",
                    "1" if f.strike else "0", color(f)])
                if v is None:
                    if cell.has_style:
                        print("%d\t%d\tblank\t\t%s" % (cell.row, cell.column, style))
                    continue
                if isinstance(v, bool):
                    kind, shown = "bool", number(v)
                elif isinstance(v, (int, float)):
                    kind, shown = "number", number(v)
                elif isinstance(v, str):
                    kind, shown = "text", text(v)
                else:
                    kind, shown = "other", text(repr(v))
                print("%d\t%d\t%s\t%s\t%s" % (cell.row, cell.column, kind, shown, style))


def main():
    path = sys.argv[1]
    if path.lower().endswith(".xlsx"):
        dump_xlsx(path)
    else:
        dump_xls(path)


if __name__ == "__main__":
    main()
