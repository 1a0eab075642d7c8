#include "data/lineitems.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

namespace {

// Same double, bit for bit (so -0 differs from 0 and NaN equals NaN).
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

class TestLineItems : public QObject
{
    Q_OBJECT

private slots:
    void lineItems_data();
    void lineItems();
    void asciiToDouble_data();
    void asciiToDouble();
    void asciiToDoubleRandom();
};

void TestLineItems::lineItems_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("items");

    // A line without any item still gives a list of one empty string, not an empty list; the next
    // row shows the same for blanks.
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("blanks only") << " \t " << QStringList{""};
    QTest::newRow("runs of white space") << "  a \t b\v\fc  " << QStringList{"a", "b", "c"};
    QTest::newRow("no-break space separates")
        << QString::fromUtf8("a\u00a0b") << QStringList{"a", "b"};
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the b would become part of the escape.
    QTest::newRow("unit separator does not") << "a\x1f"
                                                "b"
                                             << QStringList{"a\x1f"
                                                            "b"};
}

void TestLineItems::lineItems()
{
    QFETCH(QString, line);
    QFETCH(QStringList, items);
    // The :: picks the free function; plain lineItems would name this slot, which hides it.
    QCOMPARE(::lineItems(line), items);
}

void TestLineItems::asciiToDouble_data()
{
    QTest::addColumn<QByteArray>("text");

    // The texts probe where a quick conversion could part from the reference: the sign of zero,
    // leading zeros, more digits than a double holds, overflow, subnormal values, words such as
    // inf and nan, and malformed numbers.
    const char* const texts[] = {"0",
                                 "-0",
                                 "-0.0",
                                 "1",
                                 "12.5",
                                 "-3.25e-7",
                                 "1e5",
                                 "1E+05",
                                 "6.02214076e23",
                                 "00012",
                                 "0.1",
                                 "0.30000000000000004",
                                 "123456789012345678901234567890",
                                 "1.7976931348623157e308",
                                 "1.8e308",
                                 "1e400",
                                 "-1e400",
                                 "1e-400",
                                 "4.9e-324",
                                 "2.2250738585072014e-308",
                                 "2.2250738585072011e-308",
                                 "1e-310",
                                 "0e999",
                                 "0.000e-5",
                                 "1e0000000005",
                                 "+1.5",
                                 "+0",
                                 ".5",
                                 "5.",
                                 "-.5",
                                 "1e",
                                 "1e+",
                                 "e5",
                                 "-",
                                 "",
                                 "inf",
                                 "-inf",
                                 "+inf",
                                 "INF",
                                 "nan",
                                 "NaN",
                                 "-nan",
                                 "Infinity",
                                 "0x10",
                                 "1,5",
                                 "1.2.3",
                                 "--1",
                                 "1_0",
                                 "12abc",
                                 "1e5x",
                                 "\x01",
                                 "1.000000000000000000000000000000000000000000000000000000001",
                                 "9007199254740993",
                                 "9007199254740993.0000000000000000001"};
    // The text is also the name of its row, so a failure names its input; the empty text needs a
    // readable name instead.
    for (const char* t : texts)
        QTest::newRow(*t ? t : "(empty)") << QByteArray(t);
}

void TestLineItems::asciiToDouble()
{
    QFETCH(QByteArray, text);
    const double expected = QString::fromLatin1(text).toDouble();
    // The second pointer is one past the last character; for the empty text both are equal.
    const double got = ::asciiToDouble(text.constData(), text.constData() + text.size());
    QVERIFY2(sameBits(got, expected),
             qPrintable(QStringLiteral("%1 vs %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

// Random texts from the characters of numbers: the fast path never disagrees.
void TestLineItems::asciiToDoubleRandom()
{
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator rng(20240611);
    // The extra zeros make 0 four of the 18 characters, so leading zeros and runs of zeros come up
    // often.
    const char alphabet[] = "0123456789000.-+eE";
    for (int round = 0; round < 200000; ++round) {
        QByteArray text;
        // bounded(24) gives 0 to 23, so the length is 1 to 24; the empty text is covered by the
        // table above.
        const int length = 1 + rng.bounded(24);
        // sizeof counts the closing null of the literal: 19 - 1 = 18 gives the indexes 0 to 17,
        // and the null is never drawn.
        for (int i = 0; i < length; ++i)
            text += alphabet[rng.bounded(int(sizeof alphabet) - 1)];
        const double expected = QString::fromLatin1(text).toDouble();
        const double got = ::asciiToDouble(text.constData(), text.constData() + text.size());
        // The message is built only on a mismatch, not in each of the 200000 rounds; QFAIL then
        // leaves the slot.
        if (!sameBits(got, expected))
            QFAIL(qPrintable(QStringLiteral("%1: %2 vs %3")
                                 .arg(QString::fromLatin1(text))
                                 .arg(got, 0, 'g', 17)
                                 .arg(expected, 0, 'g', 17)));
    }
}

QTEST_APPLESS_MAIN(TestLineItems)
#include "tst_lineitems.moc"
