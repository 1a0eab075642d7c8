#include "widgets/compactlayout.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// A form's rows drawn closer: vertical spacing and the margins above and below shrink, widths
// and the form's own dialogs stay as they were.
class TestCompactLayout : public QObject
{
    Q_OBJECT

private slots:
    void rowsCloser();
};

void TestCompactLayout::rowsCloser()
{
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    column->setContentsMargins(11, 12, 13, 14);
    column->setSpacing(9);
    auto* inner = new QWidget();
    column->addWidget(inner);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(7, 8, 9, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c)
            grid->addWidget(new QLineEdit(), r, c);
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    grid->addLayout(row, 3, 0, 1, 2);
    row->addWidget(new QLineEdit());
    row->addWidget(new QLineEdit());
    auto* dialog = new QDialog(&form);
    auto* dialogColumn = new QVBoxLayout(dialog);
    dialogColumn->setSpacing(9);
    dialogColumn->addWidget(new QLineEdit());
    const int before = form.sizeHint().height();

    CompactLayout::tighten(&form, 2, 3);
    QCOMPARE(column->contentsMargins(), QMargins(11, 3, 13, 3));
    QCOMPARE(column->spacing(), 2);
    QCOMPARE(grid->contentsMargins(), QMargins(7, 3, 9, 3));
    QCOMPARE(grid->verticalSpacing(), 2);
    QCOMPARE(grid->horizontalSpacing(), 6);
    QCOMPARE(row->spacing(), 8); // between columns: left as it was
    QCOMPARE(dialogColumn->spacing(), 9);
    // Of the form's height: 9 + 11 + 5 + 7 margin pixels, 3 · 4 between the grid's rows.
    QCOMPARE(form.sizeHint().height(), before - (9 + 11 + 5 + 7) - 3 * 4);
}

QTEST_MAIN(TestCompactLayout)
#include "tst_compactlayout.moc"
