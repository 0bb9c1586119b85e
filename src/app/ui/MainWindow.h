#pragma once

#include <QMainWindow>

// The main window's frame; its content (the sidebar, notes, dashboard and settings) is hosted here.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};
