// The reference for the start-up benchmark: the least a Qt Widgets program
// does to put one window on the screen, then it ends.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window("One window");
  window.resize(480, 380);
  window.show();
  QApplication::processEvents();
  return 0;
}
