/*
 * Checks the program's arithmetic and drawing state without opening a window. Many functions are
 * tested by table: a slot ending in _data fills the rows, and the slot of the same name runs once
 * for each row. The sketch state is created before and released after every such run, so a test
 * may write to sketch() freely and the next still starts black with the pen at home. Number
 * reading is checked in three ways that must agree: the whole text at once, the text fed in
 * pieces, and a slow reference.
 */
#include "model/cellline.h"
#include "model/conversions.h"
#include "model/numberscanner.h"
#include "model/randomsource.h"
#include "model/sketchstate.h"
#include "wholetextnumber.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace tessellux;

// Lets GridCell be a column type in the cellLine table. The macro has to stand at global scope and
// name the type in full.
Q_DECLARE_METATYPE(tessellux::GridCell)

class tst_Model : public QObject {
    Q_OBJECT

private slots:
    void init() { createSketchState(); }
    void cleanup() { releaseSketchState(); }

    void numberToText_data();
    void numberToText();
    void textToNumber_data();
    void textToNumber();
    // Borrows the textToNumber table, so a row added there is also tried in pieces.
    void numberScannerReadsAsTheWholeText_data() { textToNumber_data(); }
    void numberScannerReadsAsTheWholeText();
    void numberScannerAgreesWithTheSlowReference();
    void truncateToInt_data();
    void truncateToInt();
    void roundHalfUp_data();
    void roundHalfUp();

    void freshStateIsBlackWithPenHome();
    void dotIndexAt_data();
    void dotIndexAt();
    void dotColorClampsButKeepsEntries();
    void snappedPenValue_data();
    void snappedPenValue();
    void walksWrapAtTheRowEnd_data();
    void walksWrapAtTheRowEnd();
    void clearPlanesZeroesEveryEntryOnePerCallback();
    void cellAtPoint_data();
    void cellAtPoint();
    void cellLine_data();
    void cellLine();
    void cellLinesAreStraightAndGapFree();
    void recreatingStateStartsAFreshDrawing();
    void randomFractionIsInUnitIntervalOnTheGrid();
};

// Zero and magnitudes from 0.00001 to 1000000 are written in fixed form, with at most seven
// decimals and no trailing zeros. Outside that range the exponent form keeps all seven decimals,
// so 1000001 becomes "1.0000010e+06".
void tst_Model::numberToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero is plain zero") << -0.0 << "0";
    QTest::newRow("one digit") << 7.0 << "7";
    QTest::newRow("last pen position") << 195.0 << "195";
    // Trimming zeros must stop at the decimal point, or 190 would come out as "19".
    QTest::newRow("ends in zero keeps its zero") << 190.0 << "190";
    QTest::newRow("top component") << 255.0 << "255";
    QTest::newRow("negative whole") << -3.0 << "-3";
    QTest::newRow("fraction trimmed") << 12.25 << "12.25";
    QTest::newRow("seven decimals") << 0.1234567 << "0.1234567";
    QTest::newRow("eighth decimal rounds") << 0.12345678 << "0.1234568";
    QTest::newRow("smallest fixed") << 0.00001 << "0.00001";
    QTest::newRow("largest fixed") << 1000000.0 << "1000000";
    QTest::newRow("negative largest fixed") << -1000000.0 << "-1000000";
    QTest::newRow("just past fixed") << 1000001.0 << "1.0000010e+06";
    QTest::newRow("large goes exponent") << 12345678.0 << "1.2345678e+07";
    QTest::newRow("tiny goes exponent") << 0.000001 << "1.0000000e-06";
}

void tst_Model::numberToText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // The qualified name is needed: inside this member function, plain numberToText would find the
    // test slot itself. The other slots named after the function they test do the same.
    QCOMPARE(QString::fromStdString(tessellux::numberToText(value)), text);
}

