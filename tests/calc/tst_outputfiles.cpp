// A set of output files written on several threads: the result text in order whatever the
// thread count, the files of a set made at once, and a failure said as when they were made in
// turn.
#include "calc/outputfiles.h"
#include "calc/resultfile.h"
#include "calc/resultmap.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Value k of pixel n is 10·n + k + 0.5, so that every line of the file is its own.
void fillResult(ResultMap& r, int w, int h)
{
    r.clear();
    r.headerLines = QStringList{"# ENERGY = 8390"};
    r.resize(w, h, true);
    // The product is formed in 64 bits, as w * h in int could overflow for a large map.
    for (qint64 n = 0; n < qint64(w) * h; ++n) {
        for (int k = 0; k < ResultMap::ValueCount; ++k)
            r.values[size_t(k)][size_t(n)] = 10.0 * double(n) + k + 0.5;
    }
    r.valid = true;
}

// The lines after the column line as the format says: " x y v…", each field a blank and the
// number right-aligned in 10 characters, rows from y = 0, an empty line after each row.
QByteArray expectedRows(int w, int h, const QList<int>& recorded)
{
    QByteArray text;
    auto field = [&text](double v) {
        // Six significant digits can't tell large neighbouring values apart: 1234562.5 and
        // 1234567.5 differ, but pixels a few places on may print alike. The x and y fields are
        // what then show a line out of order.
        text += ' ' + QStringLiteral("%1").arg(v, 10, 'g', -1).toLatin1();
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const qint64 n = qint64(y) * w + x;
            field(x);
            field(y);
            for (int k : recorded)
                field(10.0 * double(n) + k + 0.5);
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

// Searching from columns + 1 skips the newline in front of the column line, so the next one found
// is that line's end. Without a column line the result is empty and the size comparison fails.
QByteArray rowsOf(const QByteArray& file)
{
    const int columns = file.indexOf("\n# x y");
    return columns < 0 ? QByteArray() : file.mid(file.indexOf('\n', columns + 1) + 1);
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The placeholder keeps a file that can't be opened apart from an empty one.
QByteArray readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

class TestOutputFiles : public QObject
{
    Q_OBJECT

private slots:
    void rowsInOrder_data();
    void rowsInOrder();
    void setMadeAtOnce();
    void firstFailureSaid_data();
    void firstFailureSaid();
};

void TestOutputFiles::rowsInOrder_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("threads");
    // Blocks of 2^16 pixels: one block, a part block at the end, more blocks than threads.
    QTest::newRow("one block, 4 threads") << 17 << 9 << 4;
    // 257 × 600 is 154200 pixels, two blocks of 65536 and a part of 23128. As 65536 is no multiple
    // of 257, block limits don't fall on row ends by themselves.
    QTest::newRow("3 blocks, 1 thread") << 257 << 600 << 1;
    QTest::newRow("3 blocks, 2 threads") << 257 << 600 << 2;
    QTest::newRow("6 blocks, 3 threads") << 1000 << 330 << 3;
    QTest::newRow("6 blocks, 16 threads") << 1000 << 330 << 16;
    // One row of 70000 pixels is longer than a block of 65536.
    QTest::newRow("rows wider than a block, 5 threads") << 70000 << 3 << 5;
}

void TestOutputFiles::rowsInOrder()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, threads);
    ResultMap r;
    fillResult(r, width, height);
    const QList<int> recorded{2, 7};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ResultFile::write(out, r, recorded, threads);
    const QByteArray file = out.data();
    QVERIFY(file.startsWith("# zelv result map V1.0\n# ENERGY = 8390\n\n# x y "));
    const QByteArray rows = rowsOf(file);
    const QByteArray expected = expectedRows(width, height, recorded);
    // The sizes are compared first, so missing or doubled rows are told apart from wrong contents.
    QCOMPARE(rows.size(), expected.size());
    QVERIFY(rows == expected);
}

