// The spreadsheet application's automation objects, writing workbooks as .xlsx files.
#pragma once

namespace kz {

// Registers the workbook writer under the program identifier "Excel.Application", so that
// CreateOleObject("Excel.Application") gives an application object answering late-bound calls:
//
//   application  SheetsInNewWorkbook, Workbooks (WorkBooks), Visible, DisplayAlerts,
//                ScreenUpdating, ActiveWorkbook, ActiveSheet, Quit
//   workbooks    Add, Count, Item(i), Close
//   workbook     ActiveSheet, Sheets / Worksheets (i or name), SaveAs(FileName), Save, Close,
//                FullName (the file actually written), Name
//   sheet        Name, Cells (Item(row, col), or Cells(row, col)), Columns(i or "A" or "A:C"),
//                Select, Activate, Index
//   range        Value, Value2, Item, Select, Activate, NumberFormat, NumberFormatLocal, Font,
//                ColumnWidth, Row, Column
//   font         Name, Size, Bold, Italic, FontStyle, Underline, Strikethrough, Color,
//                ColorIndex
//
// Rows and columns count from 1 (rows to 1,048,576, columns to 16,384); anything else raises
// EOleError. Nothing is shown: Visible is only recorded. A workbook keeps its cells until
// SaveAs, so cells can be written in any order and restyled after their values.
void RegisterExcelApplication();

}  // namespace kz
