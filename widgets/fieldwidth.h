#pragma once

class QLineEdit;
class QString;

// Widths of line edits that show numbers, from the edit's own font and style, so that a number
// reads whole in every language and font.
namespace FieldWidth {

// The width edit needs to show text without scrolling: the text in the edit's font plus the
// margins the line edit keeps around its text and the frame its style draws.
int forText(const QLineEdit* edit, const QString& text);

// The widest of the numbers the program writes with six significant digits ("-6.70949e-05",
// "-0.000123457", ...) in edit.
int forNumbers(const QLineEdit* edit);

// Fixes edit's width to forNumbers(edit).
void fitNumbers(QLineEdit* edit);

} // namespace FieldWidth
