#pragma once

class QApplication;

namespace kelu {

// The focus ring shows while the keyboard is in use and goes after a press of the mouse: a button
// clicked keeps the focus (Enter and Space still work on it) without a frame drawn around it.
void keyboardFocusRing(QApplication& app);

} // namespace kelu