// The reader skips leading blanks, takes the longest start of the text that makes a number and
// ignores the rest. A text with no such start reads as 0; nothing is reported as an error.
void tst_Model::textToNumber_data()
{
    constexpr double intMax = std::numeric_limits<std::int32_t>::max();
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("plain") << "42" << 42.0;
    QTest::newRow("ten digits") << "1234567890" << 1234567890.0;
    // Decimal text keeps its full value as a double and is not cut to 32 bits, unlike the based
    // numbers further down, which stop at the largest int.
    QTest::newRow("ten digits beyond 32 bits") << "9876543210" << 9876543210.0;
    QTest::newRow("after a space") << " 42" << 42.0;
    QTest::newRow("after tabs") << "\t\t42" << 42.0;
    QTest::newRow("trailing letters ignored") << "42abc" << 42.0;
    QTest::newRow("plus sign") << "+42" << 42.0;
    QTest::newRow("minus sign") << "-3" << -3.0;
    QTest::newRow("exponent") << "4.5e1" << 45.0;
    QTest::newRow("capital exponent with sign") << "1E+2" << 100.0;
    QTest::newRow("negative exponent") << "25e-1" << 2.5;
    // An exponent counts only once it has a digit; until then the number before it stands, so "1e"
    // and "1e+" are both 1.
    QTest::newRow("exponent without digits ignored") << "1e" << 1.0;
    QTest::newRow("exponent sign without digits ignored") << "1e+" << 1.0;
    QTest::newRow("fraction") << "12.9" << 12.9;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("space inside sign and digits") << "- 4" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("inf is no number") << "inf" << 0.0;
    QTest::newRow("nan is no number") << "nan" << 0.0;
    // Only the & prefixes name a base, so reading stops at the x and leaves the leading 0.
    QTest::newRow("hex prefix is a zero") << "0x1A" << 0.0;
    QTest::newRow("hex") << "&hFF" << 255.0;
    QTest::newRow("hex capital") << "&HfF" << 255.0;
    QTest::newRow("octal") << "&o17" << 15.0;
    QTest::newRow("binary") << "&b101" << 5.0;
    QTest::newRow("prefix without digits") << "&H" << 0.0;
    QTest::newRow("ampersand alone reads as decimal") << "&" << 0.0;
    QTest::newRow("unknown base") << "&x1" << 0.0;
    // Reads binary 10 and stops at the 2, which is no binary digit: the result is 2.
    QTest::newRow("non-digit ends a based number") << "&b1021" << 2.0;
    QTest::newRow("based number does not skip blanks") << "&h 1" << 0.0;
    QTest::newRow("based number saturates") << "&hFFFFFFFFFFFF" << intMax;
    // The exponent has more digits than a 32-bit int can hold, so it must not wrap round while it
    // is being collected.
    QTest::newRow("exponent beyond double range")
        << "1e99999999999999" << std::numeric_limits<double>::infinity();
    QTest::newRow("negative beyond double range")
        << "-1e400" << -std::numeric_limits<double>::infinity();
    QTest::newRow("below double range") << "1e-400" << 0.0;
    // The value is about 1e395, still beyond the double range of about 1.8e308, so the small
    // negative exponent does not bring it back.
    QTest::newRow("many digits with small exponent")
        << QString(400, '9') + "e-5" << std::numeric_limits<double>::infinity();
    // From here the texts are thousands of characters long, so a reader that kept only a fixed
    // number of characters would lose the digits that matter.
    QTest::newRow("after 5000 blanks") << QString(5000, ' ') + "42" << 42.0;
    QTest::newRow("after 5000 zeros") << "-" + QString(5000, '0') + "42" << -42.0;
    // Zeros after the point must still shift the value: the 5 stands in decimal place 5000, and
    // 5e-5000 × 1e5003 = 5000. Neither factor fits a double by itself, so the shift and the
    // exponent have to be combined first.
    QTest::newRow("5000 zeros after the point") << "0." + QString(4999, '0') + "5e5003" << 5000.0;
    QTest::newRow("exponent after 5000 digits") << "1" + QString(5000, '0') + "e-4998" << 100.0;
    QTest::newRow("zeros only") << QString(5000, '0') + "." + QString(5000, '0') << 0.0;
    // 2^53 + 1 lies halfway between two doubles; a digit far beyond it decides the rounding.
    QTest::newRow("halfway, then a far digit above")
        << "9007199254740993." + QString(900, '0') + "1" << 9007199254740994.0;
    // With nothing but zeros behind it the tie is exact and goes to the even neighbour, 2^53. Far
    // digits therefore count only when one of them is not zero.
    QTest::newRow("halfway, far zeros only")
        << "9007199254740993." + QString(900, '0') << 9007199254740992.0;
}

