#pragma once

// Shows the busy pointer over every window of the program while it lives, for
// work that may wait (a database another terminal holds locked): the program
// cannot repaint then, but the pointer tells that it is waiting.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The normal pointer while a message or dialog waits for the user, even inside
// a BusyCursor.
class NormalCursor {
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    bool m_pushed = false;
};
