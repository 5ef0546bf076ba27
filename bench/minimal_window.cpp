// The yardstick of the start-up benchmark: a Qt Widgets program that shows one window. With the
// argument "hangul" the window holds one label of Korean text, which shows what laying out
// Hangul costs by itself.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    if (argc > 1 && QByteArray(argv[1]) == "hangul") {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("화주화물등록정보 (운송차량 요청)"), &window));
    }
    window.showMaximized();
    return application.exec();
}
