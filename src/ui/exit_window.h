#pragma once

#include <QDialog>

class PictureButton;

// The exit confirmation: asks whether the program should really end. It hands its answer back
// by setting the flag it was given: true for CLOSEBtn, false for CANCELBtn and the corner
// button; closing it any other way leaves the flag as it was.
class TFrmKUV_CLOSE : public QDialog {
    Q_OBJECT

public:
    TFrmKUV_CLOSE(bool& closeConfirmed, QWidget* parent = nullptr);

    PictureButton* CLOSEBtn;        // "종료": confirm
    PictureButton* CANCELBtn;       // "취소"
    PictureButton* AdvShapeButton1; // corner "✕": cancel

    void CLOSEBtnClick();
    void CANCELBtnClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool& closeConfirmed_;
};
