#pragma once

class QWidget;

// Brings a window to the user: a minimised window is restored, any other raised and activated.
void BringForward(QWidget& window);
