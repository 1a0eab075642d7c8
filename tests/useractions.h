#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>
#include <QtTest>

// What a user does to the widgets, shared by the widget tests.
namespace UserActions {

// Drops a file onto target, as a file manager does.
inline void dropFile(QWidget* target, const QString& path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Drops the file named by the local path bytes, which need not be valid UTF-8, as a file
// manager does: the URL carries every byte escaped.
inline void dropFileBytes(QWidget* target, const QByteArray& localPath)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromEncoded("file://" + localPath.toPercentEncoding("/"))});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Replaces the text of edit by typing, and finishes the edit with Return.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Clicks a button where a user would: check boxes and radio buttons on their indicator (a
// stretched one's centre may lie outside the part that takes clicks).
inline void click(QAbstractButton* b)
{
    QVERIFY(b->isVisible());
    QPoint at = b->rect().center();
    QStyleOptionButton opt;
    opt.initFrom(b);
    if (qobject_cast<QRadioButton*>(b) != nullptr)
        at = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b).center();
    else if (qobject_cast<QCheckBox*>(b) != nullptr)
        at = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, b).center();
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace UserActions