// The program's reader of a whole text, and the slow reference it is checked against.
void tst_Model::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    // QCOMPARE accepts a relative difference of about 1e-12, far more than the gap between the two
    // doubles of the halfway rows. Their rounding is settled by the exact comparison in
    // numberScannerReadsAsTheWholeText.
    QCOMPARE(tessellux::textToNumber(text.toStdString()), number);
    QCOMPARE(test::wholeTextNumber(text.toStdString()), number);
}

void tst_Model::numberScannerReadsAsTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    const std::string bytes = text.toStdString();
    // Pieces of 1 split every sign, prefix and exponent, pieces of 3 split at other places, and
    // size + 1 feeds the text in one go. For the empty text feed is never called, and value() must
    // still be 0.
    for (std::size_t piece : {std::size_t(1), std::size_t(3), bytes.size() + 1}) {
        NumberScanner scanner;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            scanner.feed(std::string_view(bytes).substr(at, piece));
        // Exactly, where QCOMPARE would allow a little.
        QVERIFY2(scanner.value() == number, qPrintable(QString::number(scanner.value(), 'g', 17)));
        // 0.0 == -0.0 is true, so the sign of a zero needs a check of its own.
        QVERIFY(std::signbit(scanner.value()) == std::signbit(test::wholeTextNumber(bytes)));
    }
}

// Texts made of what the reader looks at, in every order: each reads, fed in pieces, as the
// slow reference reads it whole.
void tst_Model::numberScannerAgreesWithTheSlowReference()
{
    static constexpr std::string_view alphabet = "0123456789.+-eE&hHoObB \tx";
    // A fixed start value gives the same 20000 texts on every run, so a failure can be repeated.
    std::uint64_t state = 12345;
    const auto next = [&state](std::uint64_t below) {
        // A linear congruential generator that relies on unsigned 64-bit arithmetic wrapping. The
        // low bits of such a generator repeat quickly, so the next line uses the high ones.
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % below;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        // Lengths run from 0 to 23, so empty texts occur too; pieces run from 1 to 5 characters.
        const std::uint64_t length = next(24);
        for (std::uint64_t i = 0; i < length; ++i) text += alphabet[next(alphabet.size())];
        NumberScanner scanner;
        const std::size_t piece = 1 + next(5);
        for (std::size_t at = 0; at < text.size(); at += piece)
            scanner.feed(std::string_view(text).substr(at, piece));
        const double reference = test::wholeTextNumber(text);
        // A NaN equals nothing, not even itself, so this also fails if either reader returns one.
        QVERIFY2(scanner.value() == reference &&
                     std::signbit(scanner.value()) == std::signbit(reference),
                 text.c_str());
    }
}

// Converting a double outside the range of the int type is undefined in C++, so the function has
// to settle large values, infinity and NaN before it converts. The fractions show that it cuts
// toward zero: -7.9 gives -7, where rounding down would give -8.
void tst_Model::truncateToInt_data()
{
    constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("result");
    QTest::newRow("positive fraction") << 12.9 << 12;
    QTest::newRow("negative fraction toward zero") << -7.9 << -7;
    QTest::newRow("half") << 0.5 << 0;
    QTest::newRow("above range saturates") << 1e12 << intMax;
    QTest::newRow("below range saturates") << -1e12 << intMin;
    QTest::newRow("infinity saturates") << std::numeric_limits<double>::infinity() << intMax;
    QTest::newRow("nan is zero") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void tst_Model::truncateToInt()
{
    QFETCH(double, value);
    QFETCH(int, result);
    QCOMPARE(tessellux::truncateToInt(value), result);
}

void tst_Model::roundHalfUp_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("half goes up") << 2.5 << 3.0;
    // Halves go toward positive infinity, not away from zero: std::round would turn -2.5 into -3.
    QTest::newRow("negative half goes up") << -2.5 << -2.0;
    QTest::newRow("below half goes down") << 0.49 << 0.0;
}

void tst_Model::roundHalfUp()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(tessellux::roundHalfUp(value), rounded);
}

