// The numbers of the text files: the same bytes as QString's 'g' formatting gives.
#include "calc/numbertext.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Precision -1 leaves 'g' at its default of six significant digits, which is what g6 has to match.
QByteArray viaQString(double v, int width)
{
    return QStringLiteral("%1").arg(v, width, 'g', -1).toLatin1();
}

// The length comes from the returned end pointer, so the text needs no terminator. The buffer
// exceeds both widths used here and the 13 characters of the longest number, such as
// -1.79769e+308.
QByteArray viaNumberText(double v, int width)
{
    char buf[64];
    char* end = NumberText::g6(buf, v, width);
    return QByteArray(buf, int(end - buf));
}

// Copies the pattern unchanged, so NaNs, infinities and subnormals come out as well as ordinary
// numbers.
double fromBits(quint64 bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

// QString is the reference for both tests. The awkward values are also pinned to literal texts, so
// a change in QString's own formatting shows up there, while manyDoubles only compares the two
// formatters.
class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void awkward_data();
    void awkward();
    void manyDoubles();
};

void TestNumberText::awkward_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text"); // in a field of 10

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("zero") << 0.0 << QByteArray("         0");
    QTest::newRow("negative zero") << -0.0 << QByteArray("         0");
    QTest::newRow("integer") << 42.0 << QByteArray("        42");
    QTest::newRow("six digits") << 999999.0 << QByteArray("    999999");
    QTest::newRow("seven digits") << 1234567.0 << QByteArray("1.23457e+06");
    QTest::newRow("1e-7") << 1e-7 << QByteArray("     1e-07");
    QTest::newRow("1e+8") << 1e8 << QByteArray("     1e+08");
    // The decimal exponent is -4 here, the smallest that 'g' still writes in fixed notation; the
    // next row has -5 and switches to the exponent form.
    QTest::newRow("small fixed") << 0.000123 << QByteArray("  0.000123");
    QTest::newRow("exponent below 1e-4") << 0.0000123 << QByteArray("  1.23e-05");
    QTest::newRow("negative") << -2.5 << QByteArray("      -2.5");
    QTest::newRow("a third") << 1.0 / 3 << QByteArray("  0.333333");
    // 123456.5 is exact in binary, so this is a true tie at the sixth digit. Rounding half to even
    // would give 123456.
    QTest::newRow("tie rounds away from zero") << 123456.5 << QByteArray("    123457");
    QTest::newRow("negative tie") << -123456.5 << QByteArray("   -123457");
    QTest::newRow("tie that carries") << 999999.5 << QByteArray("     1e+06");
    QTest::newRow("tie in the fraction") << 1234.125 << QByteArray("   1234.13");
    // The largest double below the tie must round down, so the decision can't be taken from an
    // already rounded seventh digit.
    QTest::newRow("no tie just below") << std::nextafter(123456.5, 0.0) << QByteArray("    123456");
    QTest::newRow("not a number") << nan << QByteArray("       nan");
    QTest::newRow("negative not a number") << -nan << QByteArray("       nan");
    QTest::newRow("infinity") << inf << QByteArray("       inf");
    QTest::newRow("negative infinity") << -inf << QByteArray("      -inf");
    // The width is a minimum: these 12 characters overrun the field of 10 and nothing is cut off.
    QTest::newRow("largest") << std::numeric_limits<double>::max() << QByteArray("1.79769e+308");
    QTest::newRow("smallest normal")
        << std::numeric_limits<double>::min() << QByteArray("2.22507e-308");
    QTest::newRow("subnormal") << 1e-310 << QByteArray("    1e-310");
    QTest::newRow("smallest subnormal")
        << std::numeric_limits<double>::denorm_min() << QByteArray("4.94066e-324");
}

void TestNumberText::awkward()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);

    QCOMPARE(viaQString(value, 10), text);
    QCOMPARE(viaNumberText(value, 10), text);
    QCOMPARE(viaNumberText(value, 0), viaQString(value, 0));
}

void TestNumberText::manyDoubles()
{
    // Any bit pattern, values of every size, and ties at the sixth digit.
    QRandomGenerator random(20261218);
    // The generator above has a fixed seed, so a failing value comes back on the next run.
    QList<double> values;
    for (int i = 0; i < 200000; ++i)
        values << fromBits(random.generate64());
    for (int i = 0; i < 200000; ++i)
        values << (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-30, 30));
    // k + 0.5 has six digits before a final 5, such as 100000.5, and is a tie. The other two
    // divide or scale integers by powers of two, which keeps them exact in binary.
    for (int k = 100000; k < 1000000; k += 7)
        values << k + 0.5 << -(k * 10 + 5) / 1024.0 << std::ldexp(k * 10.0 + 5, k % 41 - 20);
    for (double v : std::as_const(values)) {
        for (int width : {0, 10}) {
            const QByteArray expected = viaQString(v, width);
            // The first mismatch ends the test; its message gives the value with 17 digits, enough
            // to identify the double.
            if (viaNumberText(v, width) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 (width %2): %3, expected %4")
                                     .arg(v, 0, 'g', 17)
                                     .arg(width)
                                     .arg(QString::fromLatin1(viaNumberText(v, width)),
                                          QString::fromLatin1(expected))));
        }
    }
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
