#pragma once

#include <QMainWindow>

// The client's main window: the shipper's cargo order list.
class TFrmSH_CARGO : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmSH_CARGO(QWidget* parent = nullptr);
};