void tst_Model::freshStateIsBlackWithPenHome()
{
    QVERIFY(penIsHome());
    for (int i = 0; i <= lastDot; ++i) QCOMPARE(dotColor(i), Rgb(0));
}

// The index is y / 5 × 41 + x / 5 in whole numbers. Rows are 41 entries apart although only 40
// dots are shown, so (195, 195) is 39 × 41 + 39 = 1638, the last dot.
void tst_Model::dotIndexAt_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("index");
    QTest::newRow("home") << 0 << 0 << 0;
    QTest::newRow("one right") << 5 << 0 << 1;
    QTest::newRow("row 1 starts at 41, not 40") << 0 << 5 << 41;
    QTest::newRow("bottom right") << 195 << 195 << lastDot;
    QTest::newRow("off grid truncates") << 7 << 0 << 1;
}

void tst_Model::dotIndexAt()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, index);
    QCOMPARE(tessellux::dotIndexAt(x, y), index);
}

// Clamping belongs to the color that is computed, not to the planes: reading a dot's color must
// not change its entries.
void tst_Model::dotColorClampsButKeepsEntries()
{
    SketchState& s = sketch();
    s.redPlane[7] = 300;
    s.greenPlane[7] = -20;
    s.bluePlane[7] = 12;
    QCOMPARE(dotColor(7), packRgb(255, 0, 12));
    QCOMPARE(s.redPlane[7], 300);
    QCOMPARE(s.greenPlane[7], -20);
}

void tst_Model::snappedPenValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("snapped");
    QTest::newRow("3 to 0") << 3 << 0;
    // Multiples of 5 are kept, while the other values here fall to the multiple of 10 below: 17
    // goes to 10 and 194 to 190.
    QTest::newRow("17 to 10, not the nearer 15") << 17 << 10;
    QTest::newRow("15 kept") << 15 << 15;
    QTest::newRow("194 to 190") << 194 << 190;
    QTest::newRow("195 kept") << 195 << 195;
    QTest::newRow("0 kept") << 0 << 0;
}

void tst_Model::snappedPenValue()
{
    QFETCH(int, value);
    QFETCH(int, snapped);
    QCOMPARE(tessellux::snappedPenValue(value), snapped);
}

void tst_Model::walksWrapAtTheRowEnd_data()
{
    QTest::addColumn<int>("startX");
    QTest::addColumn<int>("startY");
    QTest::addColumn<int>("columnStep");
    QTest::addColumn<int>("rowStep");
    QTest::addColumn<int>("rowStart");
    QTest::addColumn<QString>("cells");
    // Cells painted by steps 40 to 43 of a walk: the 41st dot of a row lands on the first
    // cell of the next row, and the 42nd covers it.
    QTest::newRow("forward, down") << 0 << 0 << 5 << 5 << 0 << "195,0 0,5 0,5 5,5";
    // The same walk from the opposite corner: step 40 reaches x = 0, step 41 restarts at x = 195
    // one row up, and step 42 paints that cell again.
    QTest::newRow("leftward, up") << 195 << 195 << -5 << -5 << 195
                                  << "0,195 195,190 195,190 190,190";
    QTest::newRow("rightward, up") << 0 << 195 << 5 << -5 << 0 << "195,195 0,190 0,190 5,190";
}

void tst_Model::walksWrapAtTheRowEnd()
{
    QFETCH(int, startX);
    QFETCH(int, startY);
    QFETCH(int, columnStep);
    QFETCH(int, rowStep);
    QFETCH(int, rowStart);
    QFETCH(QString, cells);
    SketchState& s = sketch();
    // Sets the starting corner; each stepWalk then continues from the state the one before left,
    // so the steps must run in order from 1.
    startWalk(s, startX, startY);
    const Walk walk{columnStep, rowStep, rowStart};
    QStringList painted;
    for (int step = 1; step <= 43; ++step) {
        const DotCorner at = stepWalk(s, walk, step);
        QCOMPARE(s.dotIndex, step);
        // Steps 1 to 39 only bring the walk to the end of the row; the four steps around the wrap
        // are what the table lists.
        if (step >= 40) painted << QString("%1,%2").arg(at.x).arg(at.y);
    }
    QCOMPARE(painted.join(' '), cells);
}

