#include "widgets/fieldwidth.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QString>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// What QLineEdit keeps on each side between its contents rectangle and the text.
const int TextMargin = 2;
// Room for the text cursor behind the last character.
const int CursorRoom = 2;

// Numbers as QString::number(v, 'g', 6) writes them at their widest.
const char* const WidestNumbers[] = {"-6.70949e-05", "-0.000123457", "-888888", "-8.88888e+88"};

} // namespace

namespace FieldWidth {

int forText(const QLineEdit* edit, const QString& text)
{
    const QFontMetrics fm(edit->font());
    const QMargins tm = edit->textMargins();
    const int w = fm.horizontalAdvance(text) + 2 * TextMargin + CursorRoom + tm.left() + tm.right();
    const int h = fm.height() + tm.top() + tm.bottom();

    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->rect();
    opt.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, h), edit).width();
}

int forNumbers(const QLineEdit* edit)
{
    int w = 0;
    for (const char* n : WidestNumbers)
        w = std::max(w, forText(edit, QString::fromLatin1(n)));
    return w;
}

void fitNumbers(QLineEdit* edit)
{
    edit->setFixedWidth(forNumbers(edit));
}

} // namespace FieldWidth