// Six files in one set: 0, 2 and 4 are written to a device, 1 and 5 are made alongside others, and
// 3 is added without Alongside, so it must run alone and on the calling thread.
void TestOutputFiles::setMadeAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int Files = 6;
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<bool> aloneWithOthers{false};
    std::atomic<bool> aloneElsewhere{false};
    const std::thread::id caller = std::this_thread::get_id();
    auto made = [&](int i) {
        return [&, i](const QString& path, QString& error) {
            const int now = ++running;
            // Raises most to now unless another maker has already stored more. A failed exchange
            // reloads seen, so the loop ends once the stored value is at least now.
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            // Long enough for the others to start beside it.
            QThread::msleep(50);
            const bool ok = writeText(path, QByteArray("made ") + QByteArray::number(i));
            --running;
            if (!ok)
                error = QStringLiteral("can't");
            return ok;
        };
    };
    OutputFiles files;
    QStringList paths;
    for (int i = 0; i < Files; ++i) {
        paths << dir.filePath(QStringLiteral("f%1.txt").arg(i));
        if (i == 3) {
            // running is read before made(3) is called, because that maker raises the count itself
            // and would always find at least one running.
            files.addMade(paths.last(), [&, i](const QString& path, QString& error) {
                aloneWithOthers = running != 0;
                aloneElsewhere = std::this_thread::get_id() != caller;
                return made(i)(path, error);
            });
        } else if (i % 2 == 0) {
            files.add(paths.last(), [i](QIODevice& out) {
                out.write(QByteArray("text ") + QByteArray::number(i));
            });
        } else {
            files.addMade(paths.last(), made(i), OutputFiles::Alongside);
        }
    }
    QStringList messages;
    QVERIFY(files.save(OutputFiles::CreateNew, messages, 4));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    for (int i = 0; i < Files; ++i) {
        const QByteArray said =
            (i % 2 == 0 ? QByteArray("text ") : QByteArray("made ")) + QByteArray::number(i);
        QCOMPARE(readText(paths[i]), said);
    }
    // Only files 1 and 5 are made alongside, so two is the most that can overlap; the sleep in
    // each gives the other time to start.
    QVERIFY2(most >= 2, "the makers alongside ran one after another");
    QVERIFY(!aloneWithOthers);
    QVERIFY(!aloneElsewhere);
    // Exactly the six targets remain, so nothing temporary is left in the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), Files);
}

void TestOutputFiles::firstFailureSaid_data()
{
    QTest::addColumn<QList<int>>("failing");
    QTest::addColumn<int>("threads");
    QTest::newRow("the first") << QList<int>{0} << 4;
    QTest::newRow("one in the middle") << QList<int>{2} << 4;
    QTest::newRow("the last") << QList<int>{4} << 4;
    QTest::newRow("two: the earlier one said") << QList<int>{1, 3} << 4;
    QTest::newRow("two, one thread") << QList<int>{1, 3} << 1;
}

void TestOutputFiles::firstFailureSaid()
{
    QFETCH(QList<int>, failing);
    QFETCH(int, threads);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int Files = 5;
    QStringList paths;
    OutputFiles files;
    for (int i = 0; i < Files; ++i) {
        paths << dir.filePath(QStringLiteral("f%1.txt").arg(i));
        // Every target exists beforehand with known text, so a replacement that went through
        // despite the failure would show.
        QVERIFY(writeText(paths.last(), "old"));
        const bool fails = failing.contains(i);
        // The makers that succeed write "new" to the path they are given, yet the targets must
        // still read "old" afterwards: the set is replaced as a whole or not at all.
        files.addMade(
            paths.last(),
            [fails, i](const QString& path, QString& error) {
                if (fails) {
                    error = QStringLiteral("reason %1").arg(i);
                    return false;
                }
                return writeText(path, "new");
            },
            OutputFiles::Alongside);
    }
    QStringList messages;
    QVERIFY(!files.save(OutputFiles::Replace, messages, threads));
    QCOMPARE(messages.size(), 1);
    // The failing lists are in ascending order, so the front is the failure that making the files
    // in turn would meet first, whichever maker finishes first on several threads.
    const int first = failing.front();
    QVERIFY2(messages.front().contains(paths[first]) &&
                 messages.front().contains(QStringLiteral("reason %1").arg(first)),
             qPrintable(messages.front()));
    for (const QString& p : paths)
        QCOMPARE(readText(p), QByteArray("old"));
    // No temporary left beside them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), Files);
}

QTEST_GUILESS_MAIN(TestOutputFiles)
#include "tst_outputfiles.moc"
