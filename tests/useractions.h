#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>
#include <QWheelEvent>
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

// Types path into a shown file dialog of the program and accepts it with Return.
inline void chooseFile(QFileDialog* dialog, const QString& path)
{
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    typeInto(name, path);
    QVERIFY(!dialog->isVisible());
}

// One notch of the mouse wheel at pos of w, away from the user (zooms in) for a positive delta;
// the pointer first moves there, as a wheel is turned where the pointer is.
inline void wheel(QWidget* w, QPoint pos, int delta)
{
    QTest::mouseMove(w, pos);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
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

// Where the file dialog (Qt's own, not a desktop's) shows path in its file list, once the
// list has read the folder; an empty rectangle when it does not show it. view receives the
// list's widget, whose viewport takes the clicks.
inline QRect fileInDialog(QFileDialog* dialog, const QString& path, QAbstractItemView** view)
{
    auto* model = dialog->findChild<QFileSystemModel*>();
    QAbstractItemView* shown = nullptr;
    for (QAbstractItemView* v : dialog->findChildren<QAbstractItemView*>()) {
        if (v->isVisible() && (v->objectName() == QLatin1String("listView") ||
                               v->objectName() == QLatin1String("treeView")))
            shown = v;
    }
    *view = shown;
    if (model == nullptr || shown == nullptr)
        return QRect();
    QRect at;
    const bool listed = QTest::qWaitFor(
        [&] {
            QModelIndex index = model->index(path);
            if (auto* proxy = qobject_cast<QAbstractProxyModel*>(shown->model()))
                index = proxy->mapFromSource(index);
            at = index.isValid() ? shown->visualRect(index) : QRect();
            return at.isValid() && shown->viewport()->rect().contains(at.center());
        },
        5000);
    return listed ? at : QRect();
}

// A button of the dialog's button box (Open, Save, Cancel).
inline QPushButton* dialogButton(QFileDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box != nullptr ? box->button(which) : nullptr;
}

// A double click as the window system delivers it: press, release, double click, release.
inline void doubleClick(QWidget* w, const QPoint& at)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace UserActions
