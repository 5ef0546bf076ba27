#pragma once

class QWidget;

// Brings a window to the user: restored if minimised (maximised again if it was), raised and
// activated.
void BringForward(QWidget& window);
