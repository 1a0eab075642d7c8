/*
 * Checks takeItem, which cuts the first item off a line, hands it out through its second argument
 * and returns the rest of the line. A table-driven slot compares item, rest and debug message of
 * single calls; another slot feeds each returned rest back in until the line is used up. Together
 * they pin down the quoting rules: a leading double quote keeps blanks inside the item, and a
 * quote missing at one end gives a message but still an item.
 */
#include "data/takeitem.h"

#include <QtTest>

class TestTakeItem : public QObject
{
    Q_OBJECT

private slots:
    void takeItem_data();
    void takeItem();
    void walksAllItems();
};

namespace {
// The messages have to match letter for letter, since ignoreMessage compares the whole text when
// it is given a string.
const char* const OpenQuote = "In a line [%1] item is started from quote but not ended by quote";
const char* const CloseQuote = "In a line [%1] item is started from not quote but ended by quote";
} // namespace

void TestTakeItem::takeItem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("diagnostic"); // a format with %1 for the line, or empty

    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    QTest::newRow("blanks and tabs") << " \t  \t"
                                     << ""
                                     << ""
                                     << "";
    QTest::newRow("all white space kinds") << " \t\n\v\f\r"
                                           << ""
                                           << ""
                                           << "";
    // The rest begins with the blank that ended the item. The next row passes such a rest in again
    // and shows that its leading blank is skipped.
    QTest::newRow("two items") << "a b"
                               << "a"
                               << " b"
                               << "";
    QTest::newRow("rest fed back") << " b"
                                   << "b"
                                   << ""
                                   << "";
    QTest::newRow("tab separated") << "\tkey\tvalue"
                                   << "key"
                                   << "\tvalue"
                                   << "";
    // The closing quote ends the item by itself: z follows it directly and becomes the start of
    // the rest.
    QTest::newRow("quoted with blanks") << "  \"x y\"z w"
                                        << "x y"
                                        << "z w"
                                        << "";
    QTest::newRow("quoted keeps inner blanks") << "\"  a  \" b"
                                               << "  a  "
                                               << " b"
                                               << "";
    // Without a closing quote the item runs to the end of the line, blanks included as in the next
    // row, and loses its opening quote.
    QTest::newRow("quote not closed") << "\"abc"
                                      << "abc"
                                      << "" << OpenQuote;
    QTest::newRow("quote not closed, blanks") << "  \"a b"
                                              << "a b"
                                              << "" << OpenQuote;
    // An item that does not start with a quote keeps the quote at its end. A quote in its middle,
    // as in the row "quote inside", gives no message.
    QTest::newRow("ends with quote") << "abc\""
                                     << "abc\""
                                     << "" << CloseQuote;
    QTest::newRow("ends with quote, more") << "abc\" def"
                                           << "abc\""
                                           << " def" << CloseQuote;
    QTest::newRow("quote inside") << "ab\"cd ef"
                                  << "ab\"cd"
                                  << " ef"
                                  << "";
    // An empty item can stand in front of more text, so a caller has to test the rest, not the
    // item, to see whether the line is used up.
    QTest::newRow("adjacent quotes") << "\"\"more text"
                                     << ""
                                     << "more text"
                                     << "";
    QTest::newRow("adjacent quotes at end") << "\"\""
                                            << ""
                                            << ""
                                            << "";
    QTest::newRow("hash is ordinary") << "#key value"
                                      << "#key"
                                      << " value"
                                      << "";
    QTest::newRow("single quote is ordinary") << "'a b'"
                                              << "'a"
                                              << " b'"
                                              << "";
    // lineItems does split at this character, so the two functions can cut the same line
    // differently.
    QTest::newRow("no-break space is not white")
        << QString::fromUtf8("a\u00a0b c") << QString::fromUtf8("a\u00a0b") << " c"
        << "";
}

void TestTakeItem::takeItem()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    QFETCH(QString, diagnostic);

    // The message has to be announced before the call that prints it, and the test also fails if
    // it never comes. The %1 receives the whole line, not the item or the rest.
    if (!diagnostic.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(diagnostic.arg(line)));
    // The start text shows that takeItem overwrites its argument even where the item is empty.
    QString got = QStringLiteral("stale");
    // The :: is needed because takeItem alone would name this slot.
    const QString left = ::takeItem(line, got);
    QCOMPARE(got, item);
    QCOMPARE(left, rest);
    // Any diagnostic not announced above fails the test.
}

void TestTakeItem::walksAllItems()
{
    QString line = QStringLiteral("WIDTH: 3 \"DATA ID\" x");
    QStringList items;
    // The loop ends only because each call returns a shorter rest. Blanks at the end of the line
    // would cost one more pass and add an empty item: "x " leaves " ", which gives "" and an empty
    // rest.
    while (!line.isEmpty()) {
        QString item;
        line = ::takeItem(line, item);
        items << item;
    }
    // The extra parentheses keep the preprocessor from taking the commas between the braces as
    // separators of macro arguments.
    QCOMPARE(items, (QStringList{"WIDTH:", "3", "DATA ID", "x"}));
}

QTEST_GUILESS_MAIN(TestTakeItem)
#include "tst_takeitem.moc"
