#pragma once
#include "platform/ui/Form.h"

#include <memory>

class QTimer;
namespace Ui {
class Tkestrom;
}

// The borderless picture shown while the program starts; its one timer tick opens the login.
class Tkestrom : public ui::Form {
    Q_OBJECT
public:
    explicit Tkestrom(QWidget *parent = nullptr);
    ~Tkestrom() override;

    void Timer1Timer();

signals:
    // The splash is the program's first window: its close ends the message loop.
    void closed();

public:

    std::unique_ptr<Ui::Tkestrom> ui;
    QTimer *Timer1;
};
