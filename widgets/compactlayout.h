#pragma once

class QWidget;

// Tightens the rows of a form: every layout inside root's window gets at most the given
// vertical spacing between its rows and at most the given margin above and below, so that a
// tall form needs fewer pixels of height. Widths are left as they are, and so are windows of
// their own among root's children (dialogs).
class CompactLayout
{
public:
    static constexpr int RowSpacing = 2;
    static constexpr int Margin = 3;

    static void tighten(QWidget* root, int rowSpacing = RowSpacing, int margin = Margin);
};
