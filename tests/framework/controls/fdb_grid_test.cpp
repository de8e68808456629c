// The framework's data grid headless: row colours per record and for the current one, blank
// rows below the records and clicks on them, check-box bitmaps, and ledger amounts read back
// from what was drawn (which digit lands in which box, the colours of the column lines).
#include "framework/controls/fdb_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/properties.h"
#include "platform/vcl/backend.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/ww_controls.h"

namespace kz {
namespace {

using Kind = TCanvas::Op::Kind;

// The colour the recorded operations leave at a point: the last fill or line covering it.
std::optional<TColor> ColorAt(const TCanvas& canvas, int x, int y) {
    std::optional<TColor> color;
    for (const TCanvas::Op& op : canvas.Ops()) {
        const TRect& r = op.rect;
        bool covers = false;
        if (op.kind == Kind::FillRect) {
            covers = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
        } else if (op.kind == Kind::Line && r.Left == r.Right) {
            covers = x >= r.Left && x < r.Left + op.penWidth && y >= std::min(r.Top, r.Bottom) &&
                     y <= std::max(r.Top, r.Bottom);
        } else if (op.kind == Kind::Line && r.Top == r.Bottom) {
            covers = y >= r.Top && y < r.Top + op.penWidth && x >= std::min(r.Left, r.Right) &&
                     x <= std::max(r.Left, r.Right);
        }
        if (covers) color = op.color;
    }
    return color;
}

// The vertical lines drawn inside a cell, left to right.
std::vector<const TCanvas::Op*> ColumnLines(const TCanvas& canvas, const TRect& cell) {
    std::vector<const TCanvas::Op*> lines;
    for (const TCanvas::Op& op : canvas.Ops())
        if (op.kind == Kind::Line && op.rect.Left == op.rect.Right && op.rect.Left > cell.Left &&
            op.rect.Left < cell.Right && op.rect.Bottom == cell.Bottom)
            lines.push_back(&op);
    std::sort(lines.begin(), lines.end(), [](const TCanvas::Op* a, const TCanvas::Op* b) {
        return a->rect.Left < b->rect.Left;
    });
    return lines;
}

// What a ledger cell shows, read from the drawing: the boxes are the spaces between the
// column lines, each text belongs to the box its middle falls in (and must sit centred in
// it), and an empty box reads as a space.
std::string LedgerText(const TCanvas& canvas, const TRect& cell) {
    std::vector<const TCanvas::Op*> lines = ColumnLines(canvas, cell);
    std::vector<std::pair<int, int>> boxes;
    int left = cell.Left;
    for (const TCanvas::Op* line : lines) {
        boxes.emplace_back(left, line->rect.Left);
        left = line->rect.Left + line->penWidth;
    }
    boxes.emplace_back(left, cell.Right);
    std::vector<std::string> shown(boxes.size());
    // Only what is drawn after the cell was last filled whole shows.
    size_t first = 0;
    for (size_t i = 0; i < canvas.Ops().size(); ++i)
        if (canvas.Ops()[i].kind == Kind::FillRect && canvas.Ops()[i].rect == cell) first = i;
    for (size_t i = first; i < canvas.Ops().size(); ++i) {
        const TCanvas::Op& op = canvas.Ops()[i];
        if (op.kind != Kind::TextOut || op.rect.Top < cell.Top || op.rect.Top >= cell.Bottom)
            continue;
        int width = op.clip ? TCanvas().TextWidth(op.text) : op.rect.Width();
        int middle2 = 2 * op.rect.Left + width;  // twice the middle, to stay in integers
        if (middle2 < 2 * cell.Left || middle2 >= 2 * cell.Right) continue;
        for (size_t k = 0; k < boxes.size(); ++k) {
            auto [from, to] = boxes[k];
            if (middle2 < 2 * from || middle2 >= 2 * to) continue;
            EXPECT_LE(std::abs(middle2 - (from + to)), 2) << "'" << op.text << "' off centre";
            EXPECT_TRUE(shown[k].empty()) << "two texts in box " << k + 1;
            shown[k] += op.text;
        }
    }
    std::string out;
    for (const std::string& s : shown)
        out += s.empty() ? " " : s;
    return out;
}

std::string LineColors(const TCanvas& canvas, const TRect& cell, const TCurrencyStyle& style) {
    std::string out;
    for (const TCanvas::Op* line : ColumnLines(canvas, cell))
        out += line->color == style.DecimalSeparatorColor()   ? 'D'
               : line->color == style.KilobitSeparatorColor() ? 'K'
               : line->color == style.GridLineColor()         ? '|'
                                                              : '?';
    return out;
}

int Count(const TCanvas& canvas, Kind kind) {
    int n = 0;
    for (const TCanvas::Op& op : canvas.Ops())
        n += op.kind == kind;
    return n;
}

// ---- the ledger drawing on its own ---------------------------------------------------------

class LedgerTest : public ::testing::Test {
  protected:
    void SetUp() override { style.SetEnabled(true); }
    // Draws into a cell 71 pixels wide: ten boxes of a digit's width (5 pixels headless) plus
    // one, nine lines, the two pixels left over in the first box.
    std::string Draw(double value, int decimals = 2, bool blank = false) {
        canvas.Clear();
        style.DrawAmount(&canvas, cell, blank, 0, decimals, value);
        return LedgerText(canvas, cell);
    }
    TCurrencyStyle style;
    TCanvas canvas;
    TRect cell = Rect(10, 20, 81, 40);
};

TEST_F(LedgerTest, DigitsFillTheBoxesFromTheDecimalLine) {
    struct Case {
        const char* name;
        double value;
        int decimals;
        const char* symbol;
        bool aligned;
        bool showSign;
        const char* shown;
    };
    const Case cases[] = {
        {"plain", 1234.5, 2, "", false, true, "    123450"},
        {"zero", 0, 2, "", false, true, "       000"},
        {"rounded", 0.125, 2, "", false, true, "       013"},
        {"negative", -1234.5, 2, "", false, true, "   -123450"},
        {"negative without sign", -1234.5, 2, "", false, false, "    123450"},
        {"exactly fills", 12345678.9, 2, "", false, true, "1234567890"},
        {"too wide", 123456789, 2, "", false, true, "##########"},
        {"negative too wide", -12345678.9, 2, "", false, true, "##########"},
        {"no decimals", 1234, 0, "", false, true, "      1234"},
        {"four decimals", 1234.5, 4, "", false, true, "  12345000"},
        {"symbol beside the number", 1234.5, 2, "¥", false, true, "   ¥123450"},
        {"symbol in the first box", 1234.5, 2, "¥", true, true, "¥   123450"},
        {"symbol with one empty box", 1234567.5, 2, "¥", false, true, "¥123456750"},
        {"symbol and too wide", 12345678.9, 2, "¥", false, true, "¥#########"},
        {"infinity", std::numeric_limits<double>::infinity(), 2, "", false, true, "##########"},
        {"not a number", std::nan(""), 2, "", false, true, "##########"},
        {"huge", 1e300, 2, "", false, true, "##########"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style.SetCurrencySymbol(c.symbol);
        style.SetCurrencySymbolAligned(c.aligned);
        style.SetShowNegativeSign(c.showSign);
        EXPECT_EQ(Draw(c.value, c.decimals), c.shown);
        EXPECT_EQ(style.DigitalNumber(), 10);
    }
}

TEST_F(LedgerTest, LinesMarkTheDecimalPointAndEveryThirdIntegerDigit) {
    struct Case {
        int decimals;
        const char* lines;  // D decimal point, K thousands, | plain
    };
    // With ten boxes and two decimals the decimal line is the eighth, the thousands lines the
    // fifth and second. Among decimals no line marks thousands.
    const Case cases[] = {{2, "|K||K||D|"}, {0, "K||K||K||"}, {4, "||K||D|||"}, {9, "D||||||||"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        Draw(1, c.decimals);
        EXPECT_EQ(LineColors(canvas, cell, style), c.lines);
    }
    // The lines are as wide as GridLineWidth and reach LineOffset above the cell; the first box
    // takes the pixels left over.
    style.SetGridLineWidth(2);
    canvas.Clear();
    style.DrawAmount(&canvas, cell, false, 3, 2, 1234.5);
    std::vector<const TCanvas::Op*> lines = ColumnLines(canvas, cell);
    ASSERT_EQ(lines.size(), 7u);  // 71 / (6 + 2) = 8 boxes
    EXPECT_EQ(style.DigitalNumber(), 8);
    for (const TCanvas::Op* line : lines) {
        EXPECT_EQ(line->penWidth, 2);
        EXPECT_EQ(line->rect.Top, cell.Top - 3);
    }
    EXPECT_EQ(lines[0]->rect.Left, cell.Left + 9 + 6);  // 71 - 7 * 2 - 8 * 6 = 9 left over
    EXPECT_EQ(LedgerText(canvas, cell), "  123450");
}

TEST_F(LedgerTest, BoxesShareTheCellWhenTheirWidthIsNotFixed) {
    style.SetFixColWidth(false);
    style.SetDigitalNumber(5);
    TRect narrow = Rect(0, 0, 50, 20);
    canvas.Clear();
    style.DrawAmount(&canvas, narrow, false, 0, 2, 12.3);
    std::vector<const TCanvas::Op*> lines = ColumnLines(canvas, narrow);
    ASSERT_EQ(lines.size(), 4u);
    // (50 - 4) / 5 = 9 pixels a box, the one left over in the first.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[static_cast<size_t>(i)]->rect.Left, 10 * (i + 1));
    EXPECT_EQ(LedgerText(canvas, narrow), " 1230");
    EXPECT_EQ(style.DigitalNumber(), 5);
}

TEST_F(LedgerTest, EmptyZeroBlankAndCellsWithoutRoom) {
    style.SetZeroEmpty(true);
    EXPECT_EQ(Draw(0), "          ");
    EXPECT_EQ(Count(canvas, Kind::TextOut), 0);
    EXPECT_EQ(Count(canvas, Kind::Line), 9);  // lines only
    EXPECT_EQ(Draw(0.5), "       050");
    EXPECT_EQ(Draw(1234.5, 2, true), "          ");
    EXPECT_EQ(Count(canvas, Kind::Line), 9);
    // No room for one box: the background only.
    canvas.Clear();
    style.DrawAmount(&canvas, Rect(0, 0, 5, 20), false, 0, 2, 1.5);
    EXPECT_EQ(Count(canvas, Kind::FillRect), 1);
    EXPECT_EQ(Count(canvas, Kind::Line) + Count(canvas, Kind::TextOut), 0);
    canvas.Clear();
    style.DrawAmount(&canvas, Rect(0, 0, 0, 0), false, 0, 2, 1.5);
    EXPECT_EQ(canvas.Ops().size(), 0u);
    // Nothing at all while switched off.
    style.SetEnabled(false);
    canvas.Clear();
    style.DrawAmount(&canvas, cell, false, 0, 2, 1.5);
    EXPECT_EQ(canvas.Ops().size(), 0u);
}

TEST_F(LedgerTest, BackgroundFontAndPlacementOfTheDigits) {
    canvas.BrushColor = clYellow;
    canvas.PenColor = clBlue;
    canvas.PenWidth = 3;
    canvas.MoveTo(7, 8);
    canvas.Font.SetName("Tahoma");
    style.NegativeFont()->SetColor(clMaroon);
    // The cell's colour is the background while ColorUseGridCellColor is set.
    Draw(5);
    EXPECT_EQ(ColorAt(canvas, cell.Left + 1, cell.Top + 1), clYellow);
    EXPECT_EQ(style.Color(), clYellow);
    style.SetColorUseGridCellColor(false);
    style.SetColor(clAqua);
    Draw(-5);
    EXPECT_EQ(ColorAt(canvas, cell.Left + 1, cell.Top + 1), clAqua);
    style.SetShowNegativeColor(true);
    style.SetShowNegativeFont(true);
    Draw(-5);
    EXPECT_EQ(ColorAt(canvas, cell.Left + 1, cell.Top + 1), style.NegativeColor());
    for (const TCanvas::Op& op : canvas.Ops())
        if (op.kind == Kind::TextOut) EXPECT_EQ(op.color, clMaroon) << op.text;
    Draw(5);
    EXPECT_EQ(ColorAt(canvas, cell.Left + 1, cell.Top + 1), clAqua);
    EXPECT_EQ(style.Value(), 5);
    // What the canvas held comes back.
    EXPECT_EQ(canvas.BrushColor, clYellow);
    EXPECT_EQ(canvas.PenColor, clBlue);
    EXPECT_EQ(canvas.PenWidth, 3);
    EXPECT_EQ(canvas.PenPos(), (TPoint{7, 8}));
    EXPECT_EQ(canvas.Font.GetName(), "Tahoma");

    // Digits sit at the top, in the middle or at the bottom of a 20 pixel cell (a digit is 13
    // pixels high headless).
    const std::pair<TTextLayout, int> layouts[] = {{tlTop, 0}, {tlCenter, 4}, {tlBottom, 7}};
    for (auto [layout, offset] : layouts) {
        style.SetTextLayout(layout);
        Draw(5);
        for (const TCanvas::Op& op : canvas.Ops())
            if (op.kind == Kind::TextOut) EXPECT_EQ(op.rect.Top, cell.Top + offset) << layout;
    }
}

TEST_F(LedgerTest, SettingsAreCheckedAndEachChangeIsReported) {
    int changes = 0;
    style.OnChange = TNotifyEvent::Function([&](TObject*) { ++changes; });
    struct Case {
        const char* name;
        int digits;
        int decimals;
        int wantDigits;
        int wantDecimals;
    };
    const Case cases[] = {
        {"accepted", 12, 3, 12, 3},
        {"nineteen digits", 19, 2, 10, 2},
        {"fewer digits than decimals", 1, 2, 10, 2},
        {"no digits", 0, 0, 10, 0},
        {"decimals as many as digits", 10, 10, 10, 2},
        {"negative decimals", 10, -1, 10, 2},
        {"eighteen digits", 18, 17, 18, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCurrencyStyle s;
        s.SetDigitalNumber(c.digits);
        s.SetDecimalNumber(c.decimals);
        EXPECT_EQ(s.DigitalNumber(), c.wantDigits);
        EXPECT_EQ(s.DecimalNumber(), c.wantDecimals);
        EXPECT_EQ(s.FormatText(), c.wantDecimals ? "0." + std::string(c.wantDecimals, '0') : "0");
    }
    style.SetCurrencySymbol("$");
    style.SetZeroEmpty(true);
    style.SetValue(-3.5);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(style.Value(), -3.5);
    // The digits' font keeps no style, and a new size measures the glyphs again.
    int width = style.ENGWidth();
    TFont font;
    font.SetStyle({fsBold});
    font.SetHeight(-22);
    style.SetCurrencyFont(&font);
    EXPECT_TRUE(style.CurrencyFont()->GetStyle().Empty());
    EXPECT_GT(style.ENGWidth(), width);
    EXPECT_GT(style.CHNWidth(), 0);
    EXPECT_GT(style.CHNHeight(), 0);
    EXPECT_GT(changes, 3);
    // Drawing changes nothing anyone is told of.
    int before = changes;
    Draw(7);
    EXPECT_EQ(changes, before);
}

TEST_F(LedgerTest, OnlyListedFieldsAreDrawnWithTheirOwnDecimals) {
    EXPECT_EQ(style.CurrencyNames(), ";;");
    style.SetCurrencyNames("AMOUNT;price=4\nTAX=x;FEE=999; Cost = 1 ;AMOUNT=3");
    EXPECT_EQ(style.CurrencyNameList().Count(), 6);
    struct Case {
        const char* field;
        bool listed;
        int decimals;
    };
    // A name with decimals wins over the bare entry; decimals that are no number, or more than
    // a cell can hold, give DecimalNumber.
    const Case cases[] = {{"AMOUNT", true, 3}, {"Price", true, 4}, {"TAX", true, 2},
                          {"FEE", true, 2},    {"COST", true, 1},  {"NAME", false, 0},
                          {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        int decimals = -1;
        EXPECT_EQ(style.FieldDecimals(c.field, decimals), c.listed);
        if (c.listed) EXPECT_EQ(decimals, c.decimals);
        canvas.Clear();
        EXPECT_EQ(style.DrawField(&canvas, cell, 0, 1.5, c.field), c.listed);
        EXPECT_EQ(canvas.Ops().empty(), !c.listed);
    }
    canvas.Clear();
    style.DrawField(&canvas, cell, 0, 1.5, "price");
    EXPECT_EQ(LedgerText(canvas, cell), "     15000");
    style.SetEnabled(false);
    canvas.Clear();
    EXPECT_FALSE(style.DrawField(&canvas, cell, 0, 1.5, "AMOUNT"));
    EXPECT_TRUE(canvas.Ops().empty());
}

// ---- the grid -------------------------------------------------------------------------------

// A back end whose peers count what the grid tells them.
class CountingPeer : public IControlPeer {
  public:
    explicit CountingPeer(std::map<std::string, int>* counts) : counts_(counts) {}
    uintptr_t Handle() const override { return 1; }
    void PropertyChanged(std::string_view name) override {
        if (counts_) ++(*counts_)[std::string(name)];
    }
    void SetFocus() override {}
    void Invalidate() override {
        if (counts_) ++(*counts_)["Invalidate"];
    }
    void Repaint() override {}

  private:
    std::map<std::string, int>* counts_;
};

class CountingBackend : public IWidgetBackend {
  public:
    std::unique_ptr<IControlPeer> CreatePeer(TControl* control) override {
        return std::make_unique<CountingPeer>(As<TFDBGrid>(control) ? &Counts : nullptr);
    }
    void ProcessEvents() override {}
    void RunModal(TCustomForm*) override { ADD_FAILURE() << "no modal window expected"; }
    void Beep() override {}
    void SetCursor(TCursor) override {}
    std::map<std::string, int> Counts;
};

class FDBGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = New<TForm>(nullptr);
        ds = new TwwClientDataSet(form);
        ds->FieldDefs().Add("NAME", TFieldType::ftString, 10);
        ds->FieldDefs().Add("FLAG", TFieldType::ftString, 1);
        ds->FieldDefs().Add("AMOUNT", TFieldType::ftFloat);
        ds->CreateDataSet();
        ds->ControlType().Add("FLAG;CheckBox;Y;N");
        source = new TDataSource(form);
        source->SetDataSet(ds);
        grid = new TFDBGrid(form);
        grid->SetParent(form);
        // A title row, three records and four blank rows of 24 pixels and a line each.
        grid->SetBounds(0, 0, 300, 200);
        grid->SetDataSource(source);
        grid->ResizeVisibleColumn(0, 80);
        grid->ResizeVisibleColumn(1, 30);
        grid->ResizeVisibleColumn(2, 78);  // eleven ledger boxes and two pixels
    }
    void TearDown() override { TObject::Free(form); }
    void Fill(int count) {
        ds->DisableControls();
        const char* flags[] = {"Y", "N"};
        for (int i = 1; i <= count; ++i) {
            ds->Append();
            ds->FieldByName("NAME")->SetAsString("name " + std::to_string(i));
            ds->FieldByName("FLAG")->SetAsString(flags[i % 2]);
            ds->FieldByName("AMOUNT")->SetAsFloat(i * 1000.25 * (i == 3 ? -1 : 1));
            ds->Post();
        }
        ds->First();
        ds->EnableControls();
    }
    const TCanvas& Painted() {
        grid->Canvas()->Clear();
        grid->Paint();
        return *grid->Canvas();
    }
    // The middle of a row's cell in a grid column (row 1 is the first record's).
    TPoint Middle(int col, int row) {
        TRect header = grid->CellRect(col, 0);
        int top = row * 25;
        return {(header.Left + header.Right) / 2, top + 12};
    }
    std::optional<TColor> ColorOf(int col, int row) {
        TPoint p = Middle(col, row);
        return ColorAt(Painted(), p.X, p.Y);
    }

    TForm* form = nullptr;
    TwwClientDataSet* ds = nullptr;
    TDataSource* source = nullptr;
    TFDBGrid* grid = nullptr;
};

TEST_F(FDBGridTest, RowsAlternateAndTheCurrentOneHasItsOwnColour) {
    Fill(3);
    const TColor odd = TFDBGridColors::kOddRecColor, even = TFDBGridColors::kEvenRecColor,
                 focus = TFDBGridColors::kFocusRecColor;
    struct Case {
        int current;               // record
        std::vector<TColor> rows;  // records 1 to 3, then the blank rows
    };
    const Case cases[] = {{1, {focus, even, odd, even, odd, even, odd}},
                          {2, {odd, focus, odd, even, odd, even, odd}},
                          {3, {odd, even, focus, even, odd, even, odd}}};
    for (const Case& c : cases) {
        ds->SetRecNo(c.current);
        const TCanvas& canvas = Painted();
        for (int row = 1; row <= 7; ++row) {
            for (int col = 1; col <= 3; ++col) {
                SCOPED_TRACE(testing::Message()
                             << "current " << c.current << " row " << row << " column " << col);
                TPoint p = Middle(col, row);
                // The check-box column's middle is the box; its edge shows the row.
                EXPECT_EQ(ColorAt(canvas, col == 2 ? p.X - 12 : p.X, p.Y),
                          c.rows[static_cast<size_t>(row - 1)]);
            }
            // The indicator column goes on in the title colour below the records.
            if (row > 3) EXPECT_EQ(ColorAt(canvas, 5, Middle(0, row).Y), grid->FixedColor());
        }
        // Blank rows have the grid's lines; nothing is drawn below the client area.
        EXPECT_EQ(ColorAt(canvas, grid->CellRect(1, 0).Right, 5 * 25 + 5), clSilver);
        EXPECT_EQ(ColorAt(canvas, 100, 5 * 25 - 1), clSilver);
        for (const TCanvas::Op& op : canvas.Ops())
            EXPECT_LT(op.rect.Top, grid->ClientHeight());
    }
    // The row colours are the grid's settings; the font colour is the grid's again.
    grid->GridColors()->SetOddRecColor(clYellow);
    grid->Font()->SetColor(clNavy);
    ds->SetRecNo(2);
    EXPECT_EQ(ColorOf(1, 1), clYellow);
    EXPECT_EQ(ColorOf(1, 5), clYellow);
    for (const TCanvas::Op& op : Painted().Ops())
        if (op.kind == Kind::TextOut && op.text == "name 1") EXPECT_EQ(op.color, clNavy);
    // The grid's own highlight of the current cell stays.
    TDBGridOptions options = grid->DBOptions();
    options.Include(dgAlwaysShowSelection);
    grid->SetDBOptions(options);
    EXPECT_EQ(ColorOf(1, 2), clHighlight);
    EXPECT_EQ(ColorOf(3, 2), TFDBGridColors::kFocusRecColor);
}

TEST_F(FDBGridTest, BlankRowsFillTheAreaBelowTheRecords) {
    // Without records the grid's one empty row is the first blank row.
    EXPECT_EQ(ColorOf(1, 1), TFDBGridColors::kOddRecColor);
    EXPECT_EQ(ColorOf(1, 2), TFDBGridColors::kEvenRecColor);
    EXPECT_EQ(ColorOf(3, 7), TFDBGridColors::kOddRecColor);
    Fill(1);
    EXPECT_EQ(ColorOf(1, 2), TFDBGridColors::kEvenRecColor);
    // Off, the area below the records stays bare.
    grid->SetGrawGridInBlank(false);
    EXPECT_EQ(ColorOf(1, 2), std::nullopt);
    grid->SetDataSource(nullptr);
    EXPECT_EQ(ColorOf(1, 1), grid->Color());
    grid->SetDataSource(source);
    grid->SetGrawGridInBlank(true);
    // A grid filled with records has no blank rows.
    Fill(20);
    int below = 0;
    for (const TCanvas::Op& op : Painted().Ops())
        below += op.rect.Top >= grid->ClientHeight();
    EXPECT_EQ(below, 0);
    EXPECT_EQ(ColorOf(1, 7), TFDBGridColors::kOddRecColor);  // the sixth record
}

TEST_F(FDBGridTest, ClickingBelowTheRecordsStartsOneThere) {
    Fill(2);
    TPoint blank = Middle(3, 5);
    grid->MouseDown(mbLeft, {}, blank.X, blank.Y);
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->ViewRowCount(), 3);
    EXPECT_EQ(grid->SelectedIndex(), 2);
    // Again: the untouched new record stays the only one; the clicked column is chosen.
    blank = Middle(1, 6);
    grid->MouseDown(mbLeft, {}, blank.X, blank.Y);
    EXPECT_EQ(ds->ViewRowCount(), 3);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    ds->Cancel();
    // A record inserted in the middle and left untouched is taken back for the new one.
    ds->First();
    ds->Insert();
    grid->MouseDown(mbLeft, {}, blank.X, blank.Y);
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->ViewRowCount(), 3);
    ds->Cancel();
    struct Case {
        const char* name;
        TMouseButton button;
        int x;
        int y;
        bool readOnly;
    };
    const Case refused[] = {
        {"right button", mbRight, blank.X, blank.Y, false},
        {"the indicator column", mbLeft, 3, blank.Y, false},
        {"right of the last column", mbLeft, 280, blank.Y, false},
        {"on a record", mbLeft, blank.X, Middle(1, 2).Y, false},
        {"a read-only grid", mbLeft, blank.X, blank.Y, true},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        grid->SetReadOnly(c.readOnly);
        grid->MouseDown(c.button, {}, c.x, c.y);
        EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(ds->RecordCount(), 2);
    }
}

TEST_F(FDBGridTest, CheckBoxCellsShowTheBitmaps) {
    Fill(2);
    EXPECT_EQ(grid->CheckedBitmap().Width(), 13);
    EXPECT_NE(grid->CheckedBitmap().Pixels(), grid->UncheckedBitmap().Pixels());
    std::vector<const TCanvas::Op*> draws;
    const TCanvas& canvas = Painted();
    for (const TCanvas::Op& op : canvas.Ops())
        if (op.kind == Kind::Draw) draws.push_back(&op);
    ASSERT_EQ(draws.size(), 2u);
    // Record 1 is "N", record 2 "Y"; each box sits right of the middle and a pixel down.
    EXPECT_EQ(draws[0]->bitmap->Pixels(), grid->UncheckedBitmap().Pixels());
    EXPECT_EQ(draws[1]->bitmap->Pixels(), grid->CheckedBitmap().Pixels());
    TRect cell = grid->CellRect(2, 2);
    EXPECT_EQ(draws[1]->rect.Left, cell.Left + (30 - 13) / 2 + 2);
    EXPECT_EQ(draws[1]->rect.Top, cell.Top + (24 - 13) / 2 + 1);
    EXPECT_TRUE(draws[1]->bitmap->Transparent);
    // A column too narrow for the box shows no box.
    grid->ResizeVisibleColumn(1, 12);
    int boxes = 0;
    for (const TCanvas::Op& op : Painted().Ops())
        boxes += op.kind == Kind::Draw;
    EXPECT_EQ(boxes, 0);
}

TEST_F(FDBGridTest, ListedAmountsAreDrawnAsLedgerCells) {
    Fill(3);
    TCurrencyStyle* style = grid->CHNCurrencyFields();
    style->SetCurrencyNames("AMOUNT");
    // Off until switched on: the field's text only.
    TRect cell = grid->CellRect(3, 1);
    EXPECT_EQ(ColumnLines(Painted(), cell).size(), 0u);
    style->SetEnabled(true);
    ds->SetRecNo(3);
    const TCanvas& canvas = Painted();
    EXPECT_EQ(LedgerText(canvas, grid->CellRect(3, 1)), "     100025");
    EXPECT_EQ(LedgerText(canvas, grid->CellRect(3, 2)), "     200050");
    EXPECT_EQ(LedgerText(canvas, grid->CellRect(3, 3)), "    -300075");
    EXPECT_EQ(LineColors(canvas, grid->CellRect(3, 1), *style), "||K||K||D|");
    // The cell's row colour is the background; the lines join the row line above.
    EXPECT_EQ(ColorAt(canvas, cell.Left + 1, cell.Top + 1), TFDBGridColors::kOddRecColor);
    EXPECT_EQ(ColorAt(canvas, grid->CellRect(3, 3).Left + 1, grid->CellRect(3, 3).Top + 1),
              TFDBGridColors::kFocusRecColor);
    for (const TCanvas::Op* line : ColumnLines(canvas, cell))
        EXPECT_EQ(line->rect.Top, cell.Top - 1);
    // Other columns are drawn by the grid alone.
    EXPECT_EQ(ColumnLines(canvas, grid->CellRect(1, 1)).size(), 0u);
    // Decimals of the field's own; stored forms reach the settings by their published names.
    SetPropText(grid, "CHNCurrencyFields.CurrencyNames", "amount=1");
    EXPECT_EQ(LedgerText(Painted(), grid->CellRect(3, 2)), "      20005");
    SetPropText(grid, "CHNCurrencyFields._Enabled", "False");
    EXPECT_EQ(ColumnLines(Painted(), grid->CellRect(3, 2)).size(), 0u);
}

TEST_F(FDBGridTest, SettingsLayTheGridOutOrRepaintIt) {
    EXPECT_NE(FindClass("TFDBGrid"), nullptr);
    EXPECT_EQ(GetPropText(grid, "GrawGridInBlank"), "True");
    EXPECT_EQ(GetPropText(grid, "GridColors.EvenRecColor"), "15202766");
    EXPECT_EQ(GetPropText(grid, "CHNCurrencyFields.DigitalNumber"), "10");
    EXPECT_NE(GetPropInfo(grid, "Selected"), nullptr);

    CountingBackend backend;
    SetWidgetBackend(&backend);
    // The back end goes with the test, whatever stops it.
    struct Restore {
        ~Restore() { SetWidgetBackend(nullptr); }
    } restore;
    form->Show();
    ASSERT_TRUE(grid->PeerAllocated());
    struct Case {
        const char* name;
        std::function<void()> change;
        int layouts;
        int repaints;
    };
    const Case cases[] = {
        {"odd colour", [&] { SetPropText(grid, "GridColors.OddRecColor", "clRed"); }, 1, 1},
        {"the same odd colour", [&] { grid->GridColors()->SetOddRecColor(clRed); }, 0, 0},
        {"even colour", [&] { grid->GridColors()->SetEvenRecColor(clLime); }, 1, 1},
        {"focus colour", [&] { grid->GridColors()->SetFocusRecColor(clAqua); }, 1, 1},
        {"blank rows off", [&] { grid->SetGrawGridInBlank(false); }, 1, 1},
        {"ledger names", [&] { grid->CHNCurrencyFields()->SetCurrencyNames("AMOUNT"); }, 0, 1},
        {"ledger switch", [&] { SetPropText(grid, "CHNCurrencyFields._Enabled", "True"); }, 0, 1},
        {"ledger line colour", [&] { grid->CHNCurrencyFields()->SetKilobitSeparatorColor(clBlue); },
         0, 1},
        {"ledger font", [&] { grid->CHNCurrencyFields()->CurrencyFont()->SetHeight(-14); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Counts.clear();
        c.change();
        EXPECT_EQ(backend.Counts["Columns"], c.layouts);
        EXPECT_EQ(backend.Counts["Invalidate"], c.repaints);
    }
    // Painting itself asks for no repaint.
    Fill(3);
    backend.Counts.clear();
    grid->Paint();
    EXPECT_EQ(backend.Counts["Invalidate"], 0);
    form->Hide();
    TObject::Free(form);
    form = nullptr;
}

}  // namespace
}  // namespace kz
