/*
 * Guards a line edit in two stages. A validator limits which characters can be typed, then a
 * handler judges the whole text at each change and sets the colour and tooltip.
 */
#include "widgets/numberfield.h"

#include <QColor>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QString>

#include <cmath>

namespace NumberField {

bool isNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

void guard(QLineEdit* edit)
{
    // Signs, digits, one point and an exponent; the rest of a number's shape is judged below.
    static const QRegularExpression chars(QStringLiteral("[-+0-9.eE ]*"));
    edit->setValidator(new QRegularExpressionValidator(chars, edit));
    // Palette and tooltip are captured once, before any marking, so a valid or blank text gets
    // them back.
    const QPalette normal = edit->palette();
    const QString tip = edit->toolTip();
    auto mark = [edit, normal, tip](const QString& text) {
        const bool invalid = !text.trimmed().isEmpty() && !isNumber(text);
        QPalette p = normal;
        if (invalid)
            p.setColor(QPalette::Base, QColor(QRgb(InvalidRgb)));
        edit->setPalette(p);
        const QString why = QCoreApplication::translate("NumberField", "Not a number");
        edit->setToolTip(!invalid ? tip : tip.isEmpty() ? why : tip + QLatin1Char('\n') + why);
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, mark);
    // The signal reports only later changes, so the text already present is judged here.
    mark(edit->text());
}

} // namespace NumberField
