#pragma once

// Shows the busy (wait) cursor over every window of the program while it lives. Guards nest:
// the cursor comes back when the outermost one goes.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
