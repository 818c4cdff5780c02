// The drawing file's lines: how an entry is written, and how the reader takes lines of every
// ending and length from a source that hands them out in pieces, stops and fails.

#include "fileformat/drawingfile.h"

#include <QByteArray>
#include <QList>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace tessellux;

namespace {

// A source that hands out a text in chunks of at most the given size.
LineReader::Source chunksOf(const QByteArray& text, std::size_t chunk)
{
    // The source owns a copy of the text and its own offset, so it outlives this call. Once the
    // text is used up it returns 0, the end of input. "1\r\n" in chunks of 2 comes as "1\r", "\n"
    // and then 0.
    return [text, chunk, offset = std::size_t(0)](char* buffer, std::size_t size) mutable {
        // The offset grows only by what was copied, so it never passes the text size and the
        // unsigned subtraction cannot wrap.
        const std::size_t n = std::min({size, chunk, std::size_t(text.size()) - offset});
        std::copy_n(text.constData() + offset, n, buffer);
        offset += n;
        return std::ptrdiff_t(n);
    };
}

// The components of the first lines of a text delivered in chunks of the given size.
QList<int> readComponents(const QByteArray& text, std::size_t chunk, int count)
{
    LineReader reader(chunksOf(text, chunk), chunk);
    QList<int> components;
    for (int i = 0; i < count; ++i) components << reader.nextComponent();
    return components;
}

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name with "_data" adds.
class tst_LineReader : public QObject {
    Q_OBJECT

private slots:
    void entryLinesAreClampedAndEndInCrLf_data();
    void entryLinesAreClampedAndEndInCrLf();
    void lineEnds_data();
    void lineEnds();
    void longLinesReadAsTheWholeLine_data();
    void longLinesReadAsTheWholeLine();
    void endlessInputStopsAtTheByteLimit();
    void failedReadIsNotTheEnd_data();
    void failedReadIsNotTheEnd();
};

void tst_LineReader::entryLinesAreClampedAndEndInCrLf_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("in range") << 0 << 7 << 255 << QByteArray("0\r\n7\r\n255\r\n");
    QTest::newRow("clamped") << 300 << -3 << 12 << QByteArray("255\r\n0\r\n12\r\n");
}

void tst_LineReader::entryLinesAreClampedAndEndInCrLf()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QByteArray, lines);
    QCOMPARE(QByteArray::fromStdString(entryLines(red, green, blue)), lines);
}

void tst_LineReader::lineEnds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("components");
    // The two zeros ask for lines past the end of the text, which must read as 0.
    const QList<int> oneTwoThree = {1, 2, 3, 0, 0};
    QTest::newRow("CR LF") << QByteArray("1\r\n2\r\n3\r\n") << oneTwoThree;
    QTest::newRow("LF") << QByteArray("1\n2\n3\n") << oneTwoThree;
    QTest::newRow("CR") << QByteArray("1\r2\r3\r") << oneTwoThree;
    QTest::newRow("no final line end") << QByteArray("1\r\n2\r\n3") << oneTwoThree;
    QTest::newRow("mixed") << QByteArray("1\r2\n3\r\n") << oneTwoThree;
    QTest::newRow("lines that are not plain digits")
        << QByteArray(" 1\r\n+2\r3.5\n") << oneTwoThree;
    // The line ends are CR LF, LF, CR and CR LF: four empty lines, each read as 0, before the 7.
    QTest::newRow("empty lines") << QByteArray("\r\n\n\r\r\n7") << QList<int>({0, 0, 0, 0, 7, 0});
    QTest::newRow("LF then CR is two ends") << QByteArray("1\n\r2") << QList<int>({1, 0, 2, 0, 0});
    QTest::newRow("empty file") << QByteArray() << QList<int>({0, 0, 0, 0, 0});
}

void tst_LineReader::lineEnds()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, components);
    // Every chunk size puts a CR at the end of one chunk and its LF at the start of the next.
    for (std::size_t chunk : {1, 2, 3, 4, 64})
        QCOMPARE(readComponents(text, chunk, components.size()), components);
}