void tst_Model::cellAtPoint_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("onGrid");
    QTest::newRow("origin") << 0.0 << 0.0 << 0 << 0 << true;
    QTest::newRow("last pixel of the first dot") << 4.9 << 4.0 << 0 << 0 << true;
    QTest::newRow("first pixel of the second dot") << 5.0 << 0.0 << 1 << 0 << true;
    QTest::newRow("index 41 is column 0 of row 1") << 0.0 << 5.0 << 0 << 1 << true;
    QTest::newRow("bottom-right pixel") << 199.0 << 199.0 << 39 << 39 << true;
    QTest::newRow("fraction inside the right edge") << 199.9 << 0.0 << 39 << 0 << true;
    QTest::newRow("right of the canvas") << 200.0 << 100.0 << 40 << 20 << false;
    QTest::newRow("below the canvas") << 100.0 << 200.0 << 20 << 40 << false;
    // Needs rounding down: -0.5 / 5 = -0.1 becomes -1. Cutting toward zero would give 0 and take a
    // point outside the canvas for column 0.
    QTest::newRow("fraction left of the canvas: not column 0") << -0.5 << 10.0 << -1 << 2 << false;
    QTest::newRow("above the canvas") << 10.0 << -1.0 << 2 << -1 << false;
    QTest::newRow("two dots left") << -5.5 << 0.0 << -2 << 0 << false;
}

void tst_Model::cellAtPoint()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, onGrid);
    const GridCell cell = tessellux::cellAtPoint(x, y);
    QCOMPARE(cell.column, column);
    QCOMPARE(cell.row, row);
    // Points outside the canvas still get a cell, such as column 40 for x = 200, and isOnGrid is
    // the separate test that rejects it.
    QCOMPARE(isOnGrid(cell), onGrid);
}

namespace {

// Writes cells as "column,row" joined by spaces, the form of the cellLine table; the sweep test
// also uses it to show a failing line.
QString cellsText(const std::vector<GridCell>& cells)
{
    QStringList text;
    for (GridCell cell : cells) text << QString("%1,%2").arg(cell.column).arg(cell.row);
    return text.join(' ');
}

}  // namespace

void tst_Model::cellLine_data()
{
    QTest::addColumn<GridCell>("from");
    QTest::addColumn<GridCell>("to");
    QTest::addColumn<QString>("cells");
    QTest::newRow("one cell") << GridCell{3, 4} << GridCell{3, 4} << "3,4";
    QTest::newRow("neighbours") << GridCell{3, 4} << GridCell{4, 4} << "3,4 4,4";
    QTest::newRow("along a row") << GridCell{0, 0} << GridCell{3, 0} << "0,0 1,0 2,0 3,0";
    QTest::newRow("up a column") << GridCell{7, 3} << GridCell{7, 0} << "7,3 7,2 7,1 7,0";
    QTest::newRow("diagonal") << GridCell{0, 0} << GridCell{3, 3} << "0,0 1,1 2,2 3,3";
    QTest::newRow("other diagonal") << GridCell{3, 0} << GridCell{0, 3} << "3,0 2,1 1,2 0,3";
    // The row at each column is i × 2 / 5 rounded to the nearest: 0, 0.4, 0.8, 1.2, 1.6, 2 give 0,
    // 0, 1, 1, 2, 2.
    QTest::newRow("shallow") << GridCell{0, 0} << GridCell{5, 2} << "0,0 1,0 2,1 3,1 4,2 5,2";
    QTest::newRow("steep, backwards")
        << GridCell{2, 5} << GridCell{0, 0} << "2,5 2,4 1,3 1,2 0,1 0,0";
    // Lines are not cut at the edge: columns 40 and 41 are returned, and the caller has to leave
    // them out if it needs grid cells only.
    QTest::newRow("off the grid and back")
        << GridCell{39, 10} << GridCell{41, 10} << "39,10 40,10 41,10";
}

void tst_Model::cellLine()
{
    QFETCH(GridCell, from);
    QFETCH(GridCell, to);
    QFETCH(QString, cells);
    QCOMPARE(cellsText(tessellux::cellLine(from, to)), cells);
}

