#include "order_list_window.h"

TFrmSH_CARGO::TFrmSH_CARGO(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmSH_CARGO"));
    setWindowTitle(QStringLiteral("화주화물등록정보 (운송차량 요청)"));
}
