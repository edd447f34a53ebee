#pragma once

// The keyboard's way through a window follows what the user sees. A filter
// panel laid out as columns of caption + field pairs (a grid of four columns
// for two, six for three; the captions' columns fixed, the fields' stretched)
// is walked down its left column, then down the next,
// instead of zigzagging across them; a row that spans more than one pair (a
// row of links, a wide list) closes one such block and opens the next. The
// bar of a tab widget takes no stop: its pages change with Ctrl+Tab or a click.

class QWidget;

namespace orbex::ui {

void followLayoutOrder(QWidget *form);

} // namespace orbex::ui