void tst_Model::cellLinesAreStraightAndGapFree()
{
    // Every pair of ends within a window around the grid, off-grid ones included.
    const std::vector<int> coordinates = {-3, -1, 0, 1, 2, 7, 20, 38, 39, 40, 45};
    // Eleven values for each of four coordinates make 14641 lines, in every direction and with
    // lines of a single cell among them.
    for (int c0 : coordinates)
        for (int r0 : coordinates)
            for (int c1 : coordinates)
                for (int r1 : coordinates) {
                    const GridCell from{c0, r0};
                    const GridCell to{c1, r1};
                    const std::vector<GridCell> line = tessellux::cellLine(from, to);
                    const QByteArray where = cellsText(line).toUtf8();
                    QVERIFY2(line.front() == from && line.back() == to, where);
                    // One cell per step of the longer axis: nothing doubled back or repeated.
                    const int dc = c1 - c0;
                    const int dr = r1 - r0;
                    QVERIFY2(line.size() == std::size_t(std::max(std::abs(dc), std::abs(dr))) + 1,
                             where);
                    const int longer = std::max(std::abs(dc), std::abs(dr));
                    for (std::size_t i = 0; i < line.size(); ++i) {
                        if (i > 0) {
                            const int stepC = std::abs(line[i].column - line[i - 1].column);
                            const int stepR = std::abs(line[i].row - line[i - 1].row);
                            // The larger of the two moves must be exactly 1: 0 would repeat a cell
                            // and 2 would leave a gap, while a diagonal move is allowed.
                            QVERIFY2(std::max(stepC, stepR) == 1, where);
                        }
                        // Within half a cell of the true line on the shorter axis.
                        if (longer == 0) continue;
                        const double t = double(i) / longer;
                        // On an exact tie either neighbour is right: a line from (0, 0) to (2, 1)
                        // passes row 0.5 at column 1, half a cell from both. The small extra
                        // absorbs rounding in t.
                        const double halfCell = 0.5 + 1e-9;
                        QVERIFY2(std::abs(line[i].column - (c0 + t * dc)) <= halfCell &&
                                     std::abs(line[i].row - (r0 + t * dr)) <= halfCell,
                                 where);
                    }
                }
}

void tst_Model::clearPlanesZeroesEveryEntryOnePerCallback()
{
    SketchState& s = sketch();
    for (int i = 0; i <= lastDot; ++i) {
        s.redPlane[i] = i;
        s.greenPlane[i] = -i;
        s.bluePlane[i] = 300;
    }
    int calls = 0;
    clearPlanes(s, [&] {
        // Entry by entry: the entry of this call is cleared, the next one not yet.
        QCOMPARE(s.bluePlane[calls], 0);
        // The last call has no next entry, so the guard keeps the read inside the plane.
        if (calls < lastDot) QCOMPARE(s.bluePlane[calls + 1], 300);
        ++calls;
    });
    // One call per index, not per dot shown: all 1639 entries are cleared, with the unseen 41st of
    // each row among them.
    QCOMPARE(calls, planeSize);
    for (int i = 0; i <= lastDot; ++i) QCOMPARE(dotColor(i), Rgb(0));
}

void tst_Model::recreatingStateStartsAFreshDrawing()
{
    sketch().redPlane[lastDot] = 9;
    sketch().penX = 100;
    // init has already created a state, so this call replaces a live one, with no release in
    // between.
    createSketchState();
    QCOMPARE(sketch().redPlane[lastDot], 0);
    QVERIFY(penIsHome());
}

void tst_Model::randomFractionIsInUnitIntervalOnTheGrid()
{
    // The fractions are multiples of 1 / 2^20. Multiplying by a power of two is exact in a double,
    // so u × 2^20 must be a whole number, and the largest u is 1 - 1 / 2^20.
    constexpr double steps = 1 << 20;
    for (int n = 0; n < 10000; ++n) {
        const double u = randomFraction();
        QVERIFY(u >= 0 && u < 1);
        QCOMPARE(std::floor(u * steps), u * steps);
    }
}

// Runs without an application object, so nothing tested here may need widgets or an event loop.
QTEST_APPLESS_MAIN(tst_Model)
#include "tst_model.moc"