void tst_LineReader::longLinesReadAsTheWholeLine_data()
{
    constexpr int highest = std::numeric_limits<std::int32_t>::max();
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("component");
    QTest::newRow("ten digits") << QByteArray("1234567890") << 1234567890;
    QTest::newRow("ten digits beyond 32 bits") << QByteArray("9876543210") << highest;
    QTest::newRow("number then a million letters") << "42" + QByteArray(1'000'000, 'x') << 42;
    QTest::newRow("5000 blanks") << QByteArray(5000, ' ') + "42" << 42;
    QTest::newRow("5000 leading zeros") << QByteArray(5000, '0') + "42" << 42;
    QTest::newRow("blanks, sign and zeros")
        << QByteArray(5000, '\t') + "-" + QByteArray(5000, '0') + "17" << -17;
    // The 5 stands at the 5000th place after the point, so the value is 5e-5000 times 1e5003,
    // which is 5000. Neither factor fits a double on its own.
    QTest::newRow("5000 zeros after the point, then an exponent")
        << "0." + QByteArray(4999, '0') + "5e5003" << 5000;
    // This is 1e5000 times 1e-4998, which is 100.
    QTest::newRow("exponent after 5000 digits") << "1" + QByteArray(5000, '0') + "e-4998" << 100;
    // The double nearest to 2 followed by 900 nines is 3. Cut to a few digits it would stay below
    // 3 and read as 2.
    QTest::newRow("digits beyond the kept ones still round") << "2." + QByteArray(900, '9') << 3;
    QTest::newRow("based number of 5000 digits") << "&b" + QByteArray(5000, '1') << highest;
}

void tst_LineReader::longLinesReadAsTheWholeLine()
{
    QFETCH(QByteArray, line);
    QFETCH(int, component);
    // The line is first converted whole, then through the reader in pieces, and both must agree.
    // The 7 after it shows that the rest of a long line is skipped and not taken for the next
    // line.
    QCOMPARE(componentFromLine(line.toStdString()), component);
    for (std::size_t chunk : {7, 4096, 16 * 1024})
        QCOMPARE(readComponents(line + "\r\n7\r\n", chunk, 3), QList<int>({component, 7, 0}));
}

void tst_LineReader::endlessInputStopsAtTheByteLimit()
{
    // Each chunk is one line "7xxx...x".
    std::size_t delivered = 0;
    LineReader reader([&](char* buffer, std::size_t size) {
        buffer[0] = '7';
        // The source fills all it is asked for: a size of 4 gives "7xx\n". Sizes below 2 would
        // make the subtraction wrap.
        std::fill_n(buffer + 1, size - 2, 'x');
        buffer[size - 1] = '\n';
        delivered += size;
        return std::ptrdiff_t(size);
    });
    // Only the reader's own limit ends this loop, since the source never returns 0.
    std::size_t lines = 0;
    while (reader.nextComponent() == 7) ++lines;
    QVERIFY(lines > 0);
    // Equality means the reader never asks for a byte beyond the limit, so its last request has to
    // be cut to what remains.
    QCOMPARE(delivered, LineReader::byteLimit);
    QCOMPARE(reader.nextComponent(), 0);
    QVERIFY(!reader.failed());
}

void tst_LineReader::failedReadIsNotTheEnd_data()
{
    QTest::addColumn<std::ptrdiff_t>("last");
    QTest::addColumn<bool>("failed");
    QTest::newRow("end") << std::ptrdiff_t(0) << false;
    QTest::newRow("failure") << std::ptrdiff_t(-1) << true;
}

void tst_LineReader::failedReadIsNotTheEnd()
{
    QFETCH(std::ptrdiff_t, last);
    QFETCH(bool, failed);
    int calls = 0;
    LineReader reader([&](char* buffer, std::size_t) {
        // The first call delivers two lines, and every later one returns the row's end or failure.
        if (calls++ > 0) return last;
        std::copy_n("1\r\n2\r\n", 6, buffer);
        return std::ptrdiff_t(6);
    });
    // A braced list is evaluated from left to right, so the two reads happen in order.
    QCOMPARE(QList<int>({reader.nextComponent(), reader.nextComponent()}), QList<int>({1, 2}));
    QVERIFY(!reader.failed());
    QCOMPARE(reader.nextComponent(), 0);
    QCOMPARE(reader.failed(), failed);
    QCOMPARE(reader.nextComponent(), 0);
    // One call brought the lines and one the end or failure. The last read must not ask the source
    // again.
    QCOMPARE(calls, 2);
}

QTEST_MAIN(tst_LineReader)
#include "tst_linereader.moc"
