#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow screen;
    screen.setWindowTitle(QStringLiteral("Kelvora"));
    screen.showMaximized();
    return QApplication::exec();
}
