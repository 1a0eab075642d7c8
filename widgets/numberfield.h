#pragma once

class QLineEdit;
class QString;

// Fields that hold one number: only the characters of a number can be typed, and a text that is
// not a number yet ("1e", "-", "8.3.1") is shown in the invalid colour until it is one.
namespace NumberField {

// The background of a field whose text is no number.
constexpr unsigned InvalidRgb = 0xffc8c8;

// Lets edit take only numbers and marks an entry that is none.
void guard(QLineEdit* edit);

// Whether text is a finite number as the fields read it (an empty field is not).
bool isNumber(const QString& text);

} // namespace NumberField
